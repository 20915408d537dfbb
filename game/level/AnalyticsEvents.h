// The catalogue of every analytics event the game sends: names, parameter keys in the order they
// are added, and value types exactly as the publisher expects them. The senders decide when.
#pragma once

#include <string>

#include "engine/services/EventParams.h"
#include "game/level/LevelData.h"

namespace hc::game {

class AnalyticsEvents {
public:
    static constexpr const char* kHintImpression = "HintImpression";
    static constexpr const char* kHintClicked = "HintClicked ";  // the trailing blank is part of it
    static constexpr const char* kHintWatched = "HintWatched";
    static constexpr const char* kHintLocation = "Hint";

    static std::string MissionType(const LevelData& level);

    // Mission started: the number goes as the call's argument, not in the map.
    static EventParams MissionStarted(const LevelData& level,
                                      const std::string& missionStartedType);
    // Mission complete and mission abandoned share their seven keys.
    static EventParams MissionEnded(const LevelData& level, int missionID,
                                    const std::string& missionStartedType);
    // "HintImpression" and "HintClicked ".
    static EventParams HintShown(bool adReady, int missionID, int levelNumber, int hintQty);
    static EventParams HintWatched(bool adReady, int missionID, int levelNumber, bool rewarded);

    // The whole send, with the values read at this moment from the store, the services and the
    // level driver's record: mission number, hint count, video readiness.
    static void SendMissionStarted(const LevelData& level, int missionNumber,
                                   const std::string& missionStartedType);
    static void SendMissionComplete(const LevelData& level, const std::string& missionStartedType);
    static void SendMissionAbandoned(const LevelData& level, const std::string& missionStartedType);
    static void SendHintImpression(const LevelData& level);
    static void SendHintClicked(const LevelData& level);
    static void SendHintWatched(const LevelData& level, bool rewarded);
};

}  // namespace hc::game
