#pragma once
// TEMPORARY, until the win popup exists and flies the stars itself: after a win on the highest
// unlocked level with the star chest unlocked, the chest's icon comes over the win panel and one
// star trail per star won flies into it (each adds its star as it lands); the icon goes again
// once they have landed. The win popup will place its own icon (InstallStarChestIcon) and start
// the trails from its stars.
#include <functional>
#include <memory>

#include "contracts/PopupSignals.h"
#include "ingame/ScoreController.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "popups/StarChestPopups.h"
#include "rewards/GUIStarChestStarTrail.h"

namespace Tolva::Glimmer {

class TemporaryWinStarTrails {
public:
    static constexpr int SORTING_ORDER = 80;  // over the temporary panels (60)
    static constexpr float TRAIL_INTERVAL_SECONDS = 0.25f;
    static constexpr float LINGER_SECONDS = 1.2f;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        ISoundController& sound;
        StarChestController& chest;
        const ScoreController& score;
        GUIStarChestStarTrail::Factory& trails;
    };
    TemporaryWinStarTrails(Tolva::Platform::Scene& scene, const Services& services);
    ~TemporaryWinStarTrails();
    TemporaryWinStarTrails(const TemporaryWinStarTrails&) = delete;
    TemporaryWinStarTrails& operator=(const TemporaryWinStarTrails&) = delete;

    bool pIsShown() const;
    GUIStarChestIcon& pIcon() const { return *_icon; }

private:
    Tolva::Platform::Task<void> Fly(int stars);

    Tolva::Platform::Scene& _scene;
    Services _s;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::RectTransform* _layer = nullptr;
    std::unique_ptr<GUIStarChestIcon> _icon;
    bool _flying = false;
    Tolva::Platform::Subscription _shown;
};

// Binds it in the game scene where the chest and the trails are bound (call after both).
void InstallTemporaryWinStarTrails(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
