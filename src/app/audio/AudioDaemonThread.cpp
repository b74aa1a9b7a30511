#include "app/window/WorkerThreads.h"

#include "app/window/MainWnd.h"

#include <objbase.h>

unsigned __stdcall AudioDaemonThreadPrc(void* param) {
    const ThreadParam* p = static_cast<const ThreadParam*>(param);
    if (!p || !p->owner || !p->stopEvent)
        return 0;
    // The launcher's ShellExecuteEx may hand the start to shell extensions, which need COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    p->owner->RunAudioDaemonLoop(p->stopEvent);
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
