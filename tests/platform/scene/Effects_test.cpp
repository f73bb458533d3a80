#include <gtest/gtest.h>

#include "platform/scene/Camera.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/TestCatalog.h"

namespace Tolva::Platform {
namespace {

// Builds the same small scene and records every particle item for some frames.
std::vector<DrawItem> RunParticles(int frames, uint32_t seed = 0) {
    Testing::TestCatalog catalog;
    Scene scene("fx");
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
    scene.CreateObject("filler").AddComponent<ParticleEffect>();
    ParticleEffect& fx = scene.CreateObject("sparks").AddComponent<ParticleEffect>();
    if (seed) fx.SetSeed(seed);
    fx.SetStartColor({1, 0.5f, 0, 1});
    SceneDrawer drawer;
    DrawList list;
    std::vector<DrawItem> all;
    for (int i = 0; i < frames; ++i) {
        scene.Update(1.0f / 60.0f);
        drawer.Collect(scene, camera, catalog, list);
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
    for (int i = 0; i < 20; ++i) scene.Update(0.05f);
    EXPECT_EQ(fx.pParticleCount(), 0) << "the live ones fade out";

    fx.SetPlayOnEnable(false);
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_FALSE(fx.pIsPlaying());
    fx.Play();
    scene.Update(0.05f);
    fx.Stop(true);
    EXPECT_EQ(fx.pParticleCount(), 0);
}

TEST(TrailRenderer, FollowsItsObjectAndFadesFromStartToEndColour) {
    Testing::TestCatalog catalog;
    Scene scene("fx");
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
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
    EXPECT_LT(oldest.color.r, 0.3f);
    EXPECT_GT(oldest.color.b, 0.7f);

    trail.SetEmitting(false);
    for (int i = 0; i < 3; ++i) scene.Update(0.1f);
    EXPECT_EQ(trail.pPointCount(), 2) << "points older than the trail's time drop off";
    trail.Clear();
    drawer.Collect(scene, camera, catalog, list);
    EXPECT_TRUE(list.items.empty());
}

}  // namespace
}  // namespace Tolva::Platform
