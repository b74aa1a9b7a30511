/*
 * Checks the 1024-byte block that carries the device list, first by itself and then by running
 * WorkTool.exe against a window of this process. The tool finds that window by the class and title
 * on its command line and queries it; the window procedure answers by sending the list to the
 * tool's title. RunTool serves messages all the while and returns the exit code: 0 for an accepted
 * list, 1 for a different one, 2 for no answer, 3 for bad arguments.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "app/window/WorkToolBlock.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

int32_t At(const WorkToolBlock::Block& b, size_t offset) {
    return WorkToolBlock::GetInt32(&b[offset]);
}

// Global because the window procedure is a plain function that cannot see the fixture. SetUp fills
// it before a tool is started.
std::wstring g_ToolTitle;

LRESULT CALLBACK ResponderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Answers as the main window does for the query.
    if (msg != 0 && msg == WM_WORKTOOL_QUERY) {
        CMainWnd::SendDeviceListToWindow(hwnd, g_ToolTitle.c_str());
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A stand-in for the main window under names of this test process only, so that tests running
// beside it cannot answer in its place.
class WorkToolRun : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGuidMessages();
        const std::wstring pid = std::to_wstring(GetCurrentProcessId());
        m_Class = L"WorkToolTestMain" + pid;
        m_Title = L"WorkTool test target " + pid;
        g_ToolTitle = L"WorkTool test tool " + pid;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ResponderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = m_Class.c_str();
        RegisterClassW(&wc);
    }
    // The window goes before its class, since Windows does not unregister a class that still has
    // windows.
    void TearDown() override {
        if (m_Responder)
            DestroyWindow(m_Responder);
        UnregisterClassW(m_Class.c_str(), GetModuleHandleW(nullptr));
    }
    void CreateResponder() {
        m_Responder = CreateWindowExW(0, m_Class.c_str(), m_Title.c_str(), WS_OVERLAPPED, 0, 0, 10, 10,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_Responder, nullptr);
    }

    // Runs the tool against the stand-in, serving this thread's messages until it ends.
    DWORD RunTool(const std::wstring& extra) {
        std::wstring exe = WORKTOOL_EXE;
        for (wchar_t& c : exe)
            if (c == L'/')
                c = L'\\';
        std::wstring cmd = L"\"" + exe + L"\" --target-class \"" + m_Class + L"\" --target-title \"" +
                           m_Title + L"\" --title \"" + g_ToolTitle + L"\" " + extra;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "WorkTool.exe did not start: " << GetLastError();
            return 1000;
        }
        CloseHandle(pi.hThread);
        const DWORD start = GetTickCount();
        for (;;) {
            // A plain wait on the process would leave the tool's query unanswered, because this
            // thread owns the window and must fetch messages to serve it. The one-second timeout
            // makes sure that the 30-second limit is checked even when no message comes.
            const DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 1000, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0)
                break;
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
            if (GetTickCount() - start > 30000) {
                ADD_FAILURE() << "WorkTool.exe did not end";
                TerminateProcess(pi.hProcess, 99);
                break;
            }
        }
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        return code;
    }

    static std::wstring ExpectCatalog(int changedRow = -1) {
        // Writes one vendor,product,type argument per row. The default of -1 matches no row; with
        // 3, the fourth row asks for type 99, which makes the list a different one.
        const std::vector<WorkToolBlock::Row> rows = CMainWnd::CatalogWorkToolRows();
        std::wstring args;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int type = int(i) == changedRow ? 99 : rows[i].deviceType;
            args += L" --expect " + std::to_wstring(rows[i].vendorId) + L"," +
                    std::to_wstring(rows[i].productId) + L"," + std::to_wstring(type);
        }
        return args;
    }

    std::wstring m_Class;
    std::wstring m_Title;
    HWND m_Responder = nullptr;
};

} // namespace

TEST(WorkToolBlock, ListsEveryCatalogueRowAfterTheFixedHeader) {
    const WorkToolBlock::Block block = WorkToolBlock::Encode(CMainWnd::CatalogWorkToolRows());
    EXPECT_EQ(At(block, 0), 2);
    EXPECT_EQ(At(block, 4), 3);
    EXPECT_EQ(At(block, 8), 0);
    EXPECT_EQ(At(block, 12), 2);
    ASSERT_EQ(At(block, 16), g_DeviceCatalogCount);
    ASSERT_EQ(g_DeviceCatalogCount, 7);
    // Five 4-byte header fields take 20 bytes and each row takes 12, so row 2 starts at 20 + 24 =
    // 44. Seven rows end at 104, and the rest of the block must be zero.
    for (int i = 0; i < g_DeviceCatalogCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(block, 20 + 12 * size_t(i)), g_DeviceCatalog[i].vendorId);
        EXPECT_EQ(At(block, 24 + 12 * size_t(i)), g_DeviceCatalog[i].productId);
        EXPECT_EQ(At(block, 28 + 12 * size_t(i)), g_DeviceCatalog[i].deviceType);
    }
    for (size_t i = 20 + 12 * 7; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;

    std::vector<WorkToolBlock::Row> rows;
    ASSERT_TRUE(WorkToolBlock::Decode(block.data(), block.size(), rows));
    EXPECT_TRUE(rows == CMainWnd::CatalogWorkToolRows());
}

TEST(WorkToolBlock, DecodeRefusesMalformedBlocks) {
    const WorkToolBlock::Block good = WorkToolBlock::Encode({{1, 2, 3}});
    struct Case {
        const char* name;
        size_t offset;
        uint8_t value;
        size_t size;
    };
    // The first case writes the value already there, so its size alone is wrong. A count of 84
    // would need 20 + 12 * 84 = 1028 bytes, more than the block has. The single row ends at 32, so
    // a byte set at 40 lies outside the counted rows.
    const Case cases[] = {
        {"short", 0, 2, 1023},
        {"header", 12, 3, 1024},
        {"count past the block", 16, 84, 1024},
        {"bytes after the last row", 40, 1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkToolBlock::Block b = good;
        b[c.offset] = c.value;
        std::vector<WorkToolBlock::Row> rows = {{9, 9, 9}};
        EXPECT_FALSE(WorkToolBlock::Decode(b.data(), c.size, rows));
        EXPECT_EQ(rows.size(), 1u);
    }
    // More rows than fit are left out of the block.
    std::vector<WorkToolBlock::Row> many(100, WorkToolBlock::Row{1, 1, 1});
    // Rows are cut at 83, which end at byte 1016; the 84th would pass 1024.
    EXPECT_EQ(At(WorkToolBlock::Encode(many), 16), 83);
}

TEST_F(WorkToolRun, ToolAcceptsTheCatalogueAndRefusesAnotherList) {
    // No tool window: nothing is sent.
    EXPECT_FALSE(CMainWnd::SendDeviceListToWindow(nullptr, g_ToolTitle.c_str()));
    CreateResponder();
    EXPECT_EQ(RunTool(ExpectCatalog()), 0u);
    EXPECT_EQ(RunTool(ExpectCatalog(3)), 1u);
    // Without an expected list the tool accepts whatever arrives.
    EXPECT_EQ(RunTool(L""), 0u);
}

TEST_F(WorkToolRun, ToolFailsWhenTheProgramDoesNotAnswer) {
    EXPECT_EQ(RunTool(L"--timeout 300"), 2u);
    // The type is missing from the argument. The code is 3 and not 2, although no window is there
    // to answer.
    EXPECT_EQ(RunTool(L"--expect 1,2"), 3u);
}
