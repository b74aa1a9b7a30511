#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "emu/CommandFirmware.h"
#include "emu/CommandLog.h"
#include "emu/ParsedMemoryImage.h"

// The mouse's firmware on its vendor command collection (wired, or its receiver sharing the same
// memory): an information block with the key position count P (byte 5), the macro memory in units
// of 128 bytes M (byte 6) and the DPI scale (bytes 9 to 15), a key table of P x 3 bytes, 71-byte
// configuration records at profile x 128, status bytes, a macro memory of M x 128 bytes and a
// recoil memory, each refusing writes beyond its end. Its parsers read what the host wrote straight
// from the byte layout, independent of the program's codecs.
class MouseFirmware : public CommandFirmware {
public:
    static constexpr size_t kRecordSize = 71;
    static constexpr size_t kSlotStride = 128;
    static constexpr size_t kStageCount = 5;

    using KeyCode = FirmwareKeyCode;

    struct ParsedStage {
        uint8_t enabled = 0, xy = 0;
        unsigned x = 0, y = 0;
        uint8_t red = 0, green = 0, blue = 0;
    };

    struct ParsedRecord {
        std::array<uint8_t, kRecordSize> bytes{};
        uint8_t activeProfile = 0, effectCode = 0, brightness = 0, speedCode = 0, direction = 0,
                multiColor = 0;
        uint8_t red = 0, green = 0, blue = 0;
        uint8_t pollingRate = 0, activeStage = 0;
        std::array<ParsedStage, kStageCount> stages{};
        uint8_t flag = 0;
        unsigned screenWidth = 0, screenHeight = 0;
        uint8_t correctMinSq = 0, correctPixThresh = 0;
    };

    MouseFirmware(EmuHidDescriptor descriptor, Link link, std::shared_ptr<FirmwareMemory> memory = nullptr);

    static std::shared_ptr<MouseFirmware> MakeWired(USHORT vendorId, USHORT productId,
                                                    std::shared_ptr<FirmwareMemory> memory = nullptr);
    static std::shared_ptr<MouseFirmware> MakeReceiver(USHORT vendorId, USHORT productId,
                                                       std::shared_ptr<FirmwareMemory> memory = nullptr);

    // P := codes.size() (at most 255); position p carries codes[p].
    void SetKeys(const std::vector<KeyCode>& codes);
    // Byte 5 alone, for position counts the table cannot hold.
    void SetPositionCountByte(uint8_t positions);
    uint8_t GetPositionCount() const;
    // M, and the macro memory resized to M x 128 bytes.
    using CommandFirmware::SetMacroUnits;
    void SetRecoilCapacity(size_t bytes);
    void SetDpiScale(uint16_t sensorId, uint8_t step, uint16_t maxPosition, uint16_t baseDpi);

    void SetRecord(unsigned profile, const std::array<uint8_t, kRecordSize>& bytes);
    std::array<uint8_t, kRecordSize> GetRecord(unsigned profile) const;
    ParsedRecord ParseRecord(unsigned profile) const;
    void SetActiveProfile(uint8_t profile);

    ParsedMemoryImage ParseMacroImage() const;
    ParsedMemoryImage ParseRecoilImage() const;

    CommandLog GetCommandLog() const { return CommandLog(GetReceived()); }
};
