// The publisher services as this build provides them, with no outside library: events go to
// `events.jsonl` in the data directory (one JSON object per line) and to the log; a rewarded
// video is a countdown of a few seconds that the player watches to the end or closes; consent is
// kept in the settings store under kConsentKey ("personalized" or "non_personalized"; absent
// means not answered). There is no drawing here: the video countdown and the privacy dialog are
// states that the game's UI shows and answers.
//
// Event lines: {"time": local ISO 8601 time, "kind": "attribution" | "progression",
//               "name": ..., ["mission": n,] "params": {...}} with params in the order given.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/PublisherServices.h"

namespace hc {

// "simulate": videos are countdowns and always ready; "none": no video is ever ready.
enum class AdsMode { Simulate, None };
std::optional<AdsMode> ParseAdsMode(std::string_view text);

struct RewardedVideoState {
    bool playing = false;
    std::string placement;
    double durationSeconds = 0;
    double secondsLeft = 0;
};

class LocalPublisherServices final : public PublisherServices, public EngineService {
public:
    static constexpr const char* kConsentKey = "hc.services.consent";
    static constexpr const char* kEventsFileName = "events.jsonl";
    static constexpr double kDefaultVideoSeconds = 5;

    explicit LocalPublisherServices(Engine& engine);
    ~LocalPublisherServices() override;

    // Where events.jsonl is kept (made if missing). Until one is set, events only go to the log.
    void SetDataDirectory(std::filesystem::path directory);
    std::filesystem::path EventsFile() const;
    void SetAdsMode(AdsMode mode) { adsMode_ = mode; }
    AdsMode adsMode() const { return adsMode_; }
    // Length of a simulated video (at least one frame's worth).
    void SetVideoSeconds(double seconds);
    bool started() const { return started_; }

    void StartServices(std::function<void()> onReady = {}) override;
    bool IsRewardedVideoReady() override;
    void ShowRewardedVideo(std::string_view placement, std::function<void(bool)> onResult) override;
    void LogAttributionEvent(std::string_view name, const EventParams& params) override;
    void ReportMissionStarted(int64_t missionNumber, const EventParams& params) override;
    void ReportMissionComplete(const EventParams& params) override;
    void ReportMissionAbandoned(const EventParams& params) override;
    ConsentState GetConsentState() override;
    void OpenPrivacySettings() override;

    // The video being shown, for the UI to draw its countdown.
    const RewardedVideoState& VideoState() const { return video_; }
    // The player closed the video early: it ends unwatched.
    void CloseVideo();

    // The privacy dialog, for the UI: open until answered or closed.
    bool IsPrivacyDialogOpen() const { return privacyDialogOpen_; }
    void AnswerPrivacyDialog(ConsentState answer);
    void ClosePrivacyDialog();
    void SetConsentState(ConsentState state);

    void OnPhase(FramePhase phase) override;
    void OnShutdown() override;

private:
    void Record(std::string_view kind, std::string_view name, const std::optional<int64_t>& mission,
                const EventParams& params);
    void WriteLine(const std::string& line);
    void ReportWriteFailure(const std::string& why);
    void CloseFile();
    void Later(std::function<void()> f) { pending_.push_back(std::move(f)); }
    void EndVideo(bool watched);
    std::string LocalIsoTime() const;

    Engine& engine_;
    std::filesystem::path dataDir_;
    std::FILE* file_ = nullptr;
    bool writeFailureLogged_ = false;
    AdsMode adsMode_ = AdsMode::Simulate;
    double videoSeconds_ = kDefaultVideoSeconds;
    bool started_ = false;
    bool privacyDialogOpen_ = false;
    RewardedVideoState video_;
    std::function<void(bool)> videoResult_;
    std::vector<std::function<void()>> pending_;  // deliveries for the next frame's start
};

}  // namespace hc
