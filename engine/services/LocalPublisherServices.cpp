// The local publisher services: the event file, the simulated rewarded video, stored consent.
#include "engine/services/LocalPublisherServices.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace hc {
namespace {

// Turns the game's publisher calls into local effects: events become JSON lines, a rewarded video
// becomes a countdown, and consent becomes a string in the settings store. Callbacks wait in
// pending_ until OnPhase runs them in the Platform phase, so callers do not get results from
// inside their own call. The same phase then advances the countdown. One video can run at a time:
// ShowRewardedVideo fills video_ and videoResult_, and CloseVideo or EndVideo releases them.
// Videos need StartServices first; events and consent do not.
constexpr const char* kPersonalized = "personalized";
// Both words are written to the store and compared on reading, so changing one turns answers
// already saved into unknown ones.
constexpr const char* kNonPersonalized = "non_personalized";

// Starting from object() makes empty params come out as {} rather than null; ordered_json then
// keeps the order of insertion.
nlohmann::ordered_json ToJson(const EventParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&, &key = key](const auto& v) { out[key] = v; }, value);
    return out;
}

}  // namespace

std::string_view ToString(ConsentState s) {
    switch (s) {
        case ConsentState::Unknown:
            return "unknown";
        case ConsentState::Personalized:
            return kPersonalized;
        case ConsentState::NonPersonalized:
            return kNonPersonalized;
    }
    return "unknown";
}

// The match is exact and case-sensitive: "none" is accepted, "None" gives nullopt.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    if (text == "simulate") return AdsMode::Simulate;
    if (text == "none") return AdsMode::None;
    return std::nullopt;
}

LocalPublisherServices::LocalPublisherServices(Engine& engine) : engine_(engine) {}

LocalPublisherServices::~LocalPublisherServices() {
    CloseFile();
}

// Closing first makes the next event open its file in the new directory. Clearing the flag lets a
// failure there be logged even if the old directory had already reported one.
void LocalPublisherServices::SetDataDirectory(std::filesystem::path directory) {
    CloseFile();
    dataDir_ = std::move(directory);
    writeFailureLogged_ = false;
}

std::filesystem::path LocalPublisherServices::EventsFile() const {
    return dataDir_.empty() ? std::filesystem::path() : dataDir_ / kEventsFileName;
}

void LocalPublisherServices::SetVideoSeconds(double seconds) {
    // Zero, negative and NaN lengths all fail the comparison and become 0.001. A video already
    // playing keeps its length, because ShowRewardedVideo copied it.
    videoSeconds_ = seconds > 0.001 ? seconds : 0.001;
}

void LocalPublisherServices::StartServices(std::function<void()> onReady) {
    if (started_) {
        Log::Warning("Publisher services: StartServices called again; already started");
    } else {
        started_ = true;
        Log::Info(adsMode_ == AdsMode::Simulate
                      ? "Publisher services: started (local; rewarded videos are simulated, " +
                            std::to_string(videoSeconds_) + " s)"
                      : std::string("Publisher services: started (local; no rewarded videos)"));
    }
    // A repeated call still gets its onReady, through the queue like the first.
    if (onReady) Later(std::move(onReady));
}

bool LocalPublisherServices::IsRewardedVideoReady() {
    return started_ && adsMode_ == AdsMode::Simulate && !video_.playing;
}

void LocalPublisherServices::ShowRewardedVideo(std::string_view placement,
                                               std::function<void(bool)> onResult) {
    // Calling an empty std::function throws, so a do-nothing one takes its place and the refusal
    // below can call it unchecked.
    if (!onResult) onResult = [](bool) {};
    if (!IsRewardedVideoReady()) {
        const char* why = !started_                   ? "the services have not been started"
                          : adsMode_ == AdsMode::None ? "videos are off (--ads none)"
                                                      : "another video is playing";
        Log::Warning("Publisher services: no rewarded video for '" + std::string(placement) +
                     "': " + why);
        // A refusal also answers through the queue, so the caller handles both outcomes the same
        // way.
        Later([onResult = std::move(onResult)] { onResult(false); });
        return;
    }
    // With 5 seconds and frames of 0.5 s, the countdown reaches zero in the tenth Platform phase.
    // Setting playing here, not in the queued step, makes a second request in the same frame fail.
    video_ = RewardedVideoState{true, std::string(placement), videoSeconds_, videoSeconds_};
    videoResult_ = std::move(onResult);
    Log::Info("Publisher services: showing a rewarded video for '" + video_.placement + "'");
    // If CloseVideo comes before the next Platform phase, its false is queued behind this true, so
    // listeners hear them in order.
    Later([this] { MusicPauseChanged.Raise(true); });
}

void LocalPublisherServices::CloseVideo() {
    // A second close finds nothing playing and cannot deliver a second result.
    if (!video_.playing) return;
    Log::Info("Publisher services: the rewarded video for '" + video_.placement +
              "' was closed before its end");
    video_.playing = false;
    // The callback travels with the queued step, so a new video may start and fill videoResult_
    // before this result is delivered.
    auto result = std::move(videoResult_);
    videoResult_ = nullptr;
    Later([this, result = std::move(result)] {
        MusicPauseChanged.Raise(false);
        result(false);
    });
}

// Called from OnPhase, so it raises and answers directly instead of queueing. All state is cleared
// before any listener runs, which lets the result callback ask for another video at once.
void LocalPublisherServices::EndVideo(bool watched) {
    video_.playing = false;
    video_.secondsLeft = 0;
    auto result = std::move(videoResult_);
    videoResult_ = nullptr;
    Log::Info("Publisher services: the rewarded video for '" + video_.placement +
              (watched ? "' was watched to its end" : "' ended unwatched"));
    MusicPauseChanged.Raise(false);
    if (result) result(watched);
}

