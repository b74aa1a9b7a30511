/*
 * Emulates the chip as a table of property definitions plus one global state holding a value per
 * flow and property. A caller initialises the library, builds the device list, fetches an endpoint
 * and passes it to PropertyControl, which validates the request and hands it to GetProperty or
 * SetProperty. The exported functions take the lock, and the helpers rely on it being held.
 * Volumes are stored once as scalars, and their decibel properties are computed from them.
 */
#include "OsConfLib.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kFlowCount = 2; // 0 playback, 1 recording
// The bit position equals the flow number, so PropertyControl can test a property with 1u << flow.
constexpr unsigned kPlayback = 1u << 0;
constexpr unsigned kRecording = 1u << 1;

enum class ValueType {
    Int,     // decimal text on get, int32 on set
    Scalar,  // a volume 0.0 to 1.0: real text on get, float bits on set
    Decibel, // the same volume in dB over the property's range (a view of its scalar)
    Real,    // a read-only real number
    Text     // read-only text
};

struct PropertyDef {
    const wchar_t* name;
    unsigned flows;
    ValueType type;
    bool writable;
    bool channelled; // reads a channel word from the extra buffer
    double minValue;
    double maxValue;
    double initial;
    bool reported; // false: unknown to the chip until the first set
    int scalar;    // Decibel: index of the Scalar property it shows
};

// Recording endpoint: field 0 carries the voice changer bit 0x20000 with microphone
// volume (0x1) and monitor (0x2); fields 4 and 6 are the channel count and the chip revision.
const wchar_t* const kFeatureText[kFlowCount] = {L"3,0,0,0,2,0,1", L"131075,0,0,0,1,0,1"};

// The microphone and its monitor as the chip scales them.
constexpr double kMicMinDb = -12.0, kMicMaxDb = 30.0;
constexpr double kMonitorMinDb = -30.0, kMonitorMaxDb = 6.0;

// These values index both kProperties and the state arrays, so the order must match the table rows
// exactly. The ten equalizer bands take consecutive slots, which is why kEqBand10 is set
// explicitly and kRfxEnable follows it.
enum PropertyIndex {
    kSupportFeature,
    kVolumeScalar,
    kVolume,
    kMute,
    kMonitorScalar,
    kMonitorVolume,
    kMonitorMute,
    kMonitorMaxVol,
    kEqEnable,
    kEqBand1,
    kEqBand10 = kEqBand1 + 9,
    kRfxEnable,
    kRfxEnvironment,
    kRfxRoomSize,
    kSurround,
    kNoiseCancel,
    kMagicVoice,
    kMagicSelection,
    kMicEcho,
    kPropertyCount
};

