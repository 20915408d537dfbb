/*
 * Turns the argument list into a CommandLine in one pass from left to right, with strict checks on
 * numbers, dates and choices. Each branch of the loop handles one option and takes its value, if
 * it has one, through a small helper that moves the loop index on. The first bad argument fills
 * the error text and ends parsing at once, so a caller must look at the error before using the
 * options. Rules that involve several options are applied after the loop, because options may come
 * in any order.
 */
#include "game/app/CommandLine.h"

#include <charconv>

#include "engine/input/Script.h"

namespace hc::game {
namespace {
// Succeeds only when the whole text is one number that fits T. "12" passes, while "12a", "", " 12"
// and "+12" fail, and so does a value too large for the type. An unsigned T also refuses a minus
// sign, which is how --seed rejects "-1".
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // Checking the error alone would accept "12a" as 12, since from_chars stops quietly at the
    // first character it can't use.
    return ec == std::errc() && p == end;
}
// YYYY-MM-DD of a day that exists.
std::optional<LocalDate> ParseDate(const std::string& s) {
    // The fixed length and hyphen positions make the three substr calls below safe and force
    // leading zeros: "2027-3-1" has eight characters and is refused.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    LocalDate d;
    if (!ParseNumber(s.substr(0, 4), d.year) || !ParseNumber(s.substr(5, 2), d.month) ||
        !ParseNumber(s.substr(8, 2), d.day))
        return std::nullopt;
    // The digits may still name no real day, such as 2027-02-30, so the clock has to find a
    // midnight for the date. The year is bounded first, which keeps out-of-range years away from
    // that conversion.
    if (d.year < 1971 || d.year > 9999 || !Clock::LocalMidnightOfDate(d)) return std::nullopt;
    return d;
}
}  // namespace

std::string CommandLine::Usage() {
    return "Usage: hidden-canvas [options]\n"
           "  --help                 show this text\n"
           "  --data-dir DIR         keep progress and settings in DIR\n"
           "  --content-dir DIR      read the game's content from DIR\n"
           "  --window WxH           window (or screenshot) size in pixels, default 540x960\n"
           "  --headless             run without a window\n"
           "  --frames N             stop after N frames\n"
           "  --screenshot FILE      render offscreen and write the last frame to FILE (PNG)\n"
           "  --script FILE          play a list of timed taps, drags and pinches\n"
           "  --intent KEY=VALUE     an extra of the launching intent (repeatable)\n"
           "  --ads simulate|none    how rewarded videos behave\n"
           "  --seed N               seed of the random source\n"
           "  --autoplay N           play N levels from the current one as a player would\n"
           "  --stats                log frames drawn and skipped and the frame time every "
           "second\n"
           "  --painting-cache on|off  keep the painting as tiles between frames (default on)\n"
           "  --draw-every-frame     draw every frame even when nothing changed\n"
           "  --today YYYY-MM-DD     play as if the local date were this day (the daily quests\n"
           "                         roll by it), at the device's own time of day\n"
           "  --export-progress FILE write all progress and settings to FILE and stop\n"
           "  --import-progress FILE replace all progress and settings by FILE's and stop\n";
}

// A repeated option overwrites its earlier value, and --help doesn't end the pass, so a bad
// argument after it is still reported.
CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    // An empty error is the sign of success, so text left from an earlier call must go.
    error.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and steps the index past it, so the loop
        // doesn't read the value as an option. The reference to the option was bound before the
        // step and still names the option in messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A file or folder option given "" would quietly mean the default or the working folder.
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = a + " needs a path, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--stats") {
            c.stats = true;
        } else if (a == "--draw-every-frame") {
            c.drawEveryFrame = true;
        } else if (a == "--painting-cache") {
            if (!value(v)) return c;
            // Checked before the comparison below, which would otherwise turn any misspelling into
            // "off".
            if (v != "on" && v != "off") {
                error = "--painting-cache wants on or off, not '" + input::Excerpt(v) + "'";
                return c;
            }
            c.paintingCache = v == "on";
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return c;
            // Zero is accepted, but a negative count is not: -1 is the internal mark for no limit
            // and is reached only by leaving the option out.
            if (!ParseNumber(v, c.frames) || c.frames < 0) {
                error = "--frames wants a whole number of frames, not '" + input::Excerpt(v) + "'";
                return c;
            }
        } else if (a == "--data-dir") {
            if (!path(c.dataDir)) return c;
        } else if (a == "--content-dir") {
            if (!path(c.contentDir)) return c;
        } else if (a == "--window") {
            if (!value(v)) return c;
            const size_t x = v.find('x');
            // For "540x960" the x is at index 3, giving "540" and "960". "540x960x2" fails because
            // "960x2" isn't wholly a number. Each side must lie between 1 and 16384.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), c.windowWidth) ||
                !ParseNumber(v.substr(x + 1), c.windowHeight) || c.windowWidth <= 0 ||
                c.windowHeight <= 0 || c.windowWidth > 16384 || c.windowHeight > 16384) {
                error = "--window wants WIDTHxHEIGHT in pixels, such as 540x960, not '" +
                        input::Excerpt(v) + "'";
                return c;
            }
        } else if (a == "--screenshot") {
            if (!path(c.screenshot)) return c;
        } else if (a == "--script") {
            if (!path(c.script)) return c;
        } else if (a == "--intent") {
            if (!value(v)) return c;
            const size_t eq = v.find('=');
            // Only the first equals sign splits, so "a=b=c" stores "b=c" under "a". An empty value
            // is allowed, an empty key is not, and a repeated key keeps its last value.
            if (eq == std::string::npos || eq == 0) {
                error = "--intent wants KEY=VALUE, not '" + input::Excerpt(v) + "'";
                return c;
            }
            c.intent[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--ads") {
            if (!value(c.ads)) return c;
            if (c.ads != "simulate" && c.ads != "none") {
                error = "--ads wants simulate or none, not '" + input::Excerpt(c.ads) + "'";
                return c;
            }
        } else if (a == "--seed") {
            if (!value(v)) return c;
            if (!ParseNumber(v, c.seed)) {
                error = "--seed wants a whole number, not '" + input::Excerpt(v) + "'";
                return c;
            }
        } else if (a == "--autoplay") {
            if (!value(v)) return c;
            if (!ParseNumber(v, c.autoplay) || c.autoplay < 0) {
                error = "--autoplay wants a number of levels, not '" + input::Excerpt(v) + "'";
                return c;
            }
        } else if (a == "--today") {
            if (!value(v)) return c;
            c.today = ParseDate(v);
            // ParseDate gives an empty optional for a bad date, which is also the state meaning
            // the device's own date, so it has to be caught here.
            if (!c.today) {
                error = "--today wants a date as YYYY-MM-DD, such as 2027-03-01, not '" +
                        input::Excerpt(v) + "'";
                return c;
            }
        } else if (a == "--export-progress") {
            if (!value(c.exportProgress)) return c;
        } else if (a == "--import-progress") {
            if (!value(c.importProgress)) return c;
        } else {
            error = "unknown option '" + input::Excerpt(a) + "'";
            return c;
        }
    }
    // Tested after the loop so that the order of the two options doesn't matter.
    if (!c.exportProgress.empty() && !c.importProgress.empty()) {
        error = "--export-progress and --import-progress cannot be used together";
        return c;
    }
    // A screenshot alone needs one frame to write. An explicit --frames is kept, and with
    // --autoplay the count stays unlimited, since a limit of one frame would cut the levels short.
    if (!c.screenshot.empty() && c.frames < 0 && c.autoplay == 0) c.frames = 1;
    return c;
}

}  // namespace hc::game
