#pragma once
#include <windows.h>
#include <cstdint>

// The headset audio chip's configuration library: one emulated headset with a
// playback and a recording endpoint whose properties live in memory for as long
// as the library is loaded. Every entry point is stdcall (the callee removes its
// arguments), exported undecorated, serialised by one lock, and returns 0 on
// success or one of the codes below; no input makes it crash. OsConfLib.def
// lists the exports.

extern "C" {

// One endpoint as handed out by GetDeviceById: id and tag are the library's own
// and must come back unchanged; kind 1 is headphones, 2 a microphone; state 1 is active.
struct OsConfEndpoint {
    uint32_t id;
    uint32_t kind;
    uint32_t tag;
    uint32_t state;
};

enum OsConfResult : int32_t {
    OSCONF_OK = 0,
    OSCONF_NOT_INITIALISED = 1, // ConfLibInit (and for endpoints CreateDeviceList) not called yet
    OSCONF_BAD_ARGUMENT = 2,    // null pointer, data flow, index or operation out of range
    OSCONF_UNKNOWN_ENDPOINT = 3,
    OSCONF_UNKNOWN_PROPERTY = 4,
    OSCONF_NOT_ON_ENDPOINT = 5, // the property exists, but not on this endpoint's data flow
    OSCONF_READ_ONLY = 6,
    OSCONF_OUT_OF_RANGE = 7, // a set value outside the property's range, or not a finite number
    OSCONF_NO_VALUE = 8      // the chip cannot report the property until it has been set once
};

// Value buffers are at least this large; a get writes wide text terminated within it.
constexpr uint32_t OSCONF_VALUE_BUFFER_BYTES = 1024;

int32_t WINAPI ConfLibInit();
int32_t WINAPI CreateDeviceList();
// dataFlow 0 playback, 1 recording; *count is 0 whenever the call fails.
int32_t WINAPI GetDeviceCount(int32_t dataFlow, int32_t* count);
// *endpoint is zero-filled whenever the call fails.
int32_t WINAPI GetDeviceById(int32_t dataFlow, int32_t index, OsConfEndpoint* endpoint);
// operation 0 get: the value goes as wide text to *value. operation 1 set: the first
// 32 bits of *value hold the value, an int32 or the bits of a float (volumes). The
// volume properties read a channel from the first int32 of *extra: -1 all, 0 the
// first (a null extra means -1); other properties ignore the extra buffer.
int32_t WINAPI PropertyControl(OsConfEndpoint endpoint, const wchar_t* property, void** value, void** extra,
                               int32_t operation);
}
