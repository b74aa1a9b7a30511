#include <gtest/gtest.h>

#include <cstring>

#include "devices/accessory/ConfLibModule.h"
#include "devices/accessory/ConfProperty.h"
#include "devices/EmuAudioLib.h"

namespace {

// Copies the bytes because reading a float through an integer pointer is undefined behaviour.
// Example: 0.5f gives 0x3F000000.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Installations nest like a stack: when inner is destroyed, outer must be current again, not the
// default library.
TEST(HeadsetAudioLibSeam, InstalledLibraryIsUsedUntilItGoes) {
    IHeadsetAudioLib* before = &HeadsetAudioLib();
    {
        EmuAudioLib outer;
        EXPECT_EQ(&HeadsetAudioLib(), &outer);
        {
            EmuAudioLib inner;
            EXPECT_EQ(&HeadsetAudioLib(), &inner);
        }
        EXPECT_EQ(&HeadsetAudioLib(), &outer);
    }
    EXPECT_EQ(&HeadsetAudioLib(), before);
    EXPECT_EQ(before, &Win32HeadsetAudioLib());
}

TEST(HeadsetAudioLibSeam, LoadConfLibReportsWhetherTheLibraryLoaded) {
    EmuAudioLib lib;
    lib.SetLoadable(false);
    EXPECT_EQ(LoadConfLib(), 0);
    EXPECT_FALSE(lib.IsLoaded());
    lib.SetLoadable(true);
    EXPECT_EQ(LoadConfLib(), 1);
    EXPECT_EQ(LoadConfLib(), 1);
    // Failed and repeated loads count too: one refused, one that loads, one while already loaded.
    EXPECT_EQ(lib.GetLoadCount(), 3);
}

TEST(HeadsetAudioLibSeam, EveryCallFailsWhileTheLibraryIsNotLoaded) {
    EmuAudioLib lib;
    // The value is stored first, so the failed get below can only come from the library not being
    // loaded.
    lib.SetValue(lib.Recording(), L"MuteControl", L"1");
    // 9, like 7 for mute below, is a marker showing that a failed call leaves its output
    // untouched.
    int32_t count = 9;
    EXPECT_EQ(lib.ConfLibInit(), kConfLibUnavailable);
    EXPECT_EQ(lib.GetDeviceCount(kConfPlayback, &count), kConfLibUnavailable);
    EXPECT_EQ(count, 9);
    int32_t mute = 7;
    EXPECT_FALSE(ConfGetInt(lib.Recording(), L"MuteControl", ConfExtra::None(), &mute));
    EXPECT_EQ(mute, 7);
    EXPECT_FALSE(ConfSetInt(lib.Recording(), L"MuteControl", 1, ConfExtra::None()));
}

class ConfPropertyTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no property test runs on an
    // unloaded library.
    void SetUp() override { ASSERT_TRUE(m_Lib.Load()); }
    EmuAudioLib m_Lib;
};

TEST_F(ConfPropertyTest, GetsParseTheNumberAtTheStartOfTheText) {
    struct Case {
        const wchar_t* text;
        int32_t integer;
        double real;
    };
    // Parsing stops at the first character that doesn't fit: "0.370000" is 0 as an integer, and
    // "131075,0,0" ends at the comma. Text without a number still succeeds, giving 0.
    const Case cases[] = {
        {L"1", 1, 1.0},   {L"-7", -7, -7.0}, {L"0.370000", 0, 0.37}, {L"131075,0,0", 131075, 131075.0},
        {L"off", 0, 0.0}, {L"", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text \"" << std::wstring(c.text).size() << " chars\" " << c.integer);
        m_Lib.SetValue(m_Lib.Recording(), L"MuteControl", c.text);
        // No row expects 99, so a get that reports success without writing is caught.
        int32_t integer = 99;
        double real = 99;
        ASSERT_TRUE(ConfGetInt(m_Lib.Recording(), L"MuteControl", ConfExtra::None(), &integer));
        ASSERT_TRUE(ConfGetReal(m_Lib.Recording(), L"MuteControl", ConfExtra::None(), &real));
        EXPECT_EQ(integer, c.integer);
        EXPECT_DOUBLE_EQ(real, c.real);
    }
}

TEST_F(ConfPropertyTest, AFailingPropertyLeavesTheValueAndOthersStillWork) {
    m_Lib.SetValue(m_Lib.Recording(), L"MuteControl", L"1");
    m_Lib.SetValue(m_Lib.Recording(), L"AAMuteControl", L"1");
    m_Lib.FailGet(L"MuteControl");
    m_Lib.FailSet(L"VolumeScalarControl");

    int32_t mute = 5;
    EXPECT_FALSE(ConfGetInt(m_Lib.Recording(), L"MuteControl", ConfExtra::None(), &mute));
    EXPECT_EQ(mute, 5);
    EXPECT_TRUE(ConfGetInt(m_Lib.Recording(), L"AAMuteControl", ConfExtra::None(), &mute));
    EXPECT_EQ(mute, 1);
    // A property the library holds no value for fails the same way.
    std::wstring text = L"kept";
    EXPECT_FALSE(ConfGetText(m_Lib.Recording(), L"GetAAMaxVol", ConfExtra::None(), &text));
    EXPECT_EQ(text, L"kept");

    EXPECT_FALSE(ConfSetFloat(m_Lib.Recording(), L"VolumeScalarControl", 0.37f, ConfExtra::Microphone()));
    EXPECT_TRUE(ConfSetFloat(m_Lib.Recording(), L"AAVolumeScalarControl", 0.37f, ConfExtra::Monitor()));
}

