#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "pages/windows/ColorSelectWnd.h"
#include "pages/PanelHost.h"

using namespace DuiLib;
using namespace JsonAccess;

namespace {

// A fresh per-user data folder for each test; the default copy is the shipped one.
class PaletteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int s_Count = 0;
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_Folder = std::wstring(temp) + L"palette_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                   std::to_wstring(++s_Count) + L"\\";
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::wstring FilePath() const { return m_Folder + L"color_option_info.config"; }
    void WriteRaw(const std::string& bytes) const { std::ofstream(std::filesystem::path(FilePath()), std::ios::binary) << bytes; }
    std::string ReadRaw(const std::wstring& path) const {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Json::Value Stored() const { return JsonFileHelper::ReadJsonFile(FilePath().c_str()); }
    static Json::Value Default() {
        return JsonFileHelper::ReadJsonFile((PanelHost::DefaultDataFolder() + L"color_option_info.config").c_str());
    }
    CColorOptionFile File() const { return CColorOptionFile(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str()); }

    std::wstring m_Folder;
};

// The window on a hidden owner, created as its launcher creates it; "windowinit" runs at the
// first paint.
class ColorSelectWndTest : public PaletteFileTest {
protected:
    void Open(CColorSelectWnd& wnd, DWORD colour) {
        ASSERT_NE(nullptr, wnd.Create(m_Host.Hwnd(), L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0,
                                      800, 572));
        wnd.SetDPI(96);
        wnd.SetColor(colour);
        wnd.EnableSevenColor(false);
        ::UpdateWindow(wnd.GetHWND());
    }
    static CControlUI* Find(CColorSelectWnd& wnd, LPCTSTR name) { return wnd.GetManager()->FindControl(name); }
    static COptionUI* Option(CColorSelectWnd& wnd, LPCTSTR name) { return dynamic_cast<COptionUI*>(Find(wnd, name)); }
    static std::wstring Text(CColorSelectWnd& wnd, LPCTSTR name) { return Find(wnd, name)->GetText().GetData(); }
    static void MovePallet(CColorSelectWnd& wnd, DWORD colour) {
        auto* pallet = dynamic_cast<CColorPaletteUI*>(Find(wnd, L"Pallet"));
        ASSERT_NE(nullptr, pallet);
        pallet->SetSelectColor(colour);
        wnd.GetManager()->SendNotify(pallet, DUI_MSGTYPE_COLORCHANGED);
    }
    static void Close(CColorSelectWnd& wnd) { ::DestroyWindow(wnd.GetHWND()); }

    PanelHost m_Host; // resource path, theme and English texts
};

} // namespace

TEST_F(PaletteFileTest, FirstOpenCopiesTheDefaultAndABrokenFileIsKeptBeforeItIsReplaced) {
    ASSERT_FALSE(Default().isNull()) << "the default copy ships with the program";
    CColorOptionFile file = File();
    Json::Value doc;
    EXPECT_TRUE(file.Open(doc));
    EXPECT_EQ(Default(), doc);
    EXPECT_EQ(Default(), Stored());

    WriteRaw("{ \"coloroptioninfo\": { \"palletDialogcollectcoloroption\": [ ");
    EXPECT_TRUE(file.Open(doc));
    EXPECT_EQ(Default(), Stored());
    EXPECT_EQ("{ \"coloroptioninfo\": { \"palletDialogcollectcoloroption\": [ ", ReadRaw(FilePath() + L".bad"));

    // Without a default there is nothing to copy: no file holding null, a broken file untouched.
    CColorOptionFile noDefault(m_Folder.c_str(), (m_Folder + L"none\\").c_str());
    std::filesystem::remove(FilePath());
    EXPECT_FALSE(noDefault.Open(doc));
    EXPECT_TRUE(doc.isNull());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    WriteRaw("{ broken");
    EXPECT_FALSE(noDefault.Open(doc));
    EXPECT_EQ("{ broken", ReadRaw(FilePath()));
}