// Builds one equalizer row, with the number joined to the name: BAND(3) yields "EQ_Slider3", an
// integer from -20 to 20 that starts at 0.
#define BAND(n)                                                                                              \
    { L"EQ_Slider" #n, kPlayback, ValueType::Int, true, false, -20, 20, 0, true, 0 }
// Decibel rows leave their own initial value unread, since reads go through the linked scalar. The
// microphone's initial 0.8 therefore reads as -12 + 0.8 * 42 = 21.6 dB, and the monitor's 0.5 as
// -30 + 0.5 * 36 = -12 dB.
const PropertyDef kProperties[kPropertyCount] = {
    {L"GetSupportFeature", kPlayback | kRecording, ValueType::Text, false, false, 0, 0, 0, true, 0},
    {L"VolumeScalarControl", kRecording, ValueType::Scalar, true, true, 0, 1, 0.8, true, 0},
    {L"VolumeControl", kRecording, ValueType::Decibel, true, true, kMicMinDb, kMicMaxDb, 0, true,
     kVolumeScalar},
    {L"MuteControl", kRecording, ValueType::Int, true, false, 0, 1, 0, true, 0},
    {L"AAVolumeScalarControl", kRecording, ValueType::Scalar, true, true, 0, 1, 0.5, true, 0},
    {L"AAVolumeControl", kRecording, ValueType::Decibel, true, true, kMonitorMinDb, kMonitorMaxDb, 0, true,
     kMonitorScalar},
    // The monitor starts muted so that nobody hears their own voice before asking for it.
    {L"AAMuteControl", kRecording, ValueType::Int, true, false, 0, 1, 1, true, 0},
    {L"GetAAMaxVol", kRecording, ValueType::Real, false, false, 0, 0, kMonitorMaxDb, true, 0},
    {L"Enable_EQ_GFX", kPlayback, ValueType::Int, true, false, 0, 1, 0, true, 0},
    BAND(1),
    BAND(2),
    BAND(3),
    BAND(4),
    BAND(5),
    BAND(6),
    BAND(7),
    BAND(8),
    BAND(9),
    BAND(10),
    {L"Enable_RFX_GFX", kPlayback, ValueType::Int, true, false, 0, 1, 0, false, 0},
    {L"RFX_ENVIRONMENT", kPlayback, ValueType::Int, true, false, 0, 25, 0, false, 0},
    {L"RFX_ROOMSIZE", kPlayback, ValueType::Int, true, false, 0, 100, 0, false, 0},
    {L"VirtualSurroundEffectControl", kPlayback, ValueType::Int, true, false, 0, 1, 0, false, 0},
    {L"Enable_ENC_LFX", kRecording, ValueType::Int, true, false, 0, 1, 0, false, 0},
    {L"Enable_MAGICVOICE", kRecording, ValueType::Int, true, false, 0, 1, 0, true, 0},
    {L"MagicVoice_Selection", kRecording, ValueType::Int, true, false, 0, 3, 0, true, 0},
    {L"Enable_MICECHO", kRecording, ValueType::Int, true, false, 0, 1, 0, true, 0},
};
#undef BAND

constexpr uint32_t kEndpointIdBase = 0x65330100;
constexpr uint32_t kEndpointTagKey = 0x5A17C3E9;
constexpr uint32_t kEndpointKind[kFlowCount] = {1, 2};
// The size in characters rather than bytes: 1024 bytes hold 512 wide characters, terminator
// included.
constexpr size_t kValueChars = OSCONF_VALUE_BUFFER_BYTES / sizeof(wchar_t);

// A double holds every int32 exactly, so one field serves integers and volumes alike. While known
// is false, a get returns OSCONF_NO_VALUE.
struct PropertyState {
    double value;
    bool known;
};

// Each flow has a slot for every property, even those it does not offer; PropertyControl's flow
// check keeps those slots out of reach.
struct ChipState {
    bool initialised = false;
    bool listed = false;
    PropertyState properties[kFlowCount][kPropertyCount] = {};
};

// Guards g_Chip. An SRW lock is not recursive, so code already holding it must not call an
// exported function.
SRWLOCK g_Lock = SRWLOCK_INIT;
ChipState g_Chip;

// Releases the lock on scope exit, which covers the many early returns below.
class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_Lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_Lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// Restores values and known flags only; initialised and listed stay as they are.
void ResetChip() {
    for (int flow = 0; flow < kFlowCount; ++flow) {
        for (int i = 0; i < kPropertyCount; ++i) {
            g_Chip.properties[flow][i] = {kProperties[i].initial, kProperties[i].reported};
        }
    }
}

// Endpoints are computed on demand, not stored. The tag is the id XORed with a fixed key, so it
// can be rebuilt and compared later.
OsConfEndpoint EndpointOf(int flow) {
    const uint32_t id = kEndpointIdBase + static_cast<uint32_t>(flow);
    return {id, kEndpointKind[flow], id ^ kEndpointTagKey, 1};
}

// Only id and tag are compared; a changed kind or state does not matter. Returns -1 when neither
// endpoint matches.
int FlowOf(const OsConfEndpoint& endpoint) {
    for (int flow = 0; flow < kFlowCount; ++flow) {
        const OsConfEndpoint known = EndpointOf(flow);
        if (endpoint.id == known.id && endpoint.tag == known.tag) {
            return flow;
        }
    }
    return -1;
}

// The match is exact and case-sensitive; -1 means no such property.
int FindProperty(const wchar_t* name) {
    for (int i = 0; i < kPropertyCount; ++i) {
        if (std::wcscmp(kProperties[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// A null extra selects all channels, but a non-null extra holding a null pointer is an error. One
// value is stored per volume, so channels -1 and 0 have the same effect.
int32_t ReadChannel(void** extra, int32_t* channel) {
    *channel = -1;
    if (extra == nullptr) {
        return OSCONF_OK;
    }
    if (*extra == nullptr) {
        return OSCONF_BAD_ARGUMENT;
    }
    std::memcpy(channel, *extra, sizeof(*channel));
    return (*channel == -1 || *channel == 0) ? OSCONF_OK : OSCONF_OUT_OF_RANGE;
}

// Zeroes the full 1024 bytes, so the caller's buffer must be that large whatever the text length.
// The zeros also terminate text that WriteText cuts at 511 characters.
wchar_t* ClearedText(void* buffer) {
    std::memset(buffer, 0, OSCONF_VALUE_BUFFER_BYTES);
    return static_cast<wchar_t*>(buffer);
}

void WriteText(void* buffer, const wchar_t* text) {
    std::wcsncpy(ClearedText(buffer), text, kValueChars - 1);
}

void WriteInt(void* buffer, int number) {
    std::swprintf(ClearedText(buffer), kValueChars, L"%d", number);
}

void WriteReal(void* buffer, double number) {
    std::swprintf(ClearedText(buffer), kValueChars, L"%f", number);
}

// Expects an index already checked against the flow. A decibel read depends on the linked scalar's
// known flag, not its own.
int32_t GetProperty(int flow, int index, void* buffer) {
    const PropertyDef& def = kProperties[index];
    const PropertyState& state = g_Chip.properties[flow][index];
    switch (def.type) {
    case ValueType::Text:
        WriteText(buffer, kFeatureText[flow]);
        return OSCONF_OK;
    case ValueType::Decibel: {
        const PropertyState& scalar = g_Chip.properties[flow][def.scalar];
        if (!scalar.known) {
            return OSCONF_NO_VALUE;
        }
        WriteReal(buffer, def.minValue + scalar.value * (def.maxValue - def.minValue));
        return OSCONF_OK;
    }
    // Int, Scalar and Real read their own slot; the last two print with six decimals, such as
    // 0.800000.
    default:
        if (!state.known) {
            return OSCONF_NO_VALUE;
        }
        if (def.type == ValueType::Int) {
            WriteInt(buffer, static_cast<int>(state.value));
        } else {
            WriteReal(buffer, state.value);
        }
        return OSCONF_OK;
    }
}

// Nothing is stored unless the value passes its checks, so a failed set leaves the old value in
// place. A successful one also marks the property known, which makes later gets work.
int32_t SetProperty(int flow, int index, const void* buffer) {
    const PropertyDef& def = kProperties[index];
    if (!def.writable) {
        return OSCONF_READ_ONLY;
    }
    if (def.type == ValueType::Int) {
        int32_t number = 0;
        // Copying bytes avoids any alignment demand on the caller's buffer.
        std::memcpy(&number, buffer, sizeof(number));
        if (number < def.minValue || number > def.maxValue) {
            return OSCONF_OUT_OF_RANGE;
        }
        g_Chip.properties[flow][index] = {static_cast<double>(number), true};
        return OSCONF_OK;
    }
    float number = 0;
    std::memcpy(&number, buffer, sizeof(number));
    // NaN compares false against both bounds and would pass the range test alone, hence the finite
    // check.
    if (!std::isfinite(number) || number < def.minValue || number > def.maxValue) {
        return OSCONF_OUT_OF_RANGE;
    }
    if (def.type == ValueType::Decibel) {
        // Inverse of the mapping in GetProperty: 9 dB on the microphone gives (9 + 12) / 42 = 0.5.
        // Writing the scalar's slot keeps both views in step.
        const double scalar = (number - def.minValue) / (def.maxValue - def.minValue);
        g_Chip.properties[flow][def.scalar] = {scalar, true};
    } else {
        g_Chip.properties[flow][index] = {static_cast<double>(number), true};
    }
    return OSCONF_OK;
}

} // namespace

extern "C" {

int32_t WINAPI ConfLibInit() {
    Locked lock;
    // The chip keeps its settings across a second initialisation by another page.
    if (!g_Chip.initialised) {
        ResetChip();
        g_Chip.initialised = true;
    }
    return OSCONF_OK;
}

// Needs ConfLibInit first and only sets the flag that the count and endpoint queries require;
// repeating it changes nothing.
int32_t WINAPI CreateDeviceList() {
    Locked lock;
    if (!g_Chip.initialised) {
        return OSCONF_NOT_INITIALISED;
    }
    g_Chip.listed = true;
    return OSCONF_OK;
}

// Arguments are checked before the initialisation state, so a bad flow reports OSCONF_BAD_ARGUMENT
// even before ConfLibInit.
int32_t WINAPI GetDeviceCount(int32_t dataFlow, int32_t* count) {
    Locked lock;
    if (count == nullptr) {
        return OSCONF_BAD_ARGUMENT;
    }
    *count = 0;
    if (dataFlow < 0 || dataFlow >= kFlowCount) {
        return OSCONF_BAD_ARGUMENT;
    }
    if (!g_Chip.initialised || !g_Chip.listed) {
        return OSCONF_NOT_INITIALISED;
    }
    *count = 1;
    return OSCONF_OK;
}

// Each flow has a single endpoint, so 0 is the only valid index.
int32_t WINAPI GetDeviceById(int32_t dataFlow, int32_t index, OsConfEndpoint* endpoint) {
    Locked lock;
    if (endpoint == nullptr) {
        return OSCONF_BAD_ARGUMENT;
    }
    *endpoint = {};
    if (dataFlow < 0 || dataFlow >= kFlowCount || index != 0) {
        return OSCONF_BAD_ARGUMENT;
    }
    if (!g_Chip.initialised || !g_Chip.listed) {
        return OSCONF_NOT_INITIALISED;
    }
    *endpoint = EndpointOf(dataFlow);
    return OSCONF_OK;
}

// The order of checks decides which code is returned when several things are wrong: arguments,
// initialisation, endpoint, property, flow, then channel. The device list flag is not consulted
// here; a matching id and tag suffice.
int32_t WINAPI PropertyControl(OsConfEndpoint endpoint, const wchar_t* property, void** value, void** extra,
                               int32_t operation) {
    Locked lock;
    if (property == nullptr || value == nullptr || *value == nullptr || (operation != 0 && operation != 1)) {
        return OSCONF_BAD_ARGUMENT;
    }
    if (!g_Chip.initialised) {
        return OSCONF_NOT_INITIALISED;
    }
    const int flow = FlowOf(endpoint);
    if (flow < 0) {
        return OSCONF_UNKNOWN_ENDPOINT;
    }
    const int index = FindProperty(property);
    if (index < 0) {
        return OSCONF_UNKNOWN_PROPERTY;
    }
    // For example, MuteControl has only the recording bit (2), so on playback 2 & 1 is 0 and the
    // call is refused.
    if ((kProperties[index].flows & (1u << flow)) == 0) {
        return OSCONF_NOT_ON_ENDPOINT;
    }
    if (kProperties[index].channelled) {
        int32_t channel = 0;
        const int32_t result = ReadChannel(extra, &channel);
        if (result != OSCONF_OK) {
            return result;
        }
    }
    return operation == 0 ? GetProperty(flow, index, *value) : SetProperty(flow, index, *value);
}
}
