#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/accessory/HeadsetAudioLib.h"

// One audio endpoint of the headset with the three feature values (fields 0, 4 and 6 of its
// "GetSupportFeature" text). The playback and the recording record are process-wide, shared by
// every headset page and written by the last discovery. UI thread only.
struct ConfDeviceRecord {
    ConfEndpointDescriptor endpoint;
    int32_t features[3] = {};

    // Bit of the recording endpoint's first feature value: the voice changer can be read.
    static constexpr int32_t kMagicVoiceFeature = 0x20000;
};
static_assert(sizeof(ConfDeviceRecord) == 28, "an endpoint and three feature words");

ConfDeviceRecord& PlaybackEndpoint();
ConfDeviceRecord& RecordingEndpoint();

// The fields between separator characters, empty fields skipped (an empty text gives one empty field).
std::vector<std::wstring> SplitCommaList(const std::wstring& text, const wchar_t* separators);
// False when the endpoint was not found, the get failed or the list has fewer than seven fields
// (the record is then left as it was).
bool QuerySupportFeature(ConfDeviceRecord& record);
// Playback: the first active endpoint of kind 1, else 12, 7, 4; recording: the first of kind 2.
void FindAudioEndpoints();
