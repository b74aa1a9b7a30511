#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/EmuShellHost.h"
#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/KeySetTables.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/windows/MsgWnd.h"

// Answers the program's message boxes from inside their modal loops, as a user would: each box of
// this thread gets the next answer of the queue (confirm when it is empty), and its text is noted.
class BoxAnswerer {
public:
    BoxAnswerer() {
        s_Self = this;
        m_Timer = ::SetTimer(nullptr, 0, 20, &BoxAnswerer::Tick);
    }
    ~BoxAnswerer() {
        ::KillTimer(nullptr, m_Timer);
        s_Self = nullptr;
    }
    void Queue(bool confirm) { m_Answers.push_back(confirm); }
    const std::vector<std::wstring>& Texts() const { return m_Texts; }
    void Clear() { m_Texts.clear(); }

private:
    static BOOL CALLBACK FindBox(HWND hWnd, LPARAM found) {
        wchar_t cls[32] = {};
        ::GetClassNameW(hWnd, cls, 32);
        if (wcscmp(cls, L"MsgWnd") != 0 || !::IsWindowVisible(hWnd))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = hWnd;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        BoxAnswerer* self = s_Self;
        HWND box = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
        // A mark on the window itself: a later box may get the handle of one already gone.
        if (!self || !box || ::GetPropW(box, L"BoxAnswered"))
            return;
        auto* wnd = dynamic_cast<CMsgWnd*>(
            reinterpret_cast<DuiLib::CWindowWnd*>(::GetWindowLongPtrW(box, GWLP_USERDATA)));
        if (!wnd)
            return;
        ::SetPropW(box, L"BoxAnswered", reinterpret_cast<HANDLE>(1));
        DuiLib::CPaintManagerUI* pm = wnd->GetManager();
        DuiLib::CControlUI* text = pm->FindControl(L"MessageText");
        self->m_Texts.push_back(text ? text->GetText().GetData() : L"");
        bool confirm = true;
        if (!self->m_Answers.empty()) {
            confirm = self->m_Answers.front();
            self->m_Answers.pop_front();
        }
        if (DuiLib::CControlUI* button = pm->FindControl(confirm ? L"confirm_btn" : L"cancel_btn"))
            pm->SendNotify(button, DUI_MSGTYPE_CLICK, 0, 0, true);
    }

    static inline BoxAnswerer* s_Self = nullptr;
    UINT_PTR m_Timer = 0;
    std::deque<bool> m_Answers;
    std::vector<std::wstring> m_Texts;
};

// The real main window with an emulated keyboard plugged by cable and connected by its tab: the
// first 24 UI keys at positions 0 to 23, one macro memory unit (128 bytes).
class KeyPageHost {
public:
    static constexpr int kKeys = 24;

    // The keyboard of the catalogue with this vendor and product id.
    explicit KeyPageHost(uint16_t productId = 0x5064) : m_Keyboard(0x320F, productId) {}

    // Plugs (by cable, or its receiver alone) and connects; false when the keyboard or its page
    // never came.
    bool Start(bool receiver = false) {
        if (!m_Keyboard.Found())
            return false;
        std::vector<KeyboardFirmware::KeyCode> codes;
        for (int key = 0; key < kKeys; ++key)
            codes.push_back({uint8_t(g_KeyCodeTable[key][0]), uint8_t(g_KeyCodeTable[key][1]),
                             uint8_t(g_KeyCodeTable[key][2])});
        Firmware().SetKeys(codes);
        Firmware().SetMacroUnits(1);
        m_Receiver = receiver;
        if (receiver) {
            m_Keyboard.Receiver().SetWirelessLinked(true);
            m_Keyboard.PlugReceiver(m_Bus);
        } else {
            m_Keyboard.PlugWired(m_Bus);
        }
        if (!m_Host.Start())
            return false;
        m_Scan.reset(new CDeviceScan(m_Host.Window().GetDeviceTable()));
        m_Sink.window = m_Host.Hwnd();
        m_Scan->Step(m_Sink);
        ::ShowWindow(m_Host.Hwnd(), SW_SHOWNOACTIVATE);
        // The page the keyboard was attached to: the one whose command channel is open.
        m_Page = dynamic_cast<COlvaneKeyboardDevice*>(FirstOpenPage(m_Host.Window().GetKeyboardDevices()));
        if (!m_Page)
            return false;
        // The tab's connect timer reads the device and loads the profile; a receiver's tab shows
        // once its link check finds the keyboard.
        return ShellHost::PumpUntil(
            [this] {
                return m_Host.Window().GetActiveDevice() == m_Page && m_Page->GetKeyMaps().PositionOf(5) == 5;
            },
            8000);
    }
    ~KeyPageHost() { m_Scan.reset(); }

