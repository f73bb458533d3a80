#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <SDL_pixels.h>

#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/log/Log.h"
#include "platform/support/Pixels.h"

namespace Tolva::Platform {
namespace {

using Testing::Argb;

// 540x960 with orthographic size 5: 96 pixels per world unit, world (0, 0) at pixel (270, 480).
constexpr float PPU = 96;

class SoftwareRenderTest : public ::testing::Test {
protected:
    OffscreenRenderer out{540, 960};
    DrawList list;

    static DrawItem Sprite(const char* name, Vec2 center, Vec2 size, Color color = Color::White()) {
        DrawItem it;
        it.sprite = name;
        it.center = center;
        it.size = size;
        it.color = color;
        return it;
    }
    // The pixel showing world point p (y up) for a camera at the origin.
    Argb At(Vec2 world) {
        return Argb(out.PixelAt(static_cast<int>(270 + world.x * PPU), static_cast<int>(480 - world.y * PPU)));
    }
    Argb Background() { return At({-2.7f, -4.9f}); }
    // Every scaled and turned copy left to SDL: the picture the renderer's own copies must match.
    static SdlRendererOptions SdlsOwnCopies() {
        SdlRendererOptions options;
        options.resample = false;
        return options;
    }
    // Draws the list on both and counts the pixels whose colour differs (whatever the unused byte).
    static size_t DifferingPixels(OffscreenRenderer& a, OffscreenRenderer& b, const DrawList& list) {
        a.Draw(list);
        b.Draw(list);
        const std::vector<uint32_t> pa = a.Pixels(), pb = b.Pixels();
        if (pa.size() != pb.size()) return std::max(pa.size(), pb.size());
        size_t differing = 0;
        for (size_t i = 0; i < pa.size(); ++i) differing += (pa[i] & 0xFFFFFFu) != (pb[i] & 0xFFFFFFu) ? 1 : 0;
        return differing;
    }
    bool IsBackground(Argb p) {
        Argb bg = Background();
        return p.r == bg.r && p.g == bg.g && p.b == bg.b;
    }
};

TEST_F(SoftwareRenderTest, ABubbleLandsWhereTheCameraPutsIt) {
    ASSERT_TRUE(out.pIsReady());
    list.items.push_back(Sprite("bubble_red", {0, 0}, {1, 1}));
    list.items.push_back(Sprite("bubble_blue", {1.5f, 2}, {1, 1}));
    out.Draw(list);
    EXPECT_TRUE(At({0, 0}).IsReddish()) << At({0, 0});
    EXPECT_TRUE(At({1.5f, 2}).IsBluish()) << At({1.5f, 2});
    EXPECT_TRUE(IsBackground(At({0.6f, 0})));  // just outside the red bubble's radius
    Argb bg = Background();
    EXPECT_NEAR(bg.r, 20, 1);  // the list's clear colour (0.08, 0.10, 0.16)
    EXPECT_NEAR(bg.b, 41, 1);

    // Moving the camera right moves the picture left.
    list.camera.center = {1.5f, 2};
    out.Draw(list);
    EXPECT_TRUE(At({0, 0}).IsBluish()) << At({0, 0});
}

TEST_F(SoftwareRenderTest, FillMethodsShowOnlyTheFilledPart) {
    struct Case {
        const char* what;
        FillMethod fill;
        float amount;
        std::vector<Vec2> filled, empty;  // world points on a 2x2 quad at the origin
    };
    const std::vector<Case> cases = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, {{-0.5f, 0}, {-0.9f, 0.9f}}, {{0.5f, 0}, {0.9f, -0.9f}}},
        {"vertical quarter", FillMethod::Vertical, 0.25f, {{0, -0.8f}, {0.8f, -0.6f}}, {{0, 0}, {0, 0.8f}}},
        {"radial quarter", FillMethod::Radial360, 0.25f, {{0.5f, 0.5f}, {0.9f, 0.1f}},
         {{-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}},
        {"radial most", FillMethod::Radial360, 0.875f, {{0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.9f, 0.3f}},
         {{-0.3f, 0.9f}}},
        {"none filled", FillMethod::Horizontal, 0.0f, {}, {{0, 0}, {-0.9f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.items = {Sprite("white", {0, 0}, {2, 2})};
        list.items[0].fill = c.fill;
        list.items[0].fillAmount = c.amount;
        out.Draw(list);
        for (Vec2 p : c.filled) EXPECT_EQ(At(p).r, 255) << ToText(p) << " " << At(p);
        for (Vec2 p : c.empty) EXPECT_TRUE(IsBackground(At(p))) << ToText(p) << " " << At(p);
    }
}

TEST_F(SoftwareRenderTest, LaterItemsDrawOnTopAndClearOrTintedItemsShowAsAsked) {
    list.items = {Sprite("bubble_red", {0, 0}, {1, 1}), Sprite("bubble_blue", {0, 0}, {1, 1})};
    out.Draw(list);
    EXPECT_TRUE(At({0, 0}).IsBluish()) << At({0, 0});
    std::swap(list.items[0], list.items[1]);
    out.Draw(list);
    EXPECT_TRUE(At({0, 0}).IsReddish()) << At({0, 0});

    // Alpha 0 on top: nothing changes.
    list.items.push_back(Sprite("white", {0, 0}, {2, 2}, Color{1, 1, 1, 0}));
    out.Draw(list);
    EXPECT_TRUE(At({0, 0}).IsReddish()) << At({0, 0});

    // Half alpha blends; a tint multiplies.
    list.items = {Sprite("white", {0, 0}, {1, 1}, Color{0, 1, 0, 1}), Sprite("white", {0, 0}, {1, 1}, Color{1, 0, 0, 0.5f})};
    out.Draw(list);
    Argb mixed = At({0, 0});
    EXPECT_NEAR(mixed.r, 128, 3) << mixed;
    EXPECT_NEAR(mixed.g, 127, 3) << mixed;
}

TEST_F(SoftwareRenderTest, RectsAndRotationTurnCounterClockwise) {
    DrawItem bar;
    bar.kind = DrawItem::Kind::Rect;
    bar.size = {2, 0.2f};
    bar.rotation = 90;  // lying bar stands up
    bar.color = Color{1, 1, 0, 1};
    list.items = {bar};
    out.Draw(list);
    EXPECT_EQ(At({0, 0.8f}).r, 255) << At({0, 0.8f});
    EXPECT_TRUE(IsBackground(At({0.8f, 0})));

    // A lying bubble_red rotated 90 degrees: its lit upper-left goes to the lower left.
    list.items = {Sprite("bubble_red", {0, 0}, {1, 1})};
    list.items[0].rotation = 90;
    out.Draw(list);
    Argb lowerLeft = At({-0.2f, -0.2f}), upperRight = At({0.2f, 0.2f});
    EXPECT_GT(lowerLeft.r, upperRight.r) << lowerLeft << " " << upperRight;
}

// Scaled and turned copies are resampled by the renderer itself (SDL's own path allocates for each);
// the picture must stay SDL's: scaled ones the same pixels, turned ones within rounding of its own
// turned copies, wherever they stand, however they are tinted, and whatever the angle.
TEST_F(SoftwareRenderTest, ResampledCopiesShowWhatSdlsOwnCopiesShow) {
    OffscreenRenderer reference{540, 960, SpriteRecipes::Shared(), SdlsOwnCopies()};
    struct Case {
        const char* what;
        float rotation;
        int meanTolerance;  // in 1/100 of a colour level, per channel over the whole picture
    };
    for (const Case& c : {Case{"scaled", 0, 0}, Case{"turned 30", 30, 60}, Case{"turned 90", 90, 60},
                          Case{"turned -135", -135, 60}}) {
        SCOPED_TRACE(c.what);
        list.items = {Sprite("bubble_red", {-1.3f, 1.7f}, {1.37f, 1.37f}), Sprite("panel", {0.4f, 0}, {3.1f, 1.3f}),
                      Sprite("bubble_blue", {1.2f, -2.1f}, {0.63f, 0.63f}, Color{1, 0.8f, 0.5f, 0.6f}),
                      Sprite("bubble_green", {2.6f, 4.8f}, {1.2f, 1.2f})};  // partly off the top right
        for (DrawItem& item : list.items) item.rotation = c.rotation;
        out.Draw(list);
        reference.Draw(list);
        const std::vector<uint32_t> ours = out.Pixels(), theirs = reference.Pixels();
        ASSERT_EQ(ours.size(), theirs.size());
        long total = 0;
        int largest = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((ours[i] >> shift) & 255) - static_cast<int>((theirs[i] >> shift) & 255));
                total += d;
                largest = std::max(largest, d);
            }
        const long mean = total * 100 / static_cast<long>(ours.size() * 3);
        EXPECT_LE(mean, c.meanTolerance) << "largest difference " << largest;
        if (c.rotation == 0) {
            EXPECT_EQ(largest, 0);
        }
        // The turned bubble is still where it was asked to be, and still tinted.
        EXPECT_TRUE(At({-1.3f, 1.7f}).IsReddish()) << At({-1.3f, 1.7f});
    }
    EXPECT_GT(out.pRenderer()->pScratchWidth(), 0) << "the copies went through the renderer's own resampling";
}

// A copy shown at the same size frame after frame is kept scaled (and an opaque one covering the
// viewport spares its fill): every frame still shows SDL's own picture, pixel for pixel; a size
// that changes every frame is not kept, and what is no longer drawn is let go.
TEST_F(SoftwareRenderTest, KeptScaledCopiesShowSdlsOwnPictureOnEveryFrame) {
    OffscreenRenderer reference{540, 960, SpriteRecipes::Shared(), SdlsOwnCopies()};
    struct Case {
        const char* what;
        bool covered;  // an opaque quad over the whole viewport first
    };
    for (const Case& c : {Case{"on the clear colour", false}, Case{"on an opaque cover", true}}) {
        SCOPED_TRACE(c.what);
        list.items.clear();
        if (c.covered) list.items.push_back(Sprite("white", {0, 0}, {5.625f * 2, 10}, Color{0.3f, 0.5f, 0.2f, 1}));
        for (int i = 0; i < 12; ++i)
            list.items.push_back(Sprite(i % 2 ? "bubble_red" : "bubble_blue", {-2.4f + 0.43f * i, 1.1f + 0.07f * i},
                                        {0.51f, 0.51f}));
        list.items.push_back(Sprite("bubble_green", {1.2f, -2.1f}, {0.63f, 0.63f}, Color{1, 0.8f, 0.5f, 0.6f}));
        list.items.push_back(Sprite("panel", {0.4f, -3}, {3.1f, 1.3f}));
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(DifferingPixels(out, reference, list), 0u);
            // Away from the bubbles: the cover, or the list's clear colour (0.08, 0.10, 0.16).
            const Argb free = At({-2.5f, 4.5f});
            EXPECT_NEAR(free.r, c.covered ? 77 : 20, 1) << free;
            EXPECT_NEAR(free.b, c.covered ? 51 : 41, 1) << free;
        }
        EXPECT_GE(out.pRenderer()->pScaledCopies(), 4u) << "both bubbles, the tinted one and the panel's pieces";
    }

