// The header on the virtual clock: the stars' places on the bar, the count-up's rates and its
// every-second-frame stepping, the full bar, a star lit by its flight and burst, the reset, and
// the dimming while the player aims.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ingame/GUIHeader.h"
#include "ingame/ScoreController.h"
#include "ingame/ScoreInstaller.h"
#include "platform/core/Lifetime.h"
#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/support/LoopFixture.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Bound in place of the game's sound, so a test can tell from plays how many stars took the flying
// route: a star lit by a forced score leaves the count alone.
class CountingStarSound final : public IInGameStarSound {
public:
    void PlayInGameStar() override { ++plays; }
    int plays = 0;
};

// Builds the header through its real installer and runs it as one stage of the virtual loop. The
// bound objects are declared ahead of the container, which is given those same instances, so they
// are built before it and would also be destroyed after it.
class Header : public Platform::Testing::LoopFixture, private IFrameStage {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    // The scene, bus, tweens, clock and sound must be bound before Start(), and the tween step is
    // hooked to the loop so fades and flights advance only when a test runs frames.
    Header() {
        camera.SetMain(true);
        loop.AddStage(*this);
        loop.SetTweenStep([this](double scaled, double real) {
            tweens.Update(static_cast<float>(scaled), static_cast<float>(real));
        });
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<SignalBus>().FromInstance(bus);
        container.Bind<TweenManager>().FromInstance(tweens);
        container.Bind<FrameTime>().FromInstance(time);
        container.Bind<CountingStarSound>().FromInstance(sound).As<IInGameStarSound>();
        InstallScoreAndHeader(container, canvas.transform());
        container.Start();
        ambient = std::make_unique<LifetimeGuard>(container.pLifetime());
    }
    // Tears down in the reverse of the setup: the guard made from the container's lifetime goes
    // first, then the container while the scene and bus still exist, and the stage leaves the loop
    // last.
    ~Header() override {
        ambient.reset();
        container.Dispose();
        loop.RemoveStage(*this);
    }

    GUIHeader& header() { return container.Resolve<GUIHeader>(); }
    ScoreController& score() { return container.Resolve<ScoreController>(); }
    MemoryPool<Header_StarAnimation>& pool() { return container.Resolve<MemoryPool<Header_StarAnimation>>(); }
    const HeaderTemplates::HeaderParts& parts() { return header().pParts(); }
    float Fill() { return parts().scoreProgress->GetFillAmount(); }
    std::string Shown() { return parts().scoreText->GetText(); }
    // Compares with the sprite of a default-constructed Settings, so it reads true only while the
    // installed header uses that same default.
    bool Lit(size_t i) { return parts().stars[i]->GetSprite() == GUIHeader::Settings{}.normalStarSprite; }
    float Alpha() { return parts().canvasGroup->GetAlpha(); }
    bool EffectOn() { return parts().achieveStarEffect.root->pActiveSelf(); }
    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class Done>
    int FramesUntil(Done done, int limit) {
        // The check comes before the first step, so a condition that already holds gives 0.
        // Callers that assert a result above 0 therefore also prove that the condition was false
        // when they began waiting.
        for (int n = 0; n <= limit; ++n) {
            if (done()) return n;
            Frames(1);
        }
        return -1;
    }
    // 1100 points on goals of 1000, 2000 and 3000: the first star is in flight, the finger down.
    void FirstStarInFlightWhileAiming() {
        score().LoadGoalScores({1000, 2000, 3000});
        Add(11);
        // A failed ASSERT leaves only this helper, which is why its callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(FramesUntil([&] { return header().pReachedGoal(0); }, 900), 0);
        // A star needs about 66 frames from its goal to its place on the bar, so 40 frames leave
        // it in the air with some 26 to go.
        Frames(40);
        ASSERT_EQ(pool().pActiveCount(), 1u);
        // One signal only starts the one-second wait: the header is not dimmed yet, and the tests
        // that follow check that this waiting dim is dropped.
        bus.Fire(Header_Aiming{true});
    }
    void Add(int drops) {
        for (int i = 0; i < drops; ++i) score().AddScoreByAction(MatchingActionType::Drop);
    }

    Scene scene{"game"};
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    SignalBus bus;
    TweenManager tweens;
    CountingStarSound sound;
    Container container{"game"};
    std::unique_ptr<LifetimeGuard> ambient;

private:
    // Container objects tick before the scene advances, both within the same frame and on the same
    // clock.
    void OnUpdate() override {
        container.Tick();
        scene.Update(static_cast<float>(time.pDeltaTime()));
    }
    void OnFrameEnd() override { scene.FlushDestroyed(); }
};

