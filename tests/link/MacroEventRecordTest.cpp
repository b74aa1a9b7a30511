/*
 * Checks the four-byte form of a macro event by parsing JSON text, encoding it and comparing the
 * whole result. Three tests run tables of cases through Parse and Encode; the last also turns
 * bytes back into a record. The delay comes first, low byte before high byte, then the type and
 * the button.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "link/profiles/MacroEventRecord.h"

namespace {

// A parse failure is reported with its text but does not stop the test.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, v)) << text;
    return v;
}

std::array<uint8_t, 4> Encode(const std::string& text) {
    // Filled with 0xEE beforehand, so that a byte the encoder leaves unwritten cannot pass for a
    // zero.
    std::array<uint8_t, 4> out = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(EncodeMacroEvent(Parse(text), out.data()));
    return out;
}

} // namespace

// The type byte gets bit 0x80 only for the exact action "down": Type 1 becomes 0x81, while "Down"
// leaves 0x01. Delay may also be text, so " 300ms" gives 300, stored as 0x2C 0x01. Button 300
// keeps only its low byte, 0x2C.
TEST(MacroEventRecord, EncodesEventsAsTheDeviceStoresThem) {
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {R"({"Action": "down", "Button": 4, "Delay": 10, "Type": 1})", {0x0A, 0x00, 0x81, 0x04}},
        {R"({"Action": "up", "Button": 4, "Delay": 10, "Type": 1})", {0x0A, 0x00, 0x01, 0x04}},
        {R"({"Action": "Down", "Button": 4, "Delay": 10, "Type": 1})", {0x0A, 0x00, 0x01, 0x04}},
        {R"({"Action": "move", "Button": 4, "Delay": 10, "Type": 1})", {0x0A, 0x00, 0x01, 0x04}},
        {R"({"Action": "up", "Button": 4, "Delay": 10, "Type": 129})", {0x0A, 0x00, 0x81, 0x04}},
        {R"({"Delay": "250", "Type": 2, "Button": 65})", {0xFA, 0x00, 0x02, 0x41}},
        {R"({"Delay": 250, "Type": 2, "Button": 65})", {0xFA, 0x00, 0x02, 0x41}},
        {R"({"Delay": " 300ms"})", {0x2C, 0x01, 0x00, 0x00}},
        {R"({"Delay": "abc"})", {0x00, 0x00, 0x00, 0x00}},
        {R"({"Delay": 65535})", {0xFF, 0xFF, 0x00, 0x00}},
        {R"({"Button": 300, "Type": 257})", {0x00, 0x00, 0x01, 0x2C}},
        {R"({"Action": "down"})", {0x00, 0x00, 0x80, 0x00}},
        {R"({})", {0x00, 0x00, 0x00, 0x00}},
        {R"({"Delay": 12.9, "Button": 3.7})", {0x0C, 0x00, 0x00, 0x03}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Encode(c.event)) << c.event;
    }
}

// Delay is clamped where Button and Type lose their high bits: 70000 gives 0xFFFF, not 70000 -
// 65536 = 4464.
TEST(MacroEventRecord, DelayOutsideTheFieldIsHeldAtItsBounds) {
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {R"({"Delay": 65536})", {0xFF, 0xFF, 0, 0}},
        {R"({"Delay": 70000})", {0xFF, 0xFF, 0, 0}},
        {R"({"Delay": "99999999999999999999"})", {0xFF, 0xFF, 0, 0}},
        {R"({"Delay": 18446744073709551615})", {0xFF, 0xFF, 0, 0}},
        {R"({"Delay": 1e300})", {0xFF, 0xFF, 0, 0}},
        {R"({"Delay": -1})", {0x00, 0x00, 0, 0}},
        {R"({"Delay": "-20"})", {0x00, 0x00, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Encode(c.event)) << c.event;
    }
}

// Text counts as a number for Delay alone, so "4" and "1" give 0 here, while the boolean true
// still gives 1.
TEST(MacroEventRecord, MembersOfTheWrongTypeReadAsMissing) {
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {R"({"Action": ["down"], "Button": "4", "Delay": [10], "Type": "1"})", {0, 0, 0, 0}},
        {R"({"Action": true, "Button": {"a": 1}, "Delay": {"v": 1}, "Type": null})", {0, 0, 0, 0}},
        {R"({"Button": 4294967296, "Type": true, "Delay": false})", {0, 0, 1, 0}},
        {R"([1, 2, 3])", {0, 0, 0, 0}},
        {R"("down")", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Encode(c.event)) << c.event;
    }
}

TEST(MacroEventRecord, LeavesTheCallersEventUntouchedAndDecodes) {
    Json::Value event = Parse(R"({"Action": "down", "Button": 4})");
    // A non-const lookup in Json::Value adds a missing key as null; comparing with this copy would
    // show it.
    const Json::Value before = event;
    MacroEventRecord r = EncodeMacroEvent(event);
    EXPECT_EQ(before, event);
    EXPECT_EQ(0x80, r.Type);
    EXPECT_EQ(4, r.Button);

    const uint8_t bytes[4] = {0x34, 0x12, 0x81, 0x07};
    MacroEventRecord d = MacroEventRecord::FromBytes(bytes);
    EXPECT_EQ(0x1234, d.Delay);
    EXPECT_EQ(0x81, d.Type);
    EXPECT_EQ(0x07, d.Button);
    EXPECT_EQ((MacroEventRecord::Bytes{0x34, 0x12, 0x81, 0x07}), d.ToBytes());
}
