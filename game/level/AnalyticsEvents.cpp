// Event parameter maps: keys in catalogue order, texts as text, numbers as integers.
#include "game/level/AnalyticsEvents.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/services/GameServices.h"

namespace hc::game {

namespace {
// Read from storage at each call, so the result is whichever mission is current when an event is
// sent.
int MissionID() {
    return LocalStorage::GetInt(LocalStorageKey::CurrentMissionID);
}
// The second argument is the count to use when the store holds no hint quantity yet.
int HintQty() {
    return Engine::Current().store().GetInt(StoredKeys::kHintQty, StoredKeys::kHintQtyHudDefault);
}
}  // namespace

// Only the Video type counts as "bonus"; every other level type is reported as "regular".
std::string AnalyticsEvents::MissionType(const LevelData& level) {
    return level.type == LevelType::Video ? "bonus" : "regular";
}

// Carries no missionID key, because SendMissionStarted passes the number beside the map.
EventParams AnalyticsEvents::MissionStarted(const LevelData& level,
                                            const std::string& startedType) {
    EventParams p;
    p.Add("levelType", LevelTypeName(level.type));
    p.Add("missionType", MissionType(level));
    p.Add("missionStartedType", startedType);
    p.Add("missionName", "");
    p.Add("paintingID", level.paintingID);
    p.Add("paintingIndex", level.Number());
    return p;
}

// The same keys as MissionStarted in the same order, with missionID added in third place.
EventParams AnalyticsEvents::MissionEnded(const LevelData& level, int missionID,
                                          const std::string& startedType) {
    EventParams p;
    p.Add("levelType", LevelTypeName(level.type));
    p.Add("missionType", MissionType(level));
    p.Add("missionID", missionID);
    p.Add("missionStartedType", startedType);
    p.Add("missionName", "");
    p.Add("paintingID", level.paintingID);
    p.Add("paintingIndex", level.Number());
    return p;
}

// Shared by the impression and the click, which differ only in the event name they are logged
// under.
EventParams AnalyticsEvents::HintShown(bool adReady, int missionID, int levelNumber, int hintQty) {
    EventParams p;
    p.Add("location", kHintLocation);
    p.Add("adReady", adReady);
    p.Add("lastMissionID", missionID);
    // Takes the level's number, the value the mission events send as paintingIndex, not their
    // paintingID.
    p.Add("lastPaintID", levelNumber);
    p.Add("HintQty", hintQty);
    return p;
}

// Opens with the same four keys as HintShown, then reports the reward's outcome instead of the
// hint count.
EventParams AnalyticsEvents::HintWatched(bool adReady, int missionID, int levelNumber,
                                         bool rewarded) {
    EventParams p;
    p.Add("location", kHintLocation);
    p.Add("adReady", adReady);
    p.Add("lastMissionID", missionID);
    p.Add("lastPaintID", levelNumber);
    // Sent as the integer 1 or 0, unlike adReady, which is handed over as a bool.
    p.Add("RewardSuccess", rewarded ? 1 : 0);
    return p;
}

void AnalyticsEvents::SendMissionStarted(const LevelData& level, int missionNumber,
                                         const std::string& startedType) {
    GameServices::ReportMissionStarted(missionNumber, MissionStarted(level, startedType));
}
// The mission number comes from storage here, so call this before the current mission ID moves on
// to the next one.
void AnalyticsEvents::SendMissionComplete(const LevelData& level, const std::string& startedType) {
    GameServices::ReportMissionComplete(MissionEnded(level, MissionID(), startedType));
}
// Builds the same map as a completed mission; only the report call tells the two apart.
void AnalyticsEvents::SendMissionAbandoned(const LevelData& level, const std::string& startedType) {
    GameServices::ReportMissionAbandoned(MissionEnded(level, MissionID(), startedType));
}
void AnalyticsEvents::SendHintImpression(const LevelData& level) {
    GameServices::LogAttributionEvent(
        kHintImpression,
        HintShown(GameServices::IsRewardedVideoReady(), MissionID(), level.Number(), HintQty()));
}
void AnalyticsEvents::SendHintClicked(const LevelData& level) {
    GameServices::LogAttributionEvent(
        kHintClicked,
        HintShown(GameServices::IsRewardedVideoReady(), MissionID(), level.Number(), HintQty()));
}
// Video readiness is read when this runs, so it can differ from the value sent with the click.
void AnalyticsEvents::SendHintWatched(const LevelData& level, bool rewarded) {
    GameServices::LogAttributionEvent(
        kHintWatched,
        HintWatched(GameServices::IsRewardedVideoReady(), MissionID(), level.Number(), rewarded));
}

}  // namespace hc::game
