// A sound clip: the encoded bytes of a WAV or OGG file, checked when loaded, with the facts the
// game asks about (length, rate, channels). Decoding for the speakers is the backend's job, so a
// clip loads the same with or without an audio device.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace hc {

enum class AudioFormat { Wav, Ogg };

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Loads a .wav or .ogg file (the format is read from the contents, not the name). A missing,
    // unreadable or malformed file gives nullptr and an error line naming the file.
    static AudioClipPtr LoadFile(const std::filesystem::path& file);
    // Checks `bytes` as a clip; `name` is used for the clip and in error lines.
    static AudioClipPtr FromBytes(std::string name, std::string bytes);

    // The file's stem ("tap" for "Sounds/tap.wav").
    const std::string& name() const { return name_; }
    AudioFormat format() const { return format_; }
    double lengthSeconds() const { return lengthSeconds_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // The encoded file, for backends to decode.
    const std::string& bytes() const { return bytes_; }

private:
    AudioClip() = default;
    std::string name_;
    AudioFormat format_ = AudioFormat::Wav;
    double lengthSeconds_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::string bytes_;
};

}  // namespace hc
