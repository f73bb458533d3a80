/*
 * Builds the default sprite records from the colour table and answers look-ups by linear scan. The
 * Default functions walk BUBBLE_COLORS row by row, so bubbles, snipers, half colours and eyes
 * share the same sprite name suffixes. Look-ups hand out pointers or references into the settings'
 * own vectors, so adding or removing records can leave earlier results dangling.
 */
#include "bubbles/BubbleSettings.h"

#include "art/SymbolRecipes.h"
#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

// Both fields must match: with the default records, Metal is found only with None, and Metal with
// any real colour gives nullptr. A sniper's colour is in its type, so it too is looked up with
// None.
const BubbleData* BubbleSettings::GetBubbleByType(BubbleType type, BubbleColor color) const {
    for (const BubbleData& b : Bubbles)
        if (b.type == type && b.color == color) return &b;
    return nullptr;
}

BubbleSettings BubbleSettings::Default() {
    BubbleSettings s;
    // The one name serves as editor and game icon; both symbol names start empty.
    auto add = [&s](BubbleType type, BubbleColor color, std::string icon) {
        s.Bubbles.push_back({type, color, icon, icon, "", ""});
    };
    for (const BubbleColorRow& c : BUBBLE_COLORS) {
        add(BubbleType::Color, c.color, std::string("bubble_") + c.spriteName);
        // back() is the record just added, so these two lines must directly follow their add call.
        s.Bubbles.back().symbolIcon = SymbolSpriteName("sb", c.spriteName);
        s.Bubbles.back().symbolIconWithHalf = SymbolSpriteName("sl", c.spriteName);
    }
    add(BubbleType::Metal, BubbleColor::None, "bubble_metal");
    add(BubbleType::Diamond, BubbleColor::None, "bubble_diamond");
    add(BubbleType::BlackHole, BubbleColor::None, "bubble_blackhole");
    // Each sniper wears the colour it takes (its eye, a separate sprite, too).
    for (const BubbleColorRow& c : BUBBLE_COLORS)
        add(c.sniper, BubbleColor::None, std::string("bubble_sniper_") + c.spriteName);
    add(BubbleType::Lightning, BubbleColor::None, "booster_lightning");
    add(BubbleType::Bomb, BubbleColor::None, "booster_bomb");
    add(BubbleType::Rainbow, BubbleColor::None, "booster_rainbow");
    add(BubbleType::Fireball, BubbleColor::None, "booster_fireball");
    return s;
}

const ShieldData* ShieldSettings::GetShieldByType(ShieldType type) const {
    for (const ShieldData& d : Shields)
        if (d.type == type) return &d;
    return nullptr;
}

ShieldSettings ShieldSettings::Default() {
    ShieldSettings s;
    s.Shields = {{ShieldType::Chains, "shield_chain"},
                 {ShieldType::DoubleChains, "shield_double_chain"},
                 {ShieldType::Slime, "shield_slime"},
                 {ShieldType::Water, "shield_water"},
                 {ShieldType::Ice, "shield_ice"}};
    return s;
}

const HalfColorData* HalfColorSettings::GetHalfColorByType(HalfColorType type) const {
    for (const HalfColorData& d : HalfColors)
        if (d.type == type) return &d;
    return nullptr;
}

HalfColorSettings HalfColorSettings::Default() {
    HalfColorSettings s;
    for (const BubbleColorRow& c : BUBBLE_COLORS)
        s.HalfColors.push_back({c.half, std::string("half_") + c.spriteName, SymbolSpriteName("sh", c.spriteName)});
    return s;
}

std::vector<BubbleSniperLook> BubbleSniperSettings::DefaultLooks() {
    std::vector<BubbleSniperLook> looks;
    for (const BubbleColorRow& c : BUBBLE_COLORS)
        looks.push_back({c.sniper, std::string("sniper_eye_") + c.spriteName, c.sniperZone});
    return looks;
}

// An unlisted type gets the first look in the list, which edited settings may have changed.
const BubbleSniperLook& BubbleSniperSettings::LookOf(BubbleType sniperType) const {
    for (const BubbleSniperLook& look : looks)
        if (look.sniper == sniperType) return look;
    if (!looks.empty()) return looks.front();
    // Static because callers receive a reference: the copied look must outlive this call and the
    // temporary vector it came from.
    static const BubbleSniperLook fallback = DefaultLooks().front();
    return fallback;
}

const std::string& BubbleSniperSettings::EyeSpriteOf(BubbleType sniperType) const { return LookOf(sniperType).eyeSprite; }

std::string BubbleSniperSettings::EyeSymbolSpriteOf(BubbleType sniperType) const {
    // Goes by the colour table, not by looks, so an edited eyeSprite leaves the symbol unchanged.
    // A type without a row uses row 0.
    const BubbleColorRow* row = SniperRowOf(sniperType);
    return SymbolSpriteName("se", (row ? *row : BUBBLE_COLORS[0]).spriteName);
}

Tolva::Platform::Color BubbleSniperSettings::EffectColorOf(BubbleType sniperType) const { return LookOf(sniperType).zoneColor; }

}  // namespace Tolva::Glimmer
