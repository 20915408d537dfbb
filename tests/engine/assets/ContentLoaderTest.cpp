// The content catalogue and the asynchronous loader, with a tiny "boxes" format built here:
// {"kind":"boxes","boxes":[{"name":"a","x":1}]} becomes a root object with one child per box.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "engine/assets/Assets.h"
#include "tests/support/Harness.h"
#include "tests/support/TestPaths.h"

using namespace hc;
using namespace hc::testing;
using ::testing::HasSubstr;

namespace {

const std::filesystem::path kContent =
    std::filesystem::path(hc::testing::TestsDir()) / "data/assets/content";

void SleepAMoment() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Holds a preparation halfway until the test opens it (or the loader shuts down).
struct Gate {
    // Written by the test and polled by the preparation on the worker thread, hence atomic.
    std::atomic<bool> closed{false};
    // Set once a preparation is waiting at the gate, which tells the test that the load is truly
    // under way. It is not reset afterwards.
    std::atomic<bool> reached{false};
};

// What prepare hands to instantiate: plain data read on the worker, from which the scene objects
// are made later on the main thread.
struct Boxes : PreparedContent {
    struct Box {
        std::string name;
        float x = 0;
    };
    std::vector<Box> boxes;
    // Comes from the content file and makes the second stage fail after the first has succeeded.
    bool failInstantiate = false;
};

// Which thread ran each stage last. The ids are plain values, so a test reads them after its load
// is done, when neither stage is still writing.
struct Threads {
    std::thread::id prepare, instantiate;
};

// The lambdas hold shared pointers to the gate and the ids, so both stay alive as long as the
// builder does, even after the caller has dropped its own.
ContentBuilder BoxesBuilder(std::shared_ptr<Gate> gate, std::shared_ptr<Threads> threads) {
    ContentBuilder b;
    b.prepare = [gate, threads](PrepareContext& ctx) -> std::shared_ptr<PreparedContent> {
        threads->prepare = std::this_thread::get_id();
        FieldReader r = ctx.Reader();
        auto out = std::make_shared<Boxes>();
        out->failInstantiate = r.BoolOr("failInstantiate", false);
        const size_t n = r.ArraySize("boxes");
        // The loop stops at the first bad field, so a fault in boxes[1] is reported without
        // reading the boxes after it.
        for (size_t i = 0; i < n && r.ok(); ++i) {
            FieldReader e = r.Element("boxes", i);
            out->boxes.push_back({e.String("name"), e.Float("x")});
            // Reading the boxes fills the first half of the progress: three boxes report about
            // 0.17, 0.33 and 0.5. A load held at the gate below therefore stands at exactly 0.5.
            ctx.ReportProgress(0.5f * float(i + 1) / float(n));
        }
        // Bad content is turned away before the gate, so a failing file does not wait there.
        if (!r.ok()) return ctx.Fail(r);
        if (gate->closed) {
            gate->reached = true;
            // The wait ends when the gate opens or the load is cancelled. The count is a last
            // resort: 20000 sleeps of at least 1 ms are some 20 seconds, after which a forgotten
            // gate lets the worker go on.
            for (int i = 0; i < 20000 && gate->closed && !ctx.cancelled(); ++i) SleepAMoment();
        }
        ctx.ReportProgress(1.f);
        return out;
    };
    b.instantiate = [threads](InstantiateContext& ctx) -> SceneObject* {
        threads->instantiate = std::this_thread::get_id();
        Boxes* boxes = ctx.Prepared<Boxes>();
        if (!boxes) return ctx.Fail("prepared content of the wrong type");
        SceneObject* root = ctx.CreateRoot(ctx.address());
        for (auto& box : boxes->boxes)
            CreateObject(box.name, root)->transform().SetLocalPosition({box.x, 0, 0});
        // Fails on purpose after the root and its children exist, so the loader has a finished
        // tree to clear away. The failure test checks that the parent is left without children.
        if (boxes->failInstantiate) return ctx.Fail("refused to build");
        return root;
    };
    return b;
}

// Shared by the fixture and the shutdown tests, which build their own Harness. The builders go in
// before a load is requested.
void Configure(ContentLoader& loader, std::shared_ptr<Gate> gate,
               std::shared_ptr<Threads> threads) {
    loader.SetContentRoot(kContent);
    loader.RegisterBuilder("boxes", BoxesBuilder(gate, threads));
    ContentBuilder throwing;
    throwing.prepare = [](PrepareContext&) -> std::shared_ptr<PreparedContent> {
        throw std::runtime_error("boom");
    };
    // Not reached in these tests, because prepare throws first.
    throwing.instantiate = [](InstantiateContext&) -> SceneObject* { return nullptr; };
    loader.RegisterBuilder("throwing", throwing);
    // Points at a file that loads well under the boxes kind, so the exception is what fails this
    // load and not a missing or malformed file.
    loader.catalogue().Add("Thrower", "throwing", "boxes/Boxes1.json");
}

class ContentLoaderTest : public HarnessTest {
protected:
    void SetUp() override { Configure(loader, gate, threads); }

