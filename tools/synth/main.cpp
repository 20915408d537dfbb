// synth: renders the game's sound effects and music loops as 16-bit PCM WAV files from short
// note lists, with soft bell and pad voices. Deterministic: melodies come from our own seeded
// random source, so every run writes the same bytes. The files are committed; the game only
// plays them.
//
//   synth OUTDIR            write every clip into OUTDIR
//   synth --check OUTDIR    render in memory and report clips that differ from OUTDIR's files
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;
// Every clip is scaled to this peak: about −3 dBFS, well clear of clipping.
constexpr double kPeak = 0.70;

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Voice {
    // Partials as (multiple of the pitch, level, decay per second).
    std::vector<std::array<double, 3>> partials;
    double attack = 0.005;
    double release = 0.08;
};

// A struck, bell-like tone: quick attack, each partial fading at its own rate.
const Voice kBell{{{1, 1.0, 3.0}, {2, 0.35, 5.0}, {3, 0.12, 8.0}, {4.2, 0.05, 12.0}}, 0.004, 0.06};
// A mallet tone, rounder and shorter.
const Voice kMallet{{{1, 1.0, 5.0}, {2, 0.25, 9.0}, {4, 0.06, 16.0}}, 0.003, 0.05};
// A sustained pad: slow attack, little decay.
const Voice kPad{{{1, 1.0, 0.25}, {2, 0.22, 0.5}, {3, 0.08, 0.8}}, 0.35, 0.6};
// The bass: plain and warm.
const Voice kBass{{{1, 1.0, 1.2}, {2, 0.3, 2.5}}, 0.01, 0.12};

class Track {
public:
    Track(int rate, double seconds) : rate_(rate), samples_(size_t(seconds * rate + 0.5), 0.0) {}

    // Adds one note. With `wrap`, what rings past the end is folded onto the start, so the
    // clip loops without a seam.
    void Note(const Voice& v, double hz, double start, double length, double gain,
              bool wrap = false) {
        const double tail = v.release + 0.6;
        const size_t n = size_t((length + tail) * rate_);
        const size_t first = size_t(start * rate_);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / rate_;
            double env = std::min(1.0, t / v.attack);
            if (t > length) env *= std::exp(-(t - length) / (v.release * 0.35));
            if (env < 1e-5 && t > length) break;
            double s = 0;
            for (const auto& p : v.partials) {
                const double f = hz * p[0];
                if (f > rate_ * 0.45) continue;
                s += p[1] * std::exp(-p[2] * t) * std::sin(2 * kPi * f * t);
            }
            size_t at = first + i;
            if (at >= samples_.size()) {
                if (!wrap) break;
                at %= samples_.size();
            }
            samples_[at] += gain * env * s;
        }
    }

    // A short noise-free "pop": a sine sliding down in pitch.
    void Pop(double hzFrom, double hzTo, double start, double length, double gain) {
        double phase = 0;
        const size_t first = size_t(start * rate_);
        const size_t n = size_t(length * rate_);
        for (size_t i = 0; i < n && first + i < samples_.size(); ++i) {
            const double t = double(i) / rate_;
            const double hz = hzTo + (hzFrom - hzTo) * std::exp(-t * 40);
            phase += 2 * kPi * hz / rate_;
            const double env = std::min(1.0, t / 0.002) * std::exp(-t * 45);
            samples_[first + i] += gain * env * std::sin(phase);
        }
    }

    // Fades the very end to silence (effects only; loops end where they begin).
    void FadeOut(double seconds) {
        const size_t n = std::min(samples_.size(), size_t(seconds * rate_));
        for (size_t i = 0; i < n; ++i) {
            const double k = double(i) / double(n);
            samples_[samples_.size() - 1 - i] *= k;
        }
    }

    std::string Wav() const {
        double peak = 1e-9;
        for (double s : samples_) peak = std::max(peak, std::abs(s));
        const double scale = kPeak / peak;
        std::string pcm;
        pcm.reserve(samples_.size() * 2);
        for (double s : samples_) {
            const long v = std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767.0);
            const auto u = uint16_t(int16_t(v));
            pcm.push_back(char(u & 0xff));
            pcm.push_back(char(u >> 8));
        }
        std::string out;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](uint16_t v) {
            out.push_back(char(v & 0xff));
            out.push_back(char(v >> 8));
        };
        out += "RIFF";
        u32(uint32_t(36 + pcm.size()));
        out += "WAVEfmt ";
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(uint32_t(rate_));
        u32(uint32_t(rate_ * 2));
        u16(2);
        u16(16);
        out += "data";
        u32(uint32_t(pcm.size()));
        out += pcm;
        return out;
    }

