/*
 * Checks the camera's mapping between screen pixels and world units, and how a scene picks its
 * main camera. Each mapping case sends a pixel to the world and back, then compares the reported
 * units per pixel with the measured distance between two neighbouring pixels.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

struct ViewCase {
    Vec2 position;
    float orthoSize, aspect;
    Screen screen;
    Vec2 pixel;
    Vec2 expectedWorld;
};

TEST(Camera, ScreenAndWorldMapBothWays) {
    Screen portrait;  // 540 x 960
    Screen wide{1000, 500};
    // Pixel y grows upwards, as world y does. In the fourth case the half-height is 8 and the
    // half-width 8 * 2 = 16; pixel (750, 125) lies a quarter of the screen right of and below the
    // centre, so it maps to (1 + 8, -10 - 4).
    const std::vector<ViewCase> cases = {
        {{0, 0}, 5, 0.5625f, portrait, {270, 480}, {0, 0}},
        {{0, 0}, 5, 0.5625f, portrait, {0, 0}, {-2.8125f, -5}},
        {{0, 0}, 5, 0.5625f, portrait, {540, 960}, {2.8125f, 5}},
        {{1, -10}, 8, 2.0f, wide, {750, 125}, {9, -14}},
        {{-3, 4}, 2, 0.5625f, portrait, {54, 864}, {-3.9f, 5.6f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const ViewCase& c = cases[i];
        Scene scene("test");
        Camera& cam = scene.CreateObject("camera").AddComponent<Camera>();
        cam.transform().SetPosition({c.position.x, c.position.y, -10});
        cam.SetOrthographicSize(c.orthoSize);
        cam.SetAspect(c.aspect);
        Vec2 world = cam.ScreenToWorld(c.pixel, c.screen);
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-4f);
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-4f);
        Vec2 back = cam.WorldToScreen(world, c.screen);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
        float perPixel = Vec2::Distance(cam.ScreenToWorld({0, 0}, c.screen), cam.ScreenToWorld({1, 0}, c.screen));
        EXPECT_NEAR(cam.pUnitsPerPixel(c.screen), perPixel, 1e-5f);
    }
}

TEST(Camera, MainCameraIsTheFirstActiveOneMarkedMain) {
    ScopedLogCapture log;
    Scene scene("test");
    EXPECT_EQ(scene.MainCamera(), nullptr);
    Camera& side = scene.CreateObject("side").AddComponent<Camera>();
    Camera& first = scene.CreateObject("first").AddComponent<Camera>();
    Camera& second = scene.CreateObject("second").AddComponent<Camera>();
    first.SetMain(true);
    second.SetMain(true);
    EXPECT_EQ(scene.MainCamera(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(scene.MainCamera(), &second);
    // The destroyed camera has to drop out of the lookup at once, with no flush in between.
    scene.Destroy(second.gameObject());
    EXPECT_EQ(scene.MainCamera(), nullptr);
    EXPECT_FALSE(side.pIsMain());

    side.SetOrthographicSize(0);
    side.SetAspect(-1);
    // Both refused values are logged, and the size keeps its default.
    EXPECT_EQ(side.GetOrthographicSize(), Camera::DEFAULT_ORTHOGRAPHIC_SIZE);
    EXPECT_TRUE(log->Contains("Camera 'side': orthographic size 0 must be above 0", LogLevel::Error));
    EXPECT_TRUE(log->Contains("Camera 'side': aspect -1 must be above 0", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