    // A pulsing bubble: another size every frame (each again 40 frames on), none kept; the copies
    // above are let go after ten seconds undrawn.
    for (int frame = 0; frame < 660; ++frame) {
        const float size = 0.5f + 0.02f * static_cast<float>(frame % 40);
        list.items = {Sprite("bubble_red", {0, 0}, {size, size})};
        out.Draw(list);
    }
    EXPECT_EQ(out.pRenderer()->pScaledCopies(), 0u);
    EXPECT_EQ(out.pRenderer()->pScaledBytes(), 0u);
}

// A window's output has no alpha (XRGB8888): an opaque kept copy is then held in that format, so
// SDL copies its rows instead of converting each pixel. The picture is still SDL's own, on a cover,
// tinted or not, on every frame.
TEST_F(SoftwareRenderTest, OpaqueKeptCopiesOnAWindowsOutputShowSdlsOwnPicture) {
    SdlRendererOptions windowLike;
    windowLike.outputFormat = SDL_PIXELFORMAT_RGB888;
    SdlRendererOptions reference = SdlsOwnCopies();
    reference.outputFormat = SDL_PIXELFORMAT_RGB888;
    OffscreenRenderer ours{540, 960, SpriteRecipes::Shared(), windowLike};
    OffscreenRenderer theirs{540, 960, SpriteRecipes::Shared(), reference};
    // An opaque cover, two opaque backgrounds at other sizes, tinted or not, and bubbles blended over them.
    list.items = {Sprite("white", {0, 0}, {5.625f * 2, 10}, Color{0.3f, 0.5f, 0.2f, 1}),
                  Sprite("background_meadow", {-1, 2}, {2.3f, 1.1f}, Color{0.9f, 0.4f, 0.7f, 1}),
                  Sprite("background_ocean", {1.5f, -1}, {1.7f, 2.9f}),
                  Sprite("bubble_red", {-1.2f, 1.9f}, {0.51f, 0.51f}),
                  Sprite("bubble_blue", {1.4f, -1.2f}, {0.63f, 0.63f}, Color{1, 0.8f, 0.5f, 0.6f})};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(DifferingPixels(ours, theirs, list), 0u);
    }
    EXPECT_GE(ours.pRenderer()->pScaledCopies(), 4u) << "the backgrounds and the bubbles are kept";
}

