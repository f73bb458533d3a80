/*
 * Runs the pooled in-game effects in a live scene and checks which kind a request spawns, where it
 * is drawn, how long it lasts and that it returns to its pool. The fixture turns each typed pool
 * into a row of plain functions, so one loop can treat different effect types alike. Control runs
 * from a spawn through frames on the virtual clock until the effect ends by itself, with pool
 * counts and the draw list as the evidence. Pools and scene are shared within a test, so a loop
 * over kinds must have each effect back before it spawns the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ingame/support/EffectsScene.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EffectsScene;

// Every kind's pool, by the kind's name, with its initial size and the duration it must last.
struct KindPool {
    std::string name;
    size_t initialSize;
    float duration;
    // A function and not a number, because the count has to be read afresh after each spawn or
    // frame.
    std::function<size_t()> active;
    // Hands out the effect through the common TimedEffect base. It stays the pool's object, so the
    // caller only holds a reference.
    std::function<TimedEffect&()> spawn;
};

class PopEffects : public EffectsScene {
protected:
    // The template argument is gone once the row is built: both lambdas hold the concrete pool by
    // reference. The pool comes from the fixture's container, so rows stay usable while that scope
    // lives, even after the list is copied.
    template <class Kind>
    void Add(std::vector<KindPool>& out, const char* name, size_t size, float duration) {
        MemoryPool<Kind>& pool = PoolOf<Kind>();
        // The spawning lambda needs its written return type. Without it the result would be
        // deduced as a value, and the test would no longer act on the pooled effect.
        out.push_back({name, size, duration, [&pool] { return pool.pActiveCount(); },
                       [&pool]() -> TimedEffect& { return pool.Spawn(); }});
    }
    // Makes a new list on each call, but the rows lead to the same pools, so counts agree between
    // calls. Durations are read from the fixture's settings at the time of the call.
    std::vector<KindPool> Kinds() {
        using S = InGameEffectPoolSizes;
        std::vector<KindPool> k;
        Add<PopEffectColorBlue>(k, "blue pop", S::COLOR_POP, settings.colorPopDuration);
        Add<PopEffectColorDarkBlue>(k, "dark blue pop", S::COLOR_POP, settings.colorPopDuration);
        Add<PopEffectColorGreen>(k, "green pop", S::COLOR_POP, settings.colorPopDuration);
        Add<PopEffectColorYellow>(k, "yellow pop", S::COLOR_POP, settings.colorPopDuration);
        Add<PopEffectColorRed>(k, "red pop", S::COLOR_POP, settings.colorPopDuration);
        Add<PopEffectColorViolet>(k, "violet pop", S::COLOR_POP, settings.colorPopDuration);
        Add<BreakChainEffect>(k, "chain break", S::SHIELD_BREAK, settings.shieldBreakDuration);
        Add<BreakDoubleChainEffect>(k, "double chain break", S::SHIELD_BREAK, settings.shieldBreakDuration);
        Add<BreakWaterEffect>(k, "water break", S::SHIELD_BREAK, settings.shieldBreakDuration);
        Add<BreakIceEffect>(k, "ice break", S::SHIELD_BREAK, settings.shieldBreakDuration);
        Add<PopEffectBomb>(k, "bomb", S::BOMB, settings.bombPopDuration);
        Add<PopEffectLightning>(k, "lightning", S::LIGHTNING, settings.lightningPopDuration);
        Add<PopEffectRainbow>(k, "rainbow", S::RAINBOW, settings.rainbowPopDuration);
        Add<PopEffectByLightning>(k, "by lightning", S::BY_LIGHTNING, settings.popByLightningDuration);
        // Expected to last as long as a colour pop, 0.5 s in this scene, and not the 2 s of
        // fireballPopDuration. The fixture's durations all differ so that such a mix-up fails.
        Add<PopEffectByFireball>(k, "by fireball", S::BY_FIREBALL, settings.colorPopDuration);
        Add<PopEffectBySniper>(k, "by sniper", S::BY_SNIPER, settings.colorPopDuration);
        Add<DropBubbleEffect>(k, "drop puff", S::DROP, settings.bubbleDropDuration);
        Add<WinFirework>(k, "firework", S::FIREWORK, fireworkSettings.duration);
        return k;
    }
    // Effects out of their pools (the highlights are out for the whole scene, hidden).
    std::vector<GameObject*> ActiveUnderPool() {
        // Looks only at direct children of the pool object. Effects in use stay under it too, so
        // the active flag is what tells them from the waiting ones.
        std::vector<GameObject*> out;
        for (int i = 0; i < poolObject.pChildCount(); ++i) {
            GameObject* child = poolObject.GetChild(i);
            if (child->pActiveSelf() && child->pName() != "Bubble Highlight") out.push_back(child);
        }
        return out;
    }
    // The kinds that have an effect out now.
    std::vector<std::string> Showing() {
        // Reads pool counts and not the draw list, so an effect is listed as soon as it is
        // spawned, before a frame has run.
        std::vector<std::string> names;
        for (const KindPool& k : Kinds())
            if (k.active() > 0) names.push_back(k.name);
        return names;
    }
};

TEST_F(PopEffects, EveryKindStartsWithItsPoolFilledIdleAndInactiveUnderThePoolContainer) {
    for (const KindPool& k : Kinds()) EXPECT_EQ(k.active(), 0u) << k.name;
    // The totals are written out as numbers, so changing a pool size constant has to be confirmed
    // here.
    EXPECT_EQ(PoolOf<PopEffectColorRed>().pTotalCount(), 10u);
    EXPECT_EQ(PoolOf<PopEffectBomb>().pTotalCount(), 6u);
    EXPECT_EQ(PoolOf<PopEffectByFireball>().pTotalCount(), 5u);
    EXPECT_EQ(PoolOf<PopEffectLightning>().pTotalCount(), 1u);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(ActiveUnderPool().empty()) << ActiveUnderPool().front()->pName();
    EXPECT_TRUE(Draw().empty()) << "nothing of an idle effect (or a hidden highlight) is drawn";
}

struct Choice {
    const char* call;
    std::function<void(IPopEffectHandler&, Vec3)> spawn;
    const char* shows;  // "" for nothing
};

TEST_F(PopEffects, TheHandlerPicksTheKindForEachColourShieldAndBoosterAndPlacesIt) {
    using C = BubbleColor;
    using S = ShieldType;
    using B = BubbleType;
    // Each of these makers fixes one enum value and returns a function with the signature the
    // table needs. The inner lambda copies the value because it is called long after the maker has
    // returned.
    auto color = [](C c) { return [c](IPopEffectHandler& h, Vec3 p) { h.SpawnColorPop(c, p); }; };
    auto shield = [](S s) { return [s](IPopEffectHandler& h, Vec3 p) { h.SpawnShieldBreak(s, p); }; };
    auto booster = [](B b) { return [b](IPopEffectHandler& h, Vec3 p) { h.SpawnBoosterPop(b, p); }; };
    auto byBooster = [](B b) { return [b](IPopEffectHandler& h, Vec3 p) { h.SpawnPopByBooster(b, p); }; };
    // Rows with an empty name are values the handler must ignore. The same booster can differ by
    // call: Fireball shows nothing as a booster pop but has its own effect for the bubbles it
    // pops, and Bomb is the other way round.
    const std::vector<Choice> table = {
        {"colour Blue", color(C::Blue), "blue pop"},
        {"colour DarkBlue", color(C::DarkBlue), "dark blue pop"},
        {"colour Green", color(C::Green), "green pop"},
        {"colour Yellow", color(C::Yellow), "yellow pop"},
        {"colour Red", color(C::Red), "red pop"},
        {"colour Violet", color(C::Violet), "violet pop"},
        {"colour None", color(C::None), ""},
        {"colour Random", color(C::Random), ""},
        {"colour 7", color(static_cast<C>(7)), ""},
        {"shield Chains", shield(S::Chains), "chain break"},
        {"shield DoubleChains", shield(S::DoubleChains), "double chain break"},
        {"shield Water", shield(S::Water), "water break"},
        {"shield Ice", shield(S::Ice), "ice break"},
        {"shield Slime", shield(S::Slime), ""},
        {"shield None", shield(S::None), ""},
        {"shield OldIce", shield(S::OldIce), ""},
        {"booster Bomb", booster(B::Bomb), "bomb"},
        {"booster Lightning", booster(B::Lightning), "lightning"},
        {"booster Rainbow", booster(B::Rainbow), "rainbow"},
        {"booster Fireball", booster(B::Fireball), ""},
        {"booster Color", booster(B::Color), ""},
        {"booster Metal", booster(B::Metal), ""},
        {"by Fireball", byBooster(B::Fireball), "by fireball"},
        {"by Lightning", byBooster(B::Lightning), "by lightning"},
        {"by Bomb", byBooster(B::Bomb), ""},
        {"by Rainbow", byBooster(B::Rainbow), ""},
        {"by Color", byBooster(B::Color), ""},
        {"sniper", [](IPopEffectHandler& h, Vec3 p) { h.SpawnPopBySniper(p); }, "by sniper"},
        {"drop", [](IPopEffectHandler& h, Vec3 p) { h.SpawnDropBubbleEffect(p); }, "drop puff"},
    };
    IPopEffectHandler& bound = Get<IPopEffectHandler>();
    ASSERT_EQ(&bound, &handler()) << "the real handler is what the scene resolves";
    const Vec3 at{1.5f, -2.25f, 0};
    for (const Choice& c : table) {
        SCOPED_TRACE(c.call);
        c.spawn(bound, at);
        std::vector<std::string> showing = Showing();
        if (*c.shows == '\0') {
            EXPECT_TRUE(showing.empty()) << showing.front();
            // Nothing was spawned, so there is nothing to look for or wait for.
            continue;
        }
        ASSERT_EQ(showing, std::vector<std::string>{c.shows});
        // Placed where it was asked for, and visible there from the next frame.
        Frames(1);
        bool near = false;
        for (const DrawItem& item : Draw()) near |= Vec2::Distance(item.center, at.XY()) < 0.2f;
        EXPECT_TRUE(near) << "nothing drawn at the position";
        std::vector<GameObject*> out = ActiveUnderPool();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0]->transform().GetPosition(), at);
        // Waiting for the pools to empty keeps the rows apart; an effect still out would turn up
        // in the next row's list.
        ASSERT_TRUE(loop.RunUntil([&] { return Showing().empty(); }, 200)) << "it goes back by itself";
    }
}

TEST_F(PopEffects, EachKindGoesBackToItsPoolByItselfOnceItsDurationIsUp) {
    for (const KindPool& k : Kinds()) {
        SCOPED_TRACE(k.name);
        TimedEffect& effect = k.spawn();
        effect.SetPosition({0, 1, 0});
        EXPECT_FLOAT_EQ(effect.pEffectDuration(), k.duration);
        // Rounded and not cut off, because the float division can land just under a whole number.
        // A duration of 0.75 s gives 45 frames: the effect must still be out after 44 and gone
        // after 46, which leaves one frame of slack for summed rounding.
        const int frames = static_cast<int>(std::lround(k.duration / DT));
        Frames(frames - 1);
        EXPECT_TRUE(effect.pIsSpawned()) << "still showing one frame before its time";
        EXPECT_EQ(k.active(), 1u);
        Frames(2);
        EXPECT_FALSE(effect.pIsSpawned());
        EXPECT_EQ(k.active(), 0u);
        // The object is kept for reuse: still there, switched off and back under the pool
        // container, not destroyed.
        ASSERT_NE(effect.pGameObject(), nullptr);
        EXPECT_FALSE(effect.pGameObject()->pActiveSelf());
        EXPECT_EQ(effect.pTransform().pParent(), &poolObject.transform());
        effect.Despawn();
        EXPECT_EQ(k.active(), 0u) << "a second return is harmless";
    }
    EXPECT_TRUE(Draw().empty());
}

TEST_F(PopEffects, ASwitchedOffEffectHidesButStillGoesBackOnTime) {
    PopEffectFacade& pop = Get<PopEffectColorRed::Factory>().Create();
    pop.SetPosition({2, 2, 0});
    Frames(1);
    EXPECT_FALSE(Draw().empty());
    // Only hides the effect. Its clock has to run on, or a hidden effect would never return to the
    // pool.
    pop.SetEnable(false);
    EXPECT_FALSE(pop.pEnable());
    EXPECT_TRUE(Draw().empty());
    Frames(static_cast<int>(settings.colorPopDuration / DT) + 1);
    EXPECT_FALSE(pop.pIsSpawned());

    // Taken again, it is switched on and plays from the start.
    PopEffectFacade& again = Get<PopEffectColorRed::Factory>().Create();
    // The red pool holds ten effects, yet the one returned last comes out first. That matters
    // here, since only the same object could still carry the switched-off state from its earlier
    // use.
    ASSERT_EQ(&again, &pop);
    EXPECT_TRUE(again.pEnable());
    EXPECT_FLOAT_EQ(again.pClock().pTimeLeft(), settings.colorPopDuration);
    Frames(1);
    EXPECT_FALSE(Draw().empty());
}

TEST_F(PopEffects, AWholeBoardPoppingAtOnceGrowsThePoolsAndAllGoBack) {
    // Lays the pops out five to a row, 4 units apart, using whole-number division for the row: pop
    // 7 lands in column 2 of row 1, at (8, 4). The gap keeps neighbours outside each other's 0.3
    // search radius.
    auto spot = [](int i) { return Vec3{(i % 5) * 4.0f, (i / 5) * 4.0f, 0}; };
    for (int i = 0; i < 25; ++i) handler().SpawnColorPop(BubbleColor::Green, spot(i));
    // Kept at x = -10, away from the green grid, so that bomb parts are not counted as part of a
    // green pop.
    for (int i = 0; i < 8; ++i) handler().SpawnBoosterPop(BubbleType::Bomb, {-10, i * 0.5f, 0});
    Frames(1);
    // The ones made because the pool ran dry burst just like the ones that waited in it.
    for (int i = 0; i < 25; ++i) {
        int near = 0;
        // Adds the comparison as 0 or 1, which counts the drawn items close to this spot.
        for (const DrawItem& item : Draw()) near += Vec2::Distance(item.center, spot(i).XY()) < 0.3f;
        EXPECT_GT(near, 10) << "pop " << i;
    }
    // The pools grow by just what is short: green from 10 to 25, bombs from 6 to 8.
    EXPECT_EQ(PoolOf<PopEffectColorGreen>().pTotalCount(), 25u);
    EXPECT_EQ(PoolOf<PopEffectBomb>().pTotalCount(), 8u);
    EXPECT_EQ(PoolOf<PopEffectColorGreen>().pActiveCount(), 25u);
    // The bomb lasts longer than the colour pop, 1.25 s against 0.5 s, so waiting for it covers
    // both pools.
    Frames(static_cast<int>(settings.bombPopDuration / DT) + 2);
    EXPECT_EQ(PoolOf<PopEffectColorGreen>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<PopEffectBomb>().pActiveCount(), 0u);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(PopEffects, AShotDroppingThirtyBubblesShowsSixDropPuffs) {
    // The rule for which drops get a puff is asked before the spawn, with the running number of
    // the dropped bubble. Of 0 to 29 it passes every fifth, giving six. No frame runs before the
    // count, so none has ended yet.
    for (int dropped = 0; dropped < 30; ++dropped)
        if (PopEffectHandler::ShowsDropPuff(dropped)) handler().SpawnDropBubbleEffect({dropped * 0.3f, 0, 0});
    EXPECT_EQ(PoolOf<DropBubbleEffect>().pActiveCount(), 6u);
    for (int dropped : {0, 5, 10, 15, 20, 25}) EXPECT_TRUE(PopEffectHandler::ShowsDropPuff(dropped)) << dropped;
    // 30, 35 and -5 are multiples of five and still refused, so the rule has a lower and an upper
    // bound besides the step.
    for (int dropped : {1, 4, 24, 26, 30, 35, -5}) EXPECT_FALSE(PopEffectHandler::ShowsDropPuff(dropped)) << dropped;
}

// The kinds differ on screen, not only in name: no two draw the same mix of sprites and colours.
TEST_F(PopEffects, NoTwoKindsLookAlike) {
    // What one kind looks like: how many times each sprite is drawn, and the average colour of all
    // its parts.
    struct Look {
        std::string name;
        std::map<std::string, int> sprites;
        Color mean;
    };
    std::vector<Look> looks;
    for (const KindPool& k : Kinds()) {
        TimedEffect& effect = k.spawn();
        Frames(3);
        Look look{k.name, {}, Color::Clear()};
        float weight = 0;
        for (const DrawItem& item : Draw()) {
            ++look.sprites[item.sprite];
            // Weights a part by its opacity and area, so large solid parts decide the average. A
            // part of 0.2 by 0.2 at half opacity weighs 0.02.
            float w = item.color.a * item.size.x * item.size.y;
            look.mean = {look.mean.r + item.color.r * w, look.mean.g + item.color.g * w, look.mean.b + item.color.b * w, 1};
            weight += w;
        }
        // Also guards the division by the total weight below.
        ASSERT_GT(weight, 0) << k.name << " draws nothing";
        look.mean = {look.mean.r / weight, look.mean.g / weight, look.mean.b / weight, 1};
        looks.push_back(look);
        // Draw collects the whole scene, so this kind must be gone before the next one is
        // measured.
        effect.Despawn();
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            const Color& x = looks[a].mean;
            const Color& y = looks[b].mean;
            // The three channel differences added up, from 0 to 3 for channels between 0 and 1.
            // With equal sprite counts, gaps of 0.10 and 0.04 make 0.14 and count as alike; with
            // different sprites the colour does not matter.
            float colourGap = std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
            bool sameParts = looks[a].sprites == looks[b].sprites;
            EXPECT_TRUE(!sameParts || colourGap > 0.15f)
                << looks[a].name << " and " << looks[b].name << " are drawn alike (colour gap " << colourGap << ")";
        }
}

}  // namespace
}  // namespace Tolva::Glimmer
