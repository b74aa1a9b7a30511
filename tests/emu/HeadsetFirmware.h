#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emu/AccessoryFirmware.h"

// The headset's firmware on its only HID collection, which carries the command protocol (64-byte
// reports), the listener's input codes and the host's light frames: 17-byte output reports (report
// id 0xFF) that arrive through HidD_SetOutputReport, since WriteFile takes only the 64-byte output
// report. Each light report sets one colour of LEDs 0 to 6 (registers 0xAA, 0xAB, 0xAC: bytes 4 to
// 10) or LEDs 7 to 12 (0xAD, 0xAE, 0xAF: bytes 4 to 9) in bank 0x22 or 0x44. A frame is counted
// when the twelve reports came in the host's order (red, green, blue; per colour bank 0x22 low and
// high, bank 0x44 low and high); a report out of that order starts the count over. The parser
// reads the bytes straight from the layout, independent of the program's codecs.
class HeadsetFirmware : public AccessoryFirmware {
public:
    static constexpr size_t kLedCount = 13;
    static constexpr size_t kLightReportSize = 17;
    static constexpr size_t kReportsPerFrame = 12;
    using Rgb = std::array<uint8_t, 3>;
    using LedColors = std::array<Rgb, kLedCount>;

    // What the LEDs of the two banks show after a complete frame.
    struct LightFrame {
        LedColors bank22{};
        LedColors bank44{};
    };

    explicit HeadsetFirmware(EmuHidDescriptor descriptor);

    // Light reports taken, well formed or not.
    unsigned GetLightReportCount() const;
    // Reports refused: wrong length, bank or register, or a non-zero byte 3 or 11 to 16; the
    // first fault is kept as text. A refused report also starts the frame count over.
    unsigned GetMalformedLightReportCount() const;
    std::string GetFirstLightFault() const;
    unsigned GetOutOfOrderCount() const;
    unsigned GetLightFrameCount() const;
    std::vector<LightFrame> GetLightFrames() const;
    // The colours of a bank (0x22 or 0x44) as the latest reports left them.
    LedColors GetLedColors(uint8_t bank) const;

    void OnOutputReport(const uint8_t* data, size_t length) override;

private:
    void TakeLightReport(const uint8_t* data, size_t length);
    void RefuseLocked(const std::string& fault);

    mutable std::mutex m_LightLock;
    LightFrame m_Registers;
    size_t m_NextInOrder = 0;
    unsigned m_LightReports = 0;
    unsigned m_Malformed = 0;
    unsigned m_OutOfOrder = 0;
    std::string m_FirstFault;
    std::vector<LightFrame> m_Frames;
};
