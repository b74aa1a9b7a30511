#include <gtest/gtest.h>

#include <windows.h>

#include <process.h>

#include "app/window/MainWnd.h"
#include "app/window/WorkerThreads.h"

// A stop that comes before the thread runs still ends it: the threads never reset their event.
TEST(WorkerThreadStop, SyncLightAndWatchdogEndOnAnEarlyStop) {
    MainWndOptions options;
    options.startWorkers = false;
    options.launchCompanion = false;
    CMainWnd main(options);
    for (auto proc : {&SyncLightThread, &AudioDaemonThreadPrc}) {
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ThreadParam param{&main, stop};
        SetEvent(stop);
        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, &param, 0, nullptr));
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);
        CloseHandle(thread);
        CloseHandle(stop);
    }
}
