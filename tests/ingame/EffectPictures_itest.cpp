#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ingame/support/EffectsScene.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EffectsScene;

// Each kind drawn through the software renderer the window uses, at the game's own scale (a
// 21-column board across a portrait screen), three times over: just fired (top), a little later
// and well on (bottom), each over a row of bubbles. The pictures
// go next to GLIMMER_KEEP_SCREENSHOT (as effect_<kind>.png) when it is set, for a person
// to look at; the test itself checks that every moment of every kind puts colour on screen.
class EffectPictures : public EffectsScene {
protected:
    static constexpr int WIDTH = Screen::DESIGN_WIDTH, HEIGHT = Screen::DESIGN_HEIGHT;
    static constexpr float ORTHOGRAPHIC_SIZE = 9.8f;

    EffectPictures() : EffectsScene(PopEffectSettings{}) {
        camera.SetOrthographicSize(ORTHOGRAPHIC_SIZE);
        camera.SetAspect(static_cast<float>(WIDTH) / HEIGHT);
        const char* colors[] = {"bubble_blue", "bubble_red", "bubble_green", "bubble_yellow", "bubble_violet",
                                "bubble_darkblue"};
        for (float y : {5.0f, 0.0f, -5.0f})
            for (int i = 0; i < 11; ++i) {
                GameObject& bubble = scene.CreateObject("Backdrop");
                bubble.transform().SetPosition({-5.0f + i, y - 1.5f, 0});
                bubble.AddComponent<SpriteRenderer>(colors[i % 6]).SetSortingOrder(50);
            }
    }

    struct Shot {
        const char* name;
        std::function<void(Vec3)> spawn;
    };

    // Draws the kind at ages 2, 8 and 18 frames and checks each spot against the bare backdrop.
    void Picture(const Shot& shot) {
        SCOPED_TRACE(shot.name);
        const Vec3 at[3] = {{0, 5, 0}, {0, 0, 0}, {0, -5, 0}};
        OffscreenRenderer bare(WIDTH, HEIGHT);
        ASSERT_TRUE(bare.pIsReady());
        Frames(1);
        bare.Draw(DrawListNow());

        shot.spawn(at[2]);  // oldest
        Frames(10);
        shot.spawn(at[1]);
        Frames(6);
        shot.spawn(at[0]);  // youngest
        Frames(2);
        OffscreenRenderer image(WIDTH, HEIGHT);
        image.Draw(DrawListNow());
        if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT")) {
            std::filesystem::path dir = std::filesystem::path(keep).parent_path();
            ASSERT_TRUE(image.SavePng((dir / (std::string("effect_") + shot.name + ".png")).string()));
        }
        for (const Vec3& p : at) {
            int changed = 0;
            Vec2 px = ToPixels(p);
            for (int dy = -75; dy <= 75; dy += 3)
                for (int dx = -75; dx <= 75; dx += 3) {
                    int x = static_cast<int>(px.x) + dx, y = static_cast<int>(px.y) + dy;
                    changed += Differs(bare.PixelAt(x, y), image.PixelAt(x, y));
                }
            EXPECT_GT(changed, 60) << "little to see at (" << p.x << ", " << p.y << ")";
        }
        Frames(200);  // everything back in its pool before the next kind
    }

    DrawList DrawListNow() {
        DrawList out;
        drawer.Collect(scene, camera, SpriteRecipes::Shared(), out);
        return out;
    }
    Vec2 ToPixels(Vec3 world) const {
        const float unitsPerPixel = 2 * ORTHOGRAPHIC_SIZE / HEIGHT;
        return {WIDTH * 0.5f + world.x / unitsPerPixel, HEIGHT * 0.5f - world.y / unitsPerPixel};
    }
    static bool Differs(uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return d > 40;
    }
};

