#pragma once
#include <cstdint>

#include "link/profiles/LightInfoRecord.h"

// The temporary lighting of outside game events ("Game_Start" kind 0, "Game_End" 1,
// "Game_Kill" 2): a burst of events shows each event's mode on the active device, and when
// the events stop the device gets back the mode it had before the burst. The device and the
// mode to restore are taken at the first event of a burst and kept through it: kind 0 keeps the
// device's current mode (1 when that is 0 or above 20), kinds 1 and 2 the mode saved in byte 13
// of its record. An event for another device ends the running burst first (its device is
// restored) and starts a new one. Devices are opaque keys here. UI thread only.
class CGameLightBurst {
public:
    static constexpr int kMaxKeptMode = 20;

    struct Restore {
        const void* device = nullptr; // nullptr: nothing to restore
        uint8_t mode = 0;
    };

    static bool IsGameKind(uintptr_t kind) { return kind <= 2; }
    // The mode a kind-0 event keeps for the restore.
    static uint8_t KeptMode(uint8_t current) { return current == 0 || current > kMaxKeptMode ? 1 : current; }

    // An event of kind (0..2) showing mode on device, whose current record is record. Returns the
    // record to send; *ended receives the burst of another device that this event ends.
    LightInfoRecord OnEvent(const void* device, int kind, uint8_t mode, LightInfoRecord record,
                            Restore* ended);
    // The end of the burst (its timer ran out): what to restore; the burst is over.
    Restore End();
    bool InBurst() const { return m_Device != nullptr; }
    // A device that goes away mid-burst is not restored.
    void Forget(const void* device);

    // The record that restores mode: the mode byte set, every other byte as it stands.
    static LightInfoRecord RestoredRecord(LightInfoRecord current, uint8_t mode);

private:
    const void* m_Device = nullptr;
    uint8_t m_Mode = 0;
};
