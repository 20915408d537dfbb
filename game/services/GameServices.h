// The game's door to the publisher's services: class-level calls, made on the main thread, that
// go to the current engine's local implementation (events to events.jsonl, the rewarded-video
// countdown, consent in the store) unless a test or a platform build installs another one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/services/LocalPublisherServices.h"
#include "engine/services/PublisherServices.h"

namespace hc::game {

class GameServices {
public:
    static void StartServices();
    // The notification itself, for subscribing (true: the game's music must be silent).
    static Signal<bool>& MusicPauseChanged();
    static bool IsRewardedVideoReady();
    static void ShowRewardedVideo(std::string_view placement, std::function<void(bool)> onResult);
    static void LogAttributionEvent(std::string_view name, const EventParams& params);
    static void ReportMissionStarted(int64_t missionNumber, const EventParams& params);
    static void ReportMissionComplete(const EventParams& params);
    static void ReportMissionAbandoned(const EventParams& params);
    static ConsentState GetConsentState();
    static void OpenPrivacySettings();

    // The services every call goes to; null puts the engine's local ones back.
    static void Install(PublisherServices* services) { installed_ = services; }
    static PublisherServices& Get();

private:
    static inline PublisherServices* installed_ = nullptr;
};

}  // namespace hc::game
