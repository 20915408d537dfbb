// The content loader's two halves: the worker thread (read, parse, prepare) and the main-thread
// completion in FramePhase::EndOfFrame (instantiate, callbacks). See ContentLoader.h.
#include "engine/assets/ContentLoader.h"

#include <algorithm>

#include "engine/assets/AssetPath.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"

namespace hc {

namespace {
// Shares of the progress bar per stage; instantiation takes the rest up to 1.
constexpr float kReadDone = 0.1f;
constexpr float kPrepareDone = 0.9f;
}  // namespace

namespace detail {

// Shared by the handles, the job and the deferred list, so it outlives the job for as long as
// someone holds a handle. The worker touches nothing here but progress, which is why that is the
// one atomic and the rest needs no lock.
struct LoadState {
    std::string address;
    std::atomic<float> progress{0.f};
    // Main thread only.
    bool done = false;
    bool failed = false;
    std::string error;
    Ref<SceneObject> result;
    std::vector<LoadHandle::Callback> callbacks;
    // Weak because the list holds LoadState pointers itself, and a strong pointer back would form
    // a cycle. Once the loader's list is gone, OnCompleted drops late callbacks.
    std::weak_ptr<DeferredCallbacks> deferred;

    // Progress only ever rises, whichever thread reports it.
    void Raise(float p) {
        p = std::clamp(p, 0.f, 1.f);
        float seen = progress.load();
        // A failed exchange reloads seen, so the loop retries or stops when another thread has
        // already stored a higher value. With 0.5 stored, Raise(0.3) writes nothing.
        while (p > seen && !progress.compare_exchange_weak(seen, p)) {
        }
    }
};

// Callbacks attached to loads that were already done, held until the next EndOfFrame. Each pair
// keeps its state alive even if the caller has dropped the handle.
struct DeferredCallbacks {
    std::vector<std::pair<std::shared_ptr<LoadState>, LoadHandle::Callback>> items;
};

}  // namespace detail

// One request, passed by unique_ptr from queue_ to the worker, then to finished_ and ready_. One
// thread owns it at a time, so its fields need no lock of their own.
struct ContentLoader::Job {
    std::shared_ptr<detail::LoadState> state;
    std::string address, kind, file;
    std::filesystem::path fullPath;
    ContentBuilder builder;
    Ref<SceneObject> parent;
    // Lets Finish tell a request made without a parent from one whose parent has since gone, as
    // `parent` is empty in both cases.
    bool hasParent = false;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    int64_t requestFrame = 0;
    // Written by the worker.
    std::shared_ptr<PreparedContent> prepared;
    bool failed = false;
    std::string error;
};

// ---- contexts ----

void PrepareContext::ReportProgress(float fraction) {
    if (progress_) progress_(std::clamp(fraction, 0.f, 1.f));
}

// The flag is the loader's stop_, so it signals shutdown of the whole loader, not of one load.
// StopWorker joins the worker, so a long prepare that does not poll this delays shutdown.
bool PrepareContext::cancelled() const {
    return stop_ && stop_->load();
}

// The first failure is kept, as later ones tend to follow from it. Returning nullptr lets a
// builder write `return ctx.Fail(...)`.
std::shared_ptr<PreparedContent> PrepareContext::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(message);
    }
    return nullptr;
}

std::shared_ptr<PreparedContent> PrepareContext::Fail(const FieldReader& reader) {
    if (!failed_) {
        Fail(reader.ok() ? file_ + ": the content is not valid" : reader.error());
        // Tells Prepare not to put the file name in front a second time. It is set only together
        // with the message that is kept, so the two always agree.
        errorNamesFile_ = true;
    }
    return nullptr;
}

FieldReader PrepareContext::Reader() const {
    return FieldReader(json(), file_, {}, FieldReader::Reporting::Quiet);
}

SceneObject* InstantiateContext::CreateRoot(std::string name) {
    SceneObject* root = CreateObject(std::move(name), parent_);
    root->transform().SetPosition(position_);
    root->transform().SetRotation(rotation_);
    // Remembered so that Finish can destroy the object when the builder fails after making it but
    // before returning it.
    if (!createdRoot_) createdRoot_ = root;
    return root;
}

SceneObject* InstantiateContext::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(message);
    }
    return nullptr;
}

// ---- handle ----

namespace {
// The accessors return references, so a handle without state needs a string that outlives the
// call.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}
}  // namespace

