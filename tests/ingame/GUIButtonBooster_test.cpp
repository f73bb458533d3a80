// The booster buttons and the two alerts on the virtual clock: each state's look, the badge, the
// progress ring (forced at once, animated over half a second and granting only then), and the
// earned-booster alert's sequence and the five-bubbles warning once per level start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/BoosterSignals.h"
#include "contracts/Constants.h"
#include "contracts/LevelSignals.h"
#include "ingame/BoosterAlerts.h"
#include "ingame/GUIButtonBooster.h"
#include "ingame/support/CountingSoundController.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/support/LoopFixture.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using S = BoosterButtonState;

// Drives one bomb button the way the game does: tests only fire signals on the bus and let frames
// pass, then read the button's look and the list of boosters it granted. The fixture is itself a
// stage of the loop, so that each frame updates the scene.
class BoosterButton : public Platform::Testing::LoopFixture, private IFrameStage {
protected:
    BoosterButton() {
        loop.AddStage(*this);
        // Tweens move only when the loop runs frames, so a test decides exactly how far an
        // animation has come.
        loop.SetTweenStep([this](double scaled, double real) {
            tweens.Update(static_cast<float>(scaled), static_cast<float>(real));
        });
        earnedSub = bus.Subscribe<BoosterSignal_RewardedBooster>(
            [this](const BoosterSignal_RewardedBooster& r) { earned.push_back(r.boosterType); });
    }
    // The loop belongs to the base class and outlives this part of the fixture, so it must not
    // keep a pointer to it.
    ~BoosterButton() override { loop.RemoveStage(*this); }

    // These helpers address the bomb unless told otherwise; another type checks that the button
    // ignores signals meant for its neighbours.
    void State(S state, BubbleType type = BubbleType::Bomb) { bus.Fire(BoosterSignal_ButtonStateChange{type, state}); }
    void Stock(int quantity, bool infinity, BubbleType type = BubbleType::Bomb) {
        bus.Fire(BoosterSignal_QuantityChange{type, quantity, infinity});
    }
    void Progress(float progress, bool force, BubbleType type = BubbleType::Bomb) {
        bus.Fire(BoosterSignal_RewardProgressChange{type, progress, force});
    }
    // Frames of 1/60 s covering `seconds`.
    void Seconds(double seconds) { Frames(static_cast<int64_t>(seconds * 60.0 + 0.5)); }

    // The bus and the tweens outlive the scene's objects, as the project's do in the game.
    SignalBus bus;
    TweenManager tweens;
    Scene scene{"game"};
    Transform& point = scene.CreateObject("Bomb Point").transform();
    GUIButtonBooster& bomb = CreateBoosterButton(scene, point, BubbleType::Bomb, "BoosterBomb", 12, 0.42f, 1120, bus);
    std::vector<BubbleType> earned;
    Subscription earnedSub;

private:
    void OnUpdate() override { scene.Update(static_cast<float>(time.pDeltaTime())); }
    // Destroyed objects are cleared at the end of the frame, apart from the scene's update.
    void OnFrameEnd() override { scene.FlushDestroyed(); }
};

TEST_F(BoosterButton, EachStateHasItsLook) {
    struct Case {
        S state;
        bool lock, icon, mask, glow;
    };
    // The states run one after another on the same button, so each row also checks that the look
    // before it was taken down: the lock of the first row must be gone in the second.
    const Case cases[] = {
        {S::Lock, true, false, false, false},
        {S::WaitingForRewards, false, true, true, false},
        {S::Normal, false, true, false, false},
        {S::Rewarded, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.state));
        State(c.state);
        EXPECT_EQ(bomb.pState(), c.state);
        EXPECT_EQ(bomb.pShowsLock(), c.lock);
        EXPECT_EQ(bomb.pShowsIcon(), c.icon);
        EXPECT_EQ(bomb.pShowsMask(), c.mask);
        EXPECT_EQ(bomb.pShowsGlow(), c.glow);
    }
    // Previous keeps the state and shows it again.
    State(S::Previous);
    // Rewarded is what the last row of the table left behind.
    EXPECT_EQ(bomb.pState(), S::Rewarded);
    EXPECT_TRUE(bomb.pShowsGlow());
    // Another booster's signal is not this button's.
    State(S::Lock, BubbleType::Fireball);
    EXPECT_EQ(bomb.pState(), S::Rewarded);
}

