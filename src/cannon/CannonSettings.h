#pragma once
// The cannon's editor values in one place: where the cannon stands (CannonProperties), and
// the aim and input settings, whose layers, tags and zone sizes come from bubbles/AimTargets.h
// (included here: what the aim sees is defined once, with what it hits). Level difficulty is
// tuned against these numbers, so change them only together with a pass over the levels.
#include <string>
#include <vector>

#include "board/CannonProperties.h"
#include "bubbles/AimTargets.h"
#include "level/BubbleColors.h"
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

struct AimDotSpriteByColor {
    BubbleColor bubbleColor = BubbleColor::Blue;
    std::string dotSprite;
};

struct CannonAimHandlerSettings {
    unsigned interactableMask = AimLayers::MASK;
    std::string wallColliderTag = AimTags::WALL;
    std::string bubbleColliderTag = AimTags::BUBBLE;
    std::string groundColliderTag = AimTags::GROUND;
    std::string sniperZoneColliderTag = AimTags::SNIPER_ZONE;
    std::string blackholeZoneColliderTag = AimTags::BLACKHOLE_ZONE;
    // The flattest aim (20°) on the narrowest board (7 bubbles, 6 units wall to wall) climbs
    // 2.2 units per bounce; the roof of a 30-row board scrolled into place is under 35 units
    // above the cannon: 16 legs. Twice that is never reached by a real shot.
    int hitCountLimit = 32;
    float sectionLength = 0.45f;
    float dotMovingSpeed = 1.2f;
    int dotCountBasic = 40;
    int dotCountLimit = 120;
    // Each colour's dots are its bubble sprite.
    std::vector<AimDotSpriteByColor> dotSpriteByColors = DefaultDotSprites();

    static std::vector<AimDotSpriteByColor> DefaultDotSprites() {
        std::vector<AimDotSpriteByColor> sprites;
        for (const BubbleColorRow& row : BUBBLE_COLORS)
            sprites.push_back({row.color, std::string("bubble_") + row.spriteName});
        return sprites;
    }
};

struct CannonInputHandlerSettings {
    std::string swapButtonTag = "SwapButton";
    std::string moreBubblesButtonTag = "MoreBubblesButton";
    std::string cancelBoosterButtonTag = "CancelBoosterButton";
    std::string boosterLightningTag = "BoosterLightning";
    std::string boosterBombTag = "BoosterBomb";
    std::string boosterRainbowTag = "BoosterRainbow";
    std::string boosterFireballTag = "BoosterFireball";
};

}  // namespace Tolva::Glimmer
