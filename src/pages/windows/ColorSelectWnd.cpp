/*
 * Keeps one current colour, m_Color, in step between the palette, the preset options, the user
 * slots, the channel edits and the preview button. A change from the palette, an option or an edit
 * sets m_Color first and then refreshes the other parts; UpdateCollectColor also puts the colour
 * into the selected user slot and saves it. OnWindowInit opens the palette file before the
 * controls are filled from it. Each save reads the file again, changes its own part and writes the
 * whole document back. The OK button takes its result from the preview button, not from m_Color.
 */
#include "pages/windows/ColorSelectWnd.h"

#include <cwchar>

#include "link/files/TextConvert.h"

using namespace DuiLib;

namespace {

// WM_LANGUAGE_CHANGED of the main window (sent after a language change).
constexpr UINT kLanguageChanged = 0x0C11;
const wchar_t kSevenColorImage[] = L"common/base1.png";

// Makes the numbered control names, such as "color_option_3" from the prefix and 3.
// OnSelectChanged takes such names apart again.
CDuiString Indexed(LPCTSTR prefix, int index) {
    CDuiString name;
    name.Format(L"%s%d", prefix, index);
    return name;
}

} // namespace

DUI_BEGIN_MESSAGE_MAP(CColorSelectWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, OnWindowInit)
DUI_ON_MSGTYPE(DUI_MSGTYPE_KILLFOCUS, OnKillFocus)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CHECKCLICK, OnCheckClick)
DUI_END_MESSAGE_MAP()

CColorSelectWnd::CColorSelectWnd(const CDuiString& dataFolder, const CDuiString& defaultFolder)
    : m_File(dataFolder, defaultFolder) {}

void CColorSelectWnd::InitWindow() {
    FindTitleBarControls();
    // Null when the skin has no such control or one of another type. The other methods test for
    // this, and OnClick then closes with 2.
    m_pPallet = dynamic_cast<CColorPaletteUI*>(m_pm.FindControl(L"Pallet"));
}

LRESULT CColorSelectWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_DPICHANGED)
        OnDpiChanged(wParam, lParam);
    else if (uMsg == kLanguageChanged)
        RefreshTexts();
    bHandled = FALSE;
    return 0;
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
    // The palette is the source here, so the colour is not selected on it again. The message still
    // goes on to the base class afterwards.
    if (msg.pSender && msg.sType == DUI_MSGTYPE_COLORCHANGED && msg.pSender->GetName() == L"Pallet" && m_pPallet) {
        m_Color = m_pPallet->GetSelectColor();
        UpdateCollectColor();
        ShowChannels(m_Color);
    }
    WindowImplBase::Notify(msg);
}

void CColorSelectWnd::OnClick(TNotifyUI& msg) {
    if (OnTitleBarClick(msg.pSender))
        return;
    if (!msg.pSender || msg.pSender->GetName() != L"okbtn")
        return;
    if (!m_pPallet) {
        Close(2);
        return;
    }
    // Read before Close, while the controls are still there to ask.
    m_ResultColor = GetShowColor();
    Close(1);
}

void CColorSelectWnd::SetDPI(int dpi) {
    if (RequestDpi(dpi, L"SET_WND DPI SET ERROR"))
        ApplyDpi(m_Dpi);
}

// Keeps m_Color even when no control is found; OnWindowInit passes it in again once the window is
// set up.
void CColorSelectWnd::SetColor(DWORD colour) {
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) {
        // The image is cleared because it would be painted over the background colour.
        show->SetBkImage(L"");
        show->SetBkColor(colour);
        show->NeedUpdate();
    }
    SelectOnPallet(colour);
    m_Color = colour;
    ShowChannels(colour);
}

void CColorSelectWnd::EnableSevenColor(bool enable) {
    auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(L"7color"));
    if (option) {
        option->SetEnabled(enable);
        // The second argument is false so that no select notification is sent.
        if (!enable)
            option->Selected(false, false);
    }
    if (CControlUI* layout = m_pm.FindControl(L"7color_layout"))
        layout->SetVisible(enable);
}

// Sets the flag, the option and the preview image together. Switching off clears the image, which
// makes the plain background colour visible again.
void CColorSelectWnd::SetSevenColor(bool on) {
    m_SevenColor = on;
    if (auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(L"7color")))
        option->Selected(on, false);
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn"))
        show->SetBkImage(on ? kSevenColorImage : L"");
}

DWORD CColorSelectWnd::GetShowColor() {
    CControlUI* show = m_pm.FindControl(L"color_show_btn");
    return show ? show->GetBkColor() : 0;
}

void CColorSelectWnd::OnWindowInit(TNotifyUI&) {
    Json::Value document;
    // Called for its effect on the disk: a missing or broken file is replaced by the default
    // before the two loads below read it. The result needs no branch, since a null document holds
    // no stored colours and the skin's own stay.
    m_File.Open(document);
    SetColor(m_Color);
    // Must follow SetColor, which clears the preview image and would wipe the seven-colour
    // picture.
    SetSevenColor(m_SevenColor);
    LoadPresetColors();
    LoadCollectColors();
}

