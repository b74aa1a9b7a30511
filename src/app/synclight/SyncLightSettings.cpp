#include "app/synclight/SyncLightSettings.h"

#include <mutex>

namespace {

std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

SyncLightSettings& SharedSettings() {
    static SyncLightSettings settings;
    return settings;
}

} // namespace

void SetSyncLightSettings(const SyncLightSettings& settings) {
    std::lock_guard<std::mutex> hold(SettingsLock());
    SharedSettings() = settings;
}

SyncLightSettings GetSyncLightSettings() {
    std::lock_guard<std::mutex> hold(SettingsLock());
    return SharedSettings();
}
