#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "emu/CommandFirmware.h"
#include "emu/CommandLog.h"

// What the mouse pad's and the headset's firmware share on the command protocol: 40-byte lighting
// records at slot x 40 of the configuration memory (byte 0 of the memory is the active slot), of
// which the host reads and writes the first 21 bytes, and 6 status bytes. The host writes slot 0's
// record at offset 0; other slots would be written at slot x 64. Its parser reads the bytes the
// host wrote straight from the layout, independent of the program's codecs.
class AccessoryFirmware : public CommandFirmware {
public:
    static constexpr size_t kRecordSize = 40;
    static constexpr size_t kUsedSize = 21;

    struct ParsedRecord {
        std::array<uint8_t, kUsedSize> bytes{};
        uint8_t activeSlot = 0, modeCode = 0, brightness = 0, speedCode = 0, direction = 0, multiColor = 0;
        uint8_t red = 0, green = 0, blue = 0;
    };

    AccessoryFirmware(EmuHidDescriptor descriptor, Link link,
                      std::shared_ptr<FirmwareMemory> memory = nullptr);

    void SetRecord(unsigned slot, const std::array<uint8_t, kRecordSize>& bytes);
    std::array<uint8_t, kRecordSize> GetRecord(unsigned slot) const;
    // The 21 used bytes at a byte offset of the configuration memory.
    ParsedRecord ParseRecordAt(size_t offset) const;
    ParsedRecord ParseRecord(unsigned slot) const { return ParseRecordAt(slot * kRecordSize); }
    void SetActiveSlot(uint8_t slot);

    // Everything the host wrote, in order: commands and, on the headset, its light reports.
    CommandLog GetCommandLog() const { return CommandLog(GetWrittenReports()); }
    void ClearLog() {
        ClearReceived();
        ClearWrittenReports();
    }
};
