// Tweens and sequences played frame by frame through the headless harness (1/60 s frames).
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

// Runs a function inside the frame's update phase, so a test can make tweens in the middle of a
// frame.
struct EveryFrame : Component {
    std::function<void()> f;
    void OnUpdate() override {
        // f stays empty where the component serves only as an owner, and calling an empty
        // std::function throws.
        if (f) f();
    }
};

// The callbacks handed out here capture this and write to the fixture's members, so those must
// outlive the engine's tweens. The fixture's log records the order of callbacks, while h.log holds
// the engine's messages.
class SequenceTest : public HarnessTest {
protected:
    SceneObject* obj = h.Make("obj");
    std::vector<std::string> log;
    float x = 0;
    int writes = 0;

    TweenRunner& runner() { return h.engine.Service<TweenRunner>(); }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // Animates x from its current value to end. writes counts the setter calls, which shows a
    // stopped tween that keeps writing the same value.
    TweenPtr FloatTo(float end, float seconds) {
        return Tween::To<float>([this] { return x; },
                                [this](float v) {
                                    x = v;
                                    ++writes;
                                },
                                end, seconds);
    }
    Vec3 scale() const { return obj->transform().localScale(); }
    // Shut the engine down while what the callbacks write to is still alive.
    void TearDown() override { h.engine.Shutdown(); }
};

TEST_F(SequenceTest, StartsOnTheFrameAfterItIsMadeWithEveryStepAddedBeforeThen) {
    auto seq = Sequence::Make()->AppendCallback(Note("a"));
    seq->Append(FloatTo(1, 1));  // still the same frame: part of the sequence
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runner().ActiveCount(), 1u);  // the appended tween belongs to the sequence

    h.Step(1);
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_NEAR(x, 1.f / 60.f, 1e-6f);  // advanced by the first frame's whole delta

    // Made during a frame's update: untouched in that frame's tween phase.
    auto* driver = h.Make("driver")->AddComponent<EveryFrame>();
    TweenPtr late;
    float y = 0;
    driver->f = [&] {
        // Made once, during the update of the next frame.
        if (!late) late = Tween::FromTo<float>([&](float v) { y = v; }, 5, 6, 1);
    };
    h.Step(1);
    // Still 0 and not 5: a tween made during this frame does not even write its start value.
    EXPECT_EQ(y, 0.f);
    h.Step(1);
    EXPECT_NEAR(y, 5.f + 1.f / 60.f, 1e-5f);

    // Steps can be added only until the first frame plays. This one is refused with an error, and
    // the callback never runs.
    seq->AppendCallback(Note("too late"));
    EXPECT_TRUE(h.log.Contains("once it is playing", LogLevel::Error));
    // Brings the total to 63 frames, past the 60 that the one-second tween needs.
    h.Step(60);
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_EQ(x, 1.f);
}

TEST_F(SequenceTest, DelayThenCompletionFiresOnceOnTheRightFrameAndDisposes) {
    int completed = 0, killed = 0;
    auto seq = Sequence::Make()->AppendInterval(2)->OnComplete([&] { ++completed; })->OnKill([&] {
        EXPECT_EQ(completed, 1);  // on-kill comes after on-complete
        ++killed;
    });
    // Two seconds are 120 frames, so 119 leave the sequence one frame short and the next step
    // completes it.
    h.Step(119);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(seq->IsActive());
    h.Step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_EQ(runner().ActiveCount(), 0u);

    // A disposed handle stays readable; operations on it do nothing.
    seq->Play();
    // Even a completing kill must not run the callbacks of a finished sequence again.
    seq->Kill(true);
    h.Step(200);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(seq->IsPlaying());
}

// A sequence without length still waits for its first frame, which leaves time to attach callbacks
// after making it.
TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstFrame) {
    int completed = 0;
    auto seq = Sequence::Make()->OnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 0);
    h.Step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(seq->IsComplete());
}

