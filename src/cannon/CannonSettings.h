#pragma once
// The cannon's editor values in one place: where the cannon stands (CannonProperties), the layers and
// tags the aim sees, the capture zones of snipers and black holes, and the aim and
// input settings. Level difficulty is tuned against these numbers, so change them
// only together with a pass over the levels.
#include <string>
#include <vector>

#include "board/CannonProperties.h"
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// Physics layers of what the aim bounces off or stops at (bubbles and cells: BubbleLayers).
struct AimLayers {
    static constexpr int BOUND = 10;  // walls and ground
    static constexpr int ZONE = 11;   // sniper and black-hole capture zones
};

struct AimTags {
    static constexpr const char* WALL = "Wall";
    static constexpr const char* BUBBLE = "BubbleCollider";  // cell and roof colliders
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* SNIPER_ZONE = "SniperZone";
    static constexpr const char* BLACKHOLE_ZONE = "BlackHoleZone";
};

// Capture zones, centred on the special bubble. A sniper reaches over its neighbours'
// outer halves; a black hole pulls in a shot that grazes it.
struct ZoneRadii {
    static constexpr float SNIPER = 1.4f;
    static constexpr float BLACK_HOLE = 0.9f;
};

struct AimDotSpriteByColor {
    BubbleColor bubbleColor = BubbleColor::Blue;
    std::string dotSprite;
};

struct CannonAimHandlerSettings {
    // Cells and roof (9), walls and ground, zones; never the bubbles' own bodies (8), which sit
    // exactly under the cell colliders and would end the trace untagged.
    unsigned interactableMask = (1u << 9) | (1u << AimLayers::BOUND) | (1u << AimLayers::ZONE);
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
    std::vector<AimDotSpriteByColor> dotSpriteByColors = {
        {BubbleColor::Blue, "bubble_blue"},     {BubbleColor::DarkBlue, "bubble_darkblue"},
        {BubbleColor::Green, "bubble_green"},   {BubbleColor::Yellow, "bubble_yellow"},
        {BubbleColor::Red, "bubble_red"},       {BubbleColor::Violet, "bubble_violet"}};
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
