// The engine's sound player: owns the audio output, loads clips, plays one-shot effects, and is
// what AudioSource components play through. The output is opened on the first sound, not at
// start-up; when no audio device can be opened the game carries on with the silent output, and
// the log says so once.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace hc {

class AudioService final : public EngineService {
public:
    explicit AudioService(Engine& engine);
    ~AudioService() override;

    // How the real output is made; the default opens SDL_mixer. A factory that returns nullptr
    // (with `error` set) means "no device": the service falls back to the silent output.
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;
    void SetBackendFactory(BackendFactory factory);
    // Replaces the output now; voices of the old one end.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Switches to a fresh silent output and returns it (tests assert on its record).
    SilentAudioBackend& UseSilentBackend();
    // The output, opened on first use.
    AudioBackend& backend();
    bool HasBackend() const { return backend_ != nullptr; }

    // Resource clips live under this folder (default: the project's content/resources).
    void SetResourcesRoot(std::filesystem::path root);
    const std::filesystem::path& resourcesRoot() const { return root_; }
    // `path` relative to the resources root, without extension ("Sounds/tap" finds
    // Sounds/tap.wav, else Sounds/tap.ogg) or with one. Loaded clips are kept and shared.
    // nullptr, with an error line naming the path, when there is no such clip or it is bad.
    AudioClipPtr LoadResource(std::string_view path);
    AudioClipPtr LoadFile(const std::filesystem::path& file) { return AudioClip::LoadFile(file); }

    // An effect that plays to its end on its own; 0 when nothing plays.
    VoiceId PlayOneShot(const AudioClipPtr& clip, float volume = 1);

    // Voice control; calls for unknown voices are ignored, and none of them opens the device.
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void SetVolume(VoiceId voice, float volume);
    bool IsAlive(VoiceId voice);

    void OnPhase(FramePhase phase) override;

private:
    Engine& engine_;
    BackendFactory factory_;
    std::unique_ptr<AudioBackend> backend_;
    std::filesystem::path root_;
    std::map<std::string, AudioClipPtr, std::less<>> resources_;
};

}  // namespace hc
