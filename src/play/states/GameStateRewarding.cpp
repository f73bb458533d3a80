/*
 * Runs the steps between a loaded level and its first shot as one coroutine that waits on two
 * flags. EnterState resets the flags and subscribes to the two hiding signals, whose handlers
 * lower them; Run raises each flag when it opens a popup and waits until it is down again. With
 * nothing to offer or grant, both waits find their flag already down and the state passes on to
 * WaitingForInput.
 */
#include "play/states/GameStateRewarding.h"

#include <utility>

#include "contracts/GlobalData.h"
#include "contracts/LevelSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// All three must agree: with level 13 selected, 13 the highest played and 13 the highest lost, the
// offer is made; level 12 fails the first test, and replaying 13 after reaching 14 fails the
// second.
bool GameStateRewarding::OffersFreeBooster(int selected, int highest, int highestLost) {
    return selected > FREE_BOOSTER_ABOVE_LEVEL && selected == highest && selected == highestLost;
}

InGameRewards_Showing GameStateRewarding::BuildRewards(bool rewardedBooster) {
    InGameRewards_Showing r;
    r.bubbleAmount = GlobalData::ActivatedBoosterExtraBubbles ? EXTRA_BUBBLES : 0;
    r.swap3BoosterAmount = GlobalData::ActivatedBoosterTripleSwap ? 1 : 0;
    r.hasRewardedByVideo = true;
    if (rewardedBooster) {
        // The draw is Range(0, 4) over the four entries, and Rainbow is reached through the
        // default case.
        switch (FREE_BOOSTERS[static_cast<size_t>(_random.Range(0, static_cast<int>(FREE_BOOSTERS.size())))]) {
            case BubbleType::Bomb: r.bombBoosterAmount = 1; break;
            case BubbleType::Fireball: r.fireballBoosterAmount = 1; break;
            case BubbleType::Lightning: r.lightningBoosterAmount = 1; break;
            default: r.rainbowBoosterAmount = 1; break;
        }
    }
    return r;
}

void GameStateRewarding::EnterState() {
    _showingFreeRandomBoosterPopup = false;
    _hasRewardedBooster = false;
    _showingInGameRewards = false;
    // Subscribed before Run starts, so an answer to the popup cannot arrive unheard. `hasRewarded`
    // is stored here because Run reads it only after its wait.
    _boosterPopupHidden = _signals.Subscribe<GUIFreeRandomBoosterPopup_Hiding>(
        [this](const GUIFreeRandomBoosterPopup_Hiding& hidden) {
            _showingFreeRandomBoosterPopup = false;
            _hasRewardedBooster = hidden.hasRewarded;
        });
    _rewardsHidden = _signals.Subscribe<InGameRewards_Hiding>(
        std::function<void()>([this] { _showingInGameRewards = false; }));
    Run().Forget();
}

void GameStateRewarding::ExitState() {
    _signals.Unsubscribe(_boosterPopupHidden);
    _signals.Unsubscribe(_rewardsHidden);
    GlobalData::ActivatedBoosterExtraBubbles = false;
    GlobalData::ActivatedBoosterTripleSwap = false;
}

Task<void> GameStateRewarding::Run() {
    if (OffersFreeBooster(_levels.GetSelectedLevelId(), _levels.GetHighestPlayedLevelId(),
                          _levels.GetHighestLoseLevelId())) {
        _signals.Fire(GUIFreeRandomBoosterPopup_Showing{});
        _showingFreeRandomBoosterPopup = true;
    }
    auto popupClosed = [this] { return !_showingFreeRandomBoosterPopup; };
    co_await WaitUntil(std::move(popupClosed));

    // Built after the popup has closed, since only then is it known whether a booster was won. The
    // record is fired only when it grants something.
    const InGameRewards_Showing rewards = BuildRewards(_hasRewardedBooster);
    if (_hasRewardedBooster || GlobalData::ActivatedBoosterExtraBubbles || GlobalData::ActivatedBoosterTripleSwap) {
        _signals.Fire(rewards);
        _showingInGameRewards = true;
    }
    auto rewardsHidden = [this] { return !_showingInGameRewards; };
    co_await WaitUntil(std::move(rewardsHidden));

    _signals.Fire(TutorialOnStartGame{});
    _manager.ChangeState(GameStates::WaitingForInput);
}

}  // namespace Tolva::Glimmer
