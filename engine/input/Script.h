// Scripted input: a plain text list of timed finger actions, played through simulated fingers.
//
// Format — one action per line; `#` starts a comment; blank lines are ignored; numbers are
// decimal; coordinates are screen pixels with the origin at the lower left corner; times are
// seconds of real time. Actions run one after another:
//
//   wait SECONDS                      do nothing for that long
//   tap X Y                           press at (X, Y) and release on the next frame
//   drag X1 Y1 X2 Y2 SECONDS          press at (X1, Y1), move evenly to (X2, Y2) over that time,
//                                     release there on the next frame
//   pinch X Y FACTOR SECONDS          two fingers, centred on (X, Y) and 0.2 of the screen's
//                                     smaller side apart, spread evenly to FACTOR times that
//                                     distance over that time (above 1 zooms in), then released
//                                     on the next frame
//   pause                             the application goes to the background (as a phone's
//                                     home button, or minimising the window, sends it)
//   resume                            the application comes back to the foreground
//
// For example:
//
//   # find the cat, then look around
//   wait 0.5
//   tap 270 480
//   drag 100 100 300 300 0.4
//   pinch 270 480 1.5 0.5
//
// A line that is not one of these is an error naming the file and line:
// "script.txt:3: unknown action 'tapp'" (long words are cut short in the message); a script
// with an error does not run at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace hc::input {

struct ScriptAction {
    enum class Kind { Wait, Tap, Drag, Pinch, Pause, Resume } kind = Kind::Wait;
    Vec2 from{0.f};
    Vec2 to{0.f};  // drag
    float factor = 1;
    float seconds = 0;
    int line = 0;
};

struct Script {
    std::string name;
    std::vector<ScriptAction> actions;
};

// Parses a whole script; on the first bad line returns false with "NAME:LINE: message".
bool ParseScript(std::string_view text, std::string_view name, Script& out, std::string& error);

// Plays a script through the input service's simulated fingers, starting on the next frame. It
// drives fingers in FramePhase::Platform, so they take effect in that frame's Input phase.
class ScriptPlayer : public EngineService {
public:
    explicit ScriptPlayer(Engine& engine) : engine_(engine) {}
    void OnPhase(FramePhase phase) override;

    void Play(Script script, bool quitWhenDone = false);
    bool playing() const { return playing_; }
    bool finished() const { return finished_; }

private:
    void Advance(float dt);
    Engine& engine_;
    Script script_;
    size_t next_ = 0;
    float elapsed_ = 0;  // in the current action
    int stage_ = 0;      // per-action progress (fingers pressed, ...)
    bool playing_ = false;
    bool finished_ = false;
    bool quitWhenDone_ = false;
};

// The largest script file read: a day of actions is far smaller.
constexpr size_t kMaxScriptBytes = 1u << 20;

// At most `max` bytes of `text` for an error line, marked with "..." when cut.
std::string Excerpt(std::string_view text, size_t max = 40);

// Reads and starts a script file. False (with the message in `error`, which the caller shows)
// when the file is not a regular file, is larger than kMaxScriptBytes, cannot be read or has a
// bad line. With quitWhenDone the engine is asked to quit once the script ends.
bool RunScriptFile(Engine& engine, const std::string& path, std::string& error,
                   bool quitWhenDone = false);

}  // namespace hc::input