TEST_F(Header, TheStarsSitOnTheBarAtTheirGoalsWhoseFullLengthIsOnePointTwoThirdGoals) {
    const float w = parts().starsParent->pRectWidth();
    ASSERT_GT(w, 0.0f);
    const float y = parts().stars[0]->pRectTransform().GetAnchoredPosition().y;
    struct Case {
        std::vector<int> goals;
        int barPoints;  // trunc(1.2 × third goal)
    };
    // The third case has a product that is not whole: 1.2 × 217 is 260.4, and the bar length
    // becomes 260. The other two come out even at 3600 and 1800.
    for (const Case& c : {Case{{1000, 2000, 3000}, 3600}, Case{{500, 1000, 1500}, 1800}, Case{{70, 140, 217}, 260}}) {
        score().LoadGoalScores(c.goals);
        for (size_t i = 0; i < 3; ++i) {
            const Vec2 at = parts().stars[i]->pRectTransform().GetAnchoredPosition();
            // Anchored x is measured from the middle of the bar, hence the half width taken off. A
            // goal of 1000 on a bar of 3600 lies 0.278 w from the left end, which is x = -0.222 w.
            EXPECT_FLOAT_EQ(at.x, w * static_cast<float>(c.goals[i]) / static_cast<float>(c.barPoints) - w / 2)
                << "goal " << c.goals[i];
            EXPECT_EQ(at.y, y) << "the height stays";
        }
    }
    // Star 3 stands where a score of the third goal fills the bar to.
    score().LoadGoalScores({1000, 2000, 3000});
    // Sets the fill by hand to 3000 / 3600, about 0.833, to compare the star's distance from the
    // left end with the filled length itself.
    header().pParts().scoreProgress->SetFillAmount(3000.0f / 3600.0f);
    const Vec2 third = parts().stars[2]->pRectTransform().GetAnchoredPosition();
    EXPECT_NEAR(third.x + w / 2, Fill() * w, 1e-3f);
}

// Each limit belongs to the slower rate: a jump of 500 runs at 200 and lasts 2.5 s, while 501 runs
// at 500 and lasts about 1 s. A larger jump can thus finish sooner.
TEST_F(Header, TheCountUpRateGoesByTheJump) {
    struct Case {
        int jump;
        float rate;
    };
    const Case cases[] = {{1, 200},     {500, 200},   {501, 500},   {2000, 500},
                          {2001, 1000}, {5000, 1000}, {5001, 3000}, {40000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jump);
        EXPECT_EQ(GUIHeader::CountUpRate(static_cast<float>(c.jump)), c.rate);
        // From what is shown now (a forced 0), through the header's own signal.
        score().LoadGoalScores({100000, 200000, 300000});
        bus.Fire(Header_ScoreUpdated{c.jump, false});
        EXPECT_FLOAT_EQ(header().pMovingDuration(), static_cast<float>(c.jump) / c.rate);
    }
}

// The nominal time is jump / rate, but the count moves only on every second frame and then by a
// single frame's time, so the real time is twice that.
TEST_F(Header, AJumpOfExactly5000CountsUpAt1000PointsASecondAnd5001At3000) {
    score().LoadGoalScores({100000, 200000, 300000});
    struct Case {
        int jump;
        float nominalSeconds;
    };
    for (const Case c : {Case{5000, 5.0f}, Case{5001, 5001.0f / 3000.0f}}) {
        SCOPED_TRACE(c.jump);
        // Puts the shown score back to 0, so that the second case also jumps by its full amount
        // and not from the 5000 left by the first.
        bus.Fire(Header_ScoreUpdated{0, true});
        bus.Fire(Header_ScoreUpdated{c.jump, false});
        // Every second frame moves the count on by one frame's time.
        Frames(1);
        // The turn of the skipped frame is not known here, as earlier frames decide it. The check
        // after two frames is made only when the first frame was idle; the one after four holds
        // either way, since any four frames contain two steps.
        const bool firstWorks = header().pCurrentScore() > 0;
        Frames(1);
        const float afterTwo = header().pCurrentScore();
        if (!firstWorks) {
            EXPECT_NEAR(afterTwo, c.jump * DT / c.nominalSeconds, 0.01f);
        }
        Frames(1);
        const float afterThree = header().pCurrentScore();
        Frames(1);
        const float afterFour = header().pCurrentScore();
        EXPECT_TRUE(afterThree == afterTwo || afterFour == afterThree) << "one frame of each two does nothing";
        // For 5000 a step is 5000 / 60 / 5 = 16.67, so two steps give 33.33, shown as 33. For 5001
        // a step is 50 and two give 100.
        EXPECT_NEAR(afterFour, 2 * c.jump * DT / c.nominalSeconds, 0.01f);
        EXPECT_EQ(Shown(), std::to_string(static_cast<int>(afterFour))) << "shown truncated";

        // It arrives after twice its nominal time.
        const int frames = 4 + FramesUntil([&] { return header().pCurrentScore() == c.jump; }, 2000);
        // The 4 frames already run are included. 5000 points take about 2 × 5 × 60 = 600 frames
        // and 5001 about 200.
        EXPECT_NEAR(frames, 2 * c.nominalSeconds * 60, 3.0);
        EXPECT_EQ(Shown(), std::to_string(c.jump));
    }
}

