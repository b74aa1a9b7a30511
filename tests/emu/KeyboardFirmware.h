#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emu/CommandFirmware.h"
#include "emu/CommandLog.h"
#include "emu/ParsedMemoryImage.h"

// The keyboard's firmware on its vendor command collection (wired, or its receiver sharing
// the same memory): an information block with the key count K (byte 5) and the macro memory
// in units of 128 bytes M (byte 6), a key table of K x 3 bytes and an LED map of K bytes built
// from chosen key codes, 40-byte lighting records at slot x 40 of the configuration memory,
// 512-byte colour groups in the key colour memory, a macro memory of M x 128 bytes that refuses
// longer writes, and the live key-colour stream, whose complete frames it counts. Its parsers
// read what the host wrote straight from the byte layout, independent of the program's codecs.
class KeyboardFirmware : public CommandFirmware {
public:
    static constexpr size_t kRecordSize = 40;
    static constexpr size_t kColorGroupSize = 512;

    using KeyCode = FirmwareKeyCode;
    using Rgb = std::array<uint8_t, 3>;

    struct ParsedRecord {
        std::array<uint8_t, kRecordSize> bytes{};
        uint8_t activeSlot = 0, effectCode = 0, brightness = 0, speedCode = 0, direction = 0, multiColor = 0;
        uint8_t red = 0, green = 0, blue = 0;
        uint8_t wkpxLedMode = 0, wFlag = 0, key6Flag = 0, winFlag = 0, pollingRate = 0;
        uint8_t customGroup = 0, switchValue = 0;
    };

    using ParsedMacroImage = ParsedMemoryImage;

    KeyboardFirmware(EmuHidDescriptor descriptor, Link link,
                     std::shared_ptr<FirmwareMemory> memory = nullptr);

    static std::shared_ptr<KeyboardFirmware> MakeWired(USHORT vendorId, USHORT productId,
                                                       std::shared_ptr<FirmwareMemory> memory = nullptr);
    static std::shared_ptr<KeyboardFirmware> MakeReceiver(USHORT vendorId, USHORT productId,
                                                          std::shared_ptr<FirmwareMemory> memory = nullptr);

    // K := codes.size() (at most 255); key position p carries codes[p] and LED index leds[p]
    // (p where leds is shorter).
    void SetKeys(const std::vector<KeyCode>& codes, const std::vector<uint8_t>& leds = {});
    // Byte 5 alone, for key counts the tables cannot hold.
    void SetKeyCountByte(uint8_t keyCount);
    uint8_t GetKeyCount() const;
    // M, and the macro memory resized to M x 128 bytes.
    using CommandFirmware::SetMacroUnits;

    void SetRecord(unsigned slot, const std::array<uint8_t, kRecordSize>& bytes);
    std::array<uint8_t, kRecordSize> GetRecord(unsigned slot) const;
    ParsedRecord ParseRecord(unsigned slot) const;
    void SetActiveSlot(uint8_t slot);

    // The K colours of a group block (LED index order) and the last streamed colours.
    void SetColorGroup(unsigned group, const std::vector<Rgb>& colors);
    std::vector<Rgb> GetColorGroup(unsigned group) const;
    std::vector<Rgb> GetLiveColors() const;
    // Stream frames whose last chunk (the one ending at K x 3) arrived.
    unsigned GetStreamFrameCount() const;

    ParsedMacroImage ParseMacroImage() const;

    CommandLog GetCommandLog() const { return CommandLog(GetReceived()); }

protected:
    bool HandleRequest(const EmuPacket& request, EmuPacket& reply) override;

private:
    std::vector<Rgb> ColorsAt(FirmwareRegion region, size_t offset) const;

    mutable std::mutex m_StreamLock;
    unsigned m_StreamFrames = 0;
};