private:
    int rate_;
    std::vector<double> samples_;
};

// ---- effects --------------------------------------------------------------------------------

std::string Tap() {
    Track t(kEffectRate, 0.12);
    t.Pop(1400, 700, 0, 0.12, 1.0);
    t.Note(kMallet, NoteHz(88), 0, 0.02, 0.25);
    return t.Wav();
}

std::string ItemFound() {
    Track t(kEffectRate, 0.7);
    t.Note(kBell, NoteHz(84), 0.0, 0.08, 0.8);   // C6
    t.Note(kBell, NoteHz(91), 0.09, 0.25, 1.0);  // G6
    t.FadeOut(0.08);
    return t.Wav();
}

std::string LastItemFound() {
    Track t(kEffectRate, 1.4);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) t.Note(kBell, NoteHz(notes[i]), i * 0.08, 0.35, 0.7);
    t.Note(kPad, NoteHz(60), 0, 0.8, 0.3);
    t.FadeOut(0.2);
    return t.Wav();
}

std::string Win() {
    Track t(kEffectRate, 3.2);
    // A little fanfare: a rising figure, then a held major chord with a sparkle on top.
    const int rise[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) t.Note(kMallet, NoteHz(rise[i]), i * 0.13, 0.12, 0.8);
    const int chord[] = {60, 64, 67, 72, 76};
    for (int n : chord) t.Note(kPad, NoteHz(n), 0.55, 1.8, 0.28);
    for (int n : chord) t.Note(kBell, NoteHz(n + 12), 0.55, 0.5, 0.25);
    const int sparkle[] = {96, 91, 88, 96, 100};
    for (int i = 0; i < 5; ++i) t.Note(kBell, NoteHz(sparkle[i]), 0.75 + i * 0.11, 0.1, 0.18);
    t.Note(kBass, NoteHz(48), 0.55, 1.6, 0.5);
    t.FadeOut(0.5);
    return t.Wav();
}

// ---- music ----------------------------------------------------------------------------------

struct Song {
    uint64_t seed;
    double bpm;
    int root;                              // MIDI note of the key
    std::vector<std::vector<int>> chords;  // one per bar, semitones above the root
    std::vector<int> scale;                // melody notes, semitones above the root
    int bars;
    const Voice* lead;
    double leadGain;
    int stepsPerBeat;  // melody grid
};