    // Steps frames until the load is done; the worker is real, so frames are a millisecond apart.
    bool WaitFor(const std::function<bool()>& done) {
        // The condition is tested before the sleep, so the wait ends without a further pause once
        // it holds. Work done inside the condition, such as sampling the progress, happens at each
        // poll.
        return h.StepUntil(
            [&] {
                if (done()) return true;
                SleepAMoment();
                return false;
            },
            5000);
    }
    bool WaitDone(const LoadHandle& handle) {
        return WaitFor([&] { return handle.IsDone(); });
    }

    // The harness h belongs to the base class, so its engine exists by the time this reference is
    // bound.
    ContentLoader& loader = h.engine.Service<ContentLoader>();
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<Threads> threads = std::make_shared<Threads>();
};

TEST(ContentCatalogue, ResolvesListedEntriesThenTheLongestMatchingKindPrefix) {
    ContentCatalogue c(kContent);
    ASSERT_TRUE(c.LoadFile());
    // BoxesX1 now fits two prefixes, Boxes and BoxesX, and must take the longer one. Boxes12 fits
    // just the shorter, while Room3 is listed by name with a file name unlike its address.
    c.AddKind("special", "BoxesX", "special/{address}.json");
    struct Case {
        const char* address;
        const char* kind;
        const char* file;
    };
    for (const Case& k : {Case{"Room3", "boxes", "rooms/room_three.json"},
                          Case{"Boxes12", "boxes", "boxes/Boxes12.json"},
                          Case{"BoxesX1", "special", "special/BoxesX1.json"}}) {
        std::string error;
        auto where = c.Resolve(k.address, error);
        ASSERT_TRUE(where) << k.address << ": " << error;
        EXPECT_EQ(where->kind, k.kind);
        EXPECT_EQ(where->file, k.file);
        EXPECT_EQ(where->fullPath, kContent / k.file);
    }
    std::string error;
    EXPECT_FALSE(c.Resolve("Boxes", error));  // a prefix alone names nothing
    EXPECT_THAT(error, HasSubstr("unknown address"));
}

TEST_F(ContentLoaderTest, LoadsAcrossFramesWithRisingProgressAndCompletesOnTheMainThreadLater) {
    SceneObject* parent = h.Make("parent");
    // Moved away from the origin so that world and local positions differ: the root must end at x
    // = 1 in the world, where a local reading of the request would put it at 11.
    parent->transform().SetPosition({10, 0, 0});
    // Closed before the request, or the worker could run past the halfway point before the test
    // looks.
    gate->closed = true;
    const int64_t requestFrame = h.engine.time().frameCount;
    const Quat turned = QuatFromEuler({0, 0, 90});
    LoadHandle load = loader.InstantiateAsync("Boxes1", parent, {1, 2, 3}, turned);
    int calls = 0;
    int64_t callbackFrame = -1;
    std::thread::id callbackThread;
    load.OnCompleted([&](const LoadHandle& done) {
        ++calls;
        callbackFrame = h.engine.time().frameCount;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(done.Succeeded());
        EXPECT_TRUE(done.Result());
    });
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(calls, 0);

    std::vector<float> seen{load.Progress()};
    // Returns false so that it can stand in front of the real condition in an or: each poll
    // records the progress and then tests the condition.
    auto sample = [&] {
        seen.push_back(load.Progress());
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return sample() || gate->reached; }));
    h.Step(5);  // held halfway: nothing is created, nothing is called
    seen.push_back(load.Progress());
    EXPECT_FLOAT_EQ(seen.back(), 0.5f);
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(calls, 0);

    gate->closed = false;
    ASSERT_TRUE(WaitFor([&] { return sample() || load.IsDone(); }));
    seen.push_back(load.Progress());
    // Equal neighbours are allowed, as the progress stands still while the gate is closed; a step
    // backwards fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0.f);
    EXPECT_FLOAT_EQ(seen.back(), 1.f);

    ASSERT_TRUE(load.Succeeded()) << load.Error();
    EXPECT_EQ(calls, 1);
    // Completion must fall in a later frame than the request, even if the worker is quick.
    EXPECT_GT(callbackFrame, requestFrame);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(threads->instantiate, std::this_thread::get_id());
    EXPECT_NE(threads->prepare, std::this_thread::get_id());

    SceneObject* root = load.Result().get();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), parent);
    EXPECT_EQ(root->name(), "Boxes1");
    const Vec3 at = root->transform().position();
    EXPECT_NEAR(at.x, 1, 1e-5);
    EXPECT_NEAR(at.y, 2, 1e-5);
    EXPECT_NEAR(at.z, 3, 1e-5);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1. Its
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(root->transform().rotation(), turned)), 1, 1e-5);
    ASSERT_EQ(root->ChildCount(), 3u);
    // Children keep the order of the file: the third box is "c" with x = 3.
    EXPECT_EQ(root->GetChild(2)->name(), "c");
    EXPECT_NEAR(root->GetChild(2)->transform().localPosition().x, 3, 1e-5);

    ReleaseInstance(root);
    h.Step();
    // The handle does not keep the instance alive; its result turns empty once the object is gone.
    EXPECT_FALSE(load.Result());
    EXPECT_EQ(parent->ChildCount(), 0u);
}

