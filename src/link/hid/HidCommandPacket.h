#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Command ids of the device protocol (byte 3 of request and reply).
enum : uint8_t {
    CMD_BEGIN = 0x01,
    CMD_END = 0x02,
    CMD_READ_INFO = 0x03,
    CMD_READ_CONFIG = 0x05,
    CMD_WRITE_CONFIG = 0x06,
    CMD_READ_KEYMAP = 0x07,
    CMD_WRITE_KEYMAP = 0x09,
    CMD_READ_KEY_COLORS = 0x0A,
    CMD_WRITE_KEY_COLORS = 0x0B,
    CMD_STREAM_KEY_COLORS = 0x12,
    CMD_WRITE_MACROS = 0x15,
    CMD_WRITE_RECOIL = 0x17,
    CMD_READ_STATUS = 0x1A,
    CMD_READ_LED_MAP = 0x1B,
    CMD_LIGHT_CONTROL = 0x1C,
    CMD_WRITE_KEYMAP_B = 0x27,
    CMD_WRITE_KEYMAP_FN = 0x28,
    CMD_LINK_QUERY = 0xAA,
};

// Result codes of every transport operation.
enum : int {
    HID_RESULT_OK = 1,
    HID_RESULT_TIMEOUT = 0,
    HID_RESULT_WRITE_FAILED = -1,
    HID_RESULT_LINK_LOST = -101,
    HID_RESULT_STATUS_FF = -102,
    HID_RESULT_STATUS_FE = -103,
    HID_RESULT_BAD_BLOCK = -201,
};

// Reply status bytes that the devices use to report an error; any other value is success.
enum : uint8_t {
    HID_STATUS_ERROR_FF = 0xFF,
    HID_STATUS_ERROR_FE = 0xFE,
};

// The report id of every command report.
constexpr uint8_t HID_COMMAND_REPORT_ID = 0x04;
// The receiver puts this in the command byte when the wireless device does not answer.
constexpr uint8_t HID_REPLY_LINK_LOST = 0xAA;

// One 64-byte report of the command protocol; requests and replies share the layout.
struct HidCommandPacket {
    static constexpr size_t kSize = 64;
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kMaxData = kSize - kHeaderSize;

    uint8_t reportId = HID_COMMAND_REPORT_ID;
    uint16_t checksum = 0;
    uint8_t command = 0;
    uint8_t length = 0;
    uint16_t offset = 0;
    uint8_t status = 0;
    std::array<uint8_t, kMaxData> data{};

    // Fills all 64 bytes; the checksum is computed from the other fields and stored in
    // bytes 1-2 (the checksum member is ignored) and written back to this->checksum.
    void Encode(uint8_t (&out)[kSize]);
    // Reads up to 64 bytes; a shorter report reads as if zero-filled. False when the report
    // is too short to hold the header (the fields are then zero-filled from what there was).
    bool Decode(const uint8_t* report, size_t length);

    // Sum of bytes 3..63 in a 32-bit accumulator, low 16 bits.
    static uint16_t ComputeChecksum(const uint8_t* report64);
};

static_assert(HidCommandPacket::kSize == 64, "command report is 64 bytes");
static_assert(HidCommandPacket::kMaxData == 56, "a command report carries 56 data bytes");
