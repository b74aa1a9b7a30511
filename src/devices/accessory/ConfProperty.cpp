/*
 * Turns typed gets and sets into the library's single PropertyControl call. A get receives text in
 * a zeroed buffer and parses it, while a set places one 32-bit word at the start of such a buffer.
 * Both go through Call, which builds the extra buffer and passes the addresses the library
 * expects.
 */
#include "devices/accessory/ConfProperty.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// With the two-byte wchar_t of Windows this is 1024 / 2 = 512 characters.
constexpr size_t kBufferChars = kConfBufferBytes / sizeof(wchar_t);

// Buffers of 32-bit words keep the value and extra words aligned.
using ConfBuffer = std::vector<uint32_t>;

int32_t Call(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
             ConfBuffer& value, int32_t operation) {
    ConfBuffer extraBuffer(kConfBufferBytes / sizeof(uint32_t), 0);
    // extra.count must be from 0 to 3, since words holds three integers and the count is not
    // checked here.
    std::memcpy(extraBuffer.data(), extra.words, sizeof(int32_t) * static_cast<size_t>(extra.count));
    // The library takes the address of a pointer to each buffer, so both pointers need variables
    // of their own that live through the call.
    void* valueAddress = value.data();
    void* extraAddress = extraBuffer.data();
    return HeadsetAudioLib().PropertyControl(endpoint, property, &valueAddress,
                                             extra.count > 0 ? &extraAddress : nullptr, operation);
}

bool GetText(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
             std::wstring* text) {
    ConfBuffer value(kConfBufferBytes / sizeof(uint32_t), 0);
    if (Call(endpoint, property, extra, value, kConfGet) != 0) {
        return false;
    }
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(value.data());
    // A library that filled the whole buffer still yields a terminated text.
    size_t length = 0;
    // The limit is one below the capacity, so at most 511 characters are taken even if no zero is
    // found.
    while (length < kBufferChars - 1 && chars[length] != L'\0') {
        ++length;
    }
    text->assign(chars, length);
    return true;
}

// The word fills the first four bytes and the other 1020 stay zero.
bool SetWord(const ConfEndpointDescriptor& endpoint, const wchar_t* property, uint32_t word,
             const ConfExtra& extra) {
    ConfBuffer value(kConfBufferBytes / sizeof(uint32_t), 0);
    value[0] = word;
    return Call(endpoint, property, extra, value, kConfSet) == 0;
}

} // namespace

bool ConfGetText(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                 std::wstring* text) {
    std::wstring got;
    if (!GetText(endpoint, property, extra, &got)) {
        return false;
    }
    *text = got;
    return true;
}

// Parsing is decimal and stops at the first character that does not fit: "12abc" gives 12 and
// "0x10" gives 0.
bool ConfGetInt(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                int32_t* value) {
    std::wstring text;
    if (!GetText(endpoint, property, extra, &text)) {
        return false;
    }
    *value = static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
    return true;
}

// wcstod uses the decimal point of the current C locale; with a point, "0.75" gives 0.75.
bool ConfGetReal(const ConfEndpointDescriptor& endpoint, const wchar_t* property, const ConfExtra& extra,
                 double* value) {
    std::wstring text;
    if (!GetText(endpoint, property, extra, &text)) {
        return false;
    }
    *value = std::wcstod(text.c_str(), nullptr);
    return true;
}

bool ConfSetInt(const ConfEndpointDescriptor& endpoint, const wchar_t* property, int32_t value,
                const ConfExtra& extra) {
    return SetWord(endpoint, property, static_cast<uint32_t>(value), extra);
}

bool ConfSetFloat(const ConfEndpointDescriptor& endpoint, const wchar_t* property, float value,
                  const ConfExtra& extra) {
    uint32_t word = 0;
    // The bits are copied rather than the number converted: 1.0f is sent as 0x3F800000, where a
    // cast would send 1.
    std::memcpy(&word, &value, sizeof(word));
    return SetWord(endpoint, property, word, extra);
}
