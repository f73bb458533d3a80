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
struct BubbleSniperSettings {
    std::string eyeBlueSprite = "sniper_eye_blue";
    std::string eyeDarkBlueSprite = "sniper_eye_darkblue";
    std::string eyeGreenSprite = "sniper_eye_green";
    std::string eyeRedSprite = "sniper_eye_red";
    std::string eyeYellowSprite = "sniper_eye_yellow";
    std::string eyeVioletSprite = "sniper_eye_violet";
    Tolva::Platform::Color blueColor{0.25f, 0.55f, 1.0f, 1};
    Tolva::Platform::Color darkBlueColor{0.15f, 0.2f, 0.75f, 1};
    Tolva::Platform::Color greenColor{0.3f, 0.85f, 0.3f, 1};
    Tolva::Platform::Color redColor{0.95f, 0.25f, 0.2f, 1};
    Tolva::Platform::Color yellowColor{1.0f, 0.85f, 0.2f, 1};
    Tolva::Platform::Color violetColor{0.7f, 0.3f, 0.9f, 1};

    // Sniper_Blue … Sniper_Violet; any other type gets the blue values.
    const std::string& EyeSpriteOf(BubbleType sniperType) const;
    // The eye with colour-blind symbols on: the colour's symbol, dark on white.
    std::string EyeSymbolSpriteOf(BubbleType sniperType) const;
    Tolva::Platform::Color EffectColorOf(BubbleType sniperType) const;
};

}  // namespace Tolva::Glimmer
