#include "bubbles/BubbleSettings.h"

#include "art/SymbolRecipes.h"

namespace Tolva::Glimmer {

namespace {

struct ColorName {
    BubbleColor color;
    HalfColorType half;
    BubbleType sniper;
    const char* name;
};
constexpr ColorName COLORS[] = {
    {BubbleColor::Blue, HalfColorType::Blue, BubbleType::Sniper_Blue, "blue"},
    {BubbleColor::DarkBlue, HalfColorType::DarkBlue, BubbleType::Sniper_DarkBlue, "darkblue"},
    {BubbleColor::Green, HalfColorType::Green, BubbleType::Sniper_Green, "green"},
    {BubbleColor::Yellow, HalfColorType::Yellow, BubbleType::Sniper_Yellow, "yellow"},
    {BubbleColor::Red, HalfColorType::Red, BubbleType::Sniper_Red, "red"},
    {BubbleColor::Violet, HalfColorType::Violet, BubbleType::Sniper_Violet, "violet"},
};

}  // namespace

const BubbleData* BubbleSettings::GetBubbleByType(BubbleType type, BubbleColor color) const {
    for (const BubbleData& b : Bubbles)
        if (b.type == type && b.color == color) return &b;
    return nullptr;
}

BubbleSettings BubbleSettings::Default() {
    BubbleSettings s;
    auto add = [&s](BubbleType type, BubbleColor color, std::string icon) {
        s.Bubbles.push_back({type, color, icon, icon, "", ""});
    };
    for (const ColorName& c : COLORS) {
        add(BubbleType::Color, c.color, std::string("bubble_") + c.name);
        s.Bubbles.back().symbolIcon = SymbolSpriteName("sb", c.name);
        s.Bubbles.back().symbolIconWithHalf = SymbolSpriteName("sl", c.name);
    }
    add(BubbleType::Metal, BubbleColor::None, "bubble_metal");
    add(BubbleType::Diamond, BubbleColor::None, "bubble_diamond");
    add(BubbleType::BlackHole, BubbleColor::None, "bubble_blackhole");
    // Each sniper wears the colour it takes (its eye, a separate sprite, too).
    for (const ColorName& c : COLORS) add(c.sniper, BubbleColor::None, std::string("bubble_sniper_") + c.name);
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
    for (const ColorName& c : COLORS) s.HalfColors.push_back({c.half, std::string("half_") + c.name, SymbolSpriteName("sh", c.name)});
    return s;
}

const std::string& BubbleSniperSettings::EyeSpriteOf(BubbleType sniperType) const {
    switch (sniperType) {
        case BubbleType::Sniper_DarkBlue: return eyeDarkBlueSprite;
        case BubbleType::Sniper_Green: return eyeGreenSprite;
        case BubbleType::Sniper_Yellow: return eyeYellowSprite;
        case BubbleType::Sniper_Red: return eyeRedSprite;
        case BubbleType::Sniper_Violet: return eyeVioletSprite;
        default: return eyeBlueSprite;
    }
}

std::string BubbleSniperSettings::EyeSymbolSpriteOf(BubbleType sniperType) const {
    for (const ColorName& c : COLORS)
        if (c.sniper == sniperType) return SymbolSpriteName("se", c.name);
    return SymbolSpriteName("se", COLORS[0].name);
}

Tolva::Platform::Color BubbleSniperSettings::EffectColorOf(BubbleType sniperType) const {
    switch (sniperType) {
        case BubbleType::Sniper_DarkBlue: return darkBlueColor;
        case BubbleType::Sniper_Green: return greenColor;
        case BubbleType::Sniper_Yellow: return yellowColor;
        case BubbleType::Sniper_Red: return redColor;
        case BubbleType::Sniper_Violet: return violetColor;
        default: return blueColor;
    }
}

}  // namespace Tolva::Glimmer
