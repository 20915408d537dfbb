// The sound player service: output selection with the silent fallback, and resource clips.
#include "engine/audio/AudioService.h"

#include <system_error>

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"

namespace hc {
namespace {

// Resource paths come from content files, so they must stay under the root.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    // `<=` gives a trailing slash one more round: in "Sounds/" the second part starts at 7, the
    // path's size, and is refused as empty. Double slashes fail the same way.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // The cast keeps bytes of 0x80 and up, as in UTF-8 names, from turning negative and being
    // taken for control characters.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return false;
    return true;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Stores how to open the output but opens nothing; that waits for the first call of backend().
AudioService::AudioService(Engine& engine)
    : engine_(engine),
      factory_([](std::string& error) -> std::unique_ptr<AudioBackend> {
          return SdlMixerBackend::Open(error);
      }),
      root_(std::filesystem::path(hc::SourceDir()) / "content" / "resources") {}

AudioService::~AudioService() = default;

// Affects only the next opening. An output that is already in place stays until SetBackend or
// UseSilentBackend replaces it.
void AudioService::SetBackendFactory(BackendFactory factory) {
    factory_ = std::move(factory);
}

// The old output is destroyed here. Sources may still hold its voice ids, which the new one treats
// as unknown. Passing nullptr leaves no output, so the next backend() call asks the factory again.
void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

SilentAudioBackend& AudioService::UseSilentBackend() {
    auto silent = std::make_unique<SilentAudioBackend>();
    // Taken before the move empties `silent`. The reference is good only until the output is
    // replaced again.
    SilentAudioBackend& ref = *silent;
    backend_ = std::move(silent);
    return ref;
}

// Returns the current output or makes one: first from the factory, then the silent fallback. It
// therefore never returns without an output, but calling it may open a device, which is why the
// voice controls below look at `backend_` directly.
AudioBackend& AudioService::backend() {
    if (backend_) return *backend_;
    std::string error;
    if (factory_) backend_ = factory_(error);
    if (backend_) {
        Log::Info("Audio: playing through " + std::string(backend_->Name()));
    } else {
        // Only asked once per run: the silent output stays for the rest of it.
        Log::Warning("Audio: no audio device could be opened (" +
                     (error.empty() ? std::string("no output available") : error) +
                     "); the game plays silently");
        backend_ = std::make_unique<SilentAudioBackend>();
    }
    return *backend_;
}

void AudioService::SetResourcesRoot(std::filesystem::path root) {
    root_ = std::move(root);
    // The cache is keyed by relative path, so entries from the old root would answer for files
    // under the new one. Clips still held elsewhere live on through their shared pointers.
    resources_.clear();
}

// Goes from cache to path check to file search to loading. The cache can be asked first because
// only paths that passed the check get into it.
AudioClipPtr AudioService::LoadResource(std::string_view path) {
    if (auto it = resources_.find(path); it != resources_.end()) return it->second;
    if (!SafeRelative(path)) {
        Log::Error("Audio: refused clip path '" + std::string(path) +
                   "': it must be a relative path inside the resources folder");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::path file;
    const std::filesystem::path base = root_ / std::string(path);
    if (EndsWith(path, ".wav") || EndsWith(path, ".ogg")) {
        file = base;
    } else {
        for (const char* ext : {".wav", ".ogg"}) {
            std::filesystem::path candidate = base;
            // Appends to the name instead of replacing an extension, so "step.1" looks for
            // "step.1.wav" and not "step.wav".
            candidate += ext;
            if (std::filesystem::exists(candidate, ec)) {
                file = candidate;
                break;
            }
        }
        if (file.empty()) {
            Log::Error("Audio: no clip '" + std::string(path) + "' (neither " + base.string() +
                       ".wav nor .ogg exists)");
            return nullptr;
        }
    }
    AudioClipPtr clip = AudioClip::LoadFile(file);
    // The key is the path as asked, so "Sounds/tap" and "Sounds/tap.wav" are separate entries with
    // separate clips. Failures are not kept: a later call tries the disk again.
    if (clip) resources_.emplace(std::string(path), clip);
    return clip;
}

// The clip is checked before backend() is called, so an empty one does not open the device.
VoiceId AudioService::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip) {
        Log::Warning("Audio: asked to play an empty clip");
        return 0;
    }
    return backend().Play(clip, volume, false);
}

// With no output yet there can be no voice to stop, and 0 is what a failed or never started sound
// holds. The three calls below follow the same rule.
void AudioService::Stop(VoiceId voice) {
    if (backend_ && voice) backend_->Stop(voice);
}

void AudioService::SetPaused(VoiceId voice, bool paused) {
    if (backend_ && voice) backend_->SetPaused(voice, paused);
}

void AudioService::SetVolume(VoiceId voice, float volume) {
    if (backend_ && voice) backend_->SetVolume(voice, volume);
}

bool AudioService::IsAlive(VoiceId voice) {
    return backend_ && voice && backend_->IsAlive(voice);
}

// Runs in one phase only, so that a frame's time is counted once. Frames before the first sound do
// nothing, as no output exists yet.
void AudioService::OnPhase(FramePhase phase) {
    // Sound runs in real time: a slowed or stopped game clock does not stretch a clip.
    if (phase == FramePhase::Platform && backend_)
        backend_->Update(engine_.time().unscaledDeltaTime);
}

}  // namespace hc