// A component that asks for content from OnUpdate and waits, inside that frame, for the worker
// to finish: the objects must still wait for a later frame.
struct EagerRequester : Component {
    LoadHandle load;
    int64_t requestFrame = -1;
    void OnUpdate() override {
        // One request per component: later frames find a valid handle and leave it alone.
        if (load.IsValid()) return;
        requestFrame = Engine::Current().time().frameCount;
        load = Loader().InstantiateAsync("Room3");
        // Progress is readable in the middle of a frame, so the component can watch the worker
        // without letting the frame end. The count limits the wait if the load gets stuck.
        for (int i = 0; i < 5000 && load.Progress() < 0.9f; ++i) SleepAMoment();
        // Leaves the worker time to hand over its result after the progress has passed 0.9, so
        // that an early creation would have its chance to show.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST_F(ContentLoaderTest, ObjectsAreNeverCreatedInTheFrameThatAskedForThem) {
    auto* requester = h.Make("requester")->AddComponent<EagerRequester>();
    ASSERT_TRUE(h.StepUntil([&] { return requester->load.IsValid(); }, 5));
    // No further frame has begun since the request, so the checks below see the state at the end
    // of that same frame. The single step after them is enough to create the room.
    EXPECT_EQ(requester->requestFrame, h.engine.time().frameCount);
    EXPECT_GE(requester->load.Progress(), 0.9f);
    EXPECT_FALSE(requester->load.IsDone());
    EXPECT_FALSE(h.engine.FindObject("Room3"));
    h.Step();
    ASSERT_TRUE(requester->load.Succeeded()) << requester->load.Error();
    SceneObject* room = h.engine.FindObject("Room3");
    ASSERT_TRUE(room);  // no parent: the active scene's root
    EXPECT_EQ(room->parent(), nullptr);
    EXPECT_TRUE(room->FindChild("sofa") && room->FindChild("lamp"));
}

TEST_F(ContentLoaderTest, ACallbackAddedAfterCompletionRunsAtTheNextEndOfFrame) {
    LoadHandle ok = loader.InstantiateAsync("Boxes1");
    LoadHandle failed = loader.InstantiateAsync("NoSuchThing");
    EXPECT_TRUE(failed.IsFailed());  // known at once, but callbacks still wait for a frame
    ASSERT_TRUE(WaitDone(ok));
    int calls = 0;
    // The list holds copies of the handles, so this also shows that a copy still reaches the same
    // load. The second step below proves that neither callback runs twice.
    for (const LoadHandle& load : {ok, failed})
        load.OnCompleted([&](const LoadHandle&) { ++calls; });
    EXPECT_EQ(calls, 0);
    h.Step();
    EXPECT_EQ(calls, 2);
    h.Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(ContentLoaderTest, EachFailureGivesAFailedHandleWithAMessageAndCreatesNothing) {
    struct Case {
        const char* address;
        const char* message;
    };
    // The rows follow a load through its stages: the address, the path in the catalogue, the file
    // and its fields, the builder, then preparing and instantiating.
    const Case cases[] = {
        {"NoSuchThing", "unknown address 'NoSuchThing'"},
        {"../resources/Data/Levels", "is not valid"},
        {"/etc/hostname", "is not valid"},
        {"Level 1", "is not valid"},
        {"Escape", "'..' would leave the root folder"},
        {"Rooted", "absolute paths are not allowed"},
        {"BoxesMissing", "the file boxes/BoxesMissing.json does not exist"},
        {"Broken", "the file boxes/broken.json is malformed JSON"},
        {"BoxesBadField",
         "boxes/BoxesBadField.json: boxes[1].x should be a number, found a string"},
        {"Orphan", "no builder is registered for content of kind 'paintings'"},
        {"Thrower", "preparing threw an exception: boom"},
        {"BoxesRefused", "boxes/BoxesRefused.json: refused to build"},
    };
    SceneObject* parent = h.Make("parent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case must count just its own lines, as exactly one warning or error is expected per
        // failure.
        h.log.Clear();
        int calls = 0;
        LoadHandle load = loader.InstantiateAsync(c.address, parent);
        load.OnCompleted([&](const LoadHandle& done) {
            ++calls;
            EXPECT_TRUE(done.IsFailed());
        });
        // Waits for the callback as well as for the end of the load, since a load that fails at
        // once is done before its callback has run.
        ASSERT_TRUE(WaitFor([&] { return load.IsDone() && calls > 0; }));
        EXPECT_TRUE(load.IsFailed());
        EXPECT_THAT(load.Error(), HasSubstr(c.message));
        // A failed load also ends at full progress, so code that waits for 1 does not wait
        // forever.
        EXPECT_FLOAT_EQ(load.Progress(), 1.f);
        EXPECT_FALSE(load.Result());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(parent->ChildCount(), 0u);
        auto errors = h.log.Entries();
        std::erase_if(errors, [](const LogEntry& e) { return e.level < LogLevel::Warning; });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0].message, HasSubstr(c.message));
    }
    EXPECT_EQ(loader.InFlight(), 0u);
}