TEST_F(ConfPropertyTest, SetsPassTheValueWordAndTheExtraRecord) {
    ASSERT_TRUE(ConfSetFloat(m_Lib.Recording(), L"VolumeScalarControl", 0.37f, ConfExtra::Microphone()));
    ASSERT_TRUE(ConfSetFloat(m_Lib.Recording(), L"AAVolumeScalarControl", 0.5f, ConfExtra::Monitor()));
    ASSERT_TRUE(ConfSetInt(m_Lib.Playback(), L"EQ_Slider4", -11, ConfExtra::None()));
    ASSERT_TRUE(ConfSetInt(m_Lib.Playback(), L"VirtualSurroundEffectControl", 0, ConfExtra::Surround()));

    const auto& calls = m_Lib.Calls();
    // Fatal, because the checks below index the calls in the order they were made.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].word, FloatBits(0.37f));
    EXPECT_EQ(calls[0].extra, (std::vector<int32_t>{-1, 0, 0}));
    EXPECT_EQ(calls[1].word, FloatBits(0.5f));
    EXPECT_EQ(calls[1].extra, (std::vector<int32_t>{0, 0, 0}));
    // The word is unsigned, so -11 travels as 0xFFFFFFF5 and is cast back to compare.
    EXPECT_EQ(static_cast<int32_t>(calls[2].word), -11);
    // None sends no record at all, unlike Monitor, whose record is three zeros.
    EXPECT_FALSE(calls[2].hasExtra);
    EXPECT_EQ(calls[2].endpoint.id, m_Lib.Playback().id);
    EXPECT_EQ(calls[3].extra, (std::vector<int32_t>{4, -1, 0}));
    for (const auto& call : calls) {
        EXPECT_EQ(call.operation, kConfSet);
    }
}

TEST_F(ConfPropertyTest, CallsOnAnEndpointNotHandedOutFail) {
    m_Lib.SetValue(m_Lib.Playback(), L"Enable_EQ_GFX", L"1");
    int32_t on = 0;
    EXPECT_FALSE(ConfGetInt(ConfEndpointDescriptor(), L"Enable_EQ_GFX", ConfExtra::None(), &on));
    EXPECT_FALSE(ConfSetInt(ConfEndpointDescriptor(), L"Enable_EQ_GFX", 1, ConfExtra::None()));
    EXPECT_TRUE(ConfGetInt(m_Lib.Playback(), L"Enable_EQ_GFX", ConfExtra::None(), &on));
    EXPECT_EQ(on, 1);
}

TEST_F(ConfPropertyTest, MissingEntryPointFailsOnlyItsOwnCalls) {
    // The entry point goes after SetUp has loaded the library, so loading itself is not affected.
    m_Lib.RemoveEntryPoint("PropertyControl");
    m_Lib.SetValue(m_Lib.Recording(), L"MuteControl", L"1");
    int32_t mute = 3;
    EXPECT_FALSE(ConfGetInt(m_Lib.Recording(), L"MuteControl", ConfExtra::None(), &mute));
    EXPECT_EQ(mute, 3);
    int32_t count = 0;
    EXPECT_EQ(m_Lib.GetDeviceCount(kConfRecording, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(ConfPropertyTest, TextFillingTheWholeBufferIsCutBeforeItsEnd) {
    // 600 characters exceed the buffer, whose last wchar_t is kept for the terminator; hence the
    // minus one below.
    m_Lib.SetValue(m_Lib.Playback(), L"GetSupportFeature", std::wstring(600, L'7'));
    std::wstring text;
    ASSERT_TRUE(ConfGetText(m_Lib.Playback(), L"GetSupportFeature", ConfExtra::None(), &text));
    EXPECT_EQ(text, std::wstring(kConfBufferBytes / sizeof(wchar_t) - 1, L'7'));
}

TEST(ConfLibPath, FolderFollowsTheWindowsVersion) {
    struct Case {
        DWORD major, minor;
        bool vista;
    };
    // The boundary lies between 5.2 and 5.3. 6.0 and 4.10 show that the minor number counts only
    // when the major is 5.
    const Case cases[] = {{5, 0, false}, {5, 1, false}, {5, 2, false}, {5, 3, true},
                          {6, 0, true},  {6, 1, true},  {10, 0, true}, {4, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        EXPECT_EQ(IsVistaOrLaterVersion(c.major, c.minor), c.vista);
    }
    // The folder is passed with its trailing backslash.
    EXPECT_EQ(CConfLibModule::LibraryPath(L"C:\\Prog\\", true), L"C:\\Prog\\SDK\\x86\\vista\\osConfLib.dll");
    EXPECT_EQ(CConfLibModule::LibraryPath(L"C:\\Prog\\", false), L"C:\\Prog\\SDK\\x86\\xp\\osConfLib.dll");
}

} // namespace
