// What the game asks of the outside publisher's services: start-up, rewarded video, analytics
// and progression events, privacy consent, and the music pause around videos. Everything is
// called on the main thread; results and notifications arrive on the main thread between frames,
// never from inside the call that asked for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/services/EventParams.h"

namespace hc {

enum class ConsentState {
    Unknown,          // not asked, or asked and not answered
    Personalized,     // the player accepted personalised advertising
    NonPersonalized,  // the player chose non-personalised advertising
};

// The player has answered the consent question, one way or the other.
inline bool HasAnswered(ConsentState s) {
    return s == ConsentState::Personalized || s == ConsentState::NonPersonalized;
}
std::string_view ToString(ConsentState s);

class PublisherServices {
public:
    virtual ~PublisherServices() = default;

    // The first call of all. `onReady`, when given, is called once the services are ready.
    virtual void StartServices(std::function<void()> onReady = {}) = 0;

    // True while the game's music must be silent (during a video), false when it may play again.
    Signal<bool> MusicPauseChanged;

    // A video can be shown now.
    virtual bool IsRewardedVideoReady() = 0;
    // `onResult` is called exactly once: true only when the video was watched to its end (also
    // false when no video could be shown).
    virtual void ShowRewardedVideo(std::string_view placement,
                                   std::function<void(bool)> onResult) = 0;

    // Fire and forget.
    virtual void LogAttributionEvent(std::string_view name, const EventParams& params) = 0;
    virtual void ReportMissionStarted(int64_t missionNumber, const EventParams& params) = 0;
    virtual void ReportMissionComplete(const EventParams& params) = 0;
    virtual void ReportMissionAbandoned(const EventParams& params) = 0;

    virtual ConsentState GetConsentState() = 0;
    // Shows the services' own privacy dialog over the game.
    virtual void OpenPrivacySettings() = 0;
};

}  // namespace hc