// Completing early has to look like playing to the end: every tween lands on its final value, each
// callback not yet run fires in timeline order, and then come on-complete and on-kill.
TEST_F(SequenceTest, KillWithCompleteLandsEveryValueAndRunsTheRestOnce) {
    auto seq = Sequence::Make()
                   ->AppendCallback(Note("first"))
                   ->Append(Tween::Move(*obj, Vec3(10, 0, 0), 1))
                   ->AppendCallback(Note("middle"))
                   ->Append(Tween::Scale(*obj, 2.f, 1)->SetEase(Ease::OutBack))
                   ->AppendCallback(Note("last"))
                   ->OnComplete(Note("complete"))
                   ->OnKill(Note("kill"));
    // 20 frames are a third of a second, so only the first callback has run and the move is under
    // way.
    h.Step(20);
    seq->Kill(true);
    EXPECT_THAT(log, ElementsAre("first", "middle", "last", "complete", "kill"));
    EXPECT_EQ(obj->transform().position(), Vec3(10, 0, 0));
    // Exactly 2 although OutBack overshoots on its way, because the kill lands on the curve's end.
    EXPECT_EQ(scale(), Vec3(2));
    EXPECT_TRUE(seq->IsComplete());
    seq->Kill(true);
    h.Step(120);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(SequenceTest, KillWithoutCompleteFreezesValuesAndSkipsCallbacksAndOnComplete) {
    auto seq = Sequence::Make()
                   ->Append(FloatTo(1, 1))
                   ->AppendCallback(Note("after"))
                   ->OnComplete(Note("complete"))
                   ->OnKill(Note("kill"));
    h.Step(30);
    const float frozen = x;
    // Comparing x alone would miss a setter that is still called with the frozen value.
    const int writesBefore = writes;
    seq->Kill();
    h.Step(60);
    EXPECT_EQ(x, frozen);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_THAT(log, ElementsAre("kill"));
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FALSE(seq->IsComplete());
}

// Each pass lasts 0.5 s, or 30 frames, so three passes take 90. At frame 89 the third pass has
// begun, which gives three ticks, but only two are complete.
TEST_F(SequenceTest, LoopCountRepeatsTheStepsThenCompletes) {
    auto seq = Sequence::Make()
                   ->AppendCallback(Note("tick"))
                   ->Append(FloatTo(1, 0.5f))
                   ->SetLoops(3)
                   ->OnComplete(Note("complete"));
    h.Step(89);
    EXPECT_THAT(log, ElementsAre("tick", "tick", "tick"));
    EXPECT_EQ(seq->CompletedLoops(), 2);
    h.Step(1);
    EXPECT_THAT(log, ElementsAre("tick", "tick", "tick", "complete"));
    EXPECT_EQ(x, 1.f);
}

// One cycle lasts 72 frames: 60 of waiting, 6 growing to 1.1 and 6 shrinking back. Frame 63 is
// halfway up at 1.05, and frame 135 is the same point one cycle later (72 + 63).
TEST_F(SequenceTest, EndlessRestartLoopPulsesTheScale) {
    auto seq = Sequence::Make()
                   ->AppendInterval(1)
                   ->Append(Tween::Scale(*obj, 1.1f, 0.1f))
                   ->Append(Tween::Scale(*obj, 1.f, 0.1f))
                   ->SetLoops(-1, LoopType::Restart)
                   ->SetId("CTA");
    struct Sample {
        int frame;
        float scale;
    } samples[] = {{30, 1.f},  {63, 1.05f},  {66, 1.1f},  {69, 1.05f}, {72, 1.f},
                   {100, 1.f}, {135, 1.05f}, {138, 1.1f}, {144, 1.f},  {210, 1.1f}};
    int frame = 0;
    for (const Sample& s : samples) {
        // The samples name absolute frames, so only the difference from the last one is stepped.
        h.Step(s.frame - frame);
        frame = s.frame;
        EXPECT_NEAR(scale().x, s.scale, 1e-4f) << "frame " << s.frame;
    }
    // Frame 210 is 66 frames into the third cycle (144 + 66), so two are complete.
    EXPECT_EQ(seq->CompletedLoops(), 2);
    // A loop count of -1 never completes: after another 3600 frames, or 50 cycles, it still plays
    // and is still found by its id.
    h.StepSeconds(60);
    EXPECT_TRUE(seq->IsPlaying());
    EXPECT_EQ(runner().Find<Sequence>("CTA"), seq);
}

// Four loops of 60 frames run forward, back, forward and back. Callbacks fire on the forward
// passes only, so start and end each appear twice in the log.
TEST_F(SequenceTest, YoyoPlaysTweensBackwardsWithoutRunningCallbacks) {
    auto seq = Sequence::Make()
                   ->AppendCallback(Note("start"))
                   ->Append(FloatTo(10, 1))
                   ->AppendCallback(Note("end"))
                   ->SetLoops(4, LoopType::Yoyo)
                   ->OnComplete(Note("complete"));
    h.Step(30);
    EXPECT_NEAR(x, 5.f, 1e-4f);
    h.Step(30);
    EXPECT_NEAR(x, 10.f, 1e-4f);
    // Frame 75 is 15 frames into the way back, so x has dropped from 10 to 7.5. 30 frames later it
    // is at 2.5.
    h.Step(15);
    EXPECT_NEAR(x, 7.5f, 1e-4f);  // going back
    h.Step(30);
    EXPECT_NEAR(x, 2.5f, 1e-4f);
    EXPECT_THAT(log, ElementsAre("start", "end"));
    h.Step(200);
    EXPECT_EQ(x, 0.f);  // an even number of yoyo loops ends where it began
    EXPECT_THAT(log, ElementsAre("start", "end", "start", "end", "complete"));
}

// Both are killed at frame 20, in their first loop, so the landing value has to follow from the
// loop count: two loops end back at 0, three end at 10.
TEST_F(SequenceTest, KillWithCompleteOnAFiniteYoyoLandsWhereTheLastLoopWould) {
    x = 0;
    auto even = Sequence::Make()->Append(FloatTo(10, 1))->SetLoops(2, LoopType::Yoyo);
    float y = 0;
    auto odd = Sequence::Make()
                   ->Append(Tween::FromTo<float>([&](float v) { y = v; }, 0, 10, 1))
                   ->SetLoops(3, LoopType::Yoyo);
    h.Step(20);
    even->Kill(true);
    odd->Kill(true);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 10.f);
}

