// Forwarding to the installed publisher services, the engine's local ones by default.
#include "game/services/GameServices.h"

#include "engine/core/Engine.h"

namespace hc::game {

// Installed services win over the local ones. The choice is made afresh on every call, so a
// replacement takes effect from the next call on, and no forwarder keeps a reference of its own.
PublisherServices& GameServices::Get() {
    if (installed_) return *installed_;
    return Engine::Current().Service<LocalPublisherServices>();
}

void GameServices::StartServices() {
    Get().StartServices();
}
// The signal belongs to whichever services are current at the time of the call; a listener
// connected before a replacement stays with the earlier object.
Signal<bool>& GameServices::MusicPauseChanged() {
    return Get().MusicPauseChanged;
}
bool GameServices::IsRewardedVideoReady() {
    return Get().IsRewardedVideoReady();
}
// The callback is moved on to the services and not called here, so reporting the result is left to
// them.
void GameServices::ShowRewardedVideo(std::string_view placement,
                                     std::function<void(bool)> onResult) {
    Get().ShowRewardedVideo(placement, std::move(onResult));
}
void GameServices::LogAttributionEvent(std::string_view name, const EventParams& params) {
    Get().LogAttributionEvent(name, params);
}
void GameServices::ReportMissionStarted(int64_t missionNumber, const EventParams& params) {
    Get().ReportMissionStarted(missionNumber, params);
}
void GameServices::ReportMissionComplete(const EventParams& params) {
    Get().ReportMissionComplete(params);
}
void GameServices::ReportMissionAbandoned(const EventParams& params) {
    Get().ReportMissionAbandoned(params);
}
ConsentState GameServices::GetConsentState() {
    return Get().GetConsentState();
}
void GameServices::OpenPrivacySettings() {
    Get().OpenPrivacySettings();
}

}  // namespace hc::game
