/*
 * Holds the process-wide choice of audio library in one atomic pointer, where null stands for the
 * one on disk.
 */
#include "devices/accessory/HeadsetAudioLib.h"

#include <atomic>

#include "devices/accessory/ConfLibModule.h"

namespace {
std::atomic<IHeadsetAudioLib*> g_InstalledAudioLib{nullptr};
}

IHeadsetAudioLib& HeadsetAudioLib() {
    IHeadsetAudioLib* lib = g_InstalledAudioLib.load();
    return lib ? *lib : Win32HeadsetAudioLib();
}

IHeadsetAudioLib* SetHeadsetAudioLib(IHeadsetAudioLib* lib) {
    IHeadsetAudioLib* previous = g_InstalledAudioLib.exchange(lib);
    // Null is translated here too, so the result can be used directly or passed back to restore
    // it.
    return previous ? previous : &Win32HeadsetAudioLib();
}

int LoadConfLib() {
    return HeadsetAudioLib().Load() ? 1 : 0;
}
