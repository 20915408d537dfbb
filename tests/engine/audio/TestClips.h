// Sound files made on the spot for audio tests: a PCM WAV of a sine tone, and the skeleton of an
// Ogg Vorbis file (identification header and a last page) for the header checks.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace hc::test {

inline void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(i < 8 ? (v >> (8 * i)) & 0xff : 0);
}

// 16-bit mono PCM at `rate`, `ms` milliseconds of a 440 Hz sine.
inline std::string SineWav(int ms, int rate = 22050) {
    const uint32_t frames = uint32_t(int64_t(rate) * ms / 1000);
    const uint32_t dataBytes = frames * 2;
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, uint64_t(rate), 4);
    PutLe(out, uint64_t(rate) * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double s = std::sin(2 * 3.14159265358979 * 440 * i / rate);
        PutLe(out, uint64_t(uint16_t(int16_t(s * 12000))), 2);
    }
    return out;
}

inline std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string out = "OggS";
    out += char(0);
    out += char(0);
    PutLe(out, granule, 8);
    PutLe(out, 1, 4);  // serial
    PutLe(out, 0, 4);  // sequence
    PutLe(out, 0, 4);  // checksum (not checked by the header probe)
    out += char(1);
    out += char(packet.size());
    return out + packet;
}

// Identification header for `channels` at `rate`, then a page ending at `samples`.
inline std::string OggSkeleton(int channels, int rate, uint64_t samples) {
    std::string id;
    id += char(1);
    id += "vorbis";
    PutLe(id, 0, 4);
    id += char(channels);
    PutLe(id, uint64_t(rate), 4);
    PutLe(id, 0, 12);
    id += char(1);
    return OggPage(0, id) + OggPage(samples, std::string(20, 'x'));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace hc::test