TEST_F(EffectPictures, EveryKindPutsItsOwnPictureOnScreenAtEveryMoment) {
    PopEffectHandler& h = handler();
    const std::vector<Shot> shots = {
        {"pop_blue", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::Blue, p); }},
        {"pop_darkblue", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::DarkBlue, p); }},
        {"pop_green", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::Green, p); }},
        {"pop_yellow", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::Yellow, p); }},
        {"pop_red", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::Red, p); }},
        {"pop_violet", [&](Vec3 p) { h.SpawnColorPop(BubbleColor::Violet, p); }},
        {"break_chain", [&](Vec3 p) { h.SpawnShieldBreak(ShieldType::Chains, p); }},
        {"break_double_chain", [&](Vec3 p) { h.SpawnShieldBreak(ShieldType::DoubleChains, p); }},
        {"break_water", [&](Vec3 p) { h.SpawnShieldBreak(ShieldType::Water, p); }},
        {"break_ice", [&](Vec3 p) { h.SpawnShieldBreak(ShieldType::Ice, p); }},
        {"bomb", [&](Vec3 p) { h.SpawnBoosterPop(BubbleType::Bomb, p); }},
        {"lightning", [&](Vec3 p) { h.SpawnBoosterPop(BubbleType::Lightning, p); }},
        {"rainbow", [&](Vec3 p) { h.SpawnBoosterPop(BubbleType::Rainbow, p); }},
        {"by_lightning", [&](Vec3 p) { h.SpawnPopByBooster(BubbleType::Lightning, p); }},
        {"by_fireball", [&](Vec3 p) { h.SpawnPopByBooster(BubbleType::Fireball, p); }},
        {"by_sniper", [&](Vec3 p) { h.SpawnPopBySniper(p); }},
        {"drop", [&](Vec3 p) { h.SpawnDropBubbleEffect(p); }},
        {"firework", [&](Vec3 p) { Get<WinFirework::Factory>().Create().SetPosition(p); }},
    };
    for (const Shot& shot : shots) Picture(shot);
}

// The trails behind a colour shot and a booster in flight, and the highlights: the aim target
// (still) and the tutorial's (blinking, half-way through a fade).
TEST_F(EffectPictures, TrailsFollowTheirShotsAndHighlightsRingTheirBubbles) {
    BubbleFacade& shot =
        spawner().SpawnBubble(BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
    shot.pTransform().SetPosition({-4, -9, 0});
    shot.MovePath({AimSection({-4, -9}, {4, 3}, 0)}, false, {});
    BubbleFacade& bomb = spawner().SpawnBoosterBomb();
    bomb.pTransform().SetPosition({4, -9, 0});
    bomb.MovePath({AimSection({4, -9}, {-4, 7}, 0)}, false, {});
    const std::vector<Vec3> tutorial = {{2, -1.5f, 0}, {3, -1.5f, 0}};
    HighlightBubbleHandler& h = highlights();
    h.HighlightAimTarget({0, 3.5f, 0});
    h.HighlightByTutorial(tutorial, true);
    Frames(24);  // 0.4 s: the shots half-way, the blink half-way through its first fade
    ASSERT_TRUE(shot.pIsFlying());
    ASSERT_TRUE(bomb.pIsFlying());

    OffscreenRenderer image(WIDTH, HEIGHT);
    image.Draw(DrawListNow());
    if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT")) {
        ASSERT_TRUE(image.SavePng((std::filesystem::path(keep).parent_path() / "effect_trails_and_highlights.png").string()));
    }

    // A little behind the red shot, along its flight, the ribbon is red.
    Vec3 behind = shot.pTransform().GetPosition() - Vec3{8, 12, 0}.Normalized() * 1.2f;
    Vec2 px = ToPixels(behind);
    uint32_t c = image.PixelAt(static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_GT((c >> 16) & 0xFF, 150u) << std::hex << c;
    EXPECT_LT((c >> 8) & 0xFF, 120u) << std::hex << c;
    // Around a highlighted bubble the rim glows; around a bubble without one it does not.
    auto rim = [&](Vec3 center) {
        Vec2 p = ToPixels(center + Vec3{0, 0.56f, 0});
        uint32_t argb = image.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
    };
    EXPECT_GT(rim({0, 3.5f, 0}), rim({4, 3.5f, 0}) + 300) << "the aim target";
    EXPECT_GT(rim({2, -1.5f, 0}), rim({-2, -1.5f, 0}) + 150) << "the tutorial's, even half faded";
    EXPECT_NEAR(h.pBoosterHighlights()[0]->pRenderer().GetAlpha(), 0.5f, 0.05f) << "the tutorial's blink";
    EXPECT_EQ(h.pAimTargetHighlight()->pRenderer().GetAlpha(), 1.0f) << "the aim target does not blink";
}

}  // namespace
}  // namespace Tolva::Glimmer
