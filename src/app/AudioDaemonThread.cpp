/*
 * Provides a thread entry point that ignores its argument and returns 0 immediately.
 */
#include "app/WorkerThreads.h"

unsigned __stdcall AudioDaemonThreadPrc(void*) { return 0; }
