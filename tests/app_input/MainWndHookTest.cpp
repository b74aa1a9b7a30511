#include <gtest/gtest.h>

#include "app/input/HookMessages.h"
#include "app/window/MainWnd.h"
#include "app/window/ProgramMessages.h"
#include "devices/base/DeviceControls.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;
using namespace HookProtocol;

namespace {

std::wstring SkinFolder() {
    std::wstring s = RESOURCES_DIR L"/skin/";
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    return s;
}

// The main window, created hidden from the program's skin with no worker threads or companion,
// and two edits in its root: the key-assignment edit and another one. Destroying it costs Wine
// two seconds here, so one window serves every test of the process and ends with it; each test
// leaves it idle without focus.
class MainWndHookTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceType(1);
        CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
        CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
        RegisterPageControls();
        RegisterDeviceControls();
        RegisterHookMessages();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        MainWndOptions options;
        options.appDataDir = temp;
        options.startWorkers = false;
        options.launchCompanion = false;
        s_window = new CMainWnd(options);
        s_window->Create(nullptr, L"hook test", WS_POPUP, 0, 0, 0, 800, 572);
        auto* root = dynamic_cast<CContainerUI*>(s_window->GetPaintManager().GetRoot());
        if (!root)
            return;
        s_keyEdit = new CEditUI;
        s_keyEdit->SetName(L"keyset_keyboard_text_edit");
        root->Add(s_keyEdit);
        s_otherEdit = new CEditUI;
        s_otherEdit->SetName(L"keyset_macro_cycle_edit");
        root->Add(s_otherEdit);
    }
    void SetUp() override {
        ASSERT_TRUE(IsWindow(s_window->GetHWND()));
        ASSERT_TRUE(s_keyEdit && s_otherEdit);
        m_window = s_window;
        m_keyEdit = s_keyEdit;
        m_otherEdit = s_otherEdit;
    }
    void TearDown() override {
        m_window->EnableInputCapture(0, false, true, true);
        m_window->GetPaintManager().SetFocus(nullptr, false);
    }
    int Mode() { return m_window->GetDeviceHook().GetMode(); }

    static inline CMainWnd* s_window = nullptr;
    static inline CEditUI* s_keyEdit = nullptr;
    static inline CEditUI* s_otherEdit = nullptr;
    CMainWnd* m_window = nullptr;
    CEditUI* m_keyEdit = nullptr;
    CEditUI* m_otherEdit = nullptr;
};

} // namespace

TEST_F(MainWndHookTest, KeyAssignmentCaptureRunsOnlyWhileTheKeyEditHasTheFocus) {
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), 0) << "no focused control";
    m_window->GetPaintManager().SetFocus(m_otherEdit, false);
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), 0) << "another edit";
    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), kModeSingleKey);
    EXPECT_EQ(m_window->GetDeviceHook().GetTarget(), m_window->GetHWND());
    m_window->OnHookSwitch(2);
    EXPECT_EQ(Mode(), kModeSingleKey) << "values other than 0 and 1 do nothing";
    m_window->OnHookSwitch(0);
    EXPECT_EQ(Mode(), 0);
}

TEST_F(MainWndHookTest, RecordingReplacesKeyCaptureAndSurvivesTheKeyEditLosingFocus) {
    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    ASSERT_EQ(Mode(), kModeSingleKey);
    m_window->EnableInputCapture(kModeMacro, true, true, true);
    EXPECT_EQ(Mode(), kModeMacro);
    EXPECT_FALSE(m_window->IsKeyEditIdle());
    m_window->OnHookSwitch(0);
    EXPECT_EQ(Mode(), kModeMacro) << "the key edit's focus loss is not the recording's end";
    m_window->EnableInputCapture(kModeMacro, false, true, true);
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_window->IsKeyEditIdle());
}

TEST_F(MainWndHookTest, EndInputCaptureEndsEitherCaptureAndLeavesARecordingPending) {
    m_window->EndInputCapture();
    EXPECT_TRUE(m_window->IsKeyEditIdle()) << "nothing running: nothing changes";

    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    ASSERT_EQ(Mode(), kModeSingleKey);
    m_window->EndInputCapture();
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_window->IsKeyEditIdle());

    m_window->EnableInputCapture(kModeMacroLater, true, true, true);
    ASSERT_EQ(Mode(), kModeMacroLater);
    m_window->EndInputCapture();
    EXPECT_EQ(Mode(), 0);
    EXPECT_FALSE(m_window->IsKeyEditIdle());
}

TEST_F(MainWndHookTest, DispatchClaimsTheHookMessagesOnly) {
    for (int i = 0; i < kHookMessageCount; ++i) {
        SCOPED_TRACE(kHookMessageNames[i]);
        // Pointer-like values from a forger are taken as values and come to nothing.
        EXPECT_TRUE(m_window->DispatchHookMessage(HookMessage(i), WPARAM(0x0012FF40), LPARAM(0x0012FF40)));
    }
    for (UINT other : {UINT(WM_NULL), UINT(WM_KEYDOWN), UINT(WM_HOOK_SWITCH), UINT(WM_USER + 100)})
        EXPECT_FALSE(m_window->DispatchHookMessage(other, 0, 0)) << other;
    EXPECT_EQ(Mode(), 0);
}
