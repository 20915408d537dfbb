// Where the game's sounds come from: the four music clips, and the names of every clip the game
// plays (files in content/sounds, .wav or .ogg). Missing clips leave the game silent in that
// place and are reported once, together.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Component.h"

namespace hc::game {

namespace SoundPaths {
inline constexpr const char* kLobbyMusic = "music_lobby";
inline constexpr const char* kMusicCool = "music_select";
inline constexpr const char* kBg1 = "music_bg1";
inline constexpr const char* kBg2 = "music_bg2";
inline constexpr const char* kTap = "tap";
inline constexpr const char* kCompleteStep = "item_found";
inline constexpr const char* kFinalStep = "last_item_found";
inline constexpr const char* kWin = "win";
}  // namespace SoundPaths

class SoundCollection : public Component {
public:
    // The folder of the clips (default: the project's content/sounds).
    static void SetSoundsFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    static const std::filesystem::path& SoundsFolder() { return folder_; }

    AudioClipPtr lobbyMusic, musicCool, bg1, bg2;

    // Loads the four music clips by name; missing ones are added to `missing`.
    void LoadMusic(std::vector<std::string>& missing);

    // The clip of that name, or nullptr when there is none; a missing path is added to
    // `missing` instead of being logged, so that a caller can report all of them in one line.
    static AudioClipPtr LoadClip(const char* path, std::vector<std::string>& missing);
    // One warning naming every missing clip (nothing when the list is empty).
    static void ReportMissing(const std::vector<std::string>& missing);

private:
    static inline std::filesystem::path folder_ =
        std::filesystem::path(hc::SourceDir()) / "content" / "sounds";
};

}  // namespace hc::game
