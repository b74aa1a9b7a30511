/*
 * Finds the headset's playback and recording endpoints through the installed audio library and
 * reads three feature values for each. FindAudioEndpoints fills the descriptors of two
 * process-wide records, then QuerySupportFeature fetches a comma-separated text for each endpoint
 * and keeps three of its numbers. The search has to run before the query, because the query hands
 * the descriptor to the library and gives up while its kind is 0.
 */
#include "devices/accessory/ConfDeviceRecord.h"

#include <cwchar>

#include "devices/accessory/ConfProperty.h"
#include "link/files/DebugLog.h"

ConfDeviceRecord& PlaybackEndpoint() {
    static ConfDeviceRecord record;
    return record;
}

ConfDeviceRecord& RecordingEndpoint() {
    static ConfDeviceRecord record;
    return record;
}

// Positions count non-empty fields only: "a,,b" gives "a" and "b", and "," gives an empty list.
std::vector<std::wstring> SplitCommaList(const std::wstring& text, const wchar_t* separators) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    // After a trailing separator start equals text.size(), where find_first_of finds nothing and
    // substr gives an empty field, so the loop ends there.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const std::wstring field =
            text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!field.empty())
            fields.push_back(field);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    if (fields.empty() && text.empty())
        fields.push_back(std::wstring());
    return fields;
}

bool QuerySupportFeature(ConfDeviceRecord& record) {
    if (int32_t(record.endpoint.kind) <= 0)
        return false;
    std::wstring text;
    if (!ConfGetText(record.endpoint, L"GetSupportFeature", ConfExtra::None(), &text))
        return false;
    const std::vector<std::wstring> fields = SplitCommaList(text, L",");
    // Index 6 is the highest one read below, so seven fields are needed before the record is
    // touched.
    if (fields.size() < 7) {
        DebugLog(L"UpdateAPOAvailable failed!\n");
        return false;
    }
    // Base 0 accepts hexadecimal with a 0x prefix as well as decimal: "0x20000" gives 131072.
    record.features[0] = int32_t(wcstol(fields[0].c_str(), nullptr, 0));
    record.features[1] = int32_t(wcstol(fields[4].c_str(), nullptr, 0));
    record.features[2] = int32_t(wcstol(fields[6].c_str(), nullptr, 0));
    return true;
}

namespace {

bool FindEndpoint(int32_t flow, uint32_t kind, bool needActive, ConfEndpointDescriptor& out) {
    // A library that is not loaded returns without writing count, and the 0 then means no
    // iterations.
    int32_t count = 0;
    HeadsetAudioLib().GetDeviceCount(flow, &count);
    for (int32_t i = 0; i < count; ++i) {
        ConfEndpointDescriptor d;
        HeadsetAudioLib().GetDeviceById(flow, i, &d);
        // out is assigned on a match only, so a search without a result leaves the caller's
        // descriptor as it was.
        if (d.kind == kind && (!needActive || d.state == 1)) {
            out = d;
            return true;
        }
    }
    return false;
}

} // namespace

void FindAudioEndpoints() {
    for (uint32_t kind : {1u, 12u, 7u, 4u})
        if (FindEndpoint(kConfPlayback, kind, true, PlaybackEndpoint().endpoint))
            break;
    FindEndpoint(kConfRecording, 2, false, RecordingEndpoint().endpoint);
    QuerySupportFeature(RecordingEndpoint());
    QuerySupportFeature(PlaybackEndpoint());
}