TEST_F(BoosterButton, TheBadgeShowsTheStockThePlusOrTheInfinitySign) {
    struct Case {
        S state;
        int quantity;
        bool infinity;
        bool plus, stock, infinitySign;
    };
    // An unlimited stock wins over the number, and a stock of 0 turns into the plus. Rewarded
    // shows neither number nor plus, only the infinity sign if there is one, and Lock hides the
    // badge whatever the stock.
    const Case cases[] = {
        {S::Normal, 0, false, true, false, false},
        {S::Normal, 3, false, false, true, false},
        {S::Normal, 3, true, false, false, true},
        {S::WaitingForRewards, 0, false, true, false, false},
        {S::WaitingForRewards, 7, false, false, true, false},
        {S::Rewarded, 3, false, false, false, false},
        {S::Rewarded, 0, true, false, false, true},
        {S::Lock, 3, true, false, false, false},
        {S::Lock, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.state) + " with " + std::to_string(c.quantity) + (c.infinity ? ", unlimited" : ""));
        // Whichever comes first, the state or the stock, the badge ends the same.
        for (bool stockFirst : {false, true}) {
            // Both orders have to work because state and stock arrive as separate signals: the
            // button must remember the one while it handles the other.
            if (stockFirst) Stock(c.quantity, c.infinity);
            State(c.state);
            if (!stockFirst) Stock(c.quantity, c.infinity);
            EXPECT_EQ(bomb.pShowsPlus(), c.plus);
            EXPECT_EQ(bomb.pShowsStock(), c.stock);
            EXPECT_EQ(bomb.pShowsInfinity(), c.infinitySign);
            if (c.stock) {
                EXPECT_EQ(bomb.pStockText(), std::to_string(c.quantity));
            }
        }
    }
}

TEST_F(BoosterButton, AForcedProgressFillsTheRingAtOnceAndGrantsNothing) {
    State(S::WaitingForRewards);
    Progress(1.0f, true);
    EXPECT_EQ(bomb.pCurrentProgress(), 1.0f);
    EXPECT_EQ(bomb.pMaskArc(), 360.0f);
    // Four times the length of the animation, so that a late grant would show up.
    Seconds(2);
    EXPECT_TRUE(earned.empty()) << "only the animated path grants the booster";
}

TEST_F(BoosterButton, AnAnimatedProgressRunsHalfASecondAndGrantsOnlyWhenItEndsAtOne) {
    State(S::WaitingForRewards);
    Progress(0.5f, false);
    Seconds(0.25);
    // 0.25 s is 15 of the 30 frames, so progress is 0.25 and the arc 0.25 * 360 = 90 degrees. At
    // an even pace one frame adds about 0.017, which the tolerances cover.
    EXPECT_NEAR(bomb.pCurrentProgress(), 0.25f, 0.02f) << "halfway from 0 to 0.5";
    EXPECT_NEAR(bomb.pMaskArc(), 90.0f, 7.0f);
    // 33 frames in all, three past the end, so the value must be exactly the target and no longer
    // nearly so.
    Seconds(0.3);
    EXPECT_EQ(bomb.pCurrentProgress(), 0.5f);
    EXPECT_FALSE(bomb.pIsAnimating());
    EXPECT_TRUE(earned.empty()) << "a target short of 1 grants nothing";

    Progress(1.0f, false);
    // 27 of 30 frames: an even run from 0.5 to 1 stands at about 0.95, nearly full but not yet
    // granted. The next 0.1 s carries it past the end.
    Seconds(0.45);
    EXPECT_TRUE(earned.empty()) << "granted before the animation ended";
    EXPECT_GT(bomb.pCurrentProgress(), 0.9f);
    Seconds(0.1);
    EXPECT_EQ(earned, std::vector<BubbleType>{BubbleType::Bomb});
    EXPECT_EQ(bomb.pMaskArc(), 360.0f);
    Seconds(1);
    EXPECT_EQ(earned.size(), 1u) << "granted once";

    // Being earned again empties the ring.
    State(S::WaitingForRewards);
    // No frame runs after the signal, so the ring is emptied by the state change itself and not by
    // an animation.
    EXPECT_EQ(bomb.pCurrentProgress(), 0.0f);
    EXPECT_EQ(bomb.pTargetProgress(), 0.0f);
    EXPECT_EQ(bomb.pMaskArc(), 0.0f);
}

TEST_F(BoosterButton, ALockedButtonIgnoresProgress) {
    State(S::Lock);
    // Both paths are tried, the animated and the forced, since a lock has to stop each of them.
    Progress(1.0f, false);
    Progress(0.5f, true);
    Seconds(1);
    EXPECT_EQ(bomb.pCurrentProgress(), 0.0f);
    EXPECT_FALSE(bomb.pIsAnimating());
    EXPECT_TRUE(earned.empty());
}

// ---- the alerts -----------------------------------------------------------------------------------------

class BoosterAlerts : public BoosterButton {
protected:
    // Without stored conditions the sign is shown up to level 19, so level 5 lets it appear unless
    // a test sets another level.
    BoosterAlerts() { prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 5); }

    // The store and the sound come before the alerts that are built from them, and are destroyed
    // after them. The same holds for the animator reference that the warning takes.
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    Testing::CountingSoundController sound;
    Transform& anchor = scene.CreateObject("Alerts").transform();
    RewardedBoosterAlert alert{CreateRewardedBoosterAlertObjects(scene, anchor, 1500), bus, sound, *prefs, tweens};
    Animator& warningAnimator = CreateLowBubblesLeftAlertObjects(scene, anchor, 1500);
    LowBubblesLeftAlert warning{warningAnimator, bus, sound};
};

