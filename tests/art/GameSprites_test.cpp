#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "art/GameSprites.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/support/Pixels.h"

namespace Tolva::Platform {
namespace {

using Testing::Argb;

struct Expected {
    std::string name;
    int width, height;
};

std::vector<Expected> GameSprites() {
    std::vector<Expected> out;
    for (const char* n : {"bubble_metal", "bubble_diamond", "bubble_blackhole", "booster_bomb",
                          "booster_fireball", "booster_lightning", "booster_rainbow", "shield_chain",
                          "shield_double_chain", "shield_slime", "shield_water", "shield_ice", "star", "star_empty",
                          "coin", "icon_settings", "icon_swap", "icon_heart", "placeholder"})
        out.push_back({n, 64, 64});
    for (const char* c : {"blue", "darkblue", "green", "yellow", "red", "violet"}) {
        out.push_back({std::string("bubble_") + c, 64, 64});
        out.push_back({std::string("half_") + c, 64, 64});
        out.push_back({std::string("bubble_sniper_") + c, 64, 64});
        out.push_back({std::string("sniper_eye_") + c, 24, 24});
    }
    out.push_back({"aim_dot", 16, 16});
    out.push_back({"particle_dot", 16, 16});
    out.push_back({"cannon", 96, 128});
    out.push_back({"button", 96, 48});
    out.push_back({"panel", 96, 96});
    out.push_back({"white", 4, 4});
    for (Expected e : std::vector<Expected>{{"fx_ring", 64, 64},   {"fx_spark", 64, 16},   {"fx_shard", 32, 32},
                                            {"fx_flame", 32, 48},  {"fx_drop", 32, 24},    {"fx_link", 40, 28},
                                            {"fx_twinkle", 32, 32}, {"fx_puff", 64, 64},   {"highlight", 80, 80}}) {
        EXPECT_LE(e.name.size(), 15u) << e.name << ": effects name it in every particle's draw item, kept short";
        out.push_back(e);
    }
    return out;
}

class SpriteRecipesTest : public ::testing::Test {
protected:
    SpriteRecipes sprites;
};

TEST_F(SpriteRecipesTest, EverySpriteTheGameNamesIsPaintedAtItsSize) {
    for (const Expected& e : GameSprites()) {
        SCOPED_TRACE(e.name);
        const SpriteInfo* info = sprites.Find(e.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->widthPx, e.width);
        EXPECT_EQ(info->heightPx, e.height);
        const auto& px = sprites.Pixels(e.name);
        ASSERT_EQ(px.size(), static_cast<size_t>(e.width * e.height));
        size_t visible = std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) > 32; });
        EXPECT_GT(visible, px.size() / 20) << "almost nothing painted";
    }
    // A bubble is one world unit across, which the board's cell size relies on.
    EXPECT_FLOAT_EQ(sprites.Find("bubble_red")->WorldWidth(), 1.0f);
    EXPECT_EQ(sprites.Find("panel")->borderLeft, 28);
    EXPECT_EQ(sprites.Find("button")->borderTop, 20);
}

