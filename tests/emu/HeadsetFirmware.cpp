/*
 * Splits output reports by their first byte: 0xFF goes to the light decoder, the rest to
 * AccessoryFirmware. A valid light report sets one colour component for part of one bank, and a
 * full run in kHostOrder stores a snapshot of both banks as a frame. m_LightLock guards registers,
 * counters and frames, so the getters return copies.
 */
#include "emu/HeadsetFirmware.h"

#include <cstdio>
#include <utility>

namespace {

constexpr uint8_t kLightReportId = 0xFF;

struct Slot {
    uint8_t bank;
    uint8_t reg;
};

// Each colour component takes four reports: low and high LEDs of bank 0x22, then the same for
// 0x44.
const Slot kHostOrder[HeadsetFirmware::kReportsPerFrame] = {
    {0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
    {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF},
};

std::string Hex(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02X", value);
    return text;
}

} // namespace

HeadsetFirmware::HeadsetFirmware(EmuHidDescriptor descriptor)
    : AccessoryFirmware(std::move(descriptor), Link::Wired) {}

unsigned HeadsetFirmware::GetLightReportCount() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return m_LightReports;
}

unsigned HeadsetFirmware::GetMalformedLightReportCount() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return m_Malformed;
}

std::string HeadsetFirmware::GetFirstLightFault() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return m_FirstFault;
}

unsigned HeadsetFirmware::GetOutOfOrderCount() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return m_OutOfOrder;
}

unsigned HeadsetFirmware::GetLightFrameCount() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return static_cast<unsigned>(m_Frames.size());
}

std::vector<HeadsetFirmware::LightFrame> HeadsetFirmware::GetLightFrames() const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    return m_Frames;
}

HeadsetFirmware::LedColors HeadsetFirmware::GetLedColors(uint8_t bank) const {
    std::lock_guard<std::mutex> lock(m_LightLock);
    // Any bank other than 0x44 reads as 0x22.
    return bank == 0x44 ? m_Registers.bank44 : m_Registers.bank22;
}

void HeadsetFirmware::OnOutputReport(const uint8_t* data, size_t length) {
    if (length > 0 && data[0] == kLightReportId) {
        TakeLightReport(data, length);
        return;
    }
    AccessoryFirmware::OnOutputReport(data, length);
}

// The caller must hold m_LightLock. A refusal abandons the frame in progress, and only the first
// fault text is kept.
void HeadsetFirmware::RefuseLocked(const std::string& fault) {
    ++m_Malformed;
    m_NextInOrder = 0;
    if (m_FirstFault.empty()) {
        m_FirstFault = fault;
    }
}

void HeadsetFirmware::TakeLightReport(const uint8_t* b, size_t length) {
    std::lock_guard<std::mutex> lock(m_LightLock);
    // Numbered before the increment, so the first report is 0; refused reports count too.
    const std::string where = "light report " + std::to_string(m_LightReports);
    ++m_LightReports;
    // Comes before any read past byte 0, which a short report might not have.
    if (length != kLightReportSize) {
        RefuseLocked(where + ": " + std::to_string(length) + " bytes");
        return;
    }
    const uint8_t bank = b[1];
    const uint8_t reg = b[2];
    if (bank != 0x22 && bank != 0x44) {
        RefuseLocked(where + ": bank " + Hex(bank));
        return;
    }
    if (reg < 0xAA || reg > 0xAF) {
        RefuseLocked(where + ": register " + Hex(reg));
        return;
    }
    if (b[3] != 0) {
        RefuseLocked(where + ": byte 3 is " + Hex(b[3]));
        return;
    }
    for (size_t i = 11; i < kLightReportSize; ++i) {
        if (b[i] != 0) {
            RefuseLocked(where + ": byte " + std::to_string(i) + " is " + Hex(b[i]));
            return;
        }
    }
    // Registers 0xAA to 0xAC carry LEDs 0 to 6, and 0xAD to 0xAF LEDs 7 to 12. For 0xAE, color is
    // 1 and first is 7, so bytes 4 to 9 set component 1 of LEDs 7 to 12.
    const bool high = reg >= 0xAD;
    const size_t color = high ? reg - 0xAD : reg - 0xAA;
    const size_t first = high ? 7 : 0;
    const size_t count = high ? 6 : 7; // byte 10 of a high report carries nothing
    LedColors& leds = bank == 0x44 ? m_Registers.bank44 : m_Registers.bank22;
    for (size_t i = 0; i < count; ++i) {
        leds[first + i][color] = b[4 + i];
    }

    // Order affects only frame counting: the registers above already hold the new colours.
    if (bank == kHostOrder[m_NextInOrder].bank && reg == kHostOrder[m_NextInOrder].reg) {
        ++m_NextInOrder;
    } else {
        ++m_OutOfOrder;
        // A misplaced report that is itself the first of the sequence starts a new frame. Sending
        // 0x22/0xAA twice counts one report out of order and still expects 0x22/0xAD next.
        m_NextInOrder = bank == kHostOrder[0].bank && reg == kHostOrder[0].reg ? 1 : 0;
    }
    if (m_NextInOrder == kReportsPerFrame) {
        // The registers are not cleared, so later reports build on these colours.
        m_Frames.push_back(m_Registers);
        m_NextInOrder = 0;
    }
}