TEST_F(PaletteFileTest, WritersChangeOnlyTheirKeysAndABrokenFileSurvivesAsBad) {
    WriteRaw(R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 3, "other": "kept"}, "top": 1})");
    CColorOptionFile file = File();
    Json::Value doc = file.Read();
    CColorOptionFile::SetSlot(doc, 2, 0xFF00FF00, "1");
    CColorOptionFile::SetSlotSelection(doc, 2);
    CColorOptionFile::SetSlot(doc, -1, 0xFF000000, "1"); // ignored, no giant array
    CColorOptionFile::SetSlot(doc, 20, 0xFF000000, "1");
    ASSERT_TRUE(file.Write(doc));
    const Json::Value stored = Stored();
    EXPECT_EQ("kept", ToText(Peek(Peek(stored, "coloroptioninfo"), "other")));
    EXPECT_EQ(1, ToInt(Peek(stored, "top")));
    const Json::Value& slots = Peek(Peek(stored, "coloroptioninfo"), "palletDialogcollectcoloroption");
    ASSERT_TRUE(slots.isArray());
    EXPECT_EQ(3u, slots.size());
    EXPECT_EQ("FF00FF00", ToText(Peek(PeekAt(slots, 2), "color")));
    EXPECT_FALSE(std::filesystem::exists(FilePath() + L".bad")) << "a whole file needs no copy";

    WriteRaw("not json");
    Json::Value fresh = file.Read();
    EXPECT_TRUE(fresh.isNull());
    CColorOptionFile::SetSlotSelection(fresh, 1);
    ASSERT_TRUE(file.Write(fresh));
    EXPECT_EQ("not json", ReadRaw(FilePath() + L".bad"));
    EXPECT_EQ(1, ToInt(Peek(Peek(Stored(), "coloroptioninfo"), "palletDialogcollectcoloroption_selectitem")));
}

// What the reader does not take whole is kept before a write replaces it: a file that starts
// with a zero byte (its text reads as empty) and one larger than any file of the program (not
// read at all) are as broken as one that does not parse. A file of blanks holds nothing to keep.
TEST_F(PaletteFileTest, AFileTheReaderDoesNotTakeWholeIsKeptAsBad) {
    const struct {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"a zero byte first", std::string("\0{\"coloroptioninfo\": {}}", 21), true},
        {"a zero byte after a document", std::string("{}\0\"mine\"", 9), true},
        {"over 16 MB", "{\"a\": \"" + std::string(size_t(JsonFileHelper::kMaxJsonFileBytes), 'x') + "\"}",
         true},
        {"blanks", " \r\n ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(FilePath() + L".bad");
        WriteRaw(c.bytes);
        Json::Value doc;
        CColorOptionFile::SetSlotSelection(doc, 1);
        ASSERT_TRUE(File().Write(doc));
        EXPECT_EQ(c.kept, std::filesystem::exists(FilePath() + L".bad"));
        if (c.kept) {
            EXPECT_TRUE(c.bytes == ReadRaw(FilePath() + L".bad")) << "the copy holds every byte";
        }
        EXPECT_EQ(
            1, ToInt(Peek(Peek(Stored(), "coloroptioninfo"), "palletDialogcollectcoloroption_selectitem")));
    }
}

TEST_F(PaletteFileTest, ReadsOfOddDocumentsNeverThrowAndColoursTakeTheirLeadingHexDigits) {
    struct Case {
        const char* json;
        bool hasSlot;
        uint32_t colour;
    } cases[] = {
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": "FFFF0000", "UserData": "1"}]}})", true,
         0xFFFF0000},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": "ff12zz"}]}})", true, 0xFF12},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": "zz"}]}})", true, 0},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": 5}]}})", true, 0},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": "1FFFFFFFF"}]}})", true, 0xFFFFFFFF},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"UserData": "1"}]}})", false, 0},
        {R"({"coloroptioninfo": {"palletDialogcollectcoloroption": {"0": 1}}})", false, 0},
        {R"({"coloroptioninfo": 7})", false, 0},
        {R"([1, 2])", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Json::Value doc;
        Json::Reader().parse(c.json, doc);
        uint32_t colour = 0;
        std::string userData;
        EXPECT_EQ(c.hasSlot, CColorOptionFile::ReadSlot(doc, 0, colour, userData));
        if (c.hasSlot) {
            EXPECT_EQ(c.colour, colour);
        }
        int preset = -5;
        EXPECT_FALSE(CColorOptionFile::PresetSelection(doc, preset));
        CColorOptionFile::SetPreset(doc, 0, 0xFF0000FF); // any shape becomes writable
        EXPECT_EQ("FF0000FF", ToText(Peek(PeekAt(Peek(Peek(doc, "coloroptioninfo"), "palletDialogcoloroption"), 0),
                                          "color")));
    }
}

