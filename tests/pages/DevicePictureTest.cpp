/*
 * Checks how a select panel turns a mouse drag into selected key buttons, and how a key button
 * reacts to changes of its flags, light and attributes. Picture builds the control tree on a host
 * and puts the controls at known pixels; its Send feeds mouse events to the panel, and Drag
 * strings three of them into one rubber band. The tests then read the buttons' state, the
 * notifications counted by the host, or the window's update region.
 */
#include <gtest/gtest.h>

#include "dui/ControlHost.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/PanelHost.h"
#include "pages/widgets/SelectPanelUI.h"

using namespace DuiLib;

namespace {

// A picture of three keys in a row and one key inside a nested container.
struct Picture {
    ControlHost host;
    // Handed to the tree in the constructor; DuiLib containers delete their children by default,
    // so there is no delete here.
    CSelectPanelUI* panel = new CSelectPanelUI;
    CDeviceKeyButtonUI* keys[3] = {};
    CDeviceKeyButtonUI* nested = new CDeviceKeyButtonUI;
    CButtonUI* plain = new CButtonUI;

    // Visible only where a test reads the window's update region.
    explicit Picture(bool visible = false) : host(visible, 400, 200) {
        host.Root()->Add(panel);
        for (int i = 0; i < 3; ++i) {
            keys[i] = new CDeviceKeyButtonUI;
            panel->Add(keys[i]);
        }
        auto* box = new CHorizontalLayoutUI;
        panel->Add(box);
        box->Add(nested);
        panel->Add(plain);
        // Has to come before the SetPos calls, since a later layout would move the controls away
        // from their fixed places.
        host.Layout(400, 200);
        // Keys at fixed places: x 10-50, 60-100, 110-150 on y 10-30; nested 10-50 on y 40-60.
        for (int i = 0; i < 3; ++i)
            keys[i]->SetPos({10 + 50 * i, 10, 50 + 50 * i, 30}, false);
        box->SetPos({0, 40, 400, 70}, false);
        nested->SetPos({10, 40, 50, 60}, false);
        plain->SetPos({10, 80, 50, 100}, false);
    }
    // Calls the panel's DoEvent directly, so a press over a key still reaches the panel and not
    // the key.
    void Send(int type, POINT pt) {
        TEventUI e = ControlHost::MouseEvent(type, panel, pt);
        panel->DoEvent(e);
    }
    void Drag(POINT from, POINT to) {
        Send(UIEVENT_BUTTONDOWN, from);
        Send(UIEVENT_MOUSEMOVE, to);
        Send(UIEVENT_BUTTONUP, to);
    }
    // Starting from 1 makes a band clear the keys it misses; from 0, cleared and untouched would
    // look the same.
    void SelectAll() {
        for (CDeviceKeyButtonUI* k : keys)
            k->SetKeySelected(1);
        nested->SetKeySelected(1);
    }
};

} // namespace

