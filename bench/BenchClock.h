#pragma once
#include <windows.h>

// The benchmarks' clocks: wall time from the performance counter in milliseconds, and CPU time.
inline double NowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline ULONGLONG FileTimeValue(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// CPU time used so far, in 100 ns units. Wine counts it in 10 ms steps, so read it once around a run.
inline ULONGLONG ThreadCpu100ns() {
    FILETIME c, e, k, u;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
    return FileTimeValue(k) + FileTimeValue(u);
}

inline ULONGLONG ProcessCpu100ns() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    return FileTimeValue(k) + FileTimeValue(u);
}