bool LoadHandle::IsDone() const {
    return state_ && state_->done;
}
bool LoadHandle::IsFailed() const {
    return state_ && state_->failed;
}
const std::string& LoadHandle::Error() const {
    return state_ ? state_->error : EmptyString();
}
float LoadHandle::Progress() const {
    return state_ ? state_->progress.load() : 0.f;
}
Ref<SceneObject> LoadHandle::Result() const {
    return state_ ? state_->result : Ref<SceneObject>();
}
const std::string& LoadHandle::address() const {
    return state_ ? state_->address : EmptyString();
}

// The callback never runs inside this call. Before completion it waits in the state for Complete;
// afterwards it goes to the deferred list for the next EndOfFrame. Requests refused at once by
// InstantiateAsync are already done, so their callbacks take the second way.
void LoadHandle::OnCompleted(Callback callback) const {
    if (!state_ || !callback) return;
    if (!state_->done) {
        state_->callbacks.push_back(std::move(callback));
        return;
    }
    if (auto deferred = state_->deferred.lock())
        deferred->items.emplace_back(state_, std::move(callback));
}

// ---- loader ----

ContentLoader::ContentLoader(Engine& engine)
    : engine_(engine), deferred_(std::make_shared<detail::DeferredCallbacks>()) {}

// The worker must be joined before the members go, since destroying a joinable std::thread ends
// the program. After an earlier OnShutdown this call does nothing.
ContentLoader::~ContentLoader() {
    OnShutdown();
}

void ContentLoader::SetContentRoot(std::filesystem::path root) {
    catalogue_.Reset(std::move(root));
    // Set so that EnsureCatalogue does not later replace this root with the default one.
    catalogueReady_ = true;
    std::error_code ec;
    // The existence test makes the catalogue file optional: without it LoadFile would log an error
    // for a root whose content is added through catalogue().
    if (std::filesystem::exists(catalogue_.root() / "catalogue.json", ec)) catalogue_.LoadFile();
}

void ContentLoader::EnsureCatalogue() {
    if (catalogueReady_) return;
    SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
}

const std::filesystem::path& ContentLoader::contentRoot() {
    EnsureCatalogue();
    return catalogue_.root();
}

ContentCatalogue& ContentLoader::catalogue() {
    EnsureCatalogue();
    return catalogue_;
}

// Prepare and Finish call the two functions without testing them, so an incomplete builder is
// refused here. Registering a kind again replaces its builder, but loads already requested keep
// the copy stored in their job.
void ContentLoader::RegisterBuilder(std::string kind, ContentBuilder builder) {
    if (!builder.prepare || !builder.instantiate) {
        Log::Error("Content builder for kind '" + kind + "' needs both prepare and instantiate");
        return;
    }
    builders_[std::move(kind)] = std::move(builder);
}

// Returns a handle that is already done, so callers deal with refused requests just as with loads
// that fail later. There are no callbacks to run yet; passing true makes Complete log at error
// level.
LoadHandle ContentLoader::FailNow(std::string_view address, std::string error) {
    auto state = std::make_shared<detail::LoadState>();
    state->address = std::string(address);
    state->deferred = deferred_;
    Complete(state, true, std::move(error), {}, true);
    return LoadHandle(std::move(state));
}

LoadHandle ContentLoader::InstantiateAsync(std::string_view address, SceneObject* parent,
                                           Vec3 position, Quat rotation) {
    if (shutDown_) return FailNow(address, "the content loader has shut down");
    EnsureCatalogue();
    std::string error;
    auto where = catalogue_.Resolve(address, error);
    if (!where) return FailNow(address, std::move(error));
    auto builder = builders_.find(where->kind);
    if (builder == builders_.end())
        return FailNow(address,
                       "no builder is registered for content of kind '" + where->kind + "'");
    if (parent && parent->IsDestroyMarked())
        return FailNow(address, "the parent object '" + parent->name() + "' is being destroyed");

    auto job = std::make_unique<Job>();
    job->state = std::make_shared<detail::LoadState>();
    job->state->address = std::string(address);
    job->state->deferred = deferred_;
    job->address = std::string(address);
    job->kind = where->kind;
    job->file = where->file;
    job->fullPath = where->fullPath;
    job->builder = builder->second;
    job->parent = parent;
    job->hasParent = parent != nullptr;
    job->position = position;
    job->rotation = rotation;
    job->requestFrame = engine_.time().frameCount;
    // Taken before the job is moved into the queue, because from then on the job belongs to the
    // worker.
    LoadHandle handle(job->state);

    EnsureWorker();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    // Lowered by Finish on the main thread rather than by the worker, so a load that is prepared
    // but not yet instantiated still counts.
    ++inFlight_;
    return handle;
}

void ContentLoader::ReleaseInstance(SceneObject* root) {
    if (root) Destroy(root);
}