TEST_F(SpriteRecipesTest, ABubbleHasItsColourInTheMiddleAndClearCorners) {
    struct Case {
        const char* name;
        int r, g, b;
    };
    const std::vector<Case> cases = {{"bubble_red", 237, 46, 43},    {"bubble_green", 66, 204, 71},
                                     {"bubble_blue", 56, 148, 255},  {"bubble_yellow", 255, 209, 31},
                                     {"bubble_violet", 158, 71, 230}, {"bubble_darkblue", 41, 61, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& px = sprites.Pixels(c.name);
        Argb mid(px[32 * 64 + 32]);
        EXPECT_EQ(mid.a, 255);
        EXPECT_NEAR(mid.r, c.r, 40) << mid;
        EXPECT_NEAR(mid.g, c.g, 40) << mid;
        EXPECT_NEAR(mid.b, c.b, 40) << mid;
        for (int corner : {0, 63, 63 * 64, 64 * 64 - 1}) EXPECT_EQ(Argb(px[corner]).a, 0);
        // Shaded: the lit upper left is brighter than the lower right.
        Argb lit(px[20 * 64 + 20]), shade(px[48 * 64 + 48]);
        EXPECT_GT(lit.r + lit.g + lit.b, shade.r + shade.g + shade.b);
        // Anti-aliased rim: some edge pixel is partly transparent.
        Argb edge(px[32 * 64 + 1]);
        EXPECT_GT(edge.a, 0);
        EXPECT_LT(edge.a, 255);
    }
}

// What a player sees of a sprite: its pixels composited over what lies under them, averaged over
// the disc of `radius` pixels around the middle of a 64-pixel bubble.
struct Layer {
    std::string name;
    int size = 64;  // drawn centred on the bubble
};
Color SeenInTheMiddle(const SpriteRecipes& sprites, const std::vector<Layer>& layers, float radius) {
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (std::hypot(x + 0.5f - 32, y + 0.5f - 32) > radius) continue;
            Color seen{0, 0, 0, 1};
            for (const Layer& layer : layers) {
                const int lx = x - (64 - layer.size) / 2, ly = y - (64 - layer.size) / 2;
                if (lx < 0 || ly < 0 || lx >= layer.size || ly >= layer.size) continue;
                Argb p(sprites.Pixels(layer.name)[static_cast<size_t>(ly * layer.size + lx)]);
                const float a = p.a / 255.0f;
                seen = {seen.r * (1 - a) + p.r / 255.0f * a, seen.g * (1 - a) + p.g / 255.0f * a,
                        seen.b * (1 - a) + p.b / 255.0f * a, 1};
            }
            r += seen.r, g += seen.g, b += seen.b, ++count;
        }
    return {static_cast<float>(r / count), static_cast<float>(g / count), static_cast<float>(b / count), 1};
}

// Hue in degrees. A white or grey veil (frost, a cross-hair, an eye's white) leaves it as it is,
// which is why a player still tells the colour under one.
float Hue(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 1e-4f) return 0;
    float h = hi == c.r ? (c.g - c.b) / (hi - lo) : hi == c.g ? 2 + (c.b - c.r) / (hi - lo) : 4 + (c.r - c.g) / (hi - lo);
    return std::fmod(h * 60 + 360, 360.0f);
}

// Which of the six bubble colours a seen colour is nearest to in hue.
std::string NearestBubbleColour(const SpriteRecipes& sprites, Color seen) {
    std::string best;
    float bestDistance = 1e9f;
    for (const std::string& name : Tolva::Glimmer::GameColorNames()) {
        const float apart = std::fabs(Hue(seen) - Hue(SeenInTheMiddle(sprites, {{"bubble_" + name}}, 8)));
        const float distance = std::min(apart, 360 - apart);
        if (distance < bestDistance) bestDistance = distance, best = name;
    }
    return best;
}

TEST_F(SpriteRecipesTest, EachSniperAndEveryBubbleUnderIceShowsItsColour) {
    for (const std::string& name : Tolva::Glimmer::GameColorNames()) {
        SCOPED_TRACE(name);
        // The sniper's body with its eye on top.
        Color sniper = SeenInTheMiddle(sprites, {{"bubble_sniper_" + name}, {"sniper_eye_" + name, 24}}, 28);
        EXPECT_EQ(NearestBubbleColour(sprites, sniper), name)
            << "sniper looks " << sniper.r << "," << sniper.g << "," << sniper.b;
        Color eye = SeenInTheMiddle(sprites, {{"sniper_eye_" + name, 24}}, 7);
        EXPECT_EQ(NearestBubbleColour(sprites, eye), name) << "its iris";
        // The bubble seen through its ice.
        Color iced = SeenInTheMiddle(sprites, {{"bubble_" + name}, {"shield_ice"}}, 24);
        EXPECT_EQ(NearestBubbleColour(sprites, iced), name)
            << "iced bubble looks " << iced.r << "," << iced.g << "," << iced.b;
    }
}

