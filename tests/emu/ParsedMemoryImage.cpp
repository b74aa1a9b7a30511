/*
 * Walks an image once from header to last block and stops at the first broken rule, which it names
 * in fault. Since valid is set only at the very end, a failed image may still carry the total size
 * and the entries read before the fault.
 */
#include "emu/ParsedMemoryImage.h"

namespace {

size_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<size_t>(b[at] | b[at + 1] << 8);
}

} // namespace

ParsedMemoryImage ParsedMemoryImage::Parse(const std::vector<uint8_t>& b) {
    ParsedMemoryImage image;
    if (b.size() < 16) {
        image.fault = "memory smaller than the header";
        return image;
    }
    if (b[0] != 0xAA || b[1] != 0x55) {
        image.fault = "no 0x55AA mark";
        return image;
    }
    image.totalSize = static_cast<unsigned>(U16(b, 2));
    const size_t count = U16(b, 4);
    if (image.totalSize > b.size()) {
        image.fault = "total size beyond the memory";
        return image;
    }
    for (size_t i = 6; i < 16; ++i) {
        if (b[i] != 0) {
            image.fault = "reserved header byte not 0";
            return image;
        }
    }
    // Blocks must follow the offset table directly. With two entries the first starts at 16 + 4 =
    // 20; if it has 3 events it ends at 20 + 4 + 12 = 36, which must be the second offset.
    size_t next = 16 + 2 * count;
    for (size_t m = 0; m < count; ++m) {
        const size_t offset = U16(b, 16 + 2 * m);
        if (offset != next || offset + 4 > image.totalSize) {
            image.fault = "block " + std::to_string(m) + " not where the previous one ends";
            return image;
        }
        const size_t events = U16(b, offset);
        if (b[offset + 2] != 0 || b[offset + 3] != 0) {
            image.fault = "reserved block bytes not 0";
            return image;
        }
        next = offset + 4 + 4 * events;
        // Checked before the events are copied, so the list is neither sized nor filled from
        // beyond the image.
        if (next > image.totalSize) {
            image.fault = "block " + std::to_string(m) + " beyond the total size";
            return image;
        }
        std::vector<std::array<uint8_t, 4>> list(events);
        for (size_t e = 0; e < events; ++e) {
            for (size_t i = 0; i < 4; ++i) {
                list[e][i] = b[offset + 4 + 4 * e + i];
            }
        }
        image.entries.push_back(std::move(list));
    }
    // An image with no entries must therefore have a total size of exactly 16.
    if (next != image.totalSize) {
        image.fault = "total size is not the end of the last block";
        return image;
    }
    image.valid = true;
    return image;
}
