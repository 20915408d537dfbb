// The asynchronous content loader: InstantiateAsync("Level12", parent, position, rotation)
// resolves the address through the catalogue, then a worker thread reads the file, parses it
// and runs the kind's `prepare` step (meshes, validation) off the main thread. The prepared
// result comes back to the main thread, where the kind's `instantiate` step creates the scene
// objects in FramePhase::EndOfFrame of a later frame than the request; completion callbacks run
// right after, on the main thread.
//
// Progress of a load rises monotonically: reading the file 0..0.1, preparing 0.1..0.9 (with the
// builder's own sub-progress), and 1 once the load is done (whether it succeeded or failed).
//
// Every failure is a failed handle with a message that is also logged once: a malformed or
// unknown address, a catalogue file that would leave the content root, a missing or malformed
// file, a kind without a builder, prepare or instantiate failing, or the parent destroyed
// before the objects could be made (then nothing is created).
//
// The worker never touches scene objects or the engine. At shutdown the worker is told to stop,
// `prepare` steps see cancelled() and should return early, the thread is joined, and loads still
// in flight end failed without running their callbacks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/ContentCatalogue.h"
#include "engine/assets/DataAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace hc {

// What a builder's prepare step hands to its instantiate step; the builder derives its own.
class PreparedContent {
public:
    virtual ~PreparedContent() = default;
};

// The worker thread's view of one load.
class PrepareContext {
public:
    const std::string& address() const { return address_; }
    const std::string& kind() const { return kind_; }
    // The file as the catalogue names it (relative to the content root).
    const std::string& file() const { return file_; }
    const std::string& bytes() const { return *bytes_; }
    // The parsed file (null when the builder asked for bytes only).
    const nlohmann::json& json() const { return *json_; }

    // Fraction (0..1) of the preparation done; lower values than before are ignored.
    void ReportProgress(float fraction);
    // True once the loader is shutting down: stop and return (anything).
    bool cancelled() const;
    // A reader over json() whose problems name the file and are left to the loader to report:
    // `if (!r.ok()) return ctx.Fail(r);`.
    FieldReader Reader() const;

    // Marks the load failed; returns null so a prepare step can `return ctx.Fail("...")`.
    std::shared_ptr<PreparedContent> Fail(std::string message);
    std::shared_ptr<PreparedContent> Fail(const FieldReader& reader);

private:
    friend class ContentLoader;
    bool errorNamesFile_ = false;
    std::string address_, kind_, file_;
    const std::string* bytes_ = nullptr;
    const nlohmann::json* json_ = nullptr;
    std::function<void(float)> progress_;
    const std::atomic<bool>* stop_ = nullptr;
    std::string error_;
    bool failed_ = false;
};

// The main thread's view of one load, when its objects are created.
class InstantiateContext {
public:
    const std::string& address() const { return address_; }
    const std::string& kind() const { return kind_; }
    SceneObject* parent() const { return parent_; }     // null: the active scene's root
    const Vec3& position() const { return position_; }  // world space
    const Quat& rotation() const { return rotation_; }  // world space
    PreparedContent& prepared() const { return *prepared_; }
    template <class T>
    T* Prepared() const {
        return dynamic_cast<T*>(prepared_.get());
    }

    // Creates the root object under the parent and places it at the requested world position
    // and rotation. If the load fails after this, the loader destroys it again.
    SceneObject* CreateRoot(std::string name);
    // Marks the load failed; returns null so an instantiate step can `return ctx.Fail("...")`.
    SceneObject* Fail(std::string message);

private:
    friend class ContentLoader;
    std::string address_, kind_;
    SceneObject* parent_ = nullptr;
    Vec3 position_{0.f};
    Quat rotation_{1.f, 0.f, 0.f, 0.f};
    std::shared_ptr<PreparedContent> prepared_;
    Ref<SceneObject> createdRoot_;
    std::string error_;
    bool failed_ = false;
};

