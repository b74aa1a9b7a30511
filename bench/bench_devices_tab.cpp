// Cost of the device tab at rest: an emulated keyboard and mouse on the bus, each running an
// animated lighting effect, their tabs' timers firing through the message loop, once with a
// device page on a visible window and once with the window hidden. Also times the keyboard's
// connect read-out by cable and through the receiver. Prints the numbers; run under Wine on a
// display.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/keyboard/KeyCodeTable.h"
#include "devices/mouse/MouseKeyTable.h"
#include "devices/mouse/MouseLightEngine.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "dui/UIlib.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;

namespace {

const int kWidth = 1000, kHeight = 720;
const int kKeyboardEffect = 1; // column wave: every key changes on every frame
int g_runMs = 5000;

std::wstring ResourceFolder(const wchar_t* sub) {
    std::wstring s = RESOURCES_DIR L"/";
    s += sub;
    std::replace(s.begin(), s.end(), L'/', L'\\');
    return s;
}

// The main window's part for these pages: a top-level window whose paint manager holds the
// device bar and the pages, builds the skin with the device classes, and counts its paints.
class CBenchWindow : public IDialogBuilderCallback {
public:
    CBenchWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CBenchWindow::WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BenchDevicesWnd";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"devices", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                 kHeight, nullptr, nullptr, wc.hInstance, this);
        m_pm.Init(m_hWnd);
        m_pRoot = new CVerticalLayoutUI;
        m_pm.AttachDialog(m_pRoot);
        CDialogBuilder theme;
        theme.Create(L"XML\\Theme.xml", nullptr, this, &m_pm, nullptr);
    }
    ~CBenchWindow() override { DestroyWindow(m_hWnd); }

    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (wcscmp(pstrClass, L"OlvaneKeyboardDevice") == 0)
            return new COlvaneKeyboardDevice;
        if (wcscmp(pstrClass, L"OlvaneMouseDevice") == 0)
            return new COlvaneMouseDevice;
        return CreatePageControl(pstrClass, &m_pm);
    }
    CControlUI* Build(LPCTSTR file, CContainerUI* parent) {
        CDialogBuilder builder;
        CControlUI* p = builder.Create(file, nullptr, this, &m_pm, parent);
        for (const CDuiString& e : builder.GetErrors())
            std::printf("skin: %ls\n", e.GetData());
        return p;
    }

    HWND Hwnd() const { return m_hWnd; }
    CPaintManagerUI& Manager() { return m_pm; }
    CVerticalLayoutUI* Root() { return m_pRoot; }
    int m_paints = 0;
    double m_paintMs = 0;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        if (uMsg == WM_NCCREATE)
            SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                              LONG_PTR(reinterpret_cast<LPCREATESTRUCTW>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<CBenchWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (!self || uMsg == WM_NCCREATE || self->m_pm.GetPaintWindow() != hWnd)
            return DefWindowProcW(hWnd, uMsg, wParam, lParam);
        // Wall time only: under Wine a CPU-time query costs more than a small paint.
        const double t0 = uMsg == WM_PAINT ? NowMs() : 0;
        LRESULT lRes = 0;
        const bool handled = self->m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
        if (uMsg == WM_PAINT) {
            ++self->m_paints;
            self->m_paintMs += NowMs() - t0;
        }
        return handled ? lRes : DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_pRoot = nullptr;
};

// The keyboard's record of slot 0: the column wave at brightness 4, speed 3.
std::array<uint8_t, 40> KeyboardRecord() {
    std::array<uint8_t, 40> r{};
    r[1] = kKeyboardEffect;
    r[2] = 4;
    r[3] = 1;
    r[6] = 0x10;
    r[7] = 0x80;
    r[8] = 0xF0;
    r[19] = 1;
    return r;
}

// The mouse's record of profile 1: the wave at brightness 3.
std::array<uint8_t, MouseFirmware::kRecordSize> MouseRecord() {
    std::array<uint8_t, MouseFirmware::kRecordSize> r{};
    r[1] = CMouseLightEngine::ModeWave;
    r[2] = 3;
    r[3] = 3;
    r[6] = 0xFF;
    r[11] = 3;
    r[12] = 2;
    return r;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(0);
}

// Runs the message loop for the given time: the tabs' own timers do all the work.
void RunLoop(int ms) {
    const UINT_PTR quit = SetTimer(nullptr, 0, UINT(ms), &QuitLoop);
    CPaintManagerUI::MessageLoop();
    KillTimer(nullptr, quit);
}

struct Bench {
    EmuBus bus;
    EmuKeyboard keyboard{0x320F, 0x5064};
    EmuMouse mouse{0x320F, 0x50EF};
    std::wstring keyboardWired, keyboardReceiver, mouseWired;
    std::wstring folder;
    CBenchWindow wnd;
    CTabLayoutUI* pages = nullptr;
    COlvaneKeyboardDevice* kb = nullptr;
    COlvaneMouseDevice* ms = nullptr;
    CDeviceOptionUI* kbTab = nullptr;
    CDeviceOptionUI* msTab = nullptr;