void CColorSelectWnd::LoadPresetColors() {
    // The stored colours and choice are shown as they are: nothing is selected with notification,
    // so opening the window neither changes the colour being edited nor writes the file.
    const Json::Value document = m_File.Read();
    for (int i = 0; i < CColorOptionFile::kSlots; ++i) {
        uint32_t colour = 0;
        auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(Indexed(L"color_option_", i)));
        // An option without a stored colour keeps the one from the skin.
        if (!option || !CColorOptionFile::ReadPreset(document, i, colour))
            continue;
        option->SetBkColor(colour);
        // Both backgrounds are set, or the option would change colour when selected.
        option->SetSelectedBkColor(colour);
    }
    int index = 0;
    // Without a stored choice m_PresetIndex keeps its earlier value, 4 in a new window.
    if (CColorOptionFile::PresetSelection(document, index))
        m_PresetIndex = index;
    if (auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(Indexed(L"color_option_", m_PresetIndex))))
        option->Selected(true, false);
}

void CColorSelectWnd::LoadCollectColors() {
    const Json::Value document = m_File.Read();
    if (document.isNull())
        return;
    for (int i = 0; i < CColorOptionFile::kSlots; ++i) {
        uint32_t colour = 0;
        std::string userData;
        if (!CColorOptionFile::ReadSlot(document, i, colour, userData))
            continue;
        COptionUI* option = CollectOption(i);
        if (!option)
            continue;
        // White is the look of an unfilled slot. Only the user data "1" marks a slot as filled, so
        // a stored colour with other user data is not shown.
        option->SetBkColor(kWhite);
        option->SetSelectedBkColor(kWhite);
        const CDuiString data = Utf8ToDuiString(userData);
        option->SetUserData(data);
        if (_wcsicmp(data.GetData(), L"1") == 0) {
            option->SetBkColor(colour);
            option->SetSelectedBkColor(colour);
            option->SetBorderSize(0);
        }
    }
    // The window opens with no user slot chosen: colour changes go into a slot only after the
    // user picks one.
    m_CollectIndex = -1;
}

void CColorSelectWnd::SavePresetColors() {
    // Starts from the file's present content, so that the user slots survive a save of the
    // presets.
    Json::Value document = m_File.Read();
    for (int i = 0; i < CColorOptionFile::kSlots; ++i) {
        // A preset whose control is missing keeps its stored colour.
        if (CControlUI* option = m_pm.FindControl(Indexed(L"color_option_", i)))
            CColorOptionFile::SetPreset(document, i, option->GetBkColor());
    }
    CColorOptionFile::SetPresetSelection(document, m_PresetIndex);
    m_File.Write(document);
}

// Takes colours and user data from the controls, so these must be up to date before the call. The
// user data has to be saved with the colour, because without its "1" the slot would come up white
// at the next opening.
void CColorSelectWnd::SaveCollectColors() {
    Json::Value document = m_File.Read();
    for (int i = 0; i < CColorOptionFile::kSlots; ++i) {
        if (CControlUI* option = m_pm.FindControl(Indexed(L"collect_color_option_", i)))
            CColorOptionFile::SetSlot(document, i, option->GetBkColor(), WideToUtf8(option->GetUserData().GetData()));
    }
    CColorOptionFile::SetSlotSelection(document, m_CollectIndex);
    m_File.Write(document);
}

// Expects m_Color to hold the new colour already. With m_CollectIndex at -1, CollectOption returns
// null, so no slot is written and only the preview changes.
void CColorSelectWnd::UpdateCollectColor() {
    COptionUI* option = CollectOption(m_CollectIndex);
    if (option && option->IsSelected()) {
        option->SetBkColor(m_Color);
        option->SetSelectedBkColor(m_Color);
        // Selected without notification, so this does not lead back into OnSelectChanged.
        option->Selected(true, false);
        option->SetUserData(L"1");
        option->SetBorderSize(0);
        // Comes last because the save reads the colour and the "1" back from the option.
        SaveCollectColors();
    }
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn"))
        show->SetBkColor(m_Color);
    // Choosing a plain colour ends the seven-colour choice.
    SetSevenColor(false);
}

void CColorSelectWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    CDuiString name = msg.pSender->GetName();
    // Lower case makes the comparison independent of how the skin spells the name.
    // "collect_color_option_12" is then split into its prefix and 12.
    name.MakeLower();
    CDuiString prefix;
    int index = 0;
    if (!SplitIndexedName(name, prefix, index))
        return;
    if (prefix == L"color_option_") {
        // Set before the save, which writes this member as the stored selection.
        m_PresetIndex = index;
        SavePresetColors();
        m_Color = msg.pSender->GetBkColor();
        SelectOnPallet(m_Color);
        // With a user slot selected, picking a preset also fills that slot.
        UpdateCollectColor();
        ShowChannels(m_Color);
    } else if (prefix == L"collect_color_option_") {
        m_CollectIndex = index;
        // An unfilled slot only becomes the target: m_CollectIndex now points to it, and the next
        // colour change fills and saves it through UpdateCollectColor.
        if (_wcsicmp(msg.pSender->GetUserData().GetData(), L"1") != 0)
            return;
        SaveCollectColors();
        const DWORD colour = msg.pSender->GetBkColor();
        if (CControlUI* show = m_pm.FindControl(L"color_show_btn"))
            show->SetBkColor(colour);
        // Removes the seven-colour image, which would hide the background colour just set.
        SetSevenColor(false);
        m_Color = colour;
        SelectOnPallet(colour);
        ShowChannels(colour);
    }
}