TEST_F(Header, TheBarFillsWithTheScoreAndIsFullAboveOnePointTwoThirdGoals) {
    score().LoadGoalScores({1000, 2000, 3000});
    struct Case {
        int score;
        float fill;
    };
    // The bar is 3600 long, so 1800 fills half of it and 9000 is held at 1. The tolerance of 1e-5
    // is fine enough to tell 3599 / 3600, about 0.9997, from a full bar.
    for (const Case c : {Case{0, 0}, Case{1800, 0.5f}, Case{3599, 3599.0f / 3600}, Case{3600, 1}, Case{9000, 1}}) {
        bus.Fire(Header_ScoreUpdated{c.score, true});
        EXPECT_NEAR(Fill(), c.fill, 1e-5f) << c.score;
        EXPECT_EQ(Shown(), std::to_string(c.score));
    }
    // Counted up past the limit the bar fills and stays full.
    score().LoadGoalScores({1000, 2000, 3000});
    Add(50);  // 5000
    // Stops at the first step past 3000. The count rises by about 17 a step here, so it is still
    // well short of the 3600 that fills the bar.
    ASSERT_GT(FramesUntil([&] { return header().pCurrentScore() > 3000; }, 900), 0);
    EXPECT_LT(Fill(), 1.0f);
    ASSERT_GT(FramesUntil([&] { return header().pCurrentScore() == 5000; }, 900), 0);
    EXPECT_EQ(Fill(), 1.0f);
}

// The goal itself counts as reached: 2000 lights the second star. A forced score changes the
// sprites within the signal, so the checks need no frame before them.
TEST_F(Header, AForcedScoreLightsTheStarsItReachesAtOnceWithoutAFlight) {
    score().LoadGoalScores({1000, 2000, 3000});
    bus.Fire(Header_ScoreUpdated{2000, true});
    EXPECT_TRUE(Lit(0));
    EXPECT_TRUE(Lit(1));
    EXPECT_FALSE(Lit(2));
    EXPECT_TRUE(header().pReachedGoal(1));
    Frames(10);
    EXPECT_EQ(pool().pActiveCount(), 0u);
    EXPECT_EQ(sound.plays, 0);
}

// The goal is marked reached when the count passes it, but its star is lit only when the flying
// one lands. pIsAchievingGoal is true during the flight and false again once the burst is over.
TEST_F(Header, PassingAGoalFliesAStarUpToItThenLightsItWithABurst) {
    score().LoadGoalScores({1000, 2000, 3000});
    Add(11);  // 1100, 200 points a second
    const int reached = FramesUntil([&] { return header().pReachedGoal(0); }, 900);
    ASSERT_GT(reached, 0);
    EXPECT_GE(header().pCurrentScore(), 1000.0f);
    EXPECT_EQ(sound.plays, 1);
    ASSERT_EQ(pool().pActiveCount(), 1u);
    EXPECT_FALSE(Lit(0)) << "unlit while the star is on its way";
    EXPECT_TRUE(header().pIsAchievingGoal(0));

    // It appears below the header, grows in and holds...
    GameObject* flying = parts().container->gameObject().FindChild("Header Star Animation");
    ASSERT_NE(flying, nullptr) << "parented to the header";
    GameObject& star = *flying;
    EXPECT_EQ(star.GetComponent<RectTransform>()->GetAnchoredPosition(), Header_StarAnimation::START_POSITION);
    EXPECT_LT(star.transform().GetLocalScale().x, 0.5f) << "the show grows it in";
    const Vec3 start = star.transform().GetPosition();
    Frames(30);
    EXPECT_EQ(star.GetComponent<Animator>()->pCurrentState(), Header_StarAnimation::SHOW_STATE);
    EXPECT_EQ(star.transform().GetPosition(), start) << "holding still";
    // ...then flies to its star (easing in) and is gone when it gets there.
    const Vec3 target = parts().stars[0]->transform().GetPosition();
    const int landed = FramesUntil([&] { return pool().pActiveCount() == 0; }, 200);
    // landed is counted after the 30 frames already run, and 0.6 s + 0.5 s at 60 frames a second
    // is 66.
    EXPECT_NEAR(30 + landed, 66, 2) << "0.6 s of showing and 0.5 s of flight";
    EXPECT_TRUE(Lit(0));
    EXPECT_TRUE(EffectOn());
    // The one effect object is moved to the star that was reached, so its position has to match
    // that star's.
    EXPECT_NEAR(Vec3::Distance(parts().achieveStarEffect.root->transform().GetPosition(), target), 0, 1e-3f);
    EXPECT_TRUE(parts().achieveStarEffect.pieces[0]->pIsPlaying());

    const int off = FramesUntil([&] { return !EffectOn(); }, 200);
    EXPECT_NEAR(off, 60, 2) << "the burst lasts a second";
    EXPECT_FALSE(header().pIsAchievingGoal(0)) << "its source is cleared";
    EXPECT_FALSE(Lit(1));
}

