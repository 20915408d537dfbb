// The sound list (sounds/Sounds.json): which clip plays for each of the game's sound roles — the
// four effects and the four music players with their loop and volume settings — plus the checks
// every shipped clip must pass (loads, 16-bit PCM, peaks below −1 dBFS).
#pragma once

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hc::content {

inline constexpr const char* kSoundListFile = "sounds/Sounds.json";
inline constexpr std::array<const char*, 4> kEffectRoles{"tapClip", "completeStepClip",
                                                         "finalStepClip", "winClip"};
inline constexpr std::array<const char*, 4> kMusicRoles{"lobbyMusic", "musicCool", "bg1", "bg2"};
// Peak allowed in a clip: −1 dBFS.
inline constexpr double kMaxPeakDbfs = -1.0;

struct SoundEntry {
    std::string role;
    std::string file;  // under the content root
    bool loop = false;
    float volume = 1;
};

struct SoundList {
    std::vector<SoundEntry> effects;
    std::vector<SoundEntry> music;
    const SoundEntry* Find(const std::string& role) const;
};

std::optional<SoundList> ParseSoundList(const nlohmann::json& json, const std::string& file,
                                        std::string& error);

// The peak of a 16-bit PCM WAV in dBFS; nullopt with `error` set for anything else.
std::optional<double> WavPeakDbfs(const std::string& bytes, std::string& error);

// Every role present, every clip loads and is quiet enough.
std::vector<std::string> ValidateSoundList(const SoundList& list, const std::string& file,
                                           const std::filesystem::path& contentRoot);

}  // namespace hc::content
