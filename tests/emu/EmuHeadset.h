#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "emu/EmuBus.h"
#include "emu/HeadsetFirmware.h"

// The headset as the device catalogue lists it (device type 7): one consumer collection (usage
// page 0x0C, usage 1) on interface 3 with no collection number in its path, so that the path parses
// as collection 0. That one collection answers the 64-byte command reports, takes the 17-byte
// light reports and sends the listener's input codes (report id 0x01, zero-filled to 64 bytes).
class EmuHeadset {
public:
    static constexpr USHORT kReportLength = 64;

    // The headset's row of the catalogue; Found() is false when the catalogue has none.
    EmuHeadset();

    bool Found() const { return m_Found; }
    HeadsetFirmware& Firmware() { return *m_Firmware; }
    std::shared_ptr<HeadsetFirmware> SharedFirmware() const { return m_Firmware; }

    std::wstring Plug(EmuBus& bus) { return bus.Plug(m_Firmware); }
    void SendInputCode(uint16_t code) { m_Firmware->QueueInputCode(code); }

private:
    bool m_Found = false;
    std::shared_ptr<HeadsetFirmware> m_Firmware;
};