// An opaque tinted rectangle (the "white" sprite or a Rect item) is filled with its tint rather
// than copied through SDL's per-pixel tinting: the same pixels as SDL's own copy, wherever its
// fractional edges fall, on both kinds of output, on the frames before it is kept and after.
TEST_F(SoftwareRenderTest, OpaqueTintedRectanglesShowWhatSdlsOwnCopiesShow) {
    for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(format);
        SdlRendererOptions oursOptions, theirsOptions = SdlsOwnCopies();
        oursOptions.outputFormat = theirsOptions.outputFormat = format;
        OffscreenRenderer ours{540, 960, SpriteRecipes::Shared(), oursOptions};
        OffscreenRenderer theirs{540, 960, SpriteRecipes::Shared(), theirsOptions};
        DrawItem rect;
        rect.kind = DrawItem::Kind::Rect;
        rect.center = {0.37f, -1.13f};
        rect.size = {2.71f, 0.333f};
        rect.color = Color{0.2f, 0.9f, 0.45f, 1};
        DrawItem faded = rect;
        faded.center = {-0.5f, 3.1f};
        faded.color.a = 0.5f;  // translucent: blended as before
        list.items = {Sprite("bubble_red", {-1.2f, 1.9f}, {0.51f, 0.51f}),
                      Sprite("white", {-1.21f, 1.87f}, {0.777f, 0.123f}, Color{0.9f, 0.4f, 0.7f, 1}),
                      Sprite("white", {1.5f, -1}, {1.7f, 2.9f}), rect, faded,
                      Sprite("white", {0.013f, 0.021f}, {0.0417f, 0.0417f}, Color{0.1f, 0.2f, 0.3f, 1})};
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(DifferingPixels(ours, theirs, list), 0u);
        }
    }
}

