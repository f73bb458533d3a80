#pragma once
// The player aims and presses the cannon's buttons. Every frame after the updates the aim is
// traced (at most three times: on the touch, while it is held, on its release) from the touch in
// world units; a valid aim shows its dots, the cell the shot would take and what the shot (or a
// loaded booster) would destroy. The release dispatches on what the finger tapped: the
// more-bubbles icon (a rewarded video), the cancel-booster and swap buttons, the four booster
// buttons; anything else fires a valid aim (Shooting).
//
// Broken invariants met while aiming (a hit that is no cell, a shot with nowhere to land) are
// GameStateError: they end that frame's aiming step, so a release in that frame does not fire.
#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonSettings.h"
#include "contracts/IMoreBubblesController.h"
#include "contracts/PopupSignals.h"
#include "contracts/ShootingSettings.h"
#include "ingame/HighlightBubbleHandler.h"
#include "platform/net/Reachability.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateBase.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class GameStateWaitingForInput final : public GameStateBase {
public:
    // The more-bubbles icon's offer when five bubbles are left.
    static constexpr int FIVE_LEFT = 5;
    static constexpr int MORE_BUBBLES_OFFER = 3;
    static constexpr int MAX_TRACES_PER_FRAME = 3;
    static constexpr const char* PREFS_REWARDED_ADD_BUBBLES_START = "prefs_total_shown_rewarded_add_bubbles_start_game";
    static constexpr const char* PREFS_REWARDED_ADD_BUBBLES_END = "prefs_total_shown_rewarded_add_bubbles_end_game";

    struct Services {
        GameStateManager& manager;
        BoardView& boardView;
        Board& board;
        CannonInputHandler& input;
        CannonAimHandler& aim;
        CannonInventoryHandler& inventory;
        const ICannonView& cannonView;
        const CannonInputHandlerSettings& inputSettings;
        const CannonAimHandlerSettings& aimSettings;
        const ShootingSettings& shootingSettings;
        HighlightBubbleHandler& highlights;
        IMoreBubblesController& moreBubbles;
        Tolva::Platform::SignalBus& signals;
        IAdManager& ads;
        const Tolva::Platform::IReachability& reachability;
        Tolva::Platform::IPreferences& prefs;
        LevelLoader& levels;
    };

    explicit GameStateWaitingForInput(const Services& services) : _s(services) {}

    void EnterState() override;
    void ExitState() override;
    void Tick() override { _s.input.Tick(); }
    // The aiming step.
    void LateTick() override;

    // Traces made by the last aiming step (tests, the bench).
    int pTracesLastFrame() const { return _traces; }
    const std::vector<Tolva::Platform::Vec3>& pHighlightPositions() const { return _highlightPositions; }

private:
    bool ComputeAim();
    // What a valid aim shows beyond its dots: the landing cell and what the shot would take.
    void ShowAimResult(bool holding);
    void ShowBoardHit(const Tolva::Platform::RaycastHit2D& hit, bool holding);
    void HighlightActions(bool booster);
    void Dispatch(bool valid);
    void PressMoreBubbles();
    void OnWatchVideoReward(bool succeed);
    InGameRewards_Showing MoreBubblesReward() const;
    Tolva::Platform::Task<void> ShowRewardedVideo();
    const BubbleFacade* Shot() const;

    Services _s;
    std::vector<Tolva::Platform::Vec3> _highlightPositions;
    std::vector<int> _fireballCells;
    bool _pauseButtonClicked = false;
    int _traces = 0;
    AdCallback<bool>::HandlerId _rewardHandler = 0;
    Tolva::Platform::Subscription _settingsShown, _settingsHidden, _rewardsShown, _rewardsHidden;
};

}  // namespace Tolva::Glimmer
