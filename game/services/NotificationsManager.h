// Recognises that the game was brought to the foreground by one of its own notifications: the
// launching intent carries the extra "message" with the value "notif". The check runs once per
// run, on the first return to the foreground, and writes "Open by notification" to the log;
// nothing else reacts to it.
//
// The desktop build counts as the device here: its launch extras come from `--intent`, and the
// window's minimise and restore (or a script's pause and resume) are the trips to the
// background.
#pragma once

#include "engine/routine/Routine.h"
#include "game/framework/Singleton.h"

namespace hc::game {

class NotificationsManager : public Singleton<NotificationsManager> {
public:
    static constexpr const char* kMessageExtra = "message";
    static constexpr const char* kNotificationMessage = "notif";

    bool isOnAndroid = false;
    bool isCheck = false;

protected:
    void OnCreate() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine Check();
};

}  // namespace hc::game
