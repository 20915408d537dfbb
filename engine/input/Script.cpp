// The input script's parser and player.
#include "engine/input/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/input/GestureSettings.h"
#include "engine/input/InputService.h"

namespace hc::input {

namespace {

// Turns script text into a list of timed actions and acts them out frame by frame through two
// simulated fingers. RunScriptFile checks and reads a file, ParseScript makes the list, and Play
// hands it to the player, whose OnPhase then calls Advance once per frame. Advance keeps its place
// in next_, stage_ and elapsed_, so an action can return halfway and pick up again on the next
// frame. RunScriptFile starts nothing until the whole text has parsed.
constexpr int kScriptFingerA = 0;
constexpr int kScriptFingerB = 1;

bool ParseNumber(const std::string& word, float& out) {
    const char* b = word.data();
    const char* e = b + word.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (b != e && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, out);
    // The whole word must be used up, so "12px" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns away.
    return ec == std::errc() && ptr == e && std::isfinite(out);
}

}  // namespace

// The result can be three bytes longer than `max`, because the dots are added after the cut.
std::string Excerpt(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // Cut on a character boundary so the message stays valid UTF-8.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

bool ParseScript(std::string_view text, std::string_view name, Script& out, std::string& error) {
    out.name = std::string(name);
    out.actions.clear();
    int lineNo = 0;
    size_t pos = 0;
    // `<=` lets a last line without a newline be read. Text that ends in a newline gives one more,
    // empty line, which is skipped like any blank one.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Cuts at the first hash even inside a word, so "tap 1 2#x" still reads as a tap at (1,
        // 2).
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting on whitespace also drops the carriage return of a Windows line ending.
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;

        // Clears the actions already parsed, so a failed script never leaves a partial list
        // behind. It returns false so that callers can write `return fail(...)`.
        auto fail = [&](const std::string& message) {
            error = std::string(name) + ":" + std::to_string(lineNo) + ": " + message;
            out.actions.clear();
            return false;
        };
        ScriptAction a;
        a.line = lineNo;
        const std::string& verb = words[0];
        size_t want = 0;
        if (verb == "wait") {
            a.kind = ScriptAction::Kind::Wait, want = 1;
        } else if (verb == "tap") {
            a.kind = ScriptAction::Kind::Tap, want = 2;
        } else if (verb == "drag") {
            a.kind = ScriptAction::Kind::Drag, want = 5;
        } else if (verb == "pinch") {
            a.kind = ScriptAction::Kind::Pinch, want = 4;
        } else if (verb == "pause") {
            a.kind = ScriptAction::Kind::Pause, want = 0;
        } else if (verb == "resume") {
            a.kind = ScriptAction::Kind::Resume, want = 0;
        } else {
            return fail("unknown action '" + Excerpt(verb) + "'");
        }
        // The count must match exactly; the switch below relies on it when it indexes `n` without
        // checking.
        if (words.size() - 1 != want)
            return fail("'" + Excerpt(verb) + "' takes " + std::to_string(want) + " number" +
                        (want == 1 ? "" : "s") + ", got " + std::to_string(words.size() - 1));
        std::vector<float> n(want);
        for (size_t i = 0; i < want; ++i)
            if (!ParseNumber(words[i + 1], n[i]))
                return fail("'" + Excerpt(words[i + 1]) + "' is not a number");
        switch (a.kind) {
            case ScriptAction::Kind::Wait:
                a.seconds = n[0];
                break;
            case ScriptAction::Kind::Tap:
                a.from = {n[0], n[1]};
                break;
            case ScriptAction::Kind::Drag:
                a.from = {n[0], n[1]};
                a.to = {n[2], n[3]};
                a.seconds = n[4];
                break;
            case ScriptAction::Kind::Pinch:
                a.from = {n[0], n[1]};
                a.factor = n[2];
                a.seconds = n[3];
                // The spread ends at `factor` times its start: 0 would bring both fingers to one
                // point, and a negative factor would make them swap sides.
                if (a.factor <= 0) return fail("the pinch factor must be above 0");
                break;
            case ScriptAction::Kind::Pause:
            case ScriptAction::Kind::Resume:
                break;
        }
        // Actions without a time keep the default 0 and pass.
        if (a.seconds < 0) return fail("a time cannot be negative");
        out.actions.push_back(a);
    }
    error.clear();
    return true;
}

// Resets all progress, so one player can run scripts one after another.
void ScriptPlayer::Play(Script script, bool quitWhenDone) {
    script_ = std::move(script);
    next_ = 0;
    elapsed_ = 0;
    stage_ = 0;
    playing_ = true;
    finished_ = false;
    quitWhenDone_ = quitWhenDone;
}

void ScriptPlayer::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Platform || !playing_) return;
    Advance(engine_.time().unscaledDeltaTime);
}