TEST(SelectPanel, RubberBandSelectsTheDirectKeyButtonsItMeets) {
    // The first band spans x 5 to 70: it meets the keys at 10-50 and 60-100 and ends before 110.
    // The band with no height crosses three keys at y 20 but is an empty rectangle, so it selects
    // nothing, clears them and still notifies once.
    const struct {
        const char* name;
        POINT from, to;
        int selected[3];
        // Expected click_select_end notifications; 0 also makes the loop leave out the move.
        int notes;
    } cases[] = {
        {"band over the first two keys", {5, 5}, {70, 35}, {1, 1, 0}, 1},
        {"band drawn backwards", {155, 35}, {105, 5}, {0, 0, 1}, 1},
        {"band over the nested key only", {5, 45}, {60, 65}, {0, 0, 0}, 1},
        {"band touching no key", {200, 100}, {300, 150}, {0, 0, 0}, 1},
        {"band with no height", {5, 20}, {160, 20}, {0, 0, 0}, 1},
        {"press and release without a move", {20, 20}, {20, 20}, {1, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        p.SelectAll();
        p.host.Clear();
        if (c.notes) {
            p.Drag(c.from, c.to);
        } else {
            p.Send(UIEVENT_BUTTONDOWN, c.from);
            p.Send(UIEVENT_BUTTONUP, c.to);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.selected[i], p.keys[i]->IsKeySelected()) << "key " << i;
        // The nested key is not a direct child of the panel, so it keeps its 1 even in the third
        // case, where the band covers it.
        EXPECT_EQ(1, p.nested->IsKeySelected());
        EXPECT_EQ(c.notes, p.host.Count(L"click_select_end"));
    }
}

TEST(SelectPanel, OnlyTheExactClassNameCountsAsAKey) {
    // A key by C++ type but with another class name, so a panel that went by dynamic_cast would
    // select and clear it.
    struct DerivedKey : CDeviceKeyButtonUI {
        LPCTSTR GetClass() const override { return L"DeviceKeyButtonEx"; }
    };
    Picture p;
    auto* derived = new DerivedKey;
    p.panel->Add(derived);
    derived->SetPos({200, 10, 240, 30}, false);
    derived->SetKeySelected(1);
    p.Drag({5, 5}, {250, 35});
    EXPECT_EQ(1, p.keys[0]->IsKeySelected());
    EXPECT_EQ(1, derived->IsKeySelected()) << "not cleared by a band that does not meet it either";
    // This band meets nothing: key 0 loses the selection the first band gave it, while the derived
    // key keeps its 1.
    p.Drag({300, 150}, {350, 180});
    EXPECT_EQ(0, p.keys[0]->IsKeySelected());
    EXPECT_EQ(1, derived->IsKeySelected());
    EXPECT_STREQ(L"SelectPanel", p.panel->GetClass());
}

TEST(DeviceKeyButton, FlagsRepaintOnlyWhenTheyChange) {
    Picture p(true);
    CDeviceKeyButtonUI* key = p.keys[0];
    EXPECT_EQ(1, key->GetKeySetFlag());
    EXPECT_EQ(1, key->GetKeyUnsetFlag());
    EXPECT_EQ(0, key->GetEditingFlag());
    using Setter = void (CDeviceKeyButtonUI::*)(int);
    // The cases share one key and run in order: each flag is first set to the value it already
    // holds, then to the other one.
    const struct {
        const char* name;
        Setter set;
        int value;
        bool repaints;
    } cases[] = {
        {"key-set to its value", &CDeviceKeyButtonUI::SetKeySetFlag, 1, false},
        {"key-set changed", &CDeviceKeyButtonUI::SetKeySetFlag, 0, true},
        {"key-unset to its value", &CDeviceKeyButtonUI::SetKeyUnsetFlag, 1, false},
        {"key-unset changed", &CDeviceKeyButtonUI::SetKeyUnsetFlag, 0, true},
        {"editing to its value", &CDeviceKeyButtonUI::SetEditingFlag, 0, false},
        {"editing changed", &CDeviceKeyButtonUI::SetEditingFlag, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::ValidateRect(p.host.Hwnd(), nullptr);
        (key->*c.set)(c.value);
        RECT dirty;
        // GetUpdateRect returns nonzero while an update region is pending. ValidateRect emptied it
        // just before, so the result belongs to this setter.
        EXPECT_EQ(c.repaints, ::GetUpdateRect(p.host.Hwnd(), &dirty, FALSE) != FALSE);
    }
    ::ValidateRect(p.host.Hwnd(), nullptr);
    key->SetLight(0x00FF8040, 128, true);
    key->SetKeySelected(1);
    RECT dirty;
    EXPECT_FALSE(::GetUpdateRect(p.host.Hwnd(), &dirty, FALSE))
        << "light and band selection wait for the picture";
    EXPECT_EQ(0x00FF8040u, key->GetLightColour());
}

TEST(DeviceKeyButton, SetLightTellsWhetherTheButtonNowLooksDifferent) {
    Picture p;
    CDeviceKeyButtonUI* key = p.keys[0];
    key->SetLightImage(L"file='key/key_light.png'");
    key->SetLight(0x00102030, 100, true);
    // Each row starts from the light the row before left. A colour set while the light is out
    // yields false but is stored, so the last row repeats it and reports a change just because the
    // light goes on.
    const struct {
        const char* name;
        DWORD colour;
        int level;
        bool lit;
        bool changed;
    } cases[] = {
        {"the same light", 0x00102030, 100, true, false},
        {"another colour", 0x00102031, 100, true, true},
        {"another level", 0x00102031, 101, true, true},
        {"put out", 0x00102031, 101, false, true},
        {"a colour while out", 0x00FFFFFF, 7, false, false},
        {"lit again", 0x00FFFFFF, 7, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.changed, key->SetLight(c.colour, c.level, c.lit));
        EXPECT_EQ(c.colour, key->GetLightColour());
    }
    CDeviceKeyButtonUI* plain = p.keys[1];
    EXPECT_FALSE(plain->SetLight(0x00FF0000, 255, true)) << "a button without a light image shows no light";
}

TEST(DeviceKeyButton, AcceptsTheNameColourAttributeWithOrWithoutHash) {
    const struct {
        const wchar_t* value;
        bool accepted;
    } cases[] = {{L"#FF112233", true}, {L"112233", true}, {L"#zz", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        PanelHost host;
        // lightimage follows the colour in the tag, so checking it below also shows that a refused
        // colour does not stop later attributes.
        std::wstring xml = std::wstring(L"<SelectPanel><DeviceKeyButton name=\"k\" gmnametextcolor=\"") +
                           c.value + L"\" lightimage=\"file='key/led_light.png'\"/></SelectPanel>";
        host.Build(xml.c_str());
        auto* key = host.Find<CDeviceKeyButtonUI>(L"k");
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(c.accepted, host.Errors().empty())
            << std::string(host.ErrorText().begin(), host.ErrorText().end());
        EXPECT_STREQ(L"file='key/led_light.png'", key->GetLightImage());
        EXPECT_EQ(0u, key->GetTextColor());
    }
}
