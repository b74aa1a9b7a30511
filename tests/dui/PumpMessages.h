/*
 * Lets tests wait for work that arrives through the message queue: messages are offered to the
 * library first and dispatched normally only if it does not consume them.
 */
#pragma once
#include <windows.h>

#include "dui/core/UIManager.h"

// Runs the UI library's message handling until done() holds or timeoutMs passes; returns done().
template <class Done> bool PumpMessagesUntil(Done done, DWORD timeoutMs = 5000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return done();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done())
            break;
        // Sleeps until input arrives or 10 ms pass, so a condition that changes without a message
        // is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// The condition never holds, so the full time is spent.
inline void PumpMessagesFor(DWORD ms) {
    PumpMessagesUntil([] { return false; }, ms);
}

inline std::wstring WindowsFixtureDir() {
    std::wstring dir = TEST_FIXTURES L"/dui/windows/";
    for (wchar_t& ch : dir)
        if (ch == L'/')
            ch = L'\\';
    return dir;
}
