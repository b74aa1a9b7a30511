#pragma once
#include <cstdint>

// One audio endpoint as the audio configuration library hands it out and takes it
// back (16 bytes, passed by value). id and tag belong to the library and go back
// unchanged; kind 1 headphones, 2 microphone, 4, 7 and 12 other playback kinds;
// state 1 is an active endpoint.
struct ConfEndpointDescriptor {
    uint32_t id = 0;
    uint32_t kind = 0;
    uint32_t tag = 0;
    uint32_t state = 0;
};
static_assert(sizeof(ConfEndpointDescriptor) == 16, "the library takes four 32-bit words");

enum ConfDataFlow : int32_t { kConfPlayback = 0, kConfRecording = 1 };
enum ConfOperation : int32_t { kConfGet = 0, kConfSet = 1 };

// What every call returns when the library is not loaded or lacks the entry point.
constexpr int32_t kConfLibUnavailable = -1;

// The headset's audio configuration library, osConfLib.dll, one call per entry
// point with the library's own arguments and results (0 is success for every
// call). The production implementation loads the library from beside the
// executable; a test installs an in-memory library in its place. Called from the
// UI thread only.
class IHeadsetAudioLib {
public:
    virtual ~IHeadsetAudioLib() = default;

    // Loads the library and looks up its entry points; true when it loaded, even if
    // some entry point is missing (its calls then return kConfLibUnavailable).
    // Loading again keeps the module already loaded.
    virtual bool Load() = 0;
    virtual bool IsLoaded() const = 0;

    virtual int32_t ConfLibInit() = 0;
    virtual int32_t CreateDeviceList() = 0;
    // dataFlow is a ConfDataFlow.
    virtual int32_t GetDeviceCount(int32_t dataFlow, int32_t* count) = 0;
    virtual int32_t GetDeviceById(int32_t dataFlow, int32_t index, ConfEndpointDescriptor* endpoint) = 0;
    // value and extra are the addresses of the variables that hold the value buffer's
    // and the extra buffer's address (extra may be null); operation is a ConfOperation.
    // A get writes the value as wide text into the value buffer; a set reads it from
    // the buffer's first 32 bits (an int32, or a float's bits for the scalar volumes).
    virtual int32_t PropertyControl(ConfEndpointDescriptor endpoint, const wchar_t* property, void** value,
                                    void** extra, int32_t operation) = 0;
};

// The library every headset uses; the one loaded from disk unless a test has
// installed another one.
IHeadsetAudioLib& HeadsetAudioLib();

// Installs lib as the process-wide library (nullptr restores the one on disk) and
// returns the one that was installed before.
IHeadsetAudioLib* SetHeadsetAudioLib(IHeadsetAudioLib* lib);

// LoadConfLib on the installed library: 1 when loaded, 0 otherwise (no message).
int LoadConfLib();
