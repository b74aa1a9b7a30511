#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/accessory/HeadsetLightFrame.h"

// One 17-byte HID output report of the headset's light frame (sent with HidD_SetOutputReport):
// byte 0 report id 0xFF, byte 1 bank (0x22 or 0x44, both given the same values), byte 2 register,
// byte 3 0, bytes 4 onward the channel values, bytes 11 to 16 0. Registers 0xAA, 0xAB and 0xAC hold
// red, green and blue of LEDs 0 to 6 (bytes 4 to 10); 0xAD, 0xAE and 0xAF those of LEDs 7 to 12
// (bytes 4 to 9), whose byte 10 the device ignores.
struct HeadsetLightReport {
    static constexpr size_t kSize = 17;
    static constexpr uint8_t kReportId = 0xFF;
    static constexpr uint8_t kBankA = 0x22;
    static constexpr uint8_t kBankB = 0x44;
    static constexpr uint8_t kLowRed = 0xAA;  // 0xAB green, 0xAC blue
    static constexpr uint8_t kHighRed = 0xAD; // 0xAE green, 0xAF blue
    static constexpr size_t kLowLedCount = 7;
    static constexpr size_t kValueBytes = 7; // bytes 4 to 10
    static constexpr size_t kReportsPerFrame = 12;
    using Bytes = std::array<uint8_t, kSize>;
    using FrameReports = std::array<Bytes, kReportsPerFrame>;

    uint8_t Bank = kBankA;
    uint8_t Register = kLowRed;
    uint8_t Values[kValueBytes] = {}; // bytes 4 to 10

    Bytes Encode() const;
    // False for a buffer that is not kSize bytes, another report id, or an unknown bank or register.
    static bool Decode(const uint8_t* data, size_t length, HeadsetLightReport& out);

    // 0 red, 1 green, 2 blue; -1 for an unknown register.
    int Color() const;
    bool IsHighHalf() const { return Register >= kHighRed && Register <= kHighRed + 2; }
    size_t FirstLed() const { return IsHighHalf() ? kLowLedCount : 0; }
    size_t LedCount() const {
        return IsHighHalf() ? HeadsetLightFrame::kLedCount - kLowLedCount : kLowLedCount;
    }

    // The twelve reports of a frame in the order they are sent: per colour (red, green, blue) bank
    // 0x22 low, bank 0x22 high, bank 0x44 low, bank 0x44 high. They are filled in one buffer in
    // place, so a high report's byte 10 still holds LED 6 of its colour from the report before.
    static FrameReports EncodeFrame(const HeadsetLightFrame& frame);
    // The frame of one bank (0x22 or 0x44) from twelve reports; false when a report is malformed
    // or out of that order.
    static bool DecodeFrame(const FrameReports& reports, uint8_t bank, HeadsetLightFrame& out);
};
static_assert(sizeof(HeadsetLightReport::Bytes) == 17, "the headset light report is 17 bytes");