// A load that is unfinished or failed has no result, so nothing happens then; in particular, this
// does not cancel a load in flight.
void ContentLoader::ReleaseInstance(const LoadHandle& handle) {
    if (SceneObject* root = handle.Result().get()) Destroy(root);
}

void ContentLoader::EnsureWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void ContentLoader::WorkerLoop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            // The predicate is tested under the lock, which covers spurious wake-ups and
            // notifications sent before the wait began. Stop is looked at before the queue, so
            // waiting jobs are left for OnShutdown to cancel.
            wake_.wait(lock, [&] { return stop_.load() || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so the main thread can queue and collect jobs during file reads
        // and parsing. A job cut short by stop_ still goes to finished_, where OnShutdown finds
        // it.
        Prepare(*job);
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(job));
    }
}

// Worker thread: nothing here may touch scene objects or the engine.
void ContentLoader::Prepare(Job& job) {
    // Failures are only recorded in the job; Finish passes them to Complete, which logs them on
    // the main thread.
    auto fail = [&](std::string message) {
        job.failed = true;
        job.error = std::move(message);
    };
    std::string error;
    auto bytes = ReadWholeFile(job.fullPath, error);
    if (!bytes) return fail("the file " + job.file + " " + error);
    job.state->Raise(kReadDone);
    if (stop_) return fail("cancelled");

    nlohmann::json json;
    if (job.builder.parseJson) {
        try {
            json = nlohmann::json::parse(*bytes);
        } catch (const std::exception& e) {
            return fail("the file " + job.file + " is malformed JSON: " + e.what());
        }
    }

    // The context borrows bytes, json and stop_ by pointer. The first two are locals of this
    // function, so prepared content must not keep references into them. Without parseJson, json
    // stays a null value and the builder works from the bytes.
    PrepareContext ctx;
    ctx.address_ = job.address;
    ctx.kind_ = job.kind;
    ctx.file_ = job.file;
    ctx.bytes_ = &*bytes;
    ctx.json_ = &json;
    ctx.stop_ = &stop_;
    auto state = job.state;
    // Maps the builder's 0 to 1 onto the stretch between the two constants: a report of 0.25 gives
    // 0.1 + 0.8 * 0.25 = 0.3.
    ctx.progress_ = [state](float f) { state->Raise(kReadDone + (kPrepareDone - kReadDone) * f); };
    // An exception leaving the worker thread would end the program, so it becomes an ordinary load
    // failure.
    try {
        job.prepared = job.builder.prepare(ctx);
    } catch (const std::exception& e) {
        ctx.Fail(std::string("preparing threw an exception: ") + e.what());
    }
    if (ctx.failed_) {
        // A recorded failure wins even if the builder also returned content.
        job.prepared.reset();
        return fail(ctx.errorNamesFile_ ? ctx.error_ : job.file + ": " + ctx.error_);
    }
    if (stop_) return fail("cancelled");
    if (!job.prepared) return fail("the " + job.kind + " builder prepared nothing for " + job.file);
    job.state->Raise(kPrepareDone);
}

void ContentLoader::OnPhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame || shutDown_) return;

    // Callbacks registered on loads that were already done.
    auto late = std::move(deferred_->items);
    // The items were moved out first, so a callback that calls OnCompleted adds to the emptied
    // list, for the next frame, instead of growing the vector being walked.
    deferred_->items.clear();
    for (auto& [state, callback] : late) {
        try {
            callback(LoadHandle(state));
        } catch (const std::exception& e) {
            Log::Error("Content load '" + state->address +
                       "': a completion callback threw: " + e.what());
        }
    }

    {
        std::lock_guard lock(mutex_);
        for (auto& job : finished_) ready_.push_back(std::move(job));
        finished_.clear();
    }
    // Objects are never made in the frame that asked for them.
    const int64_t frame = engine_.time().frameCount;
    std::vector<std::unique_ptr<Job>> now;
    // In frame 10, jobs requested in frame 10 stay at the front and those from frame 9 or earlier
    // move to the back. The stable version keeps both groups in the order they were prepared.
    auto keep = std::stable_partition(ready_.begin(), ready_.end(),
                                      [&](const auto& j) { return j->requestFrame >= frame; });
    for (auto it = keep; it != ready_.end(); ++it) now.push_back(std::move(*it));
    ready_.erase(keep, ready_.end());
    // Builders and callbacks run from here and may call the loader again, so the due jobs have
    // already been taken out of ready_.
    for (auto& job : now) Finish(*job);
}

