#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/files/TextConvert.h"
#include "pages/PanelHost.h"
#include "pages/SkinPreview.h"
#include "pages/widgets/DeviceKeyButtonUI.h"

using namespace DuiLib;

namespace {

// A key cap fits its legend by its own rule (one size smaller, two lines, then smaller still);
// legends below these sizes draw unhinted under Wine and cannot be read, and Chinese glyphs
// need one size more than Latin ones.
constexpr int kReadableLegend = 9;
constexpr int kReadableChineseLegend = 10;

// A text closer than this to the window's edge reads as touching it (and the windows' corners
// are rounded by as much).
constexpr int kWindowTextMargin = 6;

// Texts the code puts into a control in place of its skin's: each must fit as well. `text` is a
// language text id, followed by `suffix` (the longest number the code appends).
struct CodeText {
    const wchar_t* control;
    const wchar_t* text;
    const wchar_t* suffix;
};
const CodeText kCodeTexts[] = {
    // The title bar's light switch once the devices keep their own lighting.
    {L"control_light_status", L"control_light_off", L""},
    // The recoil directions once a box is ticked.
    {L"bullet_x_check", L"mouse_move_to_left_text", L""},
    {L"bullet_y_check", L"mouse_move_to_up_text", L""},
    // The keyboard's repeat test field (its placeholder) and its delay line.
    {L"repeat_input_richedit", L"Repeat_input_text", L""},
    {L"repeat_delay_time_label1", L"Repeat_Delay_Time", L"1000ms"},
};

bool HasChinese(const std::wstring& s) {
    return std::any_of(s.begin(), s.end(), [](wchar_t c) { return c >= 0x2E80; });
}

std::wstring RectText(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Walks a laid-out skin in every state a user can bring it to and collects what would be cut:
// - every page of every tab layout is selected in turn;
// - every control the skin hides is shown in turn and checked with all it holds: the code shows
//   it in some state (a menu folded out, a device's own tab, a custom effect's row). Which of its
//   siblings the code hides meanwhile is the code's to say, so they are not checked beside it;
// - every visible control with a size lies inside the area its parent paints it in (the client
//   area for a laid-out child, the whole parent for a float one), so it is neither cut nor out
//   of reach; the root is the window, so each control lies inside the window too. A container
//   that scrolls shows its children by scrolling along that axis, so they may reach past it
//   there;
// - every text a control paints, and every text the code puts there, measured as the renderer
//   lays it out, fits its text rectangle (an end ellipsis counts as cut: the text did not fit)
//   and keeps clear of the window's edge; a combo's face fits each of its rows; an edit fits
//   its placeholder; a key cap follows its own legend rule and stays readable.
class LayoutCheck {
public:
    LayoutCheck(PanelHost& host, SIZE window)
        : m_host(host), m_window(window), m_dc(CreateCompatibleDC(nullptr)) {}
    ~LayoutCheck() { DeleteDC(m_dc); }

    void Run() {
        Relayout();
        Visit(m_host.Root());
    }
    const std::set<std::string>& Faults() const { return m_faults; }

private:
    void Relayout() { m_host.Layout(m_window.cx, m_window.cy); }

    static std::wstring Describe(CControlUI* c) {
        std::wstring s = c->GetClass();
        if (!c->GetName().IsEmpty())
            s += L" '" + std::wstring(c->GetName().GetData()) + L"'";
        if (!c->GetText().IsEmpty())
            s += L" \"" + std::wstring(c->GetText().GetData()) + L"\"";
        // The nearest named ancestor tells where a nameless control lies.
        for (CControlUI* p = c->GetParent(); p; p = p->GetParent()) {
            if (!p->GetName().IsEmpty()) {
                s += L" in '" + std::wstring(p->GetName().GetData()) + L"'";
                break;
            }
        }
        return s;
    }
    void Fault(CControlUI* c, const std::wstring& what) {
        std::wstring state;
        for (CControlUI* shown : m_shown)
            state += (state.empty() ? L" (with " : L", ") + Describe(shown);
        m_faults.insert(WideToUtf8(Describe(c) + L": " + what + (state.empty() ? L"" : state + L" shown)")));
    }

    // The size the renderer needs for a text in a rectangle, without the ellipsis that would cut it.
    SIZE Measure(const TShownText& shown, const CDuiString& text) {
        RECT rc = shown.rc;
        const UINT style =
            (shown.style & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT;
        CRenderEngine::DrawText(m_dc, &m_host.Manager(), rc, text, 0, shown.font, style);
        return {rc.right - rc.left, rc.bottom - rc.top};
    }
    void CheckTextFits(CControlUI* c, const TShownText& shown, const CDuiString& text) {
        const SIZE need = Measure(shown, text);
        const SIZE have = {shown.rc.right - shown.rc.left, shown.rc.bottom - shown.rc.top};
        if (need.cx > have.cx || need.cy > have.cy)
            Fault(c, L"text \"" + std::wstring(text.GetData()) + L"\" needs " + std::to_wstring(need.cx) +
                         L"x" + std::to_wstring(need.cy) + L", has " + std::to_wstring(have.cx) + L"x" +
                         std::to_wstring(have.cy));
        // Where the renderer sets the text in its rectangle.
        const RECT& rc = shown.rc;
        const LONG x = (shown.style & DT_CENTER)  ? rc.left + (have.cx - need.cx) / 2
                       : (shown.style & DT_RIGHT) ? rc.right - need.cx
                                                  : rc.left;
        const LONG y = (shown.style & DT_VCENTER)  ? rc.top + (have.cy - need.cy) / 2
                       : (shown.style & DT_BOTTOM) ? rc.bottom - need.cy
                                                   : rc.top;
        const RECT drawn = {x, y, x + need.cx, y + need.cy};
        if (drawn.left < kWindowTextMargin || drawn.top < kWindowTextMargin ||
            drawn.right > m_window.cx - kWindowTextMargin || drawn.bottom > m_window.cy - kWindowTextMargin)
            Fault(c, L"text \"" + std::wstring(text.GetData()) + L"\" at " + RectText(drawn) +
                         L" touches the window's edge");
    }

    void CheckText(CControlUI* c) {
        if (auto* key = dynamic_cast<CDeviceKeyButtonUI*>(c)) {
            const std::wstring text = key->GetText().GetData();
            if (text.find_first_not_of(L' ') == std::wstring::npos)
                return;
            int font = -1;
            const KeyLegendLayout layout = key->LayoutLegend(font);
            const RECT box = key->GetLegendBox(layout.margin);
            const SIZE need = CRenderEngine::GetTextSize(m_dc, &m_host.Manager(), layout.text, font,
                                                         CDeviceKeyButtonUI::LegendStyle(layout));
            const int readable = HasChinese(text) ? kReadableChineseLegend : kReadableLegend;
            if (!layout.fits || need.cx > box.right - box.left || need.cy > box.bottom - box.top)
                Fault(c, L"legend does not fit its cap");
            else if (layout.size < readable)
                Fault(c, L"legend fits only at " + std::to_wstring(layout.size) + L" px");
            return;
        }
        TShownText shown;
        const bool shows = c->GetShownText(shown);
        if (shows)
            CheckTextFits(c, shown, shown.text);
        for (const CodeText& code : kCodeTexts) {
            if (c->GetName() != code.control)
                continue;
            const CDuiString text = CResourceManager::GetInstance()->GetText(code.text) + code.suffix;
            CheckTextFits(c, shown, text);
        }
        if (auto* combo = dynamic_cast<CComboUI*>(c)) {
            // Any row may be chosen and then shows in the face.
            for (int i = 0; i < combo->GetCount(); ++i) {
                const CDuiString row = combo->GetItemAt(i)->GetText();
                if (!row.IsEmpty())
                    CheckTextFits(c, shown, row);
            }
        } else if (auto* edit = dynamic_cast<CEditUI*>(c)) {
            // The placeholder shows whenever the field is emptied.
            const CDuiString tip = edit->GetTipValue();
            if (!tip.IsEmpty() && tip != shown.text)
                CheckTextFits(c, shown, tip);
        }
    }

    // A visible child against the area its parent paints it in. A control without a size (a
    // probe label the code keeps at 0,0,0,0) shows nothing that could be cut.
    void CheckPlace(CContainerUI* parent, CControlUI* child) {
        const RECT& rc = child->GetPos();
        if (IsEmptyRect(rc))
            return;
        const RECT area = child->IsFloat() ? parent->GetPos() : parent->GetClientPos();
        const bool scrollsX = parent->GetHorizontalScrollBar() != nullptr;
        const bool scrollsY = parent->GetVerticalScrollBar() != nullptr;
        const bool insideX = scrollsX || (rc.left >= area.left && rc.right <= area.right);
        const bool insideY = scrollsY || (rc.top >= area.top && rc.bottom <= area.bottom);
        if (!insideX || !insideY)
            Fault(child, L"at " + RectText(rc) + L" outside " + RectText(area) + L" of " + Describe(parent));
    }

    void Visit(CControlUI* c) {
        CheckText(c);
        auto* container = static_cast<CContainerUI*>(c->GetInterface(L"Container"));
        if (!container)
            return;
        // A combo's rows lie in its drop window; their texts are checked against its face.
        if (dynamic_cast<CComboUI*>(c))
            return;
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(c)) {
            const int selected = tabs->GetCurSel();
            for (int i = 0; i < tabs->GetCount(); ++i) {
                tabs->SelectItem(i, false);
                Relayout();
                CheckPlace(tabs, tabs->GetItemAt(i));
                Visit(tabs->GetItemAt(i));
            }
            tabs->SelectItem(selected, false);
            Relayout();
            return;
        }
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* child = container->GetItemAt(i);
            const bool hidden = !child->IsVisible();
            if (hidden) {
                child->SetVisible(true);
                m_shown.push_back(child);
                Relayout();
            }
            CheckPlace(container, child);
            Visit(child);
            if (hidden) {
                child->SetVisible(false);
                m_shown.pop_back();
                Relayout();
            }
        }
    }

    PanelHost& m_host;
    SIZE m_window;
    HDC m_dc;
    std::set<std::string> m_faults;
    std::vector<CControlUI*> m_shown; // the hidden controls shown for the current check
};

struct LayoutCase {
    const wchar_t* skin;       // a window skin
    const wchar_t* devicePage; // a device page shown in the main window's "device_switch", or none
};

// Builds a case as its window shows it, at the window's size: a menu at the size its window takes,
// a device page in the main window with a power row and a full device bar.
bool BuildCase(DevicePageHost& host, const LayoutCase& lc, SIZE& window) {
    CControlUI* root = host.Build(lc.skin);
    if (!root)
        return false;
    window = host.Manager().GetInitSize();
    if (window.cx <= 0 || window.cy <= 0)
        window = CMenuWnd::MenuSize(root, window);
    if (!lc.devicePage)
        return true;
    CDialogBuilder page;
    if (!page.Create(lc.devicePage, nullptr, &host, &host.Manager(),
                     host.Find<CTabLayoutUI>(L"device_switch")))
        return false;
    CDialogBuilder power;
    if (!power.Create(L"XML\\CustomControlXML\\MpDevicePower.xml", nullptr, &host, &host.Manager(),
                      host.Find<CTabLayoutUI>(L"device_power_switch")))
        return false;
    for (int i = 0; i < 4; ++i) {
        CDialogBuilder tab;
        if (!tab.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &host, &host.Manager(),
                        host.Find<CHorizontalLayoutUI>(L"device_select_layout")))
            return false;
    }
    host.Find<CTabLayoutUI>(L"device_switch")->SelectItem(0, false);
    host.Find<CTabLayoutUI>(L"device_power_switch")->SelectItem(0, false);
    return true;
}

} // namespace