// The two halves that turn one kind of content into scene objects, registered by the game.
struct ContentBuilder {
    // Worker thread: from the file to a prepared object, or ctx.Fail(message).
    std::function<std::shared_ptr<PreparedContent>(PrepareContext&)> prepare;
    // Main thread: creates the objects and returns their root, or ctx.Fail(message).
    std::function<SceneObject*(InstantiateContext&)> instantiate;
    // False for files that are not JSON; prepare then reads ctx.bytes() only.
    bool parseJson = true;
};

class LoadHandle;

namespace detail {
struct LoadState;
struct DeferredCallbacks;
}  // namespace detail

// A load in progress or finished; copies share the same load. Read on the main thread.
class LoadHandle {
public:
    using Callback = std::function<void(const LoadHandle&)>;
    LoadHandle() = default;

    bool IsValid() const { return state_ != nullptr; }
    bool IsDone() const;
    bool IsFailed() const;
    bool Succeeded() const { return IsDone() && !IsFailed(); }
    // The failure message ("" unless failed).
    const std::string& Error() const;
    float Progress() const;
    // The created root (empty until done, when failed, or once it is destroyed).
    Ref<SceneObject> Result() const;
    const std::string& address() const;

    // Runs `callback` on the main thread when the load is done. On a load that is already done
    // it runs at the next FramePhase::EndOfFrame — never inside this call.
    void OnCompleted(Callback callback) const;

private:
    friend class ContentLoader;
    explicit LoadHandle(std::shared_ptr<detail::LoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::LoadState> state_;
};

class ContentLoader final : public EngineService {
public:
    explicit ContentLoader(Engine& engine);
    ~ContentLoader() override;

    // Uses `root` as the content root and reads its catalogue.json (if there is one). Until
    // this is called, the first load reads <source>/content.
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot();
    // The catalogue, for adding entries and kinds in code.
    ContentCatalogue& catalogue();

    // Replaces any builder the kind had.
    void RegisterBuilder(std::string kind, ContentBuilder builder);
    bool HasBuilder(std::string_view kind) const { return builders_.count(std::string(kind)) > 0; }

    // Starts loading the content at `address`; its root object is created under `parent` (the
    // active scene's root when null) at the given world position and rotation.
    LoadHandle InstantiateAsync(std::string_view address, SceneObject* parent = nullptr,
                                Vec3 position = Vec3(0.f),
                                Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));
    // Destroys a loaded root (at the end of the frame, as Destroy does).
    void ReleaseInstance(SceneObject* root);
    void ReleaseInstance(const LoadHandle& handle);

    // Loads requested and not yet done.
    size_t InFlight() const { return inFlight_; }

    void OnPhase(FramePhase phase) override;
    void OnShutdown() override;

private:
    struct Job;
    void EnsureCatalogue();
    void EnsureWorker();
    void WorkerLoop();
    void Prepare(Job& job);
    void Finish(Job& job);
    // Ends a load and logs a failure (as a warning when callbacks are dropped at shutdown).
    void Complete(const std::shared_ptr<detail::LoadState>& state, bool failed, std::string error,
                  Ref<SceneObject> root, bool runCallbacks);
    LoadHandle FailNow(std::string_view address, std::string error);
    void StopWorker();

    Engine& engine_;
    ContentCatalogue catalogue_;
    bool catalogueReady_ = false;
    std::map<std::string, ContentBuilder, std::less<>> builders_;
    std::shared_ptr<detail::DeferredCallbacks> deferred_;
    std::vector<std::unique_ptr<Job>> ready_;  // prepared, waiting for their frame; main only
    size_t inFlight_ = 0;
    bool shutDown_ = false;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queue_;
    std::vector<std::unique_ptr<Job>> finished_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The current engine's loader.
ContentLoader& Loader();
LoadHandle InstantiateAsync(std::string_view address, SceneObject* parent = nullptr,
                            Vec3 position = Vec3(0.f), Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));
void ReleaseInstance(SceneObject* root);

}  // namespace hc