TEST_F(ColorSelectWndTest, OnlyOkReturnsTheShownColour) {
    struct Case {
        const wchar_t* how;
        UINT result;
        DWORD colour;
    } cases[] = {{L"okbtn", 1, 0xFF123456}, {L"laterbtn", 0, 0}, {L"closebtn", 0, 0}, {L"system close", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how);
        CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
        Open(wnd, 0xFF123456);
        EXPECT_EQ(Default(), Stored()) << "the first opening creates the palette file";
        EXPECT_EQ(L"18", Text(wnd, L"color_edit_r"));
        EXPECT_EQ(L"52", Text(wnd, L"color_edit_g"));
        EXPECT_EQ(L"86", Text(wnd, L"color_edit_b"));
        EXPECT_FALSE(Find(wnd, L"7color_layout")->IsVisible());
        if (wcscmp(c.how, L"system close") == 0)
            ::PostMessageW(wnd.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            wnd.GetManager()->SendNotify(Find(wnd, c.how), DUI_MSGTYPE_CLICK, 0, 0, true);
        EXPECT_EQ(c.result, wnd.ShowModal());
        EXPECT_EQ(c.colour, wnd.GetResultColor());
        EXPECT_TRUE(::IsWindowEnabled(m_Host.Hwnd()));
    }
}

TEST_F(ColorSelectWndTest, ChannelEditsAreClampedAndAnEmptyOneCountsAsZero) {
    CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 0xFF102030);
    Find(wnd, L"color_edit_g")->SetText(L"300");
    Find(wnd, L"color_edit_b")->SetText(L"");
    wnd.GetManager()->SendNotify(Find(wnd, L"color_edit_g"), DUI_MSGTYPE_KILLFOCUS);
    EXPECT_EQ(0xFF10FF00u, wnd.GetCurrentColor());
    EXPECT_EQ(L"16", Text(wnd, L"color_edit_r"));
    EXPECT_EQ(L"255", Text(wnd, L"color_edit_g"));
    EXPECT_EQ(L"0", Text(wnd, L"color_edit_b"));
    EXPECT_EQ(0xFF10FF00u, wnd.GetShowColor());
    EXPECT_EQ(0xFF10FF00u, dynamic_cast<CColorPaletteUI*>(Find(wnd, L"Pallet"))->GetSelectColor());

    // Whatever was typed, the edit shows the number that is used.
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {{L"abc", L"0"}, {L"-5", L"0"}, {L" 12x", L"12"}, {L"007", L"7"}, {L"99999999999", L"255"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        Find(wnd, L"color_edit_r")->SetText(c.typed);
        wnd.GetManager()->SendNotify(Find(wnd, L"color_edit_r"), DUI_MSGTYPE_KILLFOCUS);
        EXPECT_EQ(c.shown, Text(wnd, L"color_edit_r"));
        EXPECT_EQ(std::wstring(c.shown), std::to_wstring((wnd.GetCurrentColor() >> 16) & 0xFF));
    }
    Close(wnd);
}

TEST_F(ColorSelectWndTest, ChoosingAPresetSavesTheChoiceAndAllPresetColours) {
    CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 0xFF000000);
    COptionUI* preset = Option(wnd, L"color_option_7");
    ASSERT_NE(nullptr, preset);
    preset->Selected(true);
    const DWORD colour = preset->GetBkColor();
    EXPECT_EQ(colour, wnd.GetCurrentColor());
    EXPECT_EQ(colour, wnd.GetShowColor());
    EXPECT_EQ(std::to_wstring((colour >> 16) & 0xFF), Text(wnd, L"color_edit_r"));
    const Json::Value info = Peek(Stored(), "coloroptioninfo");
    EXPECT_EQ(7, ToInt(Peek(info, "palletDialogcoloroption_selectitem")));
    const Json::Value& presets = Peek(info, "palletDialogcoloroption");
    ASSERT_EQ(20u, presets.size());
    for (Json::ArrayIndex i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::string text = ToText(Peek(presets[i], "color"));
        EXPECT_EQ(8u, text.size());
        EXPECT_EQ(Option(wnd, (L"color_option_" + std::to_wstring(i)).c_str())->GetBkColor(),
                  CColorOptionFile::ParseColor(text));
    }
    Close(wnd);
}