    bool Build() {
        if (!keyboard.Found() || !mouse.Found()) {
            std::printf("the emulated devices are not in the catalogue\n");
            return false;
        }
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        folder = std::wstring(tmp) + L"bench_devices_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);

        auto* bar = new CHorizontalLayoutUI;
        bar->SetFixedHeight(76);
        wnd.Root()->Add(bar);
        pages = new CTabLayoutUI;
        wnd.Root()->Add(pages);
        kbTab = dynamic_cast<CDeviceOptionUI*>(wnd.Build(L"XML\\CustomControlXML\\DeviceOption.xml", bar));
        msTab = dynamic_cast<CDeviceOptionUI*>(wnd.Build(L"XML\\CustomControlXML\\DeviceOption.xml", bar));
        kb = dynamic_cast<COlvaneKeyboardDevice*>(wnd.Build(L"XML\\DeviceXml\\keyboarddevice.xml", pages));
        ms = dynamic_cast<COlvaneMouseDevice*>(wnd.Build(L"XML\\DeviceXml\\mousedevice.xml", pages));
        if (!kbTab || !msTab || !kb || !ms) {
            std::printf("the device pages did not build\n");
            return false;
        }
        kbTab->SetDeviceType(1, 0);
        msTab->SetDeviceType(2, 0);

        // The keyboard holds every key of its page, each on its own LED.
        std::vector<KeyboardFirmware::KeyCode> codes;
        std::vector<uint8_t> leds;
        for (int key = 0; key < COlvaneKeyboardDevice::kKeyCount; ++key) {
            const std::wstring name = L"key_" + std::to_wstring(key);
            if (!wnd.Manager().FindSubControlByName(kb, name.c_str()))
                continue;
            codes.push_back({uint8_t(g_KeyCodeTable[key][0]), uint8_t(g_KeyCodeTable[key][1]),
                             uint8_t(g_KeyCodeTable[key][2])});
            leds.push_back(uint8_t(leds.size()));
        }
        keyboard.Wired().SetKeys(codes, leds);
        keyboard.Wired().SetMacroUnits(1);
        keyboard.Wired().SetRecord(0, KeyboardRecord());
        keyboardWired = keyboard.PlugWired(bus);
        keyboardReceiver = keyboard.PlugReceiver(bus);
        std::printf("keyboard: %zu keys on the page and the device\n", codes.size());

        std::vector<MouseFirmware::KeyCode> buttons;
        for (size_t f : {1, 0, 3, 2, 4, 10, 5}) {
            const uint8_t* row = MouseKeyTable::kButtonFunctions[f];
            buttons.push_back({row[0], row[1], row[2]});
        }
        mouse.Wired().SetKeys(buttons);
        mouse.Wired().SetMacroUnits(2);
        mouse.Wired().SetRecoilCapacity(4096);
        mouse.Wired().SetDpiScale(0x3325, 100, 120, 200);
        mouse.Wired().SetRecord(1, MouseRecord());
        mouse.Wired().SetActiveProfile(1);
        mouseWired = mouse.PlugWired(bus);

        const CDuiString defaults = ResourceFolder(L"DefaultData/").c_str();
        kb->SetDataFolders((folder + L"kb\\").c_str(), defaults);
        CreateDirectoryW((folder + L"kb\\").c_str(), nullptr);
        kb->SetPageXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        kb->SetLightListIndex(0);
        kb->InitPage();
        kbTab->SetDevice(kb);

        ms->SetPageXml(L"XML\\DeviceXml\\mousedevice.xml");
        ms->SetKeyCount(11);
        ms->SetLightCount(CMouseLightEngine::kLedCount);
        ms->SetDeviceFolder((L"bench_mouse_" + std::to_wstring(GetCurrentProcessId())).c_str());
        ms->SetDefaultDataDir(defaults);
        ms->GetProfileDocument().SetDefaultProfilePath(defaults + L"Keyboard.json");
        ms->SetProfileUUID(L"{bench-mouse}");
        ms->SetLightConfigName(L"zepra_light");
        ms->SetLightListIndex(1);
        ms->InitPage();
        msTab->SetDevice(ms);
        wnd.Root()->SetPos({0, 0, kWidth, kHeight}, false);
        return true;
    }