TEST_F(SpriteRecipesTest, AnUnknownNameGetsThePlaceholderAndOneLogLinePerName) {
    ScopedLogCapture cap;
    EXPECT_EQ(sprites.Find("bubble_pink"), nullptr);
    const auto& placeholder = sprites.Pixels(SpriteRecipes::PLACEHOLDER);
    EXPECT_EQ(&sprites.Pixels("bubble_pink"), &placeholder);
    EXPECT_EQ(&sprites.Pixels("bubble_pink"), &placeholder);
    EXPECT_EQ(sprites.InfoOrPlaceholder("bubble_pink").widthPx, 64);
    EXPECT_EQ(&sprites.Pixels("no_such_icon"), &placeholder);
    EXPECT_EQ(cap->Count("'bubble_pink' has no recipe"), 1u);
    EXPECT_EQ(cap->Count("'no_such_icon' has no recipe"), 1u);
    EXPECT_TRUE(cap->Contains("bubble_pink", LogLevel::Error));
    // Magenta and black, so it cannot be mistaken for content.
    Argb a(placeholder[0]), b(placeholder[8]);
    EXPECT_EQ(a.r + a.b, 510);
    EXPECT_EQ(b.r + b.g + b.b, 0);
}

// A window frees the recipes' pixels once its atlas holds them; whatever asks later (a headless
// picture, a second renderer) gets each painted again exactly as it was, recipes that start from
// another recipe's pixels included.
TEST_F(SpriteRecipesTest, ReleasedPixelsArePaintedAgainTheSame) {
    std::map<std::string, std::vector<uint32_t>> before;
    for (const std::string& name : sprites.pNames()) before[name] = sprites.Pixels(name);
    ASSERT_GT(before.size(), 40u);
    sprites.ReleasePixels();
    for (const auto& [name, pixels] : before) {
        const SpriteInfo* info = sprites.Find(name);
        ASSERT_NE(info, nullptr) << name << ": the metrics stay";
        EXPECT_EQ(sprites.Pixels(name), pixels) << name;
    }
    sprites.ReleasePixels();
    EXPECT_EQ(sprites.Pixels("bubble_red"), before["bubble_red"]) << "a second release too";
}

TEST_F(SpriteRecipesTest, ARecipeCanBeAddedInAFewLinesAndBadMetricsAreRefused) {
    SpriteInfo info;
    info.widthPx = 8;
    info.heightPx = 4;
    sprites.Add("test_bar", info, [](PixelCanvas& c) {
        c.Paint([](Vec2 p) { return Shape::Box(p, {4, 2}, {4, 2}); }, Color{0, 1, 0, 1});
    });
    ASSERT_NE(sprites.Find("test_bar"), nullptr);
    EXPECT_EQ(Argb(sprites.Pixels("test_bar")[2 * 8 + 3]).g, 255);

    ScopedLogCapture cap;
    info.widthPx = 0;
    sprites.Add("test_empty", info, [](PixelCanvas&) {});
    EXPECT_EQ(sprites.Find("test_empty"), nullptr);
    EXPECT_TRUE(cap->Contains("'test_empty' refused", LogLevel::Error));
}

TEST(PixelCanvas, ShapeEdgesAreAntiAliased) {
    PixelCanvas c(10, 10);
    // The circle's edge passes through the middle of pixel (7, 5): about half covered.
    c.Paint([](Vec2 p) { return Shape::Circle(p, {5, 5.5f}, 2.5f); }, Color{1, 1, 1, 1});
    EXPECT_FLOAT_EQ(c.At(5, 5).a, 1.0f);
    EXPECT_NEAR(c.At(7, 5).a, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(c.At(9, 5).a, 0.0f);
}

}  // namespace
}  // namespace Tolva::Platform