TEST_F(BoosterAlerts, AnEarnedBombPopsItsSignUpSparklesAndFadesOut) {
    const RewardedBoosterAlert::Sign& sign = alert.pParts().bomb;
    ASSERT_FALSE(sign.renderer->pEnabled()) << "hidden until a booster is earned";
    // Times from this signal: growing at 0.3 s, full size with the sparkle at 0.65 s, still opaque
    // at 1.0 s, fading at 1.3 s and hidden by 1.6 s. A change to any step's length shifts the
    // checks after it.
    bus.Fire(BoosterSignal_RewardedBooster{BubbleType::Bomb});
    EXPECT_EQ(sound.rewarding, 1);
    EXPECT_TRUE(sign.renderer->pEnabled());
    EXPECT_EQ(sign.renderer->GetSprite(), alert.pParts().bombMessageSprite);
    // Each booster has its own sign, and the other one must stay hidden.
    EXPECT_FALSE(alert.pParts().fireball.renderer->pEnabled());
    Seconds(0.3);
    EXPECT_GT(sign.renderer->transform().GetLocalScale().x, 0.5f);
    EXPECT_FALSE(alert.pParts().effect->gameObject().pActiveSelf()) << "the sparkle waits for the sign";
    Seconds(0.35);
    EXPECT_NEAR(sign.renderer->transform().GetLocalScale().x, RewardedBoosterAlert::SHOW_SCALE, 0.01f);
    EXPECT_TRUE(alert.pParts().effect->gameObject().pActiveSelf());
    EXPECT_TRUE(alert.pParts().effect->pIsPlaying());
    Seconds(0.35);
    EXPECT_EQ(sign.renderer->GetAlpha(), 1.0f) << "held before it fades";
    Seconds(0.3);
    EXPECT_LT(sign.renderer->GetAlpha(), 1.0f);
    EXPECT_TRUE(sign.renderer->pEnabled());
    Seconds(0.3);
    EXPECT_FALSE(sign.renderer->pEnabled());
    // The sparkle is switched off along with the sign, so it can wait for the next one again.
    EXPECT_FALSE(alert.pParts().effect->gameObject().pActiveSelf());
}

TEST_F(BoosterAlerts, FromTheConditionsLevelOnOnlyTheSoundPlays) {
    struct Case {
        int level;
        std::string conditions;
        bool shown;
    };
    // The limit itself is already too high: 19 shows and 20 does not. A stored disableFromLevel of
    // 30 lets level 20 show again, and a broken text at level 25 hides the sign just as no text
    // would.
    for (const Case& c : {Case{19, "", true}, Case{20, "", false}, Case{20, R"({"id": 2, "disableFromLevel": 30})", true},
                          Case{25, "{broken", false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " '" + c.conditions + "'");
        // Level and conditions change after the alert was built, so it has to look them up when
        // the signal comes.
        prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, c.level);
        prefs->SetString(RewardedBoosterAlert::PREFS_REWARDED_BOOSTER_ALERT_CONDITIONS, c.conditions);
        sound.rewarding = 0;
        bus.Fire(BoosterSignal_RewardedBooster{BubbleType::Fireball});
        EXPECT_EQ(sound.rewarding, 1);
        EXPECT_EQ(alert.pParts().fireball.renderer->pEnabled(), c.shown);
        // Longer than the whole sequence, so the next case starts with the sign hidden.
        Seconds(2);
        EXPECT_FALSE(alert.pParts().fireball.renderer->pEnabled());
    }
    // Boosters that are not earned during play show nothing and play nothing.
    sound.rewarding = 0;
    bus.Fire(BoosterSignal_RewardedBooster{BubbleType::Lightning});
    EXPECT_EQ(sound.rewarding, 0);
}

TEST_F(BoosterAlerts, TheFiveBubblesWarningShowsOncePerLevelStart) {
    // The animator needs a frame to enter its first state, and another after each signal before
    // its state can be checked.
    Frames(1);
    EXPECT_EQ(warningAnimator.pCurrentState(), LowBubblesLeftAlert::IDLE_STATE);
    bus.Fire(FiveBubblesLeft_Showing{});
    Frames(1);
    EXPECT_EQ(warningAnimator.pCurrentState(), LowBubblesLeftAlert::SHOW_STATE);
    // Lets the first showing run out; otherwise a second one could not be told from the first
    // still playing.
    Seconds(3);
    ASSERT_FALSE(warningAnimator.pIsPlaying());
    bus.Fire(FiveBubblesLeft_Showing{});
    Frames(1);
    EXPECT_FALSE(warningAnimator.pIsPlaying()) << "shown twice in one level";
    // The count rises with the second signal too, although nothing played.
    EXPECT_EQ(warning.pShownCount(), 2);
    // The start of a level makes the warning ready again; the same signal was ignored a moment
    // ago.
    bus.Fire(TutorialOnStartGame{});
    bus.Fire(FiveBubblesLeft_Showing{});
    Frames(1);
    EXPECT_TRUE(warningAnimator.pIsPlaying()) << "a new level start shows it again";
}

}  // namespace
}  // namespace Tolva::Glimmer