// A kept copy tinted in colour, alpha or both is blended into the output by the renderer itself
// (SDL's own tinted blend is plain C over every pixel): SDL's pixels, on both kinds of output, over
// a picture and over other tinted copies, cut by the viewport's edge.
TEST_F(SoftwareRenderTest, TintedKeptCopiesBlendAsSdlBlendsThem) {
    for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const Color tint : {Color{0.9f, 0.3f, 0.6f, 1}, Color{1, 1, 1, 0.45f}, Color{0.2f, 0.7f, 1, 0.8f}}) {
            SCOPED_TRACE(testing::Message() << format << " tint " << tint.r << " " << tint.g << " " << tint.b << " "
                                            << tint.a);
            SdlRendererOptions oursOptions, theirsOptions = SdlsOwnCopies();
            oursOptions.outputFormat = theirsOptions.outputFormat = format;
            OffscreenRenderer ours{540, 960, SpriteRecipes::Shared(), oursOptions};
            OffscreenRenderer theirs{540, 960, SpriteRecipes::Shared(), theirsOptions};
            list.items = {Sprite("background_meadow", {0, 0}, {3.1f, 4.3f}),
                          Sprite("bubble_red", {-0.4f, 0.3f}, {0.91f, 0.91f}, tint),
                          Sprite("panel", {0.1f, 0.5f}, {2.2f, 0.9f}, tint),
                          Sprite("bubble_blue", {-2.6f, -1.5f}, {0.77f, 0.77f}, tint),  // cut by the left edge
                          Sprite("bubble_green", {0.2f, 0.6f}, {0.58f, 0.58f}, Color{tint.b, tint.r, tint.g, tint.a})};
            for (int frame = 0; frame < 5; ++frame) {
                SCOPED_TRACE(frame);
                EXPECT_EQ(DifferingPixels(ours, theirs, list), 0u);
            }
        }
    }
}

