/*
 * Checks the trails that follow flying bubbles: a ribbon in the shot's colour and sparkles for
 * boosters. Trails are taken from pools through factories, hung on a moving object, played, and
 * given back by Despawn. The first two tests drive the trails directly on a plain flyer, for the
 * choice of palette and for the state in which a trail leaves and re-enters its pool. The last one
 * fires real bubbles and follows their trails from launch to landing.
 */
#include <gtest/gtest.h>

#include "ingame/support/EffectsScene.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EffectsScene;

class BubbleTrails : public EffectsScene {
protected:
    // B, D and F are A, C and E with the last component at 0. E and F belong to a second Red
    // entry, which must never be chosen while the first one stands before it.
    const Color A{1, 0, 0, 1}, B{1, 0, 0, 0}, C{0, 0, 1, 1}, D{0, 0, 1, 0}, E{0, 1, 0, 1}, F{0, 1, 0, 0};
    BubbleTrails() {
        trailSettings.colorPalettes = {{BubbleColor::Red, A, B}, {BubbleColor::Blue, C, D}, {BubbleColor::Red, E, F}};
    }
    // The factories hand out an interface. The static casts rely on the scene's pools making
    // exactly these classes, and nothing checks that at run time.
    ColorBubbleTrail& ColorTrail() { return static_cast<ColorBubbleTrail&>(*Get<IColorTrailFactory>().Create()); }
    BoosterTrail& SparkleTrail() { return static_cast<BoosterTrail&>(*Get<IBoosterTrailFactory>().Create()); }
    // A flyer the trail hangs on, moved a little every frame.
    GameObject& flyer = scene.CreateObject("Flyer");
    // The flyer is moved before each frame, so that frame already sees the new position. Ten
    // frames carry it 2 to the right and 1 up.
    void Fly(int frames) {
        for (int i = 0; i < frames; ++i) {
            flyer.transform().SetPosition(flyer.transform().GetPosition() + Vec3{0.2f, 0.1f, 0});
            Frames(1);
        }
    }
};

TEST_F(BubbleTrails, AColourTrailTakesTheFirstPaletteOfItsColourOrElseTheFirst) {
    struct Case {
        BubbleColor color;
        Color start, end;
    };
    ColorBubbleTrail& trail = ColorTrail();
    // Red has two entries and takes the earlier, A to B. Green and None have no entry and fall
    // back to the first in the list, which is also A to B.
    for (Case c : {Case{BubbleColor::Red, A, B}, Case{BubbleColor::Blue, C, D}, Case{BubbleColor::Green, A, B},
                   Case{BubbleColor::None, A, B}}) {
        SCOPED_TRACE(ToText(c.color));
        // Stopped before each row, so that the emitting check speaks for this Play and not for the
        // one before.
        trail.Stop();
        trail.Play(c.color);
        EXPECT_TRUE(trail.pEffect().pEmitting());
        EXPECT_EQ(trail.pEffect().GetStartColor(), c.start);
        EXPECT_EQ(trail.pEffect().GetEndColor(), c.end);
    }
    // With no palettes at all it still plays, in whatever colours it had.
    trailSettings.colorPalettes.clear();
    trail.Stop();
    trail.Play(BubbleColor::Blue);
    EXPECT_TRUE(trail.pEffect().pEmitting());
    // Blue was asked for, yet A remains from the None row, the last one to set colours.
    EXPECT_EQ(trail.pEffect().GetStartColor(), A);
}

