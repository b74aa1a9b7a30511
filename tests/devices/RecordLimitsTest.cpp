#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "devices/accessory/HeadsetConfigRecord.h"
#include "devices/accessory/MousePadConfigRecord.h"
#include "devices/keyboard/KeyboardLightRecord.h"
#include "devices/mouse/MouseConfigRecord.h"

namespace {

// What a family's composed record carries in the bytes the profile limits bound.
// A family whose record has no colour group or no DPI stage gives -1 there.
struct Sent {
    int brightness, speedCode, group, stage;
};

// The pad and the headset take the profile's lighting into the record they send.
template <class Record> Sent AccessorySent(const LightInfoRecord& light, int) {
    Record r;
    r.TakeLightInfo(light);
    const AccessoryConfigRecord::Bytes b = r.Encode();
    return Sent{b[2], b[3], -1, -1};
}

struct Family {
    const char* name;
    // The record the family sends for the profile's lighting and active stage.
    std::function<Sent(const LightInfoRecord&, int stage)> compose;
};

const Family kFamilies[] = {
    {"keyboard",
     [](const LightInfoRecord& light, int) {
         const KeyboardLightRecord::Bytes b =
             KeyboardLightRecord::ComposeForWrite(KeyboardLightRecord(), light, {}, {}, 0).Encode();
         return Sent{b[2], b[3], b[26], -1};
     }},
    {"mouse",
     [](const LightInfoRecord& light, int stage) {
         const MouseConfigRecord::Bytes b =
             MouseConfigRecord::ComposeForWrite(light, {}, stage, {}, {}, 0, 1, 0, 0).Encode();
         return Sent{b[2], b[3], -1, b[12]};
     }},
    {"mouse pad", &AccessorySent<MousePadConfigRecord>},
    {"headset", &AccessorySent<HeadsetConfigRecord>},
};

} // namespace

// Whatever the profile document holds, each family's record carries only levels, a colour group and
// a DPI stage that the device has; values inside the limits pass unchanged.
TEST(RecordLimits, EveryFamilysComposedRecordCarriesOnlyValuesTheDeviceHas) {
    const struct {
        const char* what;
        uint8_t light, speed, group;
        int stage;
        int brightness, speedCode, keyboardGroup, mouseStage;
    } cases[] = {
        {"an imported profile's values", 200, 9, 200, 7, 4, 0, 0, 0},
        {"one past each limit", 5, 5, 4, 5, 4, 0, 0, 0},
        {"a negative stage", 0, 0, 0, -1, 0, 4, 0, 0},
        {"the highest of each", 4, 4, 3, 4, 4, 0, 3, 4},
        {"values inside", 2, 1, 1, 2, 2, 3, 1, 2},
    };
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            LightInfoRecord light;
            light.Light = c.light;
            light.Speed = c.speed;
            light.CustomGroup = c.group;
            const Sent sent = family.compose(light, c.stage);
            EXPECT_EQ(c.brightness, sent.brightness);
            EXPECT_EQ(c.speedCode, sent.speedCode);
            if (sent.group >= 0) {
                EXPECT_EQ(c.keyboardGroup, sent.group);
            }
            if (sent.stage >= 0) {
                EXPECT_EQ(c.mouseStage, sent.stage);
            }
        }
    }
}
