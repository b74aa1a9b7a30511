/*
 * Converts a light frame to the headset's twelve output reports and back. The table kOrder fixes
 * the bank and register at each position; EncodeFrame fills reports from it and DecodeFrame
 * demands the same sequence. The register alone determines the colour and the range of LEDs a
 * report carries.
 */
#include "devices/accessory/HeadsetLightReport.h"

#include <cstring>

namespace {

struct Slot {
    uint8_t bank;
    uint8_t reg;
};

// Sending and checking both index this table, so a change of order affects the two alike.
const Slot kOrder[HeadsetLightReport::kReportsPerFrame] = {
    {0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
    {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF},
};

} // namespace

HeadsetLightReport::Bytes HeadsetLightReport::Encode() const {
    // Zeroing the array settles byte 3 and bytes 11 to 16, which are not written below.
    Bytes b{};
    b[0] = kReportId;
    b[1] = Bank;
    b[2] = Register;
    std::memcpy(&b[4], Values, kValueBytes);
    return b;
}

bool HeadsetLightReport::Decode(const uint8_t* data, size_t length, HeadsetLightReport& out) {
    if (!data || length != kSize || data[0] != kReportId || (data[1] != kBankA && data[1] != kBankB)) {
        return false;
    }
    // Decoding goes into a local record, so out stays unchanged when the register turns out to be
    // unknown.
    HeadsetLightReport r;
    r.Bank = data[1];
    r.Register = data[2];
    if (r.Color() < 0) {
        return false;
    }
    std::memcpy(r.Values, &data[4], kValueBytes);
    out = r;
    return true;
}

int HeadsetLightReport::Color() const {
    if (Register >= kLowRed && Register <= kLowRed + 2) {
        // Register 0xAB gives 0xAB - 0xAA = 1, green.
        return Register - kLowRed;
    }
    if (IsHighHalf()) {
        return Register - kHighRed;
    }
    return -1;
}

HeadsetLightReport::FrameReports HeadsetLightReport::EncodeFrame(const HeadsetLightFrame& frame) {
    FrameReports reports{};
    HeadsetLightReport buffer;
    for (size_t n = 0; n < kReportsPerFrame; ++n) {
        buffer.Bank = kOrder[n].bank;
        buffer.Register = kOrder[n].reg;
        const HeadsetLightFrame::Channels& channel = frame.Channel(buffer.Color());
        // A low register copies seven values from LED 0, a high one six values from LED 7, which
        // ends exactly at LED 12.
        std::memcpy(buffer.Values, &channel[buffer.FirstLed()], buffer.LedCount());
        reports[n] = buffer.Encode();
    }
    return reports;
}

bool HeadsetLightReport::DecodeFrame(const FrameReports& reports, uint8_t bank, HeadsetLightFrame& out) {
    HeadsetLightFrame frame;
    bool bankSeen = false;
    for (size_t n = 0; n < kReportsPerFrame; ++n) {
        HeadsetLightReport r;
        if (!Decode(reports[n].data(), kSize, r) || r.Bank != kOrder[n].bank || r.Register != kOrder[n].reg) {
            return false;
        }
        // Reports of the other bank are still checked for form and order above, but their values
        // are not compared or used.
        if (r.Bank != bank) {
            continue;
        }
        bankSeen = true;
        HeadsetLightFrame::Channels& channel = frame.Channel(r.Color());
        std::memcpy(&channel[r.FirstLed()], r.Values, r.LedCount());
    }
    // A bank other than the two in the table matches no report and ends here.
    if (!bankSeen) {
        return false;
    }
    out = frame;
    return true;
}
