/*
 * Plays the audio configuration library in memory, so headset code can be tested without the real
 * one. Constructing an object installs it for the process, and callers must Load it before its
 * entry points answer. Endpoints and property values are set up by the test, and PropertyControl
 * records the calls it handles, for the test to inspect afterwards.
 */
#include "devices/EmuAudioLib.h"

#include <cstring>

namespace {
constexpr int32_t kEmuBadArgument = 2;
constexpr int32_t kEmuUnknownEndpoint = 3;
constexpr int32_t kEmuNoValue = 8;
// Room of a 1024-byte buffer in wide characters: 512 with a two-byte wchar_t. A successful get
// fills all of it, so the caller's buffer must be at least that large.
constexpr size_t kEmuBufferChars = 1024 / sizeof(wchar_t);
} // namespace

EmuAudioLib::EmuAudioLib() {
    m_Playback = AddEndpoint(kConfPlayback, 1, 1);
    m_Recording = AddEndpoint(kConfRecording, 2, 1);
    m_Previous = SetHeadsetAudioLib(this);
}

EmuAudioLib::~EmuAudioLib() {
    // Puts back the library found at construction, so nested objects must be destroyed in reverse
    // order.
    SetHeadsetAudioLib(m_Previous);
}

void EmuAudioLib::ClearEndpoints() {
    // Stored values and the id counter stay. Descriptors handed out earlier, Playback and
    // Recording included, are unknown from here on.
    m_Endpoints[0].clear();
    m_Endpoints[1].clear();
}

ConfEndpointDescriptor EmuAudioLib::AddEndpoint(int32_t dataFlow, uint32_t kind, uint32_t state) {
    ConfEndpointDescriptor endpoint;
    endpoint.id = m_NextId++;
    endpoint.kind = kind;
    // The tag follows from the id, so 0x100 gives 1793. Knows compares both, which rejects a
    // descriptor with a right id but a wrong tag.
    endpoint.tag = endpoint.id * 7u + 1u;
    endpoint.state = state;
    // Any flow other than recording lands in the playback list, while the lookups below refuse
    // unknown flows.
    m_Endpoints[dataFlow == kConfRecording ? 1 : 0].push_back(endpoint);
    return endpoint;
}

void EmuAudioLib::SetValue(const ConfEndpointDescriptor& endpoint, const std::wstring& property,
                           const std::wstring& text) {
    m_Values[{endpoint.id, property}] = text;
}

std::vector<EmuAudioLib::Call> EmuAudioLib::SetsOf(const std::wstring& property) const {
    std::vector<Call> sets;
    for (const Call& call : m_Calls) {
        if (call.operation == kConfSet && call.property == property) {
            sets.push_back(call);
        }
    }
    return sets;
}

bool EmuAudioLib::Knows(const ConfEndpointDescriptor& endpoint) const {
    for (const auto& flow : m_Endpoints) {
        for (const ConfEndpointDescriptor& known : flow) {
            if (known.id == endpoint.id && known.tag == endpoint.tag) {
                return true;
            }
        }
    }
    return false;
}

bool EmuAudioLib::Load() {
    ++m_LoadCount;
    // Once loaded it stays loaded, even if SetLoadable(false) follows. The count above rises on
    // failed attempts too.
    m_Loaded = m_Loaded || m_Loadable;
    return m_Loaded;
}

int32_t EmuAudioLib::ConfLibInit() {
    // Has is false until Load succeeds, so a call made too early looks just like a missing export.
    return Has("ConfLibInit") ? m_InitResult : kConfLibUnavailable;
}

int32_t EmuAudioLib::CreateDeviceList() {
    return Has("CreateDeviceList") ? 0 : kConfLibUnavailable;
}

int32_t EmuAudioLib::GetDeviceCount(int32_t dataFlow, int32_t* count) {
    if (!Has("GetDeviceCount")) {
        return kConfLibUnavailable;
    }
    if (count == nullptr || (dataFlow != kConfPlayback && dataFlow != kConfRecording)) {
        return kEmuBadArgument;
    }
    *count = static_cast<int32_t>(m_Endpoints[dataFlow].size());
    return 0;
}

int32_t EmuAudioLib::GetDeviceById(int32_t dataFlow, int32_t index, ConfEndpointDescriptor* endpoint) {
    if (!Has("GetDeviceById")) {
        return kConfLibUnavailable;
    }
    if (endpoint == nullptr || (dataFlow != kConfPlayback && dataFlow != kConfRecording) || index < 0 ||
        static_cast<size_t>(index) >= m_Endpoints[dataFlow].size()) {
        return kEmuBadArgument;
    }
    *endpoint = m_Endpoints[dataFlow][static_cast<size_t>(index)];
    return 0;
}

int32_t EmuAudioLib::PropertyControl(ConfEndpointDescriptor endpoint, const wchar_t* property, void** value,
                                     void** extra, int32_t operation) {
    if (!Has("PropertyControl")) {
        return kConfLibUnavailable;
    }
    Call call;
    call.endpoint = endpoint;
    call.property = property ? property : L"";
    call.operation = operation;
    if (value != nullptr && *value != nullptr) {
        // The first four bytes are read for a get as well, so even an output buffer must hold that
        // many.
        std::memcpy(&call.word, *value, sizeof(call.word));
    }
    if (extra != nullptr && *extra != nullptr) {
        call.hasExtra = true;
        call.extra.resize(3);
        std::memcpy(call.extra.data(), *extra, 3 * sizeof(int32_t));
    }
    // The order decides the result: bad arguments come before an unknown endpoint, and that before
    // any failure set by the test.
    if (property == nullptr || value == nullptr || *value == nullptr ||
        (operation != kConfGet && operation != kConfSet)) {
        call.result = kEmuBadArgument;
    } else if (!Knows(endpoint)) {
        call.result = kEmuUnknownEndpoint;
    } else if (operation == kConfGet) {
        const auto failure = m_GetFailures.find(call.property);
        const auto found = m_Values.find({endpoint.id, call.property});
        // A failure set with FailGet wins over a stored value.
        if (failure != m_GetFailures.end()) {
            call.result = failure->second;
        } else if (found == m_Values.end()) {
            call.result = kEmuNoValue;
        } else {
            wchar_t* out = static_cast<wchar_t*>(*value);
            // The copy below adds no terminator; the zeroed buffer supplies it for texts of up to
            // 511 characters.
            std::memset(out, 0, kEmuBufferChars * sizeof(wchar_t));
            found->second.copy(out, kEmuBufferChars);
        }
    } else {
        const auto failure = m_SetFailures.find(call.property);
        // A successful set is only recorded: it does not change what a later get returns.
        call.result = failure != m_SetFailures.end() ? failure->second : 0;
    }
    // Failed calls are recorded too, with their result, so SetsOf also returns sets that failed.
    // Only a missing entry point leaves no trace.
    m_Calls.push_back(call);
    return call.result;
}
