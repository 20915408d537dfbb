// Reading the sound list and checking the clips it names.
#include "game/content/SoundFormat.h"

#include <cmath>
#include <cstdint>

#include "engine/assets/AssetPath.h"
#include "engine/assets/DataAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "game/content/ContentFields.h"

namespace hc::content {

// Effects are searched before music, so a role present in both gives the effect. The pointer leads
// into the list's own vectors and goes stale once they change or the list is destroyed.
const SoundEntry* SoundList::Find(const std::string& role) const {
    for (const auto* group : {&effects, &music})
        for (const SoundEntry& e : *group)
            if (e.role == role) return &e;
    return nullptr;
}

// Role names are taken as they stand; unknown or absent ones are left for ValidateSoundList to
// report. Entries follow the order of nlohmann::json's object iteration, which is sorted by key
// and not the order of the file.
std::optional<SoundList> ParseSoundList(const nlohmann::json& json, const std::string& file,
                                        std::string& error) {
    if (!json.is_object()) {
        error = file + ": (file): should be an object, found " + DescribeJsonType(json);
        return std::nullopt;
    }
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    SoundList list;
    for (const char* group : {"effects", "music"}) {
        FieldReader g = r.Object(group);
        // The role names are not known beforehand, so the raw object is needed to iterate them;
        // the reader is then asked for each by name.
        const nlohmann::json* raw = r.Raw(group);
        if (!g.ok() || !raw || !raw->is_object()) break;
        for (auto& [role, value] : raw->items()) {
            FieldReader e = g.Object(role);
            SoundEntry s;
            s.role = role;
            s.file = e.String("file");
            s.loop = e.BoolOr("loop", false);
            s.volume = e.FloatOr("volume", 1);
            // Breaking before push_back keeps an entry with a failed field out of the list.
            if (!e.ok()) break;
            (std::string(group) == "effects" ? list.effects : list.music).push_back(s);
        }
    }
    // Only the root reader is asked, so problems met in the nested readers have to show here; a
    // partly filled list is dropped.
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return list;
}

// Walks the RIFF chunks and answers at the first data chunk, so the format chunk has to come
// before it. A peak sample of 16384 gives 20 * log10(0.5), about -6.0 dBFS, and -32768 gives 0.
std::optional<double> WavPeakDbfs(const std::string& b, std::string& error) {
    // The uint8_t casts stop a byte of 0x80 or more from sign-extending where char is signed.
    // Neither u16 nor u32 checks bounds; the callers must.
    auto u16 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "is not a WAV file";
        return std::nullopt;
    }
    bool pcm16 = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t len = u32(at + 4);
        const size_t body = at + 8;
        // The loop condition ensures body <= b.size(), so this subtraction cannot wrap. Passing it
        // keeps the reads inside this chunk within the buffer.
        if (len > b.size() - body) {
            error = "has a chunk running past the end of the file";
            return std::nullopt;
        }
        // The format tag sits at offset 0 (1 is PCM) and the bits per sample at offset 14. A
        // format chunk shorter than 16 bytes is skipped like an unknown chunk.
        if (id == "fmt " && len >= 16) {
            pcm16 = u16(body) == 1 && u16(body + 14) == 16;
            if (!pcm16) {
                error = "is not 16-bit PCM";
                return std::nullopt;
            }
        } else if (id == "data") {
            if (!pcm16) {
                error = "has its samples before a 16-bit PCM format chunk";
                return std::nullopt;
            }
            int peak = 0;
            // Samples of all channels count alike, and an odd last byte is ignored. Widening to
            // int before abs lets -32768 become 32768.
            for (size_t i = body; i + 1 < body + len; i += 2)
                peak = std::max(peak, std::abs(int(int16_t(uint16_t(u16(i))))));
            // The logarithm of 0 is minus infinity, so silence gets a finite value far below the
            // quietest non-zero peak, 1 / 32768 or about -90.3 dBFS.
            if (peak == 0) return -200.0;
            return 20 * std::log10(peak / 32768.0);
        }
        // RIFF pads chunks to an even length: a body of 5 bytes moves the walk on by 6.
        at = body + len + (len & 1);
    }
    error = "has no samples";
    return std::nullopt;
}

std::vector<std::string> ValidateSoundList(const SoundList& list, const std::string& file,
                                           const std::filesystem::path& contentRoot) {
    std::vector<std::string> out;
    auto problem = [&](const std::string& field, const std::string& what) {
        out.push_back(file + ": " + field + ": " + what);
    };
    auto check = [&](const char* group, const std::vector<SoundEntry>& entries, auto& roles) {
        for (const char* role : roles) {
            bool found = false;
            for (const SoundEntry& e : entries) found |= e.role == role;
            if (!found) problem(std::string(group) + "." + role, "is missing");
        }
        for (const SoundEntry& e : entries) {
            const std::string where = std::string(group) + "." + e.role;
            bool known = false;
            for (const char* role : roles) known |= e.role == role;
            if (!known) problem(where, "is not a sound role the game plays");
            // Written as a negated range so that NaN, which fails both comparisons, is reported
            // too.
            if (!(e.volume > 0 && e.volume <= 1)) problem(where + ".volume", "should be in (0, 1]");
            // This must precede the join below, since joining an absolute path would replace
            // contentRoot altogether.
            if (auto why = RelativePathProblem(e.file)) {
                problem(where + ".file", "\"" + e.file + "\" is refused: " + *why);
                continue;
            }
            const auto path = contentRoot / e.file;
            std::string error;
            auto bytes = ReadWholeFile(path, error, size_t(16) << 20);
            if (!bytes) {
                problem(where + ".file", "clip \"" + e.file + "\" cannot be read");
                continue;
            }
            {
                LogCapture quiet;
                if (!AudioClip::FromBytes(e.file, *bytes)) {
                    problem(where + ".file", "clip \"" + e.file + "\" does not load");
                    continue;
                }
            }
            // Other formats only have to load; the peak is measured for .wav files alone.
            if (path.extension() != ".wav") continue;
            auto peak = WavPeakDbfs(*bytes, error);
            if (!peak) {
                // The limit itself is refused: a peak sample of 29204 passes, while 29205 does
                // not.
                problem(where + ".file", "clip \"" + e.file + "\" " + error);
            } else if (*peak >= kMaxPeakDbfs) {
                char text[96];
                std::snprintf(text, sizeof text, "peaks at %.1f dBFS, above the %.0f dBFS limit",
                              *peak, kMaxPeakDbfs);
                problem(where + ".file", "clip \"" + e.file + "\" " + text);
            }
        }
    };
    // Each group is held against its own roles, so an effect listed under music is reported twice:
    // missing here and unknown there.
    check("effects", list.effects, kEffectRoles);
    check("music", list.music, kMusicRoles);
    return out;
}

}  // namespace hc::content
