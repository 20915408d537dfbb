// Loading and checking clips. WAV files go through SDL's own WAV reader, which needs no audio
// device; OGG files are checked by their Vorbis identification header and last page.
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace hc {
namespace {

// Clips are effects and music loops; anything bigger is a wrong file, not a sound.
constexpr size_t kMaxClipBytes = size_t(64) << 20;

// Builds the number from the highest byte down, so it does not depend on the machine's byte order.
// The bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The caller must make sure that `bytes`
// bytes are readable at `p`, and no more than 8 fit the result.
uint64_t ReadLe(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// SDL decodes the whole file just to learn its format and data size, so a file that passes has
// been read through once by a real WAV reader.
bool ProbeWav(const std::string& bytes, int& frequency, int& channels, double& length,
              std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length_bytes = 0;
    // The 1 hands `rw` over to SDL, which closes it on failure as well, so neither path below
    // frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length_bytes)) {
        error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return false;
    }
    // Only the byte count is needed from here on; backends decode again from the encoded bytes.
    SDL_FreeWAV(buffer);
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        error = "the WAV file has no valid sample format";
        return false;
    }
    frequency = spec.freq;
    channels = spec.channels;
    // The integer division drops an incomplete last frame. 16-bit stereo has 4-byte frames, so
    // 176400 bytes at 44100 Hz are 44100 frames, or 1.0 second.
    length = double(length_bytes / Uint32(frameBytes)) / spec.freq;
    return true;
}

bool ProbeOgg(const std::string& bytes, int& frequency, int& channels, double& length,
              std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 27 || std::memcmp(data, "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    // An Ogg page starts with 27 fixed bytes. The last of them counts the segment table entries
    // that follow, and the payload comes after that table: with one entry it starts at byte 28.
    const size_t segments = data[26];
    const size_t payload = 27 + segments;
    // The 16 bytes cover everything read from `id` below, up to the end of the sample rate at
    // offsets 12 to 15.
    if (payload + 16 > size) {
        error = "the Ogg file is cut short";
        return false;
    }
    const unsigned char* id = data + payload;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    channels = id[11];
    // A stored rate too big for an int comes out negative and is refused by the check below.
    frequency = int(ReadLe(id + 12, 4));
    if (channels <= 0 || frequency <= 0 || frequency > 768000) {
        error = "the Vorbis header has no valid channel count or rate";
        return false;
    }
    // The last page that completes a packet holds the stream's total sample count.
    uint64_t samples = 0;
    // Searches backwards from the last place where a 27-byte page header still fits. The size
    // check at the top keeps the subtraction from wrapping, and testing before decrementing lets
    // the unsigned index reach 0 and then stop.
    for (size_t p = size - 27 + 1; p-- > 0;) {
        if (std::memcmp(data + p, "OggS", 4) != 0) continue;
        const uint64_t granule = ReadLe(data + p + 6, 8);
        // All bits set means that no packet ends on this page, so the search goes on to an earlier
        // one.
        if (granule != ~uint64_t(0)) {
            samples = granule;
            break;
        }
    }
    if (samples == 0) {
        error = "the Ogg file holds no audio";
        return false;
    }
    length = double(samples) / frequency;
    return true;
}

}  // namespace

AudioClipPtr AudioClip::LoadFile(const std::filesystem::path& file) {
    const std::string shown = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Audio: cannot load clip '" + shown + "': " +
                   (std::filesystem::exists(file, ec) ? "not a regular file" : "no such file"));
        return nullptr;
    }
    // The size is checked before the buffer is allocated, so an oversized file is turned away
    // without being read.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxClipBytes) {
        Log::Error("Audio: cannot load clip '" + shown + "': " +
                   (ec ? ec.message() : "larger than " + std::to_string(kMaxClipBytes) + " bytes"));
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size_t(size), '\0');
    // Asking for the exact size makes a short read count as a failure. An empty file passes here
    // and is reported by FromBytes.
    if (!in || !in.read(bytes.data(), std::streamsize(bytes.size()))) {
        Log::Error("Audio: cannot load clip '" + shown + "': the file could not be read");
        return nullptr;
    }
    auto clip = FromBytes(file.stem().string(), std::move(bytes));
    // FromBytes knows only the stem and has already logged the reason; this line adds the full
    // path.
    if (!clip) Log::Error("Audio: the clip file was '" + shown + "'");
    return clip;
}

// The first four bytes choose the prober, which fills in the clip's facts. The size limit is
// repeated here because callers may come with bytes that never went through LoadFile; it also
// keeps the probers' int size casts in range.
AudioClipPtr AudioClip::FromBytes(std::string name, std::string bytes) {
    if (bytes.size() > kMaxClipBytes) {
        Log::Error("Audio: clip '" + name + "' is too large");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    std::string error;
    bool ok = false;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0) {
        clip->format_ = AudioFormat::Wav;
        ok = ProbeWav(bytes, clip->frequency_, clip->channels_, clip->lengthSeconds_, error);
    } else if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) {
        clip->format_ = AudioFormat::Ogg;
        ok = ProbeOgg(bytes, clip->frequency_, clip->channels_, clip->lengthSeconds_, error);
    } else {
        error = bytes.empty() ? "the file is empty" : "neither a WAV nor an OGG file";
    }
    if (!ok) {
        Log::Error("Audio: bad clip '" + name + "': " + error);
        return nullptr;
    }
    // Both moves wait until the probe is done: it reads `bytes`, and the error line needs `name`.
    // After the return the clip is reachable only as const, so sharing it needs no copies.
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    return clip;
}

}  // namespace hc
