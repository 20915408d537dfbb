// The executable's options. Parse() never exits the process: it returns the options or an error
// message for the caller to print with the usage text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace hc::game {

struct CommandLine {
    bool help = false;
    bool headless = false;
    int64_t frames = -1;     // -1: run until the window closes
    std::string dataDir;     // empty: the default data directory
    std::string contentDir;  // empty: beside the executable, else the source tree's content/
    int windowWidth = 540, windowHeight = 960;
    std::string screenshot;
    std::string script;
    std::map<std::string, std::string> intent;
    std::string ads = "simulate";
    uint64_t seed = 0;
    int autoplay = 0;
    bool stats = false;  // frames drawn and skipped and the frame time, once a second, to the log
    bool paintingCache = true;       // the painting drawn through tiles kept between frames
    bool drawEveryFrame = false;     // every frame drawn, changed or not (to compare the costs)
    std::optional<LocalDate> today;  // empty: the device's own date
    // Set: write every stored value to this file (or replace them by its values) and stop.
    std::string exportProgress, importProgress;

    // On error, `error` names the bad argument and nothing else is filled in reliably.
    static CommandLine Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace hc::game
