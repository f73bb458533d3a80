#pragma once
// The game scene's settings records in one place, grouped as a designer sets them: general (the
// shooting and matching rules, the new-obstacle introductions), the bubbles (their looks, shields,
// half colours, snipers and highlights), the cannon (its input, aim and queue) and the effects
// (pops, trails, the header's star, the win's firework). InstallGameSettings binds each record in
// the scene so the installers that read it (bubbles, effects, cannon, header, popups) take it
// instead of their defaults; a record the scene bound already stays.
#include "bubbles/BubbleSettings.h"
#include "bubbles/CannonInventorySettings.h"
#include "cannon/CannonSettings.h"
#include "contracts/MatchingSettings.h"
#include "contracts/ShootingSettings.h"
#include "ingame/BoosterTrail.h"
#include "ingame/BubbleHighlight.h"
#include "ingame/ColorBubbleTrail.h"
#include "ingame/HeaderStarAnimation.h"
#include "ingame/PopEffectSettings.h"
#include "ingame/WinFirework.h"
#include "platform/container/Container.h"
#include "popups/GUINewObstaclePopup.h"

namespace Tolva::Glimmer {

struct GameSettings {
    struct General {
        ShootingSettings shooting{};
        MatchingSettings matching{};
        GUINewObstaclePopup::Settings newObstacles = GUINewObstaclePopup::Settings::Defaults();
    };
    struct Ball {
        BubbleSettings bubble = BubbleSettings::Default();
        ShieldSettings shield = ShieldSettings::Default();
        HalfColorSettings halfColor = HalfColorSettings::Default();
        BubbleSniperSettings sniper{};
        BubbleHighlight::Settings highlight{};
    };
    struct Cannon {
        CannonInputHandlerSettings input{};
        CannonAimHandlerSettings aim{};
        CannonInventorySettings inventory{};
    };
    struct Effects {
        PopEffectSettings pop{};
        ColorBubbleTrail::Settings colorBubbleTrail = ColorBubbleTrail::Settings::Default();
        BoosterTrail::Settings boosterTrail{};
        Header_StarAnimation::Settings headerStar{};
        WinFirework::Settings winFirework{};
    };

    General general;
    Ball ball;
    Cannon cannon;
    Effects effects;
};

// Binds every record of `settings` in `c`, each unless `c` (or a parent) has it already. Call it
// before the installers that read them.
void InstallGameSettings(Tolva::Platform::Container& c, const GameSettings& settings);

}  // namespace Tolva::Glimmer
