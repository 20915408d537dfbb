/*
 * Decides whether the game was opened from one of its notifications: OnCreate arms the surviving
 * instance, and the first resume it hears starts Check, which reads the launching intent.
 */
#include "game/services/NotificationsManager.h"

#include "engine/core/Log.h"
#include "engine/services/PlatformBridge.h"

namespace hc::game {

void NotificationsManager::OnCreate() {
    Singleton<NotificationsManager>::OnCreate();
    if (instance.get() != this) return;
    KeepAcrossScenes();
    isOnAndroid = true;
}

void NotificationsManager::OnApplicationPause(bool paused) {
    if (!isOnAndroid || instance.get() != this) return;
    if (paused) {
        Log::Info("Application Paused");
        return;
    }
    Log::Info("Application Resumed");
    if (isCheck) return;
    // Set before the routine starts, so a later resume finds the check already spent.
    isCheck = true;
    StartRoutine(Check());
}

Routine NotificationsManager::Check() {
    const auto message =
        Engine::Current().Service<PlatformBridge>().intent().GetStringExtra(kMessageExtra);
    if (!message || *message != kNotificationMessage) co_return;
    Log::Info("Open by notification");
    co_await Wait(0.1);
}

}  // namespace hc::game