TEST_F(ColorSelectWndTest, AUserSlotKeepsThePalletColourAndGivesItBackNextTime) {
    {
        CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
        Open(wnd, 0xFF000000);
        EXPECT_EQ(-1, wnd.GetCollectIndex()) << "no slot is chosen on opening";
        MovePallet(wnd, 0xFF336699); // no slot chosen: nothing is kept
        EXPECT_EQ("", ToText(Peek(PeekAt(Peek(Peek(Stored(), "coloroptioninfo"), "palletDialogcollectcoloroption"), 5),
                                  "UserData")));
        Option(wnd, L"collect_color_option_5")->Selected(true);
        EXPECT_EQ(0xFF336699u, wnd.GetShowColor()) << "an empty slot is only selected";
        MovePallet(wnd, 0xFF00CC44);
        EXPECT_EQ(L"204", Text(wnd, L"color_edit_g"));
        const Json::Value info = Peek(Stored(), "coloroptioninfo");
        const Json::Value& slot = PeekAt(Peek(info, "palletDialogcollectcoloroption"), 5);
        EXPECT_EQ("FF00CC44", ToText(Peek(slot, "color")));
        EXPECT_EQ("1", ToText(Peek(slot, "UserData")));
        EXPECT_EQ(5, ToInt(Peek(info, "palletDialogcollectcoloroption_selectitem")));
        Close(wnd);
    }
    CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 0xFFFF0000);
    COptionUI* slot = Option(wnd, L"collect_color_option_5");
    EXPECT_EQ(0xFF00CC44u, slot->GetBkColor());
    EXPECT_EQ(L"1", std::wstring(slot->GetUserData().GetData()));
    slot->Selected(true);
    EXPECT_EQ(L"204", Text(wnd, L"color_edit_g"));
    wnd.GetManager()->SendNotify(Find(wnd, L"okbtn"), DUI_MSGTYPE_CLICK, 0, 0, true);
    EXPECT_EQ(1u, wnd.ShowModal());
    EXPECT_EQ(0xFF00CC44u, wnd.GetResultColor());
}

// What the file holds is what the window opens with: the stored preset colours and the saved
// choice, shown without a notification (the colour being edited and the file stay as they were).
TEST_F(ColorSelectWndTest, OpeningShowsTheStoredPresetsAndTheSavedChoiceWithoutChangingAnything) {
    {
        Json::Value document;
        ASSERT_TRUE(File().Open(document));
        CColorOptionFile::SetPreset(document, 3, 0xFF0A0B0C);
        CColorOptionFile::SetPresetSelection(document, 3);
        ASSERT_TRUE(File().Write(document));
    }
    const std::string before = ReadRaw(FilePath());
    CColorSelectWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 0xFF123456);
    COptionUI* preset = Option(wnd, L"color_option_3");
    ASSERT_NE(nullptr, preset);
    EXPECT_EQ(0xFF0A0B0Cu, preset->GetBkColor());
    EXPECT_TRUE(preset->IsSelected());
    EXPECT_EQ(3, wnd.GetPresetIndex());
    EXPECT_EQ(0xFF123456u, wnd.GetCurrentColor()) << "the colour to edit is not replaced by the preset";
    EXPECT_EQ(-1, wnd.GetCollectIndex());
    EXPECT_EQ(before, ReadRaw(FilePath()));
    Close(wnd);
}
