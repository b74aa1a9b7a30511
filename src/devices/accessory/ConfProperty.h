#pragma once
#include <cstdint>
#include <string>

#include "devices/accessory/HeadsetAudioLib.h"

// The extra argument of a property call: no buffer, or a buffer starting with up to
// three 32-bit integers (the rest of its 1024 bytes zero).
struct ConfExtra {
    int count = 0;
    int32_t words[3] = {};

    static ConfExtra None() { return {}; }
    static ConfExtra Word(int32_t word) { return {1, {word, 0, 0}}; }
    // The volume channel of the microphone and of its monitor.
    static ConfExtra Microphone() { return Word(-1); }
    static ConfExtra Monitor() { return Word(0); }
    // "VirtualSurroundEffectControl" takes {4, -1, 0}.
    static ConfExtra Surround() { return {3, {4, -1, 0}}; }
};

// Typed property calls on the installed library (HeadsetAudioLib), each with its own
// zeroed 1024-byte value and extra buffers. Every one returns true only when the
// library returned 0, and leaves *value unchanged otherwise. UI thread only.
bool ConfGetText(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                 std::wstring* text);
// The decimal integer at the start of the text (0 when it does not start with one).
bool ConfGetInt(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                int32_t* value);
// The real number at the start of the text (0 when it does not start with one).
bool ConfGetReal(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                 double* value);
// Sets the integer, or the float's bits, as the buffer's first 32 bits.
bool ConfSetInt(const ConfEndpointDescriptor& endpoint, const wchar_t* property, int32_t value,
                const ConfExtra& extra);
bool ConfSetFloat(const ConfEndpointDescriptor& endpoint, const wchar_t* property, float value,
                  const ConfExtra& extra);

// The size of every value and extra buffer the program hands to the library.
constexpr size_t kConfBufferBytes = 1024;