    CMainWnd& Window() { return m_Host.Window(); }
    COlvaneKeyboardDevice& Page() { return *m_Page; }
    KeyboardFirmware& Firmware() { return m_Receiver ? m_Keyboard.Receiver() : m_Keyboard.Wired(); }
    EmuBus& Bus() { return m_Bus; }
    CKeySetControlUI& KeySet() { return *Window().ActiveKeySetPanel(); }
    CMacroControlUI* Macros() { return Window().ActiveMacroPanel(); }
    std::string Log() { return Firmware().GetCommandLog().Text(); }
    std::wstring DataDir() const { return m_Host.Data().Path(L"").GetData(); }

    template <class T> T* Find(LPCTSTR name) {
        return dynamic_cast<T*>(Window().GetPaintManager().FindSubControlByName(m_Page, name));
    }
    // A click of a control of the page, as the library reports it.
    void Click(LPCTSTR name) {
        DuiLib::CControlUI* c = Find<DuiLib::CControlUI>(name);
        ASSERT_NE(nullptr, c) << "no control";
        Window().GetPaintManager().SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
    }
    // The user picks a row of a combo of the page.
    void SelectRow(LPCTSTR combo, int row) {
        auto* c = Find<DuiLib::CComboUI>(combo);
        ASSERT_NE(nullptr, c) << "no combo";
        c->SelectItem(row, false, true);
        ShellHost::Pump(0);
    }
    // The macro page shown and its macro n picked as the user does; the name list, or nullptr.
    DuiLib::CListUI* PickMacro(int n) {
        m_Page->ShowFunctionPage(3);
        auto* names = Find<DuiLib::CListUI>(L"macro_name_list");
        if (names && names->SelectItem(n, false, true))
            ShellHost::Pump(0);
        return names;
    }
    // Selects the function row of the key-set panel that stands for item.
    void SelectFunction(int item) { SelectRow(L"keyset_function_combo", KeySet().FindFunctionItem(item)); }

    // A macro library in the page's folder: macro i has events[i] key presses; the page and its
    // panels read it again.
    void WriteMacroLibrary(const std::vector<int>& events) {
        const std::wstring dir = Macros()->GetMacroDir().GetData();
        std::string config = "{\"MacroInfo\":[";
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string guid = "m" + std::to_string(i);
            config += (i ? "," : "") + std::string("{\"Guid\":\"") + guid + "\",\"MacroName\":\"M" +
                      std::to_string(i) + "\"}";
            std::string mac =
                "{\"Guid\":\"" + guid + "\",\"MacroName\":\"M" + std::to_string(i) + "\",\"Events\":[";
            for (int e = 0; e < events[i]; ++e)
                mac += (e ? "," : "") +
                       std::string("{\"Action\":\"down\",\"Button\":4,\"Delay\":\"10\",\"Type\":10}");
            mac += "],\"Version\":64}";
            std::ofstream(std::filesystem::path(dir + std::wstring(guid.begin(), guid.end()) + L".mac"))
                << mac;
        }
        std::ofstream(std::filesystem::path(dir + L"macro.config")) << config << "]}";
        Macros()->LoadMacroList();
        KeySet().SetMacroList(Macros()->GetMacroNames());
        Page().LoadNameLists();
    }

    // The 3 bytes of a position in the last key table the keyboard received; empty when none came.
    std::vector<uint8_t> KeyTableEntry(int position) {
        const CommandLog log = Firmware().GetCommandLog();
        const size_t n = log.Count(0x09);
        const CommandLog::Transfer* t = n ? log.Find(0x09, n - 1) : nullptr;
        if (!t || t->data.size() < size_t(position * 3 + 3))
            return {};
        return std::vector<uint8_t>(t->data.begin() + position * 3, t->data.begin() + position * 3 + 3);
    }
    // The key records of the profile file as it is on disk.
    std::vector<KeyAssignmentRecord> ProfileFileKeys() {
        CKeyboardProfiledata document;
        document.LoadSecondaryProfile(m_Page->GetProfilePath());
        return document.GetSecondaryKeyList();
    }

    const std::vector<unsigned>& Claimed() const { return m_Sink.claimed; }

private:
    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    ShellHost m_Host;
    std::unique_ptr<CDeviceScan> m_Scan;
    WindowNoticeSink m_Sink;
    COlvaneKeyboardDevice* m_Page = nullptr;
    bool m_Receiver = false;
};