// Every skin, every page of every device, in both languages, laid out at its window's size:
// nothing visible is cut or out of reach, and every text fits where it is drawn.
TEST(SkinLayout, EveryControlFitsItsTextAndLiesInsideItsParentInBothLanguages) {
    const LayoutCase cases[] = {
        {L"MainWnd.xml", L"XML\\DeviceXml\\keyboarddevice.xml"},
        {L"MainWnd.xml", L"XML\\DeviceXml\\keyboarddevice_LQ314.xml"},
        {L"MainWnd.xml", L"XML\\DeviceXml\\keyboarddevice_LQ316.xml"},
        {L"MainWnd.xml", L"XML\\DeviceXml\\mousedevice.xml"},
        {L"MainWnd.xml", L"XML\\DeviceXml\\mousepaddevice.xml"},
        {L"MainWnd.xml", L"XML\\DeviceXml\\hs6533device.xml"},
        {L"MsgWnd.xml", nullptr},
        {L"music.xml", nullptr},
        {L"AboutWnd.xml", nullptr},
        {L"PalletDialog.xml", nullptr},
        {L"setwnd.xml", nullptr},
        {L"skin.xml", nullptr},
        {L"menu.xml", nullptr},
        {L"XML\\Menus\\macro_action_menu.xml", nullptr},
    };
    for (const wchar_t* language : {L"lan_en.xml", L"lan_cn.xml"}) {
        SCOPED_TRACE(WideToUtf8(language));
        for (const LayoutCase& lc : cases) {
            const std::wstring name =
                std::wstring(lc.skin) + (lc.devicePage ? L" with " + std::wstring(lc.devicePage) : L"");
            SCOPED_TRACE(WideToUtf8(name));
            DevicePageHost host;
            ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(language));
            SIZE window = {0, 0};
            ASSERT_TRUE(BuildCase(host, lc, window));
            LayoutCheck check(host, window);
            check.Run();
            for (const std::string& fault : check.Faults())
                ADD_FAILURE() << fault;
            SaveSkinPreview(host, std::wstring(language) + L"_" + name, window.cx, window.cy);
        }
    }
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
}