// A step is 50 points here and comes every second frame, so goals 200 apart are passed 8 frames
// apart. The third is reached about 16 frames after the first, well inside a 66-frame flight, so
// all three stars are out of the pool together.
TEST_F(Header, ThreeStarsPassedAtOnceFlyTogetherFromThePoolOfThree) {
    score().LoadGoalScores({1000, 1200, 1400});
    Add(60);  // 6000 at 3000 points a second: the three goals a quarter of a second apart
    const int all = FramesUntil([&] { return header().pReachedGoal(2); }, 900);
    ASSERT_GT(all, 0);
    EXPECT_EQ(sound.plays, 3);
    EXPECT_EQ(pool().pActiveCount(), 3u);
    EXPECT_EQ(pool().pTotalCount(), HeaderPoolSizes::STAR_ANIMATION) << "the pool made no more";
    ASSERT_GT(FramesUntil([&] { return Lit(0) && Lit(1) && Lit(2) && pool().pActiveCount() == 0; }, 300), 0);
}

// The end-of-level panel opens over the header: it must still read the level's final score with the
// stars it earned, the star on its way landing, until the next level's goals reset it.
TEST_F(Header, TheEndOfALevelKeepsTheFinalScoreAndStarsUntilTheNextLevelLoads) {
    ASSERT_NO_FATAL_FAILURE(FirstStarInFlightWhileAiming());

    // Takes the score from 1100 to 2100, past the second goal, while the shown number is still
    // behind.
    Add(10);  // the last points, still counting up when the level ends
    ScopedLogCapture capture;
    bus.Fire(TutorialOnGameEnded{});
    EXPECT_EQ(Shown(), "2100") << "the final score at once";
    // The second star is lit by the jump to the final score with no flight of its own, while the
    // first still waits for the star that was already in the air.
    EXPECT_TRUE(Lit(1)) << "with the star it earned";
    EXPECT_EQ(Alpha(), 1.0f) << "the dimming that was waiting went";
    EXPECT_TRUE(header().pReachedGoal(0));
    EXPECT_EQ(header().pTargetScore(), 2100.0f);
    ASSERT_GT(FramesUntil([&] { return Lit(0) && pool().pActiveCount() == 0; }, 120), 0) << "the star lands";
    // Two seconds exceed the one-second wait before dimming, so a dim that had survived the end of
    // the level would show in the alpha below.
    Frames(120);
    EXPECT_EQ(Shown(), "2100");
    EXPECT_GT(Fill(), 0.0f);
    EXPECT_TRUE(Lit(0));
    EXPECT_TRUE(Lit(1));
    EXPECT_FALSE(Lit(2));
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(capture->Contains("Header", LogLevel::Error));
}

