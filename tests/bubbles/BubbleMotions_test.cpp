/*
 * Plays out single-bubble motions frame by frame on a virtual clock and compares positions, scales
 * and collider states with numbers worked out by hand. The tests place a coloured bubble under the
 * board container, start a motion, then step frames until the motion reports its end or a frame
 * limit is reached. Durations are turned into whole frames of 1/60 second, so settings that feed a
 * duration are set before the motion starts. Several tests keep stepping after the end, to show
 * that a finished, cancelled or despawned motion has no late effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bubbles/support/EntityScene.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EntityScene;

class BubbleMotions : public EntityScene {
protected:
    // Hangs the bubble under the board container, so that moving the container in PathFlight
    // scrolls the board the bubble belongs to. The collider is switched on here because the drop
    // and despawn tests check that it goes off again.
    BubbleFacade& ColorAt(Vec3 position, BubbleColor color = BubbleColor::Red) {
        BubbleFacade& b = Spawn(BubbleType::Color, color);
        b.pTransform().SetParent(&containerObject.transform());
        b.pTransform().SetPosition(position);
        b.EnableCollider(true);
        return b;
    }
    // Frames until the predicate holds (at most `limit`); -1 when it never did.
    template <class P>
    int FramesUntil(P done, int limit = 2000) {
        // The predicate is tested after a frame has run, so a condition that already holds still
        // costs one frame and returns 1. The count starts at this call, not at the start of the
        // motion.
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(BubbleMotions, ADroppedBubbleHopsThenFallsAndGoesBackOnceBelowTheGround) {
    matching.droppingGroundPositionY = -6;
    BubbleFacade& bubble = ColorAt({1, 0, 0});
    int64_t id = bubble.pId();
    bubble.Drop();
    EXPECT_FALSE(bubble.pView().pIsColliderEnabled()) << "collider off at once";
    float highest = 0, lastY = 0;
    int frames = 0;
    // The height is read before the frame is stepped, so after the loop lastY is the last height
    // at which the bubble was still spawned. The cap of 1000 frames turns a bubble that never
    // returns into a failed assertion instead of a hang.
    while (bubble.pIsSpawned() && frames < 1000) {
        lastY = bubble.pTransform().GetPosition().y;
        highest = std::max(highest, lastY);
        EXPECT_GE(lastY, matching.droppingGroundPositionY) << "still spawned below the ground, frame " << frames;
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(bubble.pIsSpawned());
    EXPECT_GT(highest, 0.0f) << "it hops up first";
    EXPECT_LT(bubble.pTransform().GetPosition().y, matching.droppingGroundPositionY) << "the step that crossed the line";
    EXPECT_GE(lastY, matching.droppingGroundPositionY);
    EXPECT_EQ(spawner().TryGetBubble(id), nullptr) << "it went back through the spawner";
    // The sideways drift may go either way, so only its size is bounded: at most the horizontal
    // speed times the time fallen, plus a little for rounding.
    EXPECT_LE(std::abs(bubble.pTransform().GetPosition().x - 1), matching.droppingSpeedX * frames * DT + 1e-3f);
}

// An angle in degrees and the number of frames the throw should last. For 30 degrees the sine is
// 0.5, so 2 × 2.1 × 0.5 / 9.8 + 0.35 is about 0.564 s, or 33.9 frames, rounded up to 34. For 90
// degrees it is about 0.779 s, or 46.7 frames, giving 47.
struct ThrowCase {
    float angle;
    int frames;  // ceil((2 × 2.1 × sin(angle) / 9.8 + 0.35) × 60)
};

class CleaningThrow : public BubbleMotions, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(CleaningThrow, LastsTheBallisticTimePlusTheExtraThenPopsItsColour) {
    // Equal bounds leave a single possible angle, which makes the duration predictable.
    inventory.throwForCleaningMinAngle = inventory.throwForCleaningMaxAngle = GetParam().angle;
    inventory.throwForCleaningGravity = 9.8f;
    inventory.throwForCleaningAdditionalTimeWhenReachingTop = 0.35f;
    float expected = 2 * 2.1f * std::sin(GetParam().angle * DEG_TO_RAD) / 9.8f + 0.35f;
    // Recomputes the table entry from the formula, so a wrong number in the table is told apart
    // from a wrong duration in the motion.
    ASSERT_EQ(static_cast<int>(std::ceil(expected * 60)), GetParam().frames) << "the table";

    BubbleFacade& bubble = ColorAt({0, 0, 0}, BubbleColor::Violet);
    // Starts at half size, since a bubble already at full size could not show that the throw grows
    // it back.
    bubble.pTransform().SetLocalScale(0.5f);
    auto task = bubble.AsyncThrowParabola();
    int frames = FramesUntil([&] { return task.pIsDone(); });
    task.Result();
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_FALSE(bubble.pIsSpawned());
    EXPECT_NEAR(bubble.pTransform().GetLocalScale().x, 1.0f, 1e-5) << "grown back to full size";
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects[0].kind, "color");
    EXPECT_EQ(effects.effects[0].value, int(BubbleColor::Violet));
}

// 150 degrees mirrors 30: the sine is the same, so the duration is too. The generated names use
// whole degrees and must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Angles, CleaningThrow, ::testing::Values(ThrowCase{30, 34}, ThrowCase{90, 47}, ThrowCase{150, 34}),
                         [](const auto& info) { return "Degrees" + std::to_string(static_cast<int>(info.param.angle)); });

TEST_F(BubbleMotions, TheThrowAddsTheWholeOffsetEveryFrame) {
    inventory.throwForCleaningMinAngle = inventory.throwForCleaningMaxAngle = 0;  // flat: only x moves
    // At angle 0 the ballistic part of the duration is zero, so this extra time alone keeps the
    // throw going for three frames.
    inventory.throwForCleaningAdditionalTimeWhenReachingTop = 3 * DT;
    inventory.throwForCleaningGravity = 0.001f;  // keeps y close to 0 over three frames
    BubbleFacade& bubble = ColorAt({0, 0, 0});
    auto task = bubble.AsyncThrowParabola();
    Frames(3);
    // After n frames x is 2.1 × dt × (1 + 2 + … + n), not 2.1 × n × dt.
    EXPECT_NEAR(bubble.pTransform().GetPosition().x, 2.1f * DT * 6, 1e-4);
    Frames(2);
    EXPECT_TRUE(task.pIsDone());
}

TEST_F(BubbleMotions, ANudgePushesTheSpriteAlongTheForceAndReturnsItExactlyToRest) {
    shooting.wavingForceFactor = 0.2f;
    shooting.wavingSpeed = 1.0f;  // 0.2 s per phase: 12 frames
    BubbleFacade& bubble = ColorAt({0, 0, 0});
    // The force gives the direction and wavingForceFactor the distance: (3, 4) has length 5, so
    // the offset is (0.6, 0.8) × 0.2 = (0.12, 0.16). The 0.1 s delay takes the first 6 frames, and
    // the push out takes the next 12.
    bubble.WaveWithForce({3, 4, 0}, 0.1f);
    Frames(6);
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{}) << "still waiting out the delay";
    Frames(12);
    Vec3 peak = bubble.pView().GetRendererLocalPosition();
    EXPECT_NEAR(peak.x, 0.12f, 0.01f);
    EXPECT_NEAR(peak.y, 0.16f, 0.01f);
    Frames(2);
    EXPECT_GT(bubble.pView().GetRendererLocalPosition().y, 0.16f) << "the way back winds up beyond the offset first";
    // Ten of the twelve frames of the way back have now run, which is where the sprite is past its
    // rest position. About two are left, so the limit of 4 below leaves a small margin.
    Frames(8);
    EXPECT_LT(bubble.pView().GetRendererLocalPosition().y, 0.0f) << "and overshoots the rest position";
    EXPECT_GT(FramesUntil([&] { return !bubble.pIsWaving(); }, 4), 0);
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{});
    EXPECT_EQ(bubble.pTransform().GetPosition(), Vec3{}) << "only the sprite moves";
}

TEST_F(BubbleMotions, ANewNudgeRestartsFromRestAfterItsDelay) {
    BubbleFacade& bubble = ColorAt({0, 0, 0});
    bubble.WaveWithForce({1, 0, 0}, 0);
    Frames(4);
    ASSERT_GT(bubble.pView().GetRendererLocalPosition().x, 0.0f);
    // The second nudge comes while the sprite is still displaced. The sprite must snap to rest in
    // the same call, without waiting for a frame, and stay there through the 0.2 s delay, which is
    // 12 frames.
    bubble.WaveWithForce({-1, 0, 0}, 0.2f);
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{});
    Frames(12);
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{}) << "the old nudge does not come back";
    Frames(3);
    EXPECT_LT(bubble.pView().GetRendererLocalPosition().x, 0.0f) << "the new one pushes the other way";
    FramesUntil([&] { return !bubble.pIsWaving(); });
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{});
}

TEST_F(BubbleMotions, AZeroForceNudgeDoesNotMoveTheSprite) {
    BubbleFacade& bubble = ColorAt({0, 0, 0});
    bubble.WaveWithForce({0, 0, 0}, 0);
    // A zero vector has no direction to push along, yet the nudge must still finish so that the
    // waving flag does not stay set.
    EXPECT_GT(FramesUntil([&] { return !bubble.pIsWaving(); }, 5), 0);
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{});
}

struct FlightCase {
    bool waving;
    float scroll;   // the board container moves by this much in y during the flight
    Vec3 landing;   // where the bubble ends, world
};

class PathFlight : public BubbleMotions, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(PathFlight, FliesEveryLegAndLandsOnTheCell) {
    shooting.shootingSpeed = 30;
    shooting.wavingShootedBubbleSpeed = 15;
    BubbleFacade& bubble = ColorAt({0, -6, 0});
    std::vector<AimSection> path{AimSection({0, -6}, {-4, -2}, 0)};
    // The third argument carries the length travelled so far into the next leg. The first leg is
    // about 5.66 long and the second about 4.24, so the path totals about 9.90.
    path.emplace_back(Vec2{-4, -2}, Vec2{-1, 1}, path.back().lengthFromRoot);
    int completed = 0;
    bubble.MovePath(path, GetParam().waving, [&] { ++completed; });
    EXPECT_TRUE(bubble.pIsFlying());
    Frames(5);
    Vec3 mid = bubble.pTransform().GetPosition();
    EXPECT_LT(mid.x, 0.0f);
    EXPECT_GT(mid.y, -6.0f);
    // Scrolls the board while the bubble is in the air. A waving flight follows the cell, so a
    // scroll of 2 moves its landing from y 1 to y 3, while a straight flight still ends at the
    // world position it was given.
    containerObject.transform().SetPosition({0, GetParam().scroll, 0});
    int frames = FramesUntil([&] { return !bubble.pIsFlying(); });
    EXPECT_GT(frames, 0);
    EXPECT_EQ(completed, 1);
    Vec3 p = bubble.pTransform().GetPosition();
    EXPECT_NEAR(p.x, GetParam().landing.x, 1e-4);
    EXPECT_NEAR(p.y, GetParam().landing.y, 1e-4);
    EXPECT_EQ(bubble.pView().pRenderer().GetSortingOrder(), 50);
    EXPECT_TRUE(bubble.pView().pIsColliderEnabled());
    // Extra frames after landing would expose a completion that fires twice.
    Frames(10);
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Landings, PathFlight,
                         ::testing::Values(FlightCase{true, 2, {-1, 3, 0}}, FlightCase{false, 2, {-1, 1, 0}},
                                           FlightCase{true, 0, {-1, 1, 0}}),
                         [](const auto& info) {
                             return std::string(info.param.waving ? "Waving" : "Straight") +
                                    (info.param.scroll != 0 ? "OnAScrolledBoard" : "OnAStillBoard");
                         });

TEST_F(BubbleMotions, DespawningMidFlightOrMidNudgeLeavesACleanBubble) {
    BubbleFacade& bubble = ColorAt({0, -6, 0});
    int completed = 0;
    bubble.MovePath({AimSection({0, -6}, {0, 4}, 0)}, true, [&] { ++completed; });
    bubble.WaveWithForce({1, 0, 0}, 0);
    Frames(4);
    ASSERT_NE(bubble.pView().GetRendererLocalPosition(), Vec3{});
    spawner().TryDespawnBubble(bubble.pId());
    EXPECT_FALSE(bubble.pIsFlying());
    EXPECT_FALSE(bubble.pIsWaving());
    EXPECT_EQ(bubble.pView().GetRendererLocalPosition(), Vec3{});
    EXPECT_FALSE(bubble.pView().pIsColliderEnabled());

    // Taken again at once: nothing of the old motions touches it.
    BubbleFacade& again = ColorAt({2, 2, 0});
    // The pool hands back the same object, and the checks below mean something only because of
    // that: a motion left over from the first use would now move the second one.
    ASSERT_EQ(&again, &bubble);
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(again.pTransform().GetPosition(), (Vec3{2, 2, 0}));
    EXPECT_EQ(again.pView().GetRendererLocalPosition(), Vec3{});
}

TEST_F(BubbleMotions, ANewFlightCancelsTheOldOneWithoutItsCompletion) {
    BubbleFacade& bubble = ColorAt({0, -6, 0});
    int first = 0, second = 0;
    bubble.MovePath({AimSection({0, -6}, {0, 4}, 0)}, false, [&] { ++first; });
    Frames(3);
    // The replacement path begins at the cannon end again, although the bubble has already climbed
    // for three frames. The landing is compared exactly, so nothing of the first flight may remain
    // in it.
    bubble.MovePath({AimSection({0, -6}, {3, -6}, 0)}, false, [&] { ++second; });
    FramesUntil([&] { return !bubble.pIsFlying(); });
    Frames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(bubble.pTransform().GetPosition(), (Vec3{3, -6, 0}));
}

TEST_F(BubbleMotions, AFireballFliesStraightAtItsSpeedThenDespawnsItself) {
    BubbleFacade& fireball = spawner().SpawnBoosterFireball();
    fireball.pTransform().SetPosition({0, 0, 0});
    // The distance of 4.9 takes 29.4 frames, which keeps the arrival clear of a frame boundary
    // where rounding could shift the count.
    fireball.MoveToTargetAndDespawn({0, 4.9f, 0}, 10);
    Frames(15);
    EXPECT_NEAR(fireball.pTransform().GetPosition().y, 15 * DT * 10, 1e-3);
    EXPECT_EQ(fireball.pTransform().GetPosition().x, 0.0f);
    int frames = FramesUntil([&] { return !fireball.pIsSpawned(); });
    EXPECT_EQ(frames, 15);  // 0.49 s at 10 units per second: the 30th frame gets there
}

TEST_F(BubbleMotions, ScaleAndArcEndOnTheirTargetsOrStopWhenCancelled) {
    BubbleFacade& bubble = ColorAt({0, 0, 0});
    bubble.pTransform().SetLocalScale(0.2f);
    auto scale = bubble.AsyncScale(1.0f, 0.5f);
    Frames(15);
    // Halfway through 30 frames the scale is halfway from 0.2 to 1.0, so the growth is linear.
    EXPECT_NEAR(bubble.pTransform().GetLocalScale().x, 0.6f, 1e-4);
    Frames(15);
    EXPECT_TRUE(scale.pIsDone());
    EXPECT_FLOAT_EQ(bubble.pTransform().GetLocalScale().x, 1.0f);

    // The circle is centred on the first point and passes through the second, so its radius is 2.
    // The bubble starts 90 degrees ahead of the target, near (0, 2), and sweeps down to (2, 0).
    auto arc = bubble.AsyncMoveOnCurves({0, 0, 0}, {2, 0, 0}, 90, 0.5f);
    Frames(1);
    Vec3 start = bubble.pTransform().GetPosition();
    EXPECT_NEAR(std::hypot(start.x, start.y), 2.0f, 1e-4) << "on the circle";
    EXPECT_GT(start.y, 1.9f) << "starts a quarter turn ahead";
    Frames(30);
    EXPECT_TRUE(arc.pIsDone());
    EXPECT_NEAR(bubble.pTransform().GetPosition().x, 2.0f, 1e-4);
    EXPECT_NEAR(bubble.pTransform().GetPosition().y, 0.0f, 1e-4);

    CancellationTokenSource cts;
    auto stopped = bubble.AsyncScale(3.0f, 1.0f, cts.Token());
    Frames(6);
    cts.Cancel();
    // Read after the cancel, so the comparison below shows that later frames leave the scale
    // alone. A cancelled motion counts as done but not as faulted.
    float at = bubble.pTransform().GetLocalScale().x;
    Frames(3);
    EXPECT_TRUE(stopped.pIsDone());
    EXPECT_FALSE(stopped.pIsFaulted());
    EXPECT_EQ(bubble.pTransform().GetLocalScale().x, at);
}

}  // namespace
}  // namespace Tolva::Glimmer