// A runaway zoom (a sprite a hundred times the screen) is left to SDL, which scales only what shows:
// it still draws, and the scratch does not grow to the whole quad.
TEST_F(SoftwareRenderTest, AHugeQuadStillDrawsWithoutGrowingTheScratch) {
    for (float rotation : {0.0f, 20.0f}) {
        SCOPED_TRACE(rotation);
        list.items = {Sprite("white", {0, 0}, {600, 600}, Color{0, 1, 0, 1})};
        list.items[0].rotation = rotation;
        out.Draw(list);
        EXPECT_EQ(At({0, 0}).g, 255) << At({0, 0});
        EXPECT_LE(out.pRenderer()->pScratchWidth(), 2 * 540 + 128);
        EXPECT_LE(out.pRenderer()->pScratchHeight(), 2 * 960 + 128);
    }
}

TEST_F(SoftwareRenderTest, APanelStretchedWideKeepsItsBorderWidth) {
    // 4 units wide from a 96 px sprite: stretched whole, its 5 px frame would be 20 px wide.
    list.items = {Sprite("panel", {0, 0}, {4, 1})};
    out.Draw(list);
    const int left = 270 - 2 * 96, mid = 480;
    Argb frame(out.PixelAt(left + 4, mid)), inside(out.PixelAt(left + 14, mid));
    EXPECT_LT(frame.r, 100) << frame;   // the dark frame
    EXPECT_GT(inside.r, 200) << inside;  // already the light inside
    EXPECT_GT(Argb(out.PixelAt(270, mid)).r, 200);
}

TEST_F(SoftwareRenderTest, AnUnknownSpriteDrawsThePlaceholderAndLogs) {
    ScopedLogCapture cap;
    list.items = {Sprite("bubble_nonsense", {0, 0}, {2, 2})};
    out.Draw(list);
    out.Draw(list);
    EXPECT_EQ(cap->Count("'bubble_nonsense' has no recipe"), 1u);
    int magenta = 0;
    for (int x = 170; x < 370; x += 3) {
        Argb p(out.PixelAt(x, 468));  // off the middle row, where two checker rows meet
        if (p.r > 200 && p.b > 200 && p.g < 60) ++magenta;
    }
    EXPECT_GT(magenta, 10);
}