TEST_F(Header, TheNextLevelsGoalsResetItAndCancelAStarOnItsWay) {
    ASSERT_NO_FATAL_FAILURE(FirstStarInFlightWhileAiming());
    bus.Fire(TutorialOnGameEnded{});

    // Capturing starts before the load, because the load is what cancels the flight whose messages
    // are checked.
    ScopedLogCapture capture;
    score().LoadGoalScores({1000, 2000, 3000});
    EXPECT_EQ(Shown(), "0");
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(header().pCurrentScore(), 0.0f);
    EXPECT_EQ(header().pTargetScore(), 0.0f);
    EXPECT_FALSE(header().pReachedGoal(0));
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(EffectOn());
    // The shown values are reset inside the signal, but the cancelled flight gets these frames to
    // wake, log and hand its star back to the pool.
    Frames(2);
    EXPECT_TRUE(capture->Contains("Header star show error: The operation was canceled."));
    EXPECT_TRUE(capture->Contains("Header achieve goal error: The operation was canceled."));
    EXPECT_EQ(pool().pActiveCount(), 0u) << "the star went back";
    EXPECT_FALSE(header().pIsAchievingGoal(0));
    // Longer than a whole flight, so a star that had escaped the cancelling would have landed and
    // lit its place by now.
    Frames(120);
    EXPECT_FALSE(Lit(0)) << "and its star stays unlit";
    EXPECT_FALSE(EffectOn());
    EXPECT_EQ(Shown(), "0") << "nothing counts on";
}

// The cancelled flight cleans up some frames after the reset. That late cleanup must not put out a
// star which the new forced score of 1500 has lit in the meantime.
TEST_F(Header, AStarCancelledByAResetLeavesAStarLitAgainByAForcedScoreAlone) {
    score().LoadGoalScores({1000, 2000, 3000});
    Add(11);
    ASSERT_GT(FramesUntil([&] { return header().pReachedGoal(0); }, 900), 0);
    Frames(10);
    ScopedLogCapture capture;
    score().LoadGoalScores({1000, 2000, 3000});
    bus.Fire(Header_ScoreUpdated{1500, true});  // before the cancelled star has woken
    Frames(3);
    EXPECT_TRUE(capture->Contains("Header achieve goal error"));
    EXPECT_TRUE(Lit(0));
}

TEST_F(Header, HoldingToAimForASecondDimsTheHeaderAndLiftingBringsItBack) {
    // Aiming tells the header every frame the finger is down.
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            bus.Fire(Header_Aiming{true});
            Frames(1);
        }
    };
    // 58 frames are just under the second and the next 4 pass it. Signals repeated every frame
    // must not restart the wait, or the header would never dim.
    hold(58);
    EXPECT_EQ(Alpha(), 1.0f) << "not before a second";
    hold(4);
    EXPECT_LT(Alpha(), 1.0f) << "dimming after a second";
    hold(30);
    EXPECT_FLOAT_EQ(Alpha(), GUIHeader::AIMING_ALPHA) << "0.3 half a second later";
    // Goes on signalling after the fade is done: the alpha must stay at its low value and not fade
    // again.
    hold(60);
    EXPECT_FLOAT_EQ(Alpha(), GUIHeader::AIMING_ALPHA);

    bus.Fire(Header_Aiming{false});
    // About half of the half-second way back, so the alpha lies strictly between its two ends; 16
    // more frames complete it.
    Frames(15);
    EXPECT_GT(Alpha(), GUIHeader::AIMING_ALPHA);
    EXPECT_LT(Alpha(), 1.0f);
    Frames(16);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    // Lifted before the second is up: the header never dims.
    hold(50);
    bus.Fire(Header_Aiming{false});
    Frames(90);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    // Lifted while dimming: it turns back from where it got to.
    hold(75);
    const float dimmed = Alpha();
    ASSERT_LT(dimmed, 1.0f);
    bus.Fire(Header_Aiming{false});
    Frames(1);
    // The way back begins at the alpha reached so far. Starting it from the fully dimmed value
    // would make the header flick darker first.
    EXPECT_GE(Alpha(), dimmed);
    Frames(40);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(Header, TheFadesGoByTheirNames) {
    bus.Fire(Header_Aiming{true});
    // The returned count of 1 shows that exactly one tween carries this name while the dim is
    // waiting.
    EXPECT_EQ(tweens.KillById(GUIHeader::FADING_IN_SEQUENCE), 1u) << "the waiting dim";
    Frames(120);
    EXPECT_EQ(Alpha(), 1.0f) << "killed by its name, it never dims";
    bus.Fire(Header_Aiming{true});
    // Covers the second of waiting and the half second of fading, so the header is fully dimmed.
    // This also shows that the earlier kill does not stop a later aim from dimming.
    Frames(100);
    bus.Fire(Header_Aiming{false});
    // Killed before any frame has run, so the alpha stays at the dimmed value for good.
    EXPECT_EQ(tweens.KillById(GUIHeader::FADING_OUT_SEQUENCE), 1u) << "the way back";
    Frames(60);
    EXPECT_FLOAT_EQ(Alpha(), GUIHeader::AIMING_ALPHA);
}

}  // namespace
}  // namespace Tolva::Glimmer