void ContentLoader::Finish(Job& job) {
    --inFlight_;
    if (job.failed) return Complete(job.state, true, job.error, {}, true);
    // Checked again because frames have passed since InstantiateAsync looked at the parent.
    if (job.hasParent && (!job.parent || job.parent->IsDestroyMarked()))
        return Complete(job.state, true,
                        "the parent object was destroyed before the content could be created", {},
                        true);

    InstantiateContext ctx;
    ctx.address_ = job.address;
    ctx.kind_ = job.kind;
    ctx.parent_ = job.parent.get();
    ctx.position_ = job.position;
    ctx.rotation_ = job.rotation;
    ctx.prepared_ = std::move(job.prepared);
    SceneObject* root = nullptr;
    try {
        root = job.builder.instantiate(ctx);
    } catch (const std::exception& e) {
        ctx.Fail(std::string("instantiating threw an exception: ") + e.what());
        root = nullptr;
    }
    Ref<SceneObject> rootRef(root);
    if (!ctx.failed_ && !rootRef) ctx.Fail("the " + job.kind + " builder created no root object");
    if (ctx.failed_) {
        // Take back what the builder made, but never the parent or anything above it.
        SceneObject* parent = job.parent.get();
        // The returned root and the first object from CreateRoot may be the same or different, so
        // both are tried. Holding Refs rather than raw pointers matters because the first
        // destruction can take the second object with it.
        for (Ref<SceneObject> made : {rootRef, ctx.createdRoot_}) {
            SceneObject* o = made.get();
            if (o && o != parent && !(parent && parent->IsChildOf(o))) DestroyImmediate(o);
        }
        return Complete(job.state, true, job.file + ": " + ctx.error_, {}, true);
    }
    Complete(job.state, false, {}, rootRef, true);
}

// Every load ends here, on the main thread. The fields are set before the callbacks run, so a
// callback sees the final result through its handle. Progress reaches 1 on failure too, so it does
// not signal success. Shutdown passes runCallbacks as false, which also lowers the log level to a
// warning.
void ContentLoader::Complete(const std::shared_ptr<detail::LoadState>& shared, bool failed,
                             std::string error, Ref<SceneObject> root, bool runCallbacks) {
    detail::LoadState& state = *shared;
    state.done = true;
    state.failed = failed;
    state.error = std::move(error);
    state.result = root;
    state.Raise(1.f);
    if (failed)
        Log::Write(runCallbacks ? LogLevel::Error : LogLevel::Warning,
                   "Content load " + QuoteForLog(state.address) + " failed: " + state.error);
    if (!runCallbacks) return;
    // As done is already true, a callback that calls OnCompleted reaches the deferred list and not
    // this vector.
    auto callbacks = std::move(state.callbacks);
    state.callbacks.clear();
    for (auto& callback : callbacks) {
        // Caught per callback, so one that throws does not keep the others from running.
        try {
            callback(LoadHandle(shared));
        } catch (const std::exception& e) {
            Log::Error("Content load '" + state.address +
                       "': a completion callback threw: " + e.what());
        }
    }
}

void ContentLoader::StopWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex although it is atomic. Otherwise the worker could test its
        // predicate, miss the change and fall asleep after the notification, and join would wait
        // forever.
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ContentLoader::OnShutdown() {
    if (shutDown_) return;
    // Set first, so that InstantiateAsync refuses new requests and OnPhase does nothing from here
    // on.
    shutDown_ = true;
    // Must come before the lists are emptied: a running Prepare still adds its job to finished_,
    // and after the join nothing more can arrive.
    StopWorker();
    std::vector<std::unique_ptr<Job>> left;
    {
        std::lock_guard lock(mutex_);
        for (auto& j : queue_) left.push_back(std::move(j));
        for (auto& j : finished_) left.push_back(std::move(j));
        queue_.clear();
        finished_.clear();
    }
    for (auto& j : ready_) left.push_back(std::move(j));
    ready_.clear();
    for (auto& j : left) {
        if (j->state->done) continue;
        // Frees whatever the callbacks captured, even while handles keep the state alive; they are
        // never called.
        j->state->callbacks.clear();
        Complete(j->state, true, "cancelled: the engine shut down", {}, false);
    }
    inFlight_ = 0;
    deferred_->items.clear();
}

// ---- free functions ----

ContentLoader& Loader() {
    return Engine::Current().Service<ContentLoader>();
}

LoadHandle InstantiateAsync(std::string_view address, SceneObject* parent, Vec3 position,
                            Quat rotation) {
    return Loader().InstantiateAsync(address, parent, position, rotation);
}

void ReleaseInstance(SceneObject* root) {
    Loader().ReleaseInstance(root);
}

}  // namespace hc
