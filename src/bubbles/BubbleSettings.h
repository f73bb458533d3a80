#pragma once
// Editor data of the bubble entities: which sprite shows each bubble type and
// colour, each shield and each half colour, and the sniper's eye sprites and
// effect colours. Look-ups return the first matching record or nullptr; an
// entity whose record is missing shows no sprite. Default...() gives the
// records the game ships with, drawn by the platform's sprite recipes.
#include <string>
#include <vector>

#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

struct BubbleData {
    BubbleType type = BubbleType::Color;
    BubbleColor color = BubbleColor::None;  // None for every kind but Color
    std::string editorIcon;                 // shown by level tools
    std::string icon;                       // shown in the game
    // With colour-blind symbols on (colour bubbles only; empty: `icon` stays): the symbol in the
    // middle, and on the left half for a bubble whose right half carries a half colour.
    std::string symbolIcon;
    std::string symbolIconWithHalf;
};

struct BubbleSettings {
    std::vector<BubbleData> Bubbles;
    const BubbleData* GetBubbleByType(BubbleType type, BubbleColor color) const;
    static BubbleSettings Default();
};

struct ShieldData {
    ShieldType type = ShieldType::None;
    std::string icon;
};

struct ShieldSettings {
    std::vector<ShieldData> Shields;
    const ShieldData* GetShieldByType(ShieldType type) const;
    static ShieldSettings Default();
};

struct HalfColorData {
    HalfColorType type = HalfColorType::None;
    std::string icon;
    std::string symbolIcon;  // with colour-blind symbols on (empty: `icon` stays)
};

struct HalfColorSettings {
    std::vector<HalfColorData> HalfColors;
    const HalfColorData* GetHalfColorByType(HalfColorType type) const;
    static HalfColorSettings Default();
};

// One eye sprite and one zone-effect colour per sniper colour.
struct BubbleSniperLook {
    BubbleType sniper = BubbleType::Sniper_Blue;
    std::string eyeSprite;
    Tolva::Platform::Color zoneColor;
};

struct BubbleSniperSettings {
    // One per colour of the colour table: "sniper_eye_<colour>" and its row's zone colour.
    std::vector<BubbleSniperLook> looks = DefaultLooks();
    static std::vector<BubbleSniperLook> DefaultLooks();

    // Sniper_Blue … Sniper_Violet; any other type gets the first colour's values.
    const std::string& EyeSpriteOf(BubbleType sniperType) const;
    // The eye with colour-blind symbols on: the colour's symbol, dark on white.
    std::string EyeSymbolSpriteOf(BubbleType sniperType) const;
    Tolva::Platform::Color EffectColorOf(BubbleType sniperType) const;

private:
    const BubbleSniperLook& LookOf(BubbleType sniperType) const;
};

}  // namespace Tolva::Glimmer