TEST_F(BubbleTrails, TrailsComeOutOfThePoolClearAndStoppedAndGoBackCleared) {
    ColorBubbleTrail& ribbon = ColorTrail();
    EXPECT_FALSE(ribbon.pEffect().pEmitting()) << "not emitting when handed out";
    EXPECT_EQ(ribbon.pEffect().pPointCount(), 0);
    ribbon.pTransform().SetParent(&flyer.transform(), false);
    ribbon.Play(BubbleColor::Blue);
    BoosterTrail& sparkles = SparkleTrail();
    EXPECT_FALSE(sparkles.pIsPlaying()) << "stopped when handed out";
    sparkles.pTransform().SetParent(&flyer.transform(), false);
    sparkles.Play();
    Fly(10);
    // These counts show that both trails had something to clear; without them the zeros after
    // Despawn would prove nothing.
    EXPECT_GT(ribbon.pEffect().pPointCount(), 3);
    EXPECT_GT(sparkles.pParticleCount(), 3);
    EXPECT_FALSE(Draw().empty());

    ribbon.Despawn();
    sparkles.Despawn();
    EXPECT_FALSE(ribbon.pIsSpawned());
    EXPECT_FALSE(sparkles.pIsSpawned());
    EXPECT_EQ(ribbon.pEffect().pPointCount(), 0);
    EXPECT_FALSE(ribbon.pEffect().pEmitting());
    EXPECT_EQ(sparkles.pParticleCount(), 0);
    EXPECT_EQ(ribbon.pTransform().pParent(), &poolObject.transform()) << "not left hanging on the flyer";
    EXPECT_EQ(sparkles.pTransform().pParent(), &poolObject.transform());
    Fly(5);
    // The flyer draws nothing itself, so an empty list means that neither trail left anything
    // behind while it moved on.
    EXPECT_TRUE(Draw().empty());
    ribbon.Despawn();  // harmless
    EXPECT_EQ(PoolOf<ColorBubbleTrail>().pActiveCount(), 0u);

    // Handed out again: the same objects, with nothing of their last flight.
    EXPECT_EQ(&ColorTrail(), &ribbon);
    // The addresses are compared because the pool must reuse its objects. The checks that follow
    // then show that the used trail comes back as clean as a new one.
    EXPECT_EQ(&SparkleTrail(), &sparkles);
    EXPECT_EQ(ribbon.pEffect().pPointCount(), 0);
    EXPECT_FALSE(sparkles.pIsPlaying());
}

TEST_F(BubbleTrails, AColourShotFliesWithItsRibbonAndABoosterWithItsSparklesUntilItLands) {
    BubbleFacade& shot =
        spawner().SpawnBubble(BubbleInBoard(BubbleType::Color, BubbleColor::Blue, HalfColorType::None, ShieldType::None));
    shot.pTransform().SetPosition({0, -6, 0});
    shot.MovePath({AimSection({0, -6}, {0, 4}, 0)}, false, {});
    BubbleFacade& bomb = spawner().SpawnBoosterBomb();
    bomb.pTransform().SetPosition({2, -6, 0});
    bomb.MovePath({AimSection({2, -6}, {2, 4}, 0)}, false, {});
    BubbleFacade& fireball = spawner().SpawnBoosterFireball();
    fireball.pTransform().SetPosition({-2, -6, 0});
    // Unlike the shot and the bomb, the fireball despawns at its target. The wait below therefore
    // asks whether it is still spawned, and its transform is not looked at after landing.
    fireball.MoveToTargetAndDespawn({-2, 4, 0}, 24);
    Frames(5);
    ASSERT_EQ(PoolOf<ColorBubbleTrail>().pActiveCount(), 1u);
    ASSERT_EQ(PoolOf<BoosterTrail>().pActiveCount(), 2u) << "the bomb's and the fireball's";
    // Looked up by object name, here and for the boosters, so renaming these objects breaks the
    // test. The ribbon sits at local zero, on the shot's centre, and its renderer is on a child
    // named Trail.
    Transform* hung = shot.pTransform().Find("Color Bubble Trail");
    ASSERT_NE(hung, nullptr) << "the ribbon hangs on the shot";
    EXPECT_EQ(hung->GetLocalPosition(), Vec3{});
    const TrailRenderer* ribbon = hung->Find("Trail")->gameObject().GetComponent<TrailRenderer>();
    EXPECT_EQ(ribbon->GetStartColor(), C) << "in the blue shot's palette";
    EXPECT_GT(ribbon->pPointCount(), 2);
    EXPECT_NE(bomb.pTransform().Find("Booster Trail"), nullptr);
    EXPECT_NE(fireball.pTransform().Find("Booster Trail"), nullptr);

    // Stops as soon as all three have landed, with 120 frames as the limit. The trail counts are
    // read right then, so a trail released later than its flight would fail.
    ASSERT_TRUE(loop.RunUntil([&] { return !shot.pIsFlying() && !bomb.pIsFlying() && !fireball.pIsSpawned(); }, 120));
    EXPECT_EQ(PoolOf<ColorBubbleTrail>().pActiveCount(), 0u) << "released when the flight ends";
    EXPECT_EQ(PoolOf<BoosterTrail>().pActiveCount(), 0u);
    EXPECT_EQ(shot.pTransform().Find("Color Bubble Trail"), nullptr);
    EXPECT_EQ(bomb.pTransform().Find("Booster Trail"), nullptr);
}

}  // namespace
}  // namespace Tolva::Glimmer
