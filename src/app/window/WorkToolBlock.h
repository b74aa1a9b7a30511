#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The device list that the program sends to the window titled "WorkTool" (WM_COPYDATA, dwData
// 5): 1024 bytes, little-endian int32 values, zero where nothing is written: the numbers 2, 3,
// 0, 2 at 0; the row count n at 16; from 20 on, vendor id, product id and device type of each
// row (12 bytes a row). Header-only, so that the tool program uses the same codec without the
// program's libraries. Any thread.
namespace WorkToolBlock {

constexpr uintptr_t kCopyDataKind = 5;
constexpr size_t kSize = 1024;
constexpr size_t kRowsOffset = 20;
constexpr size_t kRowSize = 12;
constexpr size_t kMaxRows = (kSize - kRowsOffset) / kRowSize;
constexpr int32_t kHeader[4] = {2, 3, 0, 2};
constexpr const wchar_t* kToolTitle = L"WorkTool";

using Block = std::array<uint8_t, kSize>;
static_assert(sizeof(Block) == 1024, "the tool block is 1024 bytes");
static_assert(kRowsOffset + kMaxRows * kRowSize <= kSize, "rows fit the block");

struct Row {
    int32_t vendorId = 0;
    int32_t productId = 0;
    int32_t deviceType = 0;
    bool operator==(const Row& o) const {
        return vendorId == o.vendorId && productId == o.productId && deviceType == o.deviceType;
    }
};

inline void PutInt32(uint8_t* at, int32_t v) {
    const uint32_t u = uint32_t(v);
    at[0] = uint8_t(u);
    at[1] = uint8_t(u >> 8);
    at[2] = uint8_t(u >> 16);
    at[3] = uint8_t(u >> 24);
}

inline int32_t GetInt32(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

// Rows past the block's room (83) are left out and not counted.
inline Block Encode(const std::vector<Row>& rows) {
    Block block{};
    for (size_t i = 0; i < 4; ++i)
        PutInt32(&block[i * 4], kHeader[i]);
    const size_t n = rows.size() < kMaxRows ? rows.size() : kMaxRows;
    PutInt32(&block[16], int32_t(n));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* at = &block[kRowsOffset + i * kRowSize];
        PutInt32(at, rows[i].vendorId);
        PutInt32(at + 4, rows[i].productId);
        PutInt32(at + 8, rows[i].deviceType);
    }
    return block;
}

// False when the size is not 1024, the header differs, the count is outside 0..83 or a byte
// after the last row is not zero; rows untouched then.
inline bool Decode(const void* data, size_t size, std::vector<Row>& rows) {
    if (!data || size != kSize)
        return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < 4; ++i)
        if (GetInt32(b + i * 4) != kHeader[i])
            return false;
    const int32_t n = GetInt32(b + 16);
    if (n < 0 || size_t(n) > kMaxRows)
        return false;
    for (size_t i = kRowsOffset + size_t(n) * kRowSize; i < kSize; ++i)
        if (b[i] != 0)
            return false;
    std::vector<Row> out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* at = b + kRowsOffset + i * kRowSize;
        out[i] = {GetInt32(at), GetInt32(at + 4), GetInt32(at + 8)};
    }
    rows.swap(out);
    return true;
}

} // namespace WorkToolBlock