    // The main window's attach of the keyboard's command link and its listener.
    bool AttachKeyboard(bool receiver) {
        kb->CloseListener(COlvaneUSBDevice::kOwnListener);
        kb->CloseListener(COlvaneUSBDevice::kReceiverListener);
        kb->DetachCommandChannel();
        if (!kb->AttachCommandChannel((receiver ? keyboardReceiver : keyboardWired).c_str(), receiver))
            return false;
        const std::wstring listener =
            receiver ? keyboard.GetReceiverListenerPath() : keyboard.GetWiredListenerPath();
        return kb->OpenListener(receiver ? COlvaneUSBDevice::kReceiverListener
                                         : COlvaneUSBDevice::kOwnListener,
                                listener.c_str());
    }
    bool AttachMouse() {
        CHidChannel& ch = ms->GetCommandChannel();
        if (!ch.m_WiredDevice.Open(mouseWired.c_str(), 1, 1, 1, 0))
            return false;
        ch.SetConnectionMode(1);
        ch.m_Open = 1;
        return ms->OpenListener(COlvaneUSBDevice::kOwnListener, mouse.GetWiredListenerPath().c_str());
    }

    void Teardown() {
        const std::wstring mouseDir = ms ? ms->GetProfileDir().GetData() : L"";
        if (kbTab)
            kbTab->SetDevice(nullptr);
        if (msTab)
            msTab->SetDevice(nullptr);
        if (kb)
            kb->DetachCommandChannel();
        if (ms) {
            CHidChannel& ch = ms->GetCommandChannel();
            ch.m_Open = 0;
            ch.m_WiredDevice.Close();
        }
        // The pages' listeners and interfaces must be gone before the bus is.
        CVerticalLayoutUI* root = wnd.Root();
        while (root->GetCount() > 0) {
            CControlUI* child = root->GetItemAt(0);
            root->Remove(child, true);
            delete child;
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (!mouseDir.empty())
            std::filesystem::remove_all(mouseDir, ec);
    }
};

// The connect read-out alone (the tab's connect timer), median of several plugs.
double TimeConnect(Bench& b, bool receiver, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (!b.AttachKeyboard(receiver))
            return -1;
        b.kbTab->StartConnectTimer();
        const double t0 = NowMs();
        b.kbTab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
        times.push_back(NowMs() - t0);
        if (b.kbTab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_FRAME) == 0)
            return -1;
        Pump();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void RunCase(Bench& b, const char* what, bool shown, int page, int& paintsOut) {
    b.kbTab->SetOptionSelected(page == 0);
    b.msTab->SetOptionSelected(page == 1);
    b.pages->SelectItem(page);
    ShowWindow(b.wnd.Hwnd(), shown ? SW_SHOWNA : SW_HIDE);
    // Settle the page switch and the first paint before measuring.
    RunLoop(500);
    b.wnd.m_paints = 0;
    b.wnd.m_paintMs = 0;
    const double t0 = NowMs();
    const ULONGLONG cpu0 = ProcessCpu100ns();
    const ULONGLONG ui0 = ThreadCpu100ns();
    RunLoop(g_runMs);
    const double wallMs = NowMs() - t0;
    const double cpuMs = double(ProcessCpu100ns() - cpu0) / 10000.0;
    const double uiMs = double(ThreadCpu100ns() - ui0) / 10000.0;
    paintsOut = b.wnd.m_paints;
    std::printf("%s: process CPU %.0f ms in %.0f ms = %.2f %% of one core (target under %s)\n", what, cpuMs,
                wallMs, 100.0 * cpuMs / wallMs, shown ? "6 %" : "1 %");
    std::printf("  UI thread CPU %.0f ms (%.2f %%), other threads %.0f ms; %d paints, %.2f ms wall each\n",
                uiMs, 100.0 * uiMs / wallMs, cpuMs - uiMs, b.wnd.m_paints,
                b.wnd.m_paints ? b.wnd.m_paintMs / b.wnd.m_paints : 0.0);
}

} // namespace

// Argument: the seconds each CPU case runs (default 5; Wine counts CPU in 10 ms steps).
int main(int argc, char** argv) {
    if (argc > 1)
        g_runMs = std::max(1, std::atoi(argv[1])) * 1000;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(ResourceFolder(L"skin/").c_str());
    RegisterPageControls();
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");

    int status = 0;
    {
        Bench b;
        if (!b.Build() || !b.AttachMouse()) {
            std::printf("the bench could not be set up\n");
            return 1;
        }
        const int kRuns = 9;
        const double receiver = TimeConnect(b, true, kRuns);
        const double wired = TimeConnect(b, false, kRuns);
        if (wired < 0 || receiver < 0) {
            std::printf("the keyboard's connect failed\n");
            status = 1;
        } else {
            std::printf(
                "keyboard connect read-out (median of %d): wired %.2f ms, through the receiver %.2f ms\n",
                kRuns, wired, receiver);
        }
        b.msTab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
        if (b.msTab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_FRAME) == 0) {
            std::printf("the mouse's connect failed\n");
            status = 1;
        }
        int paints = 0;
        RunCase(b, "keyboard page shown", true, 0, paints);
        if (paints == 0)
            status = 1;
        RunCase(b, "mouse page shown", true, 1, paints);
        RunCase(b, "window hidden", false, 0, paints);
        b.Teardown();
    }
    return status;
}
