#include "app/window/WorkerThreads.h"

#include "app/window/MainWnd.h"

unsigned __stdcall AudioDaemonThreadPrc(void* param) {
    const ThreadParam* p = static_cast<const ThreadParam*>(param);
    if (!p || !p->owner || !p->stopEvent)
        return 0;
    p->owner->RunAudioDaemonLoop(p->stopEvent);
    return 0;
}
