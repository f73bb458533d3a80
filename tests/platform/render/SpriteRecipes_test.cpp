#include <gtest/gtest.h>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Platform {
namespace {

int g_setRuns = 0;

void AddTestSquare(SpriteRecipes& recipes) {
    ++g_setRuns;
    recipes.Add("test_square", SpriteMetrics(8, 8), [](PixelCanvas& c) { c.Paint([](Vec2) { return -1.0f; }, Color::White()); });
}

// A program's art reaches every registry made after it is handed over, once however often it
// is handed over, next to the engine's own pieces.
TEST(SpriteRecipeSets, ARegisteredSetPaintsIntoEveryLaterRegistryOnce) {
    {
        SpriteRecipes before;
        EXPECT_EQ(before.Find("test_square"), nullptr);
    }
    SpriteRecipes::AddRecipeSet(AddTestSquare);
    SpriteRecipes::AddRecipeSet(AddTestSquare);
    g_setRuns = 0;
    SpriteRecipes after;
    EXPECT_EQ(g_setRuns, 1);
    const SpriteInfo* square = after.Find("test_square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->widthPx, 8);
    EXPECT_EQ(square->pixelsPerUnit, SpriteRecipes::PIXELS_PER_UNIT);
    EXPECT_EQ(after.Pixels("test_square").front(), 0xffffffffu);
    for (const char* own : {SpriteRecipes::PLACEHOLDER, "white", "particle_dot"}) EXPECT_NE(after.Find(own), nullptr) << own;
}

}  // namespace
}  // namespace Tolva::Platform