// Each call is one frame. An action may finish and the next begin in the same frame only when
// the finished one has no finger left on the screen, so presses and releases stay ordered.
void ScriptPlayer::Advance(float dt) {
    InputService& input = engine_.Service<InputService>();
    bool first = true;
    while (next_ < script_.actions.size()) {
        const ScriptAction& a = script_.actions[next_];
        // Frame time is added once per call, to the action that was current when the frame began.
        // An action reached later in the same call sees only what the wait before it left over.
        if (first) elapsed_ += dt;
        first = false;
        bool done = false;
        switch (a.kind) {
            // The small tolerance ends a wait on time when the summed frame times round to just
            // under the target.
            case ScriptAction::Kind::Wait:
                // The frame a wait begins in counts towards it.
                done = elapsed_ + 1e-6f >= a.seconds;
                // The overshoot carries into the next action, so consecutive waits do not drift:
                // with a 0.1 s frame, two waits of 0.05 s both end in that frame.
                if (done) elapsed_ -= a.seconds;
                break;
            case ScriptAction::Kind::Tap:
                // Press and release fall on different frames: the return leaves next_ alone, and
                // stage_ 1 leads to the release on the next call.
                if (stage_ == 0) {
                    input.PressFinger(kScriptFingerA, a.from);
                    stage_ = 1;
                    return;
                }
                input.ReleaseFinger(kScriptFingerA);
                elapsed_ = 0;
                done = true;
                break;
            case ScriptAction::Kind::Pause:
            case ScriptAction::Kind::Resume:
                engine_.NotifyPause(a.kind == ScriptAction::Kind::Pause);
                elapsed_ = 0;
                done = true;
                break;
            case ScriptAction::Kind::Drag:
            case ScriptAction::Kind::Pinch: {
                // Half the starting distance between the pinch fingers. On a 540 × 960 screen a
                // spread of 0.2 is 108 pixels, so each finger starts 54 from the centre.
                const float half = input.UnitsToPixels(gesture::kScriptPinchSpread) * 0.5f;
                auto place = [&](float t, bool press) {
                    auto put = [&](int finger, Vec2 p) {
                        if (press)
                            input.PressFinger(finger, p);
                        else
                            input.MoveFinger(finger, p);
                    };
                    if (a.kind == ScriptAction::Kind::Drag) {
                        put(kScriptFingerA, glm::mix(a.from, a.to, t));
                    } else {
                        // Grows evenly from `half` to `half * factor`. With half 54 and factor 1.5
                        // it is 54 at t = 0, 67.5 at t = 0.5 and 81 at t = 1.
                        const float s = half * (1.f + (a.factor - 1.f) * t);
                        put(kScriptFingerA, a.from - Vec2(s, 0));
                        put(kScriptFingerB, a.from + Vec2(s, 0));
                    }
                };
                if (stage_ == 0) {
                    place(0, true);
                    stage_ = 1;
                    // Drops any time left over from a wait, so the movement is timed from the
                    // frame of the press.
                    elapsed_ = 0;
                    return;
                }
                // A 1 s drag at 0.25 s a frame presses, moves to t = 0.25, 0.5, 0.75 and 1 on the
                // next four frames, and releases on the fifth. A time of 0 goes straight to t = 1,
                // which also avoids dividing by zero.
                if (stage_ == 1) {
                    // The last move lands on a frame of its own, so gestures see all of it.
                    const float t = a.seconds > 0 ? std::min(1.f, elapsed_ / a.seconds) : 1.f;
                    place(t, false);
                    if (t >= 1.f) stage_ = 2;
                    return;
                }
                input.ReleaseFinger(kScriptFingerA);
                if (a.kind == ScriptAction::Kind::Pinch) input.ReleaseFinger(kScriptFingerB);
                elapsed_ = 0;
                done = true;
                break;
            }
        }
        // Only an unfinished wait gets here; the other actions either returned above or are done.
        if (!done) return;
        // After fingers are lifted, or the application went away or came back, the next action
        // starts on the next frame.
        const bool fingersReleased = a.kind != ScriptAction::Kind::Wait;
        ++next_;
        stage_ = 0;
        if (fingersReleased) break;  // the next action starts on the next frame
    }
    // Also reached right after the loop breaks, so the script finishes in the same frame as its
    // last action. A script with no actions finishes on its first frame.
    if (next_ >= script_.actions.size()) {
        playing_ = false;
        finished_ = true;
        if (quitWhenDone_) engine_.RequestQuit();
    }
}

bool RunScriptFile(Engine& engine, const std::string& path, std::string& error, bool quitWhenDone) {
    namespace fs = std::filesystem;
    // With an error code, status reports failure here instead of throwing.
    std::error_code ec;
    // A device, pipe or folder would read as endless or empty input: only plain files run.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = path + ": cannot read the script file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = path + ": the script is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script file";
        return false;
    }
    // Read one byte past the limit, never more, whatever the file's size says.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Keeps only the bytes that arrived.
    text.resize(size_t(in.gcount()));
    // The extra byte tells a full file from an oversized one: 1048576 bytes pass, 1048577 do not.
    if (text.size() > kMaxScriptBytes) {
        error =
            path + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
        return false;
    }
    // A file shorter than the buffer sets the end and fail flags in normal use, so only bad()
    // marks a real read error.
    if (in.bad()) {
        error = path + ": cannot read the script file";
        return false;
    }
    Script script;
    // The path serves as the script's name, so parse errors begin with it.
    if (!ParseScript(text, path, script, error)) return false;
    engine.Service<ScriptPlayer>().Play(std::move(script), quitWhenDone);
    return true;
}

}  // namespace hc::input