TEST_F(ContentLoaderTest, AParentDestroyedBeforeInstantiationFailsTheLoadAndNothingIsMade) {
    SceneObject* parent = h.Make("parent");
    gate->closed = true;
    LoadHandle load = loader.InstantiateAsync("Boxes1", parent);
    // Makes sure the request was accepted and is being prepared before its parent goes.
    ASSERT_TRUE(WaitFor([&] { return gate->reached.load(); }));
    Destroy(parent);
    h.Step();
    // Counted after the step that removes the parent and before the gate opens, so an object made
    // and left behind by the load would raise the number.
    const size_t alive = Object::LiveCount();
    gate->closed = false;
    ASSERT_TRUE(WaitDone(load));
    EXPECT_TRUE(load.IsFailed());
    EXPECT_THAT(load.Error(), HasSubstr("parent object was destroyed"));
    EXPECT_EQ(Object::LiveCount(), alive);
    EXPECT_FALSE(h.engine.FindObject("Boxes1"));
}

TEST(ContentLoaderShutdown, LoadsInFlightAreCancelledWithoutCallbacksAndTheWorkerIsJoined) {
    auto gate = std::make_shared<Gate>();
    gate->closed = true;  // never opened: only cancellation lets the preparation end
    // The handles and the counter live outside the block because they are examined after the
    // engine is gone.
    std::vector<LoadHandle> loads;
    int calls = 0;
    {
        Harness h;
        ContentLoader& loader = h.engine.Service<ContentLoader>();
        Configure(loader, gate, std::make_shared<Threads>());
        for (const char* address : {"Boxes1", "Room3", "Boxes1"}) {
            loads.push_back(loader.InstantiateAsync(address, h.Make("parent")));
            loads.back().OnCompleted([&](const LoadHandle&) { ++calls; });
        }
        ASSERT_TRUE(h.StepUntil(
            [&] {
                SleepAMoment();
                return gate->reached.load();
            },
            5000));
        // A load counts as in flight from its request on, whether it is being prepared or still
        // queued.
        EXPECT_EQ(loader.InFlight(), 3u);
    }  // the engine goes here, with one load held in preparation and two queued
    EXPECT_EQ(calls, 0);
    for (const LoadHandle& load : loads) {
        EXPECT_TRUE(load.IsFailed());
        EXPECT_THAT(load.Error(), HasSubstr("cancelled"));
    }

    // And straight after asking, before the worker has even read the file.
    {
        Harness h;
        ContentLoader& loader = h.engine.Service<ContentLoader>();
        Configure(loader, std::make_shared<Gate>(), std::make_shared<Threads>());
        // This gate is open, so the engine's end may meet the worker at any point of its work. The
        // three earlier handles are still in the list, which makes 23 to check below.
        for (int i = 0; i < 20; ++i) loads.push_back(loader.InstantiateAsync("Boxes1"));
    }
    for (const LoadHandle& load : loads) EXPECT_TRUE(load.IsDone());
}

}  // namespace
