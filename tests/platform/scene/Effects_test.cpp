/*
 * Steps particle, trail and bolt effects frame by frame and checks the items they put into a draw
 * list. The scene update moves the effects on, and SceneDrawer::Collect() then turns their current
 * state into items seen by a wide camera. Early tests build their scenes by hand, while later ones
 * share EffectBench, whose Step() and Draw() wrap those two halves. An effect on an active object
 * plays as soon as it is added, so several tests configure it first and then restart it with
 * Stop(true) and Play(). Random choices are checked by ranges rather than exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Camera.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/TestCatalog.h"

namespace Tolva::Platform {
namespace {

// A camera that sees far enough for every effect below: what leaves a smaller view is not drawn.
Camera& WideCamera(Scene& scene) {
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
    camera.SetOrthographicSize(50);
    return camera;
}

// Builds the same small scene and records every particle item for some frames.
std::vector<DrawItem> RunParticles(int frames, uint32_t seed = 0) {
    Testing::TestCatalog catalog;
    Scene scene("fx");
    Camera& camera = WideCamera(scene);
    scene.CreateObject("filler").AddComponent<ParticleEffect>();
    ParticleEffect& fx = scene.CreateObject("sparks").AddComponent<ParticleEffect>();
    // Seed 0 stands for "leave the effect's default seed", so this helper cannot be used to try 0
    // itself.
    if (seed) fx.SetSeed(seed);
    fx.SetStartColor({1, 0.5f, 0, 1});
    SceneDrawer drawer;
    DrawList list;
    std::vector<DrawItem> all;
    for (int i = 0; i < frames; ++i) {
        scene.Update(1.0f / 60.0f);
        drawer.Collect(scene, camera, catalog, list);
        // Collect() replaces the list on every call, so the items are copied out before the next
        // frame.
        all.insert(all.end(), list.items.begin(), list.items.end());
    }
    return all;
}

bool SameItems(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].center == b[i].center) || !(a[i].size == b[i].size) || !(a[i].color == b[i].color)) return false;
    return true;
}

TEST(ParticleEffect, TheSameSceneGivesTheSameParticles) {
    std::vector<DrawItem> first = RunParticles(30);
    ASSERT_GT(first.size(), 30u);
    EXPECT_TRUE(SameItems(first, RunParticles(30)));
    EXPECT_FALSE(SameItems(first, RunParticles(30, 12345))) << "another seed, another pattern";
    // The last item belongs to "sparks", created after "filler"; filler's particles are in the
    // list too, without this colour.
    EXPECT_EQ(first.back().color.r, 1.0f);
    EXPECT_EQ(first.back().color.g, 0.5f);
}

TEST(ParticleEffect, PlaysOnEnableStopsAndFadesOut) {
    Scene scene("fx");
    GameObject& holder = scene.CreateObject("holder");
    holder.SetActive(false);
    ParticleEffect& fx = holder.AddComponent<ParticleEffect>();
    EXPECT_FALSE(fx.pIsPlaying());
    holder.SetActive(true);
    EXPECT_TRUE(fx.pIsPlaying()) << "plays when its object is switched on";
    for (int i = 0; i < 10; ++i) scene.Update(0.05f);
    int alive = fx.pParticleCount();
    EXPECT_GT(alive, 0);

    fx.Stop();
    EXPECT_FALSE(fx.pIsPlaying());
    scene.Update(0.05f);
    EXPECT_LE(fx.pParticleCount(), alive) << "no new particles once stopped";
    // With the update above, 1.05 s pass after the stop, enough for the last particle to die of
    // age.
    for (int i = 0; i < 20; ++i) scene.Update(0.05f);
    EXPECT_EQ(fx.pParticleCount(), 0) << "the live ones fade out";

    fx.SetPlayOnEnable(false);
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_FALSE(fx.pIsPlaying());
    fx.Play();
    scene.Update(0.05f);
    // Passing true removes the live particles at once, where the plain Stop() above let them live
    // out their time.
    fx.Stop(true);
    EXPECT_EQ(fx.pParticleCount(), 0);
}

TEST(TrailRenderer, FollowsItsObjectAndFadesFromStartToEndColour) {
    Testing::TestCatalog catalog;
    Scene scene("fx");
    Camera& camera = WideCamera(scene);
    GameObject& shot = scene.CreateObject("shot");
    TrailRenderer& trail = shot.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetStartColor({1, 0, 0, 1});
    trail.SetEndColor({0, 0, 1, 0});

    for (int i = 0; i < 5; ++i) {
        shot.transform().SetPosition({static_cast<float>(i), 0, 0});
        scene.Update(0.1f);
    }
    EXPECT_EQ(trail.pPointCount(), 5);
    SceneDrawer drawer;
    DrawList list;
    drawer.Collect(scene, camera, catalog, list);
    ASSERT_GE(list.items.size(), 5u);
    const DrawItem& newest = list.items.back();
    const DrawItem& oldest = list.items.front();
    EXPECT_EQ(newest.center, (Vec2{4, 0}));
    EXPECT_EQ(newest.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(oldest.center, (Vec2{0, 0}));
    // The oldest point is 0.4 s old in a trail of 0.5 s, so it is 80% of the way to the end
    // colour: red about 0.2, blue about 0.8.
    EXPECT_LT(oldest.color.r, 0.3f);
    EXPECT_GT(oldest.color.b, 0.7f);

    trail.SetEmitting(false);
    for (int i = 0; i < 3; ++i) scene.Update(0.1f);
    // The five points are now about 0.3 to 0.7 s old, and the two youngest are still under 0.5.
    EXPECT_EQ(trail.pPointCount(), 2) << "points older than the trail's time drop off";
    trail.Clear();
    drawer.Collect(scene, camera, catalog, list);
    EXPECT_TRUE(list.items.empty());
}

// One effect on its own object, stepped and drawn.
struct EffectBench {
    Testing::TestCatalog catalog;
    Scene scene{"fx"};
    Camera& camera = WideCamera(scene);
    GameObject& holder = scene.CreateObject("holder");
    SceneDrawer drawer;
    DrawList list;
    // The reference is to the bench's own list, which the next Draw() overwrites. Copy the result
    // to compare two frames.
    const std::vector<DrawItem>& Draw() {
        drawer.Collect(scene, camera, catalog, list);
        return list.items;
    }
    void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene.Update(dt);
    }
};

TEST(ParticleEffect, ABurstThrowsItsCountOutOnceOnTheFirstFrameOfEachPlay) {
    EffectBench b;
    b.holder.transform().SetPosition({2, 3, 0});
    // Switched off while the effect is set up, so that switching the object on starts it with the
    // final settings.
    b.holder.SetActive(false);
    ParticleEffect& fx = b.holder.AddComponent<ParticleEffect>();
    fx.SetEmission(0, 0.5f, 2, 0.2f);
    fx.SetBurst(12);
    b.holder.SetActive(true);
    EXPECT_EQ(fx.pParticleCount(), 0) << "nothing before the first frame, so a position set after spawning counts";
    b.holder.transform().SetPosition({-1, 0, 0});
    b.Step(1);
    ASSERT_EQ(fx.pParticleCount(), 12);
    for (const DrawItem& item : b.Draw()) EXPECT_LT(Vec2::Distance(item.center, {-1, 0}), 0.1f);
    b.Step(10);
    EXPECT_EQ(fx.pParticleCount(), 12) << "no stream with a rate of 0";
    // 40 frames, about 0.67 s, have gone by since the burst, longer than the life of 0.5 s.
    b.Step(30);
    EXPECT_EQ(fx.pParticleCount(), 0);
    fx.Stop();
    fx.Play();
    b.Step(1);
    EXPECT_EQ(fx.pParticleCount(), 12) << "again on the next play";
    fx.SetBurst(100);
    fx.Stop(true);
    fx.Play();
    b.Step(1);
    EXPECT_EQ(fx.pParticleCount(), 100) << "a burst larger than the room makes room for itself";
}

TEST(ParticleEffect, AnEvenBurstPointsEveryWayInEqualSteps) {
    EffectBench b;
    ParticleEffect& fx = b.holder.AddComponent<ParticleEffect>();
    fx.SetEmission(0, 1, 4, 0.2f);
    fx.SetSpeedRange(1, 1);
    fx.SetDirection(90, 360);
    fx.SetBurst(4, true);
    fx.SetAlignToVelocity(true);
    // The effect began to play when it was added, so clear it and start again with the settings
    // above.
    fx.Stop(true);
    fx.Play();
    b.Step(2);  // born on the first frame where the effect stands, one frame of flight on the second
    const std::vector<DrawItem>& items = b.Draw();
    ASSERT_EQ(items.size(), 4u);
    const Vec2 expected[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // from 90 - 180, a quarter turn each
    const float angles[] = {-90, 0, 90, 180};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Vec2 dir = items[i].center.Normalized();
        EXPECT_NEAR(dir.x, expected[i].x, 1e-4f);
        EXPECT_NEAR(dir.y, expected[i].y, 1e-4f);
        EXPECT_NEAR(items[i].center.Length(), 4.0f / 60.0f, 1e-4f);
        // Taking the difference modulo 360 treats angles a whole turn apart as equal. The added 1
        // keeps a tiny negative error from wrapping round to nearly 360.
        EXPECT_NEAR(ModulusFloat(items[i].rotation - angles[i] + 1.0f, 360.0f), 1.0f, 1e-3f) << "turned along its flight";
    }
}

TEST(ParticleEffect, GravityDragLinesPalettesAndColourOverLifeShapeTheParticles) {
    EffectBench b;
    ParticleEffect& fx = b.holder.AddComponent<ParticleEffect>();
    fx.SetEmission(0, 1, 3, 0.4f);
    fx.SetBurst(40);
    fx.SetDirection(90, 0);  // straight up
    fx.SetSpeedRange(1, 1);
    fx.SetGravity({0, -9});
    fx.SetEmitLine(5);
    fx.SetSizeOverLife(1, 2);
    fx.SetSizeRange(0.5f, 1);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    fx.SetPalette({red, green});
    fx.SetEndColor({0, 0, 1, 0});
    fx.Stop(true);
    fx.Play();
    b.Step(2);
    float minX = 1e9f, maxX = -1e9f;
    int reds = 0, greens = 0;
    for (const DrawItem& item : b.Draw()) {
        minX = std::min(minX, item.center.x);
        maxX = std::max(maxX, item.center.x);
        // Gravity changes the speed before the particle moves: (3 - 9 / 60) / 60 = 0.0475. Moving
        // first would give 0.05.
        EXPECT_NEAR(item.center.y, 3.0f / 60.0f - 9.0f / 3600.0f, 1e-4f) << "every particle on the row";
        EXPECT_GE(item.size.x, 0.2f - 1e-4f);
        // The size of 0.4 times a factor of 0.5 to 1 gives 0.2 to 0.4. The small margin allows for
        // one frame of growth: with a life of 0.7 s, 0.4 * (1 + 0.0167 / 0.7) is about 0.4095.
        EXPECT_LE(item.size.x, 0.41f);
        reds += item.color.r > 0.9f;
        greens += item.color.g > 0.9f;
    }
    // The line reaches 5 to each side of the object; a total length of 5 would end at 2.5.
    EXPECT_LT(minX, -3.5f) << "spread along the whole line";
    EXPECT_GT(maxX, 3.5f);
    // The split between the colours is random, so the bounds are loose; the exact sum of 40 is
    // what rules out blends.
    EXPECT_GT(reds, 5);
    EXPECT_GT(greens, 5);
    EXPECT_EQ(reds + greens, 40) << "only palette colours";

    b.Step(30);  // half-way through a life of 0.7 .. 1 s: falling, growing, turning blue
    for (const DrawItem& item : b.Draw()) {
        // Thrown at 3 against a gravity of 9, a particle peaks after 1/3 s at 3 * 3 / 18 = 0.5. At
        // about 0.5 s it is back near 0.3.
        EXPECT_LT(item.center.y, 0.45f) << "past the top of 0.5 and falling back";
        EXPECT_GT(item.color.b, 0.35f);
        EXPECT_LT(item.color.a, 0.7f);
        EXPECT_GT(item.size.y, 0.25f);
    }

    // Drag slows a particle thrown with no gravity.
    ParticleEffect& slow = b.scene.CreateObject("slow").AddComponent<ParticleEffect>();
    slow.SetEmission(0, 10, 6, 0.1f);
    slow.SetBurst(1);
    slow.SetDirection(0, 0);
    slow.SetSpeedRange(1, 1);
    slow.SetDrag(4);
    slow.Stop(true);
    slow.Play();
    b.Step(60);
    // Removes the first effect's particles, so that the one item left to draw is the slowed
    // particle.
    fx.Stop(true);
    const std::vector<DrawItem>& items = b.Draw();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GT(items[0].center.x, 0.8f);
    EXPECT_LT(items[0].center.x, 2.0f) << "6 units a second for a second would be 6 without drag";
}

TEST(ParticleEffect, AStreamWithAnEmitDurationStopsByItself) {
    EffectBench b;
    ParticleEffect& fx = b.holder.AddComponent<ParticleEffect>();
    fx.SetEmission(60, 0.2f, 1, 0.1f);
    fx.SetEmitDuration(0.25f);
    fx.Stop(true);
    fx.Play();
    // 10 frames are 0.17 s, inside the emit duration of 0.25 s, and 20 are 0.33 s, past it. The
    // last particles, born by 0.25 s and living up to 0.2 s, are gone well before frame 40.
    b.Step(10);
    EXPECT_TRUE(fx.pIsPlaying());
    EXPECT_GT(fx.pParticleCount(), 5);
    b.Step(10);
    EXPECT_FALSE(fx.pIsPlaying());
    b.Step(20);
    EXPECT_EQ(fx.pParticleCount(), 0);
}

TEST(ParticleEffect, AnEndColourCanWaitForPartOfTheLife) {
    EffectBench b;
    ParticleEffect& fx = b.holder.AddComponent<ParticleEffect>();
    fx.SetEmission(0, 1, 0, 0.2f);
    fx.SetBurst(1);
    fx.SetStartColor({1, 0, 0, 1});
    fx.SetEndColor({0, 0, 1, 0}, 0.5f);
    fx.Stop(true);
    fx.Play();
    b.Step(1);
    float life = 0;  // the one particle's life, 0.7 .. 1 s: find it from when it dies
    for (int frame = 1; frame < 70 && fx.pParticleCount() > 0; ++frame) {
        float age = frame / 60.0f;
        const DrawItem& item = b.Draw().front();
        // Half of a life of 0.7 to 1 s lies between 0.35 and 0.5 s. Ages from 0.34 to 0.6 go
        // unchecked because the colour there depends on the unknown life.
        if (age < 0.34f) {
            EXPECT_EQ(item.color, (Color{1, 0, 0, 1})) << "unchanged through the first half, frame " << frame;
        } else if (age > 0.6f) {
            EXPECT_GT(item.color.b, 0.0f) << "turning after it, frame " << frame;
        }
        b.Step(1);
        // Keeps the age of the last frame on which the particle was still alive.
        life = age;
    }
    EXPECT_GT(life, 0.65f);
    EXPECT_EQ(fx.pParticleCount(), 0);
}

TEST(BoltRenderer, AZigzagFromEndToEndThatFlickersAndFadesOut) {
    EffectBench b;
    b.holder.transform().SetPosition({0, 2, 0});
    BoltRenderer& bolt = b.holder.AddComponent<BoltRenderer>();
    bolt.SetEnds({-5, 0}, {5, 0});
    bolt.SetSegments(16);
    bolt.SetJitter(0.3f);
    bolt.SetFlicker(0.1f);
    bolt.SetLife(0.5f);
    EXPECT_TRUE(bolt.pIsPlaying()) << "plays when switched on";
    b.Step(1);
    // A copy, not a reference, because later Draw() calls would overwrite the shape that sameShape
    // compares against.
    std::vector<DrawItem> first = b.Draw();
    // Every one of the 16 segments is drawn STRANDS + 1 times.
    ASSERT_EQ(first.size(), static_cast<size_t>(16 * (BoltRenderer::STRANDS + 1)));
    float minX = 1e9f, maxX = -1e9f, maxOff = 0;
    for (const DrawItem& item : first) {
        minX = std::min(minX, item.center.x - item.size.x * 0.5f);
        maxX = std::max(maxX, item.center.x + item.size.x * 0.5f);
        maxOff = std::max(maxOff, std::fabs(item.center.y - 2));
    }
    EXPECT_LT(minX, -4.6f) << "it spans the row";
    EXPECT_GT(maxX, 4.6f);
    EXPECT_GT(maxOff, 0.02f) << "jagged, not straight";
    EXPECT_LE(maxOff, 0.31f);

    // Looks at centres alone, since the alpha falls from frame to frame even while the shape
    // stands still.
    auto sameShape = [&first](const std::vector<DrawItem>& now) {
        if (now.size() != first.size()) return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (!(now[i].center == first[i].center)) return false;
        return true;
    };
    // Three frames are 0.05 s, short of the 0.1 s flicker interval; the six below bring it to 0.15
    // s and force a new shape. The 30 after that reach 0.65 s, past the life of 0.5 s.
    b.Step(2);
    EXPECT_TRUE(sameShape(b.Draw())) << "the same shape between flickers";
    EXPECT_LT(b.Draw()[0].color.a, first[0].color.a) << "fading";
    b.Step(6);
    EXPECT_FALSE(sameShape(b.Draw())) << "a new zigzag after the flicker interval";
    b.Step(30);
    EXPECT_TRUE(b.Draw().empty()) << "faded out after its life";
    // Unlike a particle burst, the bolt is there to draw right after Play(), before the next
    // update.
    bolt.Play();
    EXPECT_FALSE(b.Draw().empty());
    b.holder.SetActive(false);
    EXPECT_FALSE(bolt.pIsPlaying());
}

}  // namespace
}  // namespace Tolva::Platform
