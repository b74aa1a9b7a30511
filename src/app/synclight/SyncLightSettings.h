#pragma once
#include <cstdint>

// The effect that synchronous lighting shows on every synchronised device, as the "deng_same_mode"
// command sets it: mode 0 breathing, 1 static, 2 blink, 3 colour cycle, 4 off; brightness 0..4;
// speed 0..14; direction (non-zero steps the breathing curve forward); multi-colour flag; the
// fixed colour. Values outside their range are clamped by the reader, never trusted as indexes.
struct SyncLightSettings {
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// The process-wide record: written by the lighting command on the UI thread, read by the
// synchronous lighting thread. Both calls take one lock and copy the whole record, so a reader
// never sees half of an update. Any thread.
void SetSyncLightSettings(const SyncLightSettings& settings);
SyncLightSettings GetSyncLightSettings();
