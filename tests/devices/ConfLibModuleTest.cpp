/*
 * Exercises the headset audio library through its module wrapper and through the property helpers
 * built on it. The wrapper must be loaded, then initialised, then asked for its device list,
 * before an endpoint can be fetched for playback or recording. The helpers take an endpoint, a
 * property name and an extra value but no module, so the fixture installs its own module as the
 * program's audio library for the length of a test. The tests then cover that start order, values
 * set and read back, values unknown at first, and refused calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "devices/accessory/ConfLibModule.h"
#include "devices/accessory/ConfProperty.h"

// These tests load the osConfLib.dll that the build places beside the test executable.
namespace {

// Swaps in an audio library for one scope and puts the former one back at the end. It does not own
// either pointer, so the library passed in must live longer than this object.
class ScopedAudioLib {
public:
    explicit ScopedAudioLib(IHeadsetAudioLib* lib) : m_Previous(SetHeadsetAudioLib(lib)) {}
    ~ScopedAudioLib() { SetHeadsetAudioLib(m_Previous); }
    // A copy would restore the former library a second time, possibly over one installed later.
    ScopedAudioLib(const ScopedAudioLib&) = delete;
    ScopedAudioLib& operator=(const ScopedAudioLib&) = delete;

private:
    IHeadsetAudioLib* m_Previous;
};

class ConfLibDllTest : public ::testing::Test {
protected:
    // Each step relies on the one before it, so the first failure stops the setup and the test
    // body is skipped.
    void SetUp() override {
        ASSERT_TRUE(m_Module.Load()) << "no library at "
                                     << testing::PrintToString(CConfLibModule::LibraryPath());
        ASSERT_EQ(m_Module.ConfLibInit(), 0);
        ASSERT_EQ(m_Module.CreateDeviceList(), 0);
        ASSERT_EQ(m_Module.GetDeviceById(kConfPlayback, 0, &m_Playback), 0);
        ASSERT_EQ(m_Module.GetDeviceById(kConfRecording, 0, &m_Recording), 0);
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. If the read fails,
    // the caller most likely gets -99, which matches none of the expected values.
    int32_t GetInt(const ConfEndpointDescriptor& endpoint, const wchar_t* property,
                   const ConfExtra& extra = ConfExtra::None()) {
        int32_t value = -99;
        EXPECT_TRUE(ConfGetInt(endpoint, property, extra, &value)) << testing::PrintToString(property);
        return value;
    }

    CConfLibModule m_Module;
    // Declared after the module so that it is destroyed first: the former library is back in place
    // before the module goes away. It is installed before SetUp loads the module.
    ScopedAudioLib m_Installed{&m_Module};
    ConfEndpointDescriptor m_Playback;
    ConfEndpointDescriptor m_Recording;
};

TEST(ConfLibDll, LoadsEnumeratesOneHeadsetAndUnloads) {
    CConfLibModule module;
    ASSERT_TRUE(module.Load());
    ASSERT_TRUE(module.IsLoaded());
    // Starts at 5 to show that the failed call also sets the count to 0.
    int32_t count = 5;
    // Nothing is listed before the library is initialised and asked for its list.
    EXPECT_NE(module.GetDeviceCount(kConfPlayback, &count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(module.ConfLibInit(), 0);
    ASSERT_EQ(module.CreateDeviceList(), 0);

    // The flow constants serve as indexes into these arrays, so they must stay 0 and 1.
    ConfEndpointDescriptor endpoints[2];
    const uint32_t kinds[2] = {1, 2};
    for (int32_t flow : {kConfPlayback, kConfRecording}) {
        SCOPED_TRACE(flow);
        ASSERT_EQ(module.GetDeviceCount(flow, &count), 0);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(module.GetDeviceById(flow, 0, &endpoints[flow]), 0);
        EXPECT_EQ(endpoints[flow].kind, kinds[flow]);
        EXPECT_EQ(endpoints[flow].state, 1u);
        ConfEndpointDescriptor none;
        // The odd start value shows that a failed lookup clears the descriptor and leaves nothing
        // stale. Index 1 is the first one out of range, as each flow has one endpoint.
        none.kind = 77;
        EXPECT_NE(module.GetDeviceById(flow, 1, &none), 0);
        EXPECT_EQ(none.kind, 0u);
    }
    EXPECT_NE(endpoints[0].id, endpoints[1].id);

    module.Unload();
    EXPECT_FALSE(module.IsLoaded());
    // After unloading, calls return a fixed error code and no longer reach the library, so the
    // module object remains usable.
    EXPECT_EQ(module.ConfLibInit(), kConfLibUnavailable);
    EXPECT_EQ(module.GetDeviceCount(kConfPlayback, &count), kConfLibUnavailable);
}

TEST_F(ConfLibDllTest, SetValuesReadBack) {
    ASSERT_TRUE(ConfSetInt(m_Recording, L"MuteControl", 1, ConfExtra::None()));
    EXPECT_EQ(GetInt(m_Recording, L"MuteControl"), 1);
    // A negative value checks that the sign survives the trip through the property buffer.
    ASSERT_TRUE(ConfSetInt(m_Playback, L"EQ_Slider4", -11, ConfExtra::None()));
    EXPECT_EQ(GetInt(m_Playback, L"EQ_Slider4"), -11);
    ASSERT_TRUE(ConfSetInt(m_Recording, L"MagicVoice_Selection", 2, ConfExtra::None()));
    EXPECT_EQ(GetInt(m_Recording, L"MagicVoice_Selection"), 2);

    ASSERT_TRUE(ConfSetFloat(m_Recording, L"VolumeScalarControl", 0.37f, ConfExtra::Microphone()));
    double scalar = 0;
    ASSERT_TRUE(ConfGetReal(m_Recording, L"VolumeScalarControl", ConfExtra::Microphone(), &scalar));
    // The value was passed as a float and comes back as a double, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(scalar, 0.37, 1e-6);
    // The dB volume is another view of the same level: setting it moves the scalar.
    ASSERT_TRUE(ConfSetFloat(m_Recording, L"AAVolumeControl", 0.0f, ConfExtra::Monitor()));
    double db = -1;
    ASSERT_TRUE(ConfGetReal(m_Recording, L"AAVolumeControl", ConfExtra::Monitor(), &db));
    EXPECT_NEAR(db, 0.0, 1e-6);
    ASSERT_TRUE(ConfGetReal(m_Recording, L"AAVolumeScalarControl", ConfExtra::Monitor(), &scalar));
    EXPECT_GT(scalar, 0.0);
    EXPECT_LT(scalar, 1.0);
}

TEST_F(ConfLibDllTest, FeatureListsAndDefaults) {
    std::wstring features;
    ASSERT_TRUE(ConfGetText(m_Recording, L"GetSupportFeature", ConfExtra::None(), &features));
    // Six commas or more mean the list has at least six separated entries before the last part.
    EXPECT_GE(std::count(features.begin(), features.end(), L','), 6);
    // wcstol stops at the first comma, so this tests bit 0x20000 of the first number in the list.
    EXPECT_NE(std::wcstol(features.c_str(), nullptr, 10) & 0x20000, 0);
    ASSERT_TRUE(ConfGetText(m_Playback, L"GetSupportFeature", ConfExtra::None(), &features));
    EXPECT_GE(std::count(features.begin(), features.end(), L','), 6);
    double maxVol = 0;
    EXPECT_TRUE(ConfGetReal(m_Recording, L"GetAAMaxVol", ConfExtra::None(), &maxVol));

    EXPECT_EQ(GetInt(m_Playback, L"Enable_EQ_GFX"), 0);
    EXPECT_EQ(GetInt(m_Recording, L"Enable_MAGICVOICE"), 0);
    // The effects the chip cannot report stay unknown until the program sets them.
    int32_t value = 42;
    EXPECT_FALSE(ConfGetInt(m_Playback, L"RFX_ROOMSIZE", ConfExtra::None(), &value));
    EXPECT_FALSE(ConfGetInt(m_Playback, L"VirtualSurroundEffectControl", ConfExtra::Surround(), &value));
    EXPECT_FALSE(ConfGetInt(m_Recording, L"Enable_ENC_LFX", ConfExtra::Word(0), &value));
    EXPECT_EQ(value, 42);
    // Once set, even to 0, the effect can be read: unknown and switched off are two different
    // states.
    ASSERT_TRUE(ConfSetInt(m_Playback, L"VirtualSurroundEffectControl", 0, ConfExtra::Surround()));
    EXPECT_EQ(GetInt(m_Playback, L"VirtualSurroundEffectControl", ConfExtra::Surround()), 0);
}

// Covers refusals by name, endpoint, access, range and extra value first, then bad pointers passed
// straight to the module.
TEST_F(ConfLibDllTest, RefusesWhatItCannotTake) {
    struct Case {
        const char* what;
        bool recording;
        const wchar_t* property;
        int32_t value;
        ConfExtra extra;
    };
    // Each property is tried against one rule. EQ bands belong to playback and MuteControl to
    // recording, so either one is refused on the other endpoint even with a value of 0.
    const Case cases[] = {
        {"unknown property", false, L"EQ_Slider11", 0, ConfExtra::None()},
        {"band on the recording endpoint", true, L"EQ_Slider1", 0, ConfExtra::None()},
        {"microphone on the playback endpoint", false, L"MuteControl", 0, ConfExtra::None()},
        {"read-only feature list", true, L"GetSupportFeature", 0, ConfExtra::None()},
        {"band above its range", false, L"EQ_Slider1", 21, ConfExtra::None()},
        {"switch other than 0 or 1", true, L"Enable_MAGICVOICE", 2, ConfExtra::None()},
        {"preset above 3", true, L"MagicVoice_Selection", 4, ConfExtra::None()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ConfSetInt(c.recording ? m_Recording : m_Playback, c.property, c.value, c.extra));
    }
    // The first call fails on its value of 1.5. The second has a value within range, so it is the
    // extra word 3 that gets refused.
    EXPECT_FALSE(ConfSetFloat(m_Recording, L"VolumeScalarControl", 1.5f, ConfExtra::Microphone()));
    EXPECT_FALSE(ConfSetFloat(m_Recording, L"VolumeScalarControl", 0.5f, ConfExtra::Word(3)));
    int32_t value = 0;
    // A default descriptor names no endpoint, so it must be refused even for a known property.
    EXPECT_FALSE(ConfGetInt(ConfEndpointDescriptor(), L"MuteControl", ConfExtra::None(), &value));

    // Null pointers anywhere give a failure, not a crash.
    void* buffer = nullptr;
    // There are two levels to check: no pointer to the buffer at all, then a pointer to a buffer
    // that is itself null.
    EXPECT_NE(m_Module.PropertyControl(m_Recording, L"MuteControl", nullptr, nullptr, kConfGet), 0);
    EXPECT_NE(m_Module.PropertyControl(m_Recording, L"MuteControl", &buffer, nullptr, kConfGet), 0);
    // From here on the buffer is real, so each call fails for its own reason: a null name, an
    // operation code of 2, or an extra pointer that leads to null.
    uint32_t words[256] = {};
    buffer = words;
    EXPECT_NE(m_Module.PropertyControl(m_Recording, nullptr, &buffer, nullptr, kConfGet), 0);
    EXPECT_NE(m_Module.PropertyControl(m_Recording, L"MuteControl", &buffer, nullptr, 2), 0);
    void* noExtra = nullptr;
    EXPECT_NE(m_Module.PropertyControl(m_Recording, L"VolumeControl", &buffer, &noExtra, kConfGet), 0);
    EXPECT_NE(m_Module.GetDeviceCount(kConfPlayback, nullptr), 0);
    EXPECT_NE(m_Module.GetDeviceById(kConfPlayback, 0, nullptr), 0);
    int32_t count = 0;
    // Flow 2 is the first value after playback and recording.
    EXPECT_NE(m_Module.GetDeviceCount(2, &count), 0);
    // Still answering after all of that.
    EXPECT_EQ(m_Module.PropertyControl(m_Recording, L"MuteControl", &buffer, nullptr, kConfGet), 0);
}

} // namespace