void LocalPublisherServices::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Platform) return;
    std::vector<std::function<void()>> now;
    // Callbacks may call Later. Swapping first sends those additions to the next Platform phase
    // and keeps them from invalidating the loop below.
    now.swap(pending_);
    for (auto& f : now) f();
    if (video_.playing) {
        // A video runs in real time: a paused or slowed game does not stretch it.
        video_.secondsLeft -= engine_.time().unscaledDeltaTime;
        // Repeated subtraction can leave a tiny positive remainder, which would cost one more
        // frame without this margin.
        if (video_.secondsLeft <= 1e-6) EndVideo(true);
    }
}

void LocalPublisherServices::OnShutdown() {
    pending_.clear();
    videoResult_ = nullptr;
    CloseFile();
}

void LocalPublisherServices::LogAttributionEvent(std::string_view name, const EventParams& params) {
    Record("attribution", name, std::nullopt, params);
}

void LocalPublisherServices::ReportMissionStarted(int64_t missionNumber,
                                                  const EventParams& params) {
    Record("progression", "MissionStarted", missionNumber, params);
}

void LocalPublisherServices::ReportMissionComplete(const EventParams& params) {
    Record("progression", "MissionComplete", std::nullopt, params);
}

void LocalPublisherServices::ReportMissionAbandoned(const EventParams& params) {
    Record("progression", "MissionAbandoned", std::nullopt, params);
}

std::string LocalPublisherServices::LocalIsoTime() const {
    const std::time_t now = std::time_t(engine_.clock().NowUnix());
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
    // An offset of +0200 gets a colon before its last two digits and becomes +02:00.
    std::string s = text;
    // ISO 8601 writes the offset as +hh:mm; strftime gives +hhmm.
    if (s.size() >= 5) s.insert(s.size() - 2, ":");
    return s;
}

// Builds the one JSON object that all the event calls share. The mission key is left out when
// there is no number. An indent of -1 keeps the object on one line, and line breaks inside strings
// are escaped, so one line stays one event.
void LocalPublisherServices::Record(std::string_view kind, std::string_view name,
                                    const std::optional<int64_t>& mission,
                                    const EventParams& params) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = LocalIsoTime();
    line["kind"] = kind;
    line["name"] = name;
    if (mission) line["mission"] = *mission;
    line["params"] = ToJson(params);
    // Text from the game may not be valid UTF-8; a broken byte must not lose the event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Logged before the file is tried, so a failed write still leaves the event in the log.
    Log::Info("Publisher event: " + text);
    WriteLine(text);
}

void LocalPublisherServices::WriteLine(const std::string& line) {
    if (dataDir_.empty()) return;
    if (!file_) {
        std::error_code ec;
        // With an error_code this does not throw; a directory that could not be made shows up as a
        // failed fopen.
        std::filesystem::create_directories(dataDir_, ec);
        file_ = std::fopen(EventsFile().c_str(), "a");
        if (!file_) {
            ReportWriteFailure(std::strerror(errno));
            return;
        }
    }
    // Flushing after each event hands it to the system at once, so a later crash of the game does
    // not lose it.
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                    std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!ok) {
        // errno is read before CloseFile, whose fclose could change it.
        ReportWriteFailure(std::strerror(errno));
        // Reopened at the next event, which may find the disk usable again.
        CloseFile();
    }
}

// Logs one error per SetDataDirectory call, so a full disk does not fill the log. Later events
// still try the file.
void LocalPublisherServices::ReportWriteFailure(const std::string& why) {
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    Log::Error("Publisher services: cannot write events to " + EventsFile().string() + " (" + why +
               "); events go to the log only");
}

// Clearing the pointer makes repeated calls harmless, as when OnShutdown is followed by the
// destructor, and tells WriteLine to reopen.
void LocalPublisherServices::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

ConsentState LocalPublisherServices::GetConsentState() {
    SettingsStore& store = engine_.store();
    // An absent key is the normal unanswered case and passes silently; only an unrecognised value
    // earns the warning below.
    if (!store.HasKey(kConsentKey)) return ConsentState::Unknown;
    const std::string value = store.GetString(kConsentKey);
    if (value == kPersonalized) return ConsentState::Personalized;
    if (value == kNonPersonalized) return ConsentState::NonPersonalized;
    Log::Warning("Publisher services: unknown stored consent '" + value +
                 "'; treated as not answered");
    return ConsentState::Unknown;
}

void LocalPublisherServices::SetConsentState(ConsentState state) {
    // Unknown is kept as the absence of the key. Stored as a word, it would make GetConsentState
    // warn on each read.
    if (state == ConsentState::Unknown)
        engine_.store().DeleteKey(kConsentKey);
    else
        engine_.store().SetString(kConsentKey, ToString(state));
}

void LocalPublisherServices::OpenPrivacySettings() {
    privacyDialogOpen_ = true;
    Log::Info("Publisher services: privacy dialog opened (consent: " +
              std::string(ToString(GetConsentState())) + ")");
}

// Answering Unknown erases the stored consent, while ClosePrivacyDialog leaves it as it was.
void LocalPublisherServices::AnswerPrivacyDialog(ConsentState answer) {
    SetConsentState(answer);
    privacyDialogOpen_ = false;
    Log::Info("Publisher services: privacy answer " + std::string(ToString(answer)));
}

void LocalPublisherServices::ClosePrivacyDialog() {
    privacyDialogOpen_ = false;
}

}  // namespace hc