void CColorSelectWnd::OnCheckClick(TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"7color")
        return;
    auto* option = dynamic_cast<COptionUI*>(msg.pSender);
    // The option has already switched itself, so only the flag and the preview image follow it
    // here. The background colour stays and shows again when the image goes.
    m_SevenColor = option && option->IsSelected();
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn"))
        show->SetBkImage(m_SevenColor ? kSevenColorImage : L"");
}

void CColorSelectWnd::OnItemSelect(TNotifyUI& msg) {
    IgnoreNotification(msg);
}

// Leaving any one of the three edits recomputes the colour from all of them, and an edit missing
// from the skin counts as 0.
void CColorSelectWnd::OnKillFocus(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    const CDuiString& name = msg.pSender->GetName();
    if (name != L"color_edit_r" && name != L"color_edit_g" && name != L"color_edit_b")
        return;
    DWORD channels[3] = {};
    const wchar_t* edits[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
    for (int i = 0; i < 3; ++i) {
        CControlUI* edit = m_pm.FindControl(edits[i]);
        if (!edit)
            continue;
        const CDuiString text = edit->GetText();
        // Reads the leading number, so "12abc" gives 12. A number too long for the type comes back
        // as the largest long and ends as 255 below.
        const long value = std::wcstol(text.GetData(), nullptr, 10);
        // The edit always shows the value used: text without digits counts as 0, a value above
        // 255 as 255, a negative one as 0.
        channels[i] = value > 255 ? 255 : value < 0 ? 0 : DWORD(value);
        CDuiString used;
        used.Format(L"%u", unsigned(channels[i]));
        // Rewritten only when the text differs from the value used: "300" becomes "255" and "007"
        // becomes "7".
        if (text != used)
            edit->SetText(used);
    }
    // The colour is always opaque. Red 255, green 128 and blue 0 give 0xFFFF8000.
    m_Color = 0xFF000000 | channels[0] << 16 | channels[1] << 8 | channels[2];
    SelectOnPallet(m_Color);
    UpdateCollectColor();
}

void CColorSelectWnd::ShowChannels(DWORD colour) {
    // The reverse of the packing in OnKillFocus: 0xFF0099FF shows as 0, 153 and 255. The top byte
    // has no edit and is dropped.
    const DWORD channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    const wchar_t* edits[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
    for (int i = 0; i < 3; ++i) {
        if (CControlUI* edit = m_pm.FindControl(edits[i])) {
            CDuiString text;
            text.Format(L"%u", unsigned(channels[i]));
            edit->SetText(text);
        }
    }
}

void CColorSelectWnd::SelectOnPallet(DWORD colour) {
    if (m_pPallet)
        m_pPallet->SetSelectColor(colour);
}

COptionUI* CColorSelectWnd::CollectOption(int slot) {
    // A negative slot means that none is chosen.
    if (slot < 0)
        return nullptr;
    return dynamic_cast<COptionUI*>(m_pm.FindControl(Indexed(L"collect_color_option_", slot)));
}

SkinControlList CColorSelectWnd::SkinControls() {
    SkinControlList list = {
        SkinControl<CButtonUI>(L"closebtn"),       SkinControl<CButtonUI>(L"laterbtn"),
        SkinControl<CColorPaletteUI>(L"Pallet"),   SkinControl<CButtonUI>(L"color_show_btn"),
        SkinControl<CEditUI>(L"color_edit_r"),     SkinControl<CEditUI>(L"color_edit_g"),
        SkinControl<CEditUI>(L"color_edit_b"),     SkinControl<COptionUI>(L"7color"),
        SkinControl<CContainerUI>(L"7color_layout"), SkinControl<CButtonUI>(L"okbtn"),
    };
    // The names must outlive the list.
    static const std::vector<CDuiString> names = [] {
        std::vector<CDuiString> v;
        // Both sets have kSlots options, so one loop names them all. The vector is filled once and
        // not changed later, which keeps the pointers handed out below valid.
        for (int i = 0; i < CColorOptionFile::kSlots; ++i) {
            v.push_back(Indexed(L"color_option_", i));
            v.push_back(Indexed(L"collect_color_option_", i));
        }
        return v;
    }();
    for (const CDuiString& name : names)
        list.push_back(SkinControl<COptionUI>(name.GetData()));
    return list;
}
