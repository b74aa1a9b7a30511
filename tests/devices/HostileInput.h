#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "emu/CommandFirmware.h"

// Input reports as a broken or hostile device could send them on a listener interface, drawn from
// a seeded generator so that a failing case comes back the same: input codes of every kind the
// listeners know and many they do not, reports of another id, cut ones, longer ones and noise.
class HostileReports {
public:
    HostileReports(uint32_t seed, size_t reportLength, uint8_t reportId = 0x01)
        : m_Random(seed), m_Length(reportLength), m_Id(reportId) {}

    std::vector<uint8_t> Next() {
        std::vector<uint8_t> r(m_Length, 0);
        r[0] = m_Id;
        switch (Pick(6)) {
        case 0:
            PutCode(r, uint16_t(m_Random()));
            break;
        case 1: {
            const uint16_t families[] = {0x0400, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405,
                                         0x0500, 0x0600, 0x1000, 0x1100, 0x0000, 0xFFFF};
            const uint16_t base = families[Pick(std::size(families))];
            PutCode(r, uint16_t(base | ((base & 0xFF) == 0 && base != 0 ? Pick(256) : 0)));
            break;
        }
        case 2: // another report id
            r[0] = uint8_t(m_Id + 1 + Pick(254));
            PutCode(r, uint16_t(m_Random()));
            break;
        case 3: // cut short (an empty read means the interface went away, and is not sent here)
            r.resize(1 + Pick(2));
            break;
        case 4: // longer than the report, noise after a valid code
            PutCode(r, uint16_t(m_Random()));
            r.resize(m_Length + 1 + Pick(64), uint8_t(m_Random()));
            break;
        default: // noise
            for (uint8_t& b : r)
                b = uint8_t(m_Random());
            break;
        }
        return r;
    }

    std::mt19937& Random() { return m_Random; }

private:
    unsigned Pick(size_t n) { return unsigned(m_Random() % n); }
    void PutCode(std::vector<uint8_t>& r, uint16_t code) {
        if (r.size() >= 3) {
            r[1] = uint8_t(code & 0xFF);
            r[2] = uint8_t(code >> 8);
        }
    }

    std::mt19937 m_Random;
    size_t m_Length;
    uint8_t m_Id;
};

// Replies a broken device could give instead of the sound one, for CommandFirmware::InjectFault:
// error statuses and a reply to another command (then the sound one). None of them waits for a
// time-out; the receiver's "device away" answer only where it means something.
template <class Random> FirmwareFaultSpec HostileReply(Random& random, bool receiver) {
    switch (random() % (receiver ? 4 : 3)) {
    case 0:
        return {FirmwareFault::Status, EmuPacket::kStatusFF};
    case 1:
        return {FirmwareFault::Status, EmuPacket::kStatusFE};
    case 2:
        return {FirmwareFault::ForeignReply, 0, 1, uint8_t(random())};
    default:
        return {FirmwareFault::LinkLost};
    }
}

// Runs the UI thread's messages (the listeners' posted events) for about `ms` milliseconds.
inline void PumpMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } while (GetTickCount() - start < ms);
}

// Sends `count` hostile reports through `send`, a few at a time with the UI thread's messages run
// in between, as a device that floods its listener would.
template <class Send> void FloodListener(HostileReports& reports, int count, Send send) {
    for (int i = 0; i < count; ++i) {
        send(reports.Next());
        if (i % 8 == 7)
            PumpMessagesFor(1);
    }
    PumpMessagesFor(50);
}
