/*
 * Thread entry that returns at once with exit code 0, whatever its argument.
 */
#include "app/WorkerThreads.h"

unsigned __stdcall SyncLightThread(void*) { return 0; }
