/*
 * Turns clip names into loaded clips by trying file endings in the sounds folder, and gathers the
 * names it cannot find in the caller's list, which ReportMissing joins into one warning.
 */
#include "game/services/SoundCollection.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hc::game {

AudioClipPtr SoundCollection::LoadClip(const char* path, std::vector<std::string>& missing) {
    AudioService& audio = Engine::Current().Service<AudioService>();
    std::error_code ec;
    // With both files present the .wav wins. The first file found ends the search, even if it
    // turns out to be bad.
    for (const char* ext : {".wav", ".ogg"}) {
        const std::filesystem::path file = folder_ / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(file, ec))
            return audio.LoadFile(file);  // a bad file is logged there
    }
    missing.emplace_back(path);
    return nullptr;
}

void SoundCollection::ReportMissing(const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    std::string names;
    // The separator goes in front of each name but the first: tap and win become "tap, win".
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    Log::Warning("Sounds not found in " + folder_.string() +
                 " (the game stays silent there): " + names);
}

void SoundCollection::LoadMusic(std::vector<std::string>& missing) {
    lobbyMusic = LoadClip(SoundPaths::kLobbyMusic, missing);
    musicCool = LoadClip(SoundPaths::kMusicCool, missing);
    bg1 = LoadClip(SoundPaths::kBg1, missing);
    bg2 = LoadClip(SoundPaths::kBg2, missing);
}

}  // namespace hc::game