// Four beats to a bar; the chord progression repeats until `bars` is reached. The melody walks
// the scale by small steps, leans on chord tones on the beat and rests now and then.
std::string Music(const Song& s) {
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    Track t(kMusicRate, s.bars * bar);
    hc::Random rng(s.seed);
    int degree = int(s.scale.size()) / 2;
    for (int b = 0; b < s.bars; ++b) {
        const auto& chord = s.chords[size_t(b) % s.chords.size()];
        const double at = b * bar;
        for (int n : chord) t.Note(kPad, NoteHz(s.root + n), at, bar * 0.92, 0.16, true);
        t.Note(kBass, NoteHz(s.root - 12 + chord[0]), at, beat * 1.6, 0.45, true);
        t.Note(kBass, NoteHz(s.root - 12 + chord[0] + 7), at + 2 * beat, beat * 1.4, 0.32, true);
        const int steps = 4 * s.stepsPerBeat;
        const double step = beat / s.stepsPerBeat;
        // The last bar of every four breathes: fewer notes.
        const bool breathe = b % 4 == 3;
        for (int k = 0; k < steps; ++k) {
            const bool onBeat = k % s.stepsPerBeat == 0;
            const int restChance = breathe ? 60 : (onBeat ? 10 : 45);
            if (rng.Range(0, 100) < restChance) continue;
            if (onBeat) {
                // Move to the nearest scale step that is a chord tone.
                int best = degree, bestDist = 99;
                for (int d = 0; d < int(s.scale.size()); ++d) {
                    const int pc = ((s.scale[size_t(d)] % 12) + 12) % 12;
                    bool inChord = false;
                    for (int n : chord) inChord |= ((n % 12) + 12) % 12 == pc;
                    if (inChord && std::abs(d - degree) < bestDist) {
                        best = d;
                        bestDist = std::abs(d - degree);
                    }
                }
                degree = best;
            } else {
                degree += rng.RangeInclusive(-2, 2);
                degree = std::clamp(degree, 0, int(s.scale.size()) - 1);
            }
            const double len = step * (onBeat ? 1.6 : 0.9);
            const double gain = s.leadGain * (onBeat ? 1.0 : 0.75);
            t.Note(*s.lead, NoteHz(s.root + 12 + s.scale[size_t(degree)]), at + k * step, len, gain,
                   true);
        }
    }
    return t.Wav();
}

const std::vector<int> kMajorPent{0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10, 12, 14, 15};

struct Clip {
    const char* file;
    std::function<std::string()> render;
};

std::vector<Clip> Clips() {
    return {
        {"tap.wav", Tap},
        {"item_found.wav", ItemFound},
        {"last_item_found.wav", LastItemFound},
        {"win.wav", Win},
        // I–V–vi–IV in F, unhurried: the home screen and decoration rooms.
        {"music_lobby.wav",
         [] {
             return Music({11,
                           84,
                           65,
                           {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}},
                           kMajorPent,
                           8,
                           &kBell,
                           0.32,
                           2});
         }},
        // Bouncier, for the level collection.
        {"music_select.wav",
         [] {
             return Music({23,
                           108,
                           67,
                           {{0, 4, 7}, {5, 9, 12}, {9, 12, 16}, {7, 11, 14}},
                           kMajor,
                           8,
                           &kMallet,
                           0.36,
                           2});
         }},
        // Calm play music: long chords, a sparse melody.
        {"music_bg1.wav",
         [] {
             return Music({37,
                           72,
                           62,
                           {{0, 4, 7}, {5, 9, 12}, {2, 5, 9}, {7, 11, 14}},
                           kMajorPent,
                           6,
                           &kBell,
                           0.26,
                           1});
         }},
        // A second play theme, a little wistful.
        {"music_bg2.wav",
         [] {
             return Music({41,
                           90,
                           62,
                           {{0, 3, 7}, {5, 9, 12}, {0, 3, 7}, {-2, 2, 5}},
                           kDorian,
                           8,
                           &kMallet,
                           0.3,
                           2});
         }},
    };
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: synth [--check] OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = args[0];
    std::error_code ec;
    if (!check) std::filesystem::create_directories(dir, ec);
    int bad = 0;
    for (const Clip& c : Clips()) {
        const std::string bytes = c.render();
        const auto path = dir / c.file;
        if (check) {
            if (ReadFile(path) != bytes) {
                std::printf("synth: %s differs from a fresh render\n", path.string().c_str());
                ++bad;
            }
        } else if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "synth: cannot write %s\n", path.string().c_str());
            ++bad;
        } else {
            std::printf(
                "%s  %.2f s\n", path.string().c_str(),
                double(bytes.size() - 44) / 2 /
                    (std::string(c.file).rfind("music", 0) == 0 ? kMusicRate : kEffectRate));
        }
    }
    return bad == 0 ? 0 : 1;
}