TEST_F(SoftwareRenderTest, TextDrawsWhenTheFontIsThere) {
    if (!std::filesystem::exists(SdlRendererOptions{}.fontPath)) GTEST_SKIP() << "DejaVu Sans is not installed";
    ASSERT_TRUE(out.pRenderer()->pHasFont());
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.text = "Score 123";
    text.fontSize = 0.4f;
    text.color = Color{1, 1, 0, 1};
    list.items = {text};
    out.Draw(list);
    int lit = 0;
    for (int y = 440; y < 520; ++y)
        for (int x = 100; x < 440; ++x)
            if (Argb(out.PixelAt(x, y)).r > 200) ++lit;
    EXPECT_GT(lit, 200);
    // Roughly the asked-for cap height (0.4 units = 38 px): ink spans about that many rows.
    int top = 960, bottom = 0;
    for (int y = 400; y < 560; ++y)
        for (int x = 100; x < 440; ++x)
            if (Argb(out.PixelAt(x, y)).r > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(bottom - top, 38, 8);
    EXPECT_EQ(out.pRenderer()->pCachedTexts(), 1u);
}

// A line wider than its box shrinks to the box, but never below its smallest size; a line that
// fits, or one that may not shrink, keeps its size.
TEST_F(SoftwareRenderTest, ATextWiderThanItsBoxShrinksToItDownToItsSmallestSize) {
    if (!std::filesystem::exists(SdlRendererOptions{}.fontPath)) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto inkWidth = [&](float boxWidth, float minFontSize) {
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.text = "Level 2500 complete!";
        text.fontSize = 0.25f;
        text.size = {boxWidth, 0.6f};
        text.minFontSize = minFontSize;
        text.color = Color{1, 1, 0, 1};
        list.items = {text};
        out.Draw(list);
        int left = 540, right = -1;
        for (int y = 400; y < 560; ++y)
            for (int x = 0; x < 540; ++x)
                if (Argb(out.PixelAt(x, y)).r > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    const int natural = inkWidth(100, 0);
    ASSERT_GT(natural, 300) << "wider than the boxes below (100 px per unit)";
    ASSERT_LT(natural, 500) << "and whole on the screen";
    struct Case {
        float box, minimum;
        int low, high;  // the ink's width in pixels
    };
    const Case cases[] = {
        {1.0f, 0.0f, natural, natural},         // may not shrink
        {100, 0.1f, natural, natural},          // fits: as it is
        {2.5f, 0.1f, 230, 250},                 // shrinks to the 250-pixel box
        {1.0f, 0.1f, natural * 2 / 5 - 4, natural * 2 / 5 + 4},  // stops at 0.4 of its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const int width = inkWidth(c.box, c.minimum);
        EXPECT_GE(width, c.low);
        EXPECT_LE(width, c.high);
    }
}

TEST(SoftwareRender, AMissingFontLogsOnceAndSkipsTextWithoutCrashing) {
    ScopedLogCapture cap;
    SdlRendererOptions options;
    options.fontPath = "/nonexistent/Font.ttf";
    options.boldFontPath = "/nonexistent/FontBold.ttf";
    OffscreenRenderer out(200, 200, SpriteRecipes::Shared(), options);
    DrawList list;
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.text = "Hello";
    list.items = {text, text};
    list.items[1].bold = true;
    out.Draw(list);
    out.Draw(list);
    EXPECT_FALSE(out.pRenderer()->pHasFont());
    EXPECT_EQ(cap->Count("font '/nonexistent/Font.ttf' could not be opened"), 1u);
    EXPECT_TRUE(out.pIsReady());  // sprites still draw
}

TEST(SoftwareRender, TheDesignAspectIsLetterboxedIntoAnyOutput) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    const std::vector<Case> cases = {{540, 960, {0, 0, 540, 960}},
                                     {1080, 960, {270, 0, 540, 960}},
                                     {540, 1200, {0, 120, 540, 960}},
                                     {1080, 1920, {0, 0, 1080, 1920}},
                                     {0, 960, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(LetterboxViewport(c.w, c.h), c.expected);
    }

    // The bars are black, the viewport shows the clear colour and the scene.
    OffscreenRenderer wide(1080, 960);
    DrawList list;
    DrawItem bubble;
    bubble.sprite = "bubble_red";
    bubble.size = {1, 1};
    list.items = {bubble};
    wide.Draw(list);
    EXPECT_EQ(wide.PixelAt(100, 480) & 0xFFFFFFu, 0u);
    EXPECT_NE(wide.PixelAt(300, 480) & 0xFFFFFFu, 0u);
    EXPECT_TRUE(Argb(wide.PixelAt(540, 480)).IsReddish());
}

}  // namespace
}  // namespace Tolva::Platform
