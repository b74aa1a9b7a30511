/*
 * Turns one JSON macro event into its 4-byte record. DelayOf accepts the delay as text, integer or
 * real and reduces it to a moderate number, which ClampDelay then fits into 16 bits. The overload
 * with an output pointer wraps the one returning a record and copies its bytes out.
 */
#include "link/profiles/MacroEventRecord.h"

#include <cctype>
#include <string>

#include "link/files/JsonAccess.h"

namespace {

long long ClampDelay(long long d) {
    if (d < 0) {
        return 0;
    }
    return d > 0xFFFF ? 0xFFFF : d;
}

// atoi's reading of a decimal text, held within the delay field instead of overflowing.
long long ParseDelayText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long d = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits past this bound are consumed but not added, so d cannot overflow: "99999999"
        // stops at 9999999, which ClampDelay turns into 0xFFFF.
        if (d <= 0xFFFFF) {
            d = d * 10 + (text[i] - '0');
        }
    }
    return negative ? -d : d;
}

long long DelayOf(const Json::Value& delay) {
    switch (delay.type()) {
    case Json::stringValue:
        return ParseDelayText(delay.asString());
    case Json::intValue:
        // The result only has to stay beyond the correct end of the 16-bit range; ClampDelay does
        // the final cut.
        return delay.asLargestInt() < -0xFFFFF ? -0xFFFFF : (delay.asLargestInt() > 0xFFFFF ? 0xFFFFF : delay.asLargestInt());
    case Json::uintValue:
        return delay.asLargestUInt() > 0xFFFFF ? 0xFFFFF : static_cast<long long>(delay.asLargestUInt());
    case Json::realValue: {
        double d = delay.asDouble();
        // The fraction is dropped, so 12.9 gives 12.
        return d < 0 ? 0 : (d > 65535.0 ? 0xFFFF : static_cast<long long>(d));
    }
    default:
        return 0;
    }
}

} // namespace

MacroEventRecord EncodeMacroEvent(const Json::Value& event) {
    const Json::Value& action = JsonAccess::Peek(event, "Action");
    bool down = JsonAccess::ToText(action) == "down";
    MacroEventRecord r;
    r.Button = static_cast<uint8_t>(JsonAccess::ToInt(JsonAccess::Peek(event, "Button")));
    r.Delay = static_cast<uint16_t>(ClampDelay(DelayOf(JsonAccess::Peek(event, "Delay"))));
    r.Type = static_cast<uint8_t>(JsonAccess::ToInt(JsonAccess::Peek(event, "Type")));
    if (down) {
        // The bit is added to the type already read: type 1 with "down" becomes 0x81. Another
        // action leaves Type as it was.
        r.Type |= MacroEventRecord::kPressBit;
    }
    return r;
}

bool EncodeMacroEvent(Json::Value event, uint8_t* out) {
    if (!out) {
        return true;
    }
    MacroEventRecord::Bytes b = EncodeMacroEvent(static_cast<const Json::Value&>(event)).ToBytes();
    for (size_t i = 0; i < MacroEventRecord::kSize; ++i) {
        out[i] = b[i];
    }
    return true;
}