TEST_F(SequenceTest, IdsSelectWhatKillAllAndFindReach) {
    auto a1 = Sequence::Make()->AppendInterval(1)->SetId("a")->OnComplete(Note("a1"));
    auto b = Sequence::Make()->AppendInterval(1)->SetId("b");
    auto a2 = Sequence::Make()->AppendInterval(1)->SetId("a")->OnComplete(Note("a2"));
    h.Step(1);
    // Two sequences share this id, and Find returns the one made first.
    EXPECT_EQ(runner().Find<Sequence>("a"), a1);
    EXPECT_EQ(runner().KillAll("a", true), 2);
    EXPECT_THAT(log, ElementsAre("a1", "a2"));
    EXPECT_FALSE(a1->IsActive());
    EXPECT_FALSE(a2->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_EQ(runner().Find<Sequence>("a"), nullptr);
    EXPECT_EQ(runner().KillAll("a"), 0);
    // Without an id every sequence still active is killed, which here is only b.
    EXPECT_EQ(runner().KillAll(), 1);
    EXPECT_EQ(runner().ActiveCount(), 0u);
}

TEST_F(SequenceTest, TimeScalesMultiplyAndUnscaledSequencesIgnoreTheGameTimeScale) {
    int fast = 0, slow = 0, real = 0;
    Sequence::Make()->AppendInterval(1)->SetTimeScale(2)->OnComplete(
        [&] { fast = int(h.engine.time().frameCount); });
    Sequence::Make()->AppendInterval(1)->OnComplete(
        [&] { slow = int(h.engine.time().frameCount); });
    // Set before the first step, so it holds for both sequences from their start. The first runs
    // at 2 * 0.5 = 1 and needs 60 frames, the second at 0.5 and needs 120.
    h.engine.time().timeScale = 0.5f;
    h.Step(150);
    EXPECT_EQ(fast, 60);  // 2 x 0.5
    EXPECT_EQ(slow, 120);

    h.engine.time().timeScale = 0;
    // SetUpdate(true) makes the sequence follow real time, so it finishes its 60 frames while game
    // time stands still.
    Sequence::Make()->AppendInterval(1)->SetUpdate(true)->OnComplete([&] { ++real; });
    auto frozen = Sequence::Make()->Append(FloatTo(1, 1));
    h.Step(60);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(x, 0.f);
    EXPECT_TRUE(frozen->IsActive());
}

TEST_F(SequenceTest, PausedSequencesHoldStillUntilPlayedAgain) {
    auto seq = Sequence::Make()->Append(FloatTo(1, 1))->OnComplete(Note("complete"));
    auto other = Sequence::Make()->AppendInterval(1)->SetPaused(true);
    h.Step(30);
    seq->Pause();
    EXPECT_FALSE(seq->IsPlaying());
    EXPECT_TRUE(seq->IsActive());
    const float held = x;
    h.Step(60);
    EXPECT_EQ(x, held);
    // Both sequences are alive but paused, one by Pause and one from the start, so none count as
    // playing.
    EXPECT_EQ(runner().PlayingCount(), 0u);

    runner().PlayAll();
    EXPECT_TRUE(other->IsPlaying());
    // 30 of the 60 frames had played before the pause, so 30 remain. The paused frames must not
    // count towards them.
    h.Step(29);
    EXPECT_TRUE(log.empty());
    h.Step(1);
    EXPECT_THAT(log, ElementsAre("complete"));

    runner().PauseAll();
    // The other sequence had also played 30 of its 60 frames, so 120 more would finish it if
    // PauseAll had missed it.
    h.Step(120);
    EXPECT_TRUE(other->IsActive());
}

// Covers three ties to an object: a target set on a tween, the target of a tween not reached yet,
// and an owner component. Losing any of them ends the whole sequence without on-complete.
TEST_F(SequenceTest, DestroyedTargetKillsWithoutCompletingOrWritingAgain) {
    SceneObject* later = h.Make("later");
    auto seq = Sequence::Make()
                   ->Append(FloatTo(1, 1)->SetTarget(obj))
                   ->OnComplete(Note("complete"))
                   ->OnKill(Note("kill"));
    // A tween not reached yet still ties the sequence to its target.
    auto waiting = Sequence::Make()->AppendInterval(5)->Append(Tween::Scale(*later, 3.f, 1));
    auto owned =
        Sequence::Make()->AppendInterval(5)->SetOwner(h.Make("owner")->AddComponent<EveryFrame>());
    h.Step(10);
    const int writesBefore = writes;
    Destroy(obj);
    Destroy(later);
    Destroy(h.engine.FindObject("owner"));
    seq->Kill(true);  // completing a sequence whose target is gone is a plain kill
    h.Step(2);        // the owner component is freed at the end of the first frame
    EXPECT_EQ(writes, writesBefore);
    EXPECT_THAT(log, ElementsAre("kill"));
    EXPECT_FALSE(seq->IsComplete());
    EXPECT_FALSE(waiting->IsActive());
    EXPECT_FALSE(owned->IsActive());
    EXPECT_EQ(runner().ActiveCount(), 0u);

    // A standalone tween dies with its object the same way.
    SceneObject* box = h.Make("box");
    auto t = Tween::LocalMove(*box, Vec3(5, 0, 0), 1)->OnComplete(Note("tween complete"));
    h.Step(5);
    // Unlike Destroy above, this removes the object at once, so the tween must cope with a target
    // that is gone before the next frame.
    DestroyImmediate(box);
    h.Step(60);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_THAT(log, ElementsAre("kill"));
}

TEST_F(SequenceTest, TwoSequencesPlayAtOnceOnDifferentObjects) {
    SceneObject* other = h.Make("other");
    Sequence::Make()->Append(Tween::LocalMove(*obj, Vec3(10, 0, 0), 1));
    Sequence::Make()->Append(Tween::Scale(*other, Vec3(3, 3, 1), 1)->SetEase(Ease::InOutCubic));
    h.Step(30);
    EXPECT_NEAR(obj->transform().localPosition().x, 5.f, 1e-3f);
    // InOutCubic is exactly 0.5 at half time, so the scale is halfway from 1 to 3.
    EXPECT_NEAR(other->transform().localScale().x, 2.f, 1e-3f);
    h.Step(30);
    EXPECT_EQ(obj->transform().localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(other->transform().localScale(), Vec3(3, 3, 1));
}

// Join starts with the step before it, at 0, while Insert takes a time on the timeline. The scale
// and the float both end at 0.5 s, so the move alone sets the duration of 1 s.
TEST_F(SequenceTest, JoinAndInsertRunInParallelOnTheTimeline) {
    auto seq = Sequence::Make()
                   ->Append(Tween::LocalMove(*obj, Vec3(4, 0, 0), 1))
                   ->Join(Tween::Scale(*obj, 2.f, 0.5f))
                   ->Insert(0.25f, FloatTo(1, 0.25f))
                   ->InsertCallback(0.5f, Note("half"))
                   ->OnComplete(Note("complete"));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.f);
    // At 0.5 s both short tweens have landed, the inserted callback has run and the move is
    // halfway to 4.
    h.Step(30);
    EXPECT_EQ(scale(), Vec3(2));
    EXPECT_EQ(x, 1.f);
    EXPECT_NEAR(obj->transform().localPosition().x, 2.f, 1e-3f);
    EXPECT_THAT(log, ElementsAre("half"));
    h.Step(30);
    EXPECT_THAT(log, ElementsAre("half", "complete"));
}

TEST_F(SequenceTest, StandaloneTweensOfEachValueKindLandExactly) {
    Vec2 v2(1, 1);
    Color c(0, 0, 0, 1);
    Vec4 v4(0);
    auto by = Tween::By<Vec2>([&] { return v2; }, [&](const Vec2& v) { v2 = v; }, Vec2(2, 3), 0.5f);
    auto fade = Tween::FromTo<Color>([&](const Color& v) { c = v; }, Color(1, 0, 0, 0),
                                     Color(0.2f, 0.4f, 0.6f, 1), 0.5f)
                    ->SetEase(Ease::InOutSine);
    // Two loops of 0.3 s take 36 frames and end back at the start, so v4 finishes at 0.
    Tween::To<Vec4>([&] { return v4; }, [&](const Vec4& v) { v4 = v; }, Vec4(1, 2, 3, 4), 0.3f)
        ->SetLoops(2, LoopType::Yoyo);
    v2 = Vec2(1, 2);  // "by" measures from the value when the tween starts, not when it is made
    h.Step(60);
    // The start is (1, 2), the value set after the tween was made, and adding (2, 3) gives (3, 5).
    EXPECT_EQ(v2, Vec2(3, 5));
    EXPECT_EQ(c, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(v4, Vec4(0));
    EXPECT_TRUE(by->IsComplete());
    EXPECT_TRUE(fade->IsComplete());
    EXPECT_EQ(runner().ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillingFromInsideItsOwnCallbacksIsSafe) {
    // Declared before they are assigned and captured by reference, because each callback needs the
    // handle of its own sequence, which exists only once the chain has returned.
    SequencePtr selfKill, selfComplete, fromComplete;
    selfKill = Sequence::Make()
                   ->AppendCallback([&] { selfKill->Kill(); })
                   ->Append(FloatTo(1, 1))
                   ->AppendCallback(Note("never"))
                   ->OnKill(Note("killed"));
    float y = 0;
    // The kill comes from within the first step, yet the remaining steps must still be carried
    // out: the tween lands on 7, then the later callback and on-complete run.
    selfComplete = Sequence::Make()
                       ->AppendCallback([&] { selfComplete->Kill(true); })
                       ->Append(Tween::FromTo<float>([&](float v) { y = v; }, 0, 7, 1))
                       ->AppendCallback(Note("rest"))
                       ->OnComplete(Note("completed"));
    fromComplete = Sequence::Make()->OnComplete([&] {
        // Killing everything while a completion is being handled must neither run on-complete a
        // second time nor upset the runner's walk through its list.
        fromComplete->Kill(true);
        runner().KillAll();
        log.push_back("on complete");
    });
    h.Step(1);
    EXPECT_THAT(log, ElementsAre("killed", "rest", "completed", "on complete"));
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 7.f);
    h.Step(120);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(runner().ActiveCount(), 0u);
}

TEST_F(SequenceTest, ATweenCanJoinOnlyOneSequenceBeforeItPlays) {
    auto t = FloatTo(1, 1);
    auto first = Sequence::Make()->Append(t);
    auto second = Sequence::Make()->Append(t);
    EXPECT_TRUE(h.log.Contains("already in a sequence", LogLevel::Error));
    // The refused tween leaves no empty step behind in the second sequence.
    EXPECT_EQ(second->StepCount(), 0u);
    auto played = Tween::FromTo<float>([](float) {}, 0, 1, 1);
    // This step lets the standalone tween play, after which it can no longer be put into a
    // sequence.
    h.Step(1);
    Sequence::Make()->Append(played)->Append(nullptr);
    EXPECT_TRUE(h.log.Contains("already played", LogLevel::Error));
    EXPECT_TRUE(h.log.Contains("empty tween", LogLevel::Error));
    EXPECT_TRUE(t->IsNested());
    t->Kill();  // only its sequence controls it
    // With the single step above this makes 60 frames, so x reaches 1 only if the Kill on the
    // nested tween had no effect.
    h.Step(59);
    EXPECT_EQ(x, 1.f);
    EXPECT_TRUE(first->IsComplete());
    EXPECT_TRUE(t->IsComplete());
}

}  // namespace
