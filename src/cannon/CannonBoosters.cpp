// The booster half of CannonInventoryHandler: the booster buttons' states by level, presses,
// loading and cancelling, what a booster shot costs, and earning the bomb and the fireball.
#include <functional>

#include "bubbles/BubbleFacade.h"
#include "cannon/CannonInventoryHandler.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The levels that teach the lightning and the rainbow, with unlimited free uses.
constexpr int LIGHTNING_TEACHING_LEVEL = 8;
constexpr int RAINBOW_TEACHING_LEVEL = 12;
// The first levels on which each booster is no longer locked.
constexpr int BOMB_FROM_LEVEL = 2;
constexpr int FIREBALL_FROM_LEVEL = 5;

// A booster that is earned during play on every level from `from` on.
BoosterButtonState EarnedFrom(int level, int from) {
    // With `from` at 2, level 1 is locked and level 2 onwards waits for the booster to be earned.
    return level < from ? BoosterButtonState::Lock : BoosterButtonState::WaitingForRewards;
}

// A booster that is taught with free uses on `teaching` and used from stock after it.
BoosterButtonState TaughtOn(int level, int teaching) {
    // With `teaching` at 8, level 7 gives Lock, level 8 Rewarded and level 9 Normal.
    if (level < teaching) return BoosterButtonState::Lock;
    return level == teaching ? BoosterButtonState::Rewarded : BoosterButtonState::Normal;
}

}  // namespace

// Gives the state to write to, or null for a type that is not one of the four boosters, so callers
// with an arbitrary type must test it. A new booster needs a case here and in pBoosterState.
BoosterButtonState* CannonInventoryHandler::StateOf(BubbleType type) {
    switch (type) {
        case BubbleType::Bomb: return &_bombBoosterState;
        case BubbleType::Fireball: return &_fireballBoosterState;
        case BubbleType::Lightning: return &_lightningBoosterState;
        case BubbleType::Rainbow: return &_rainbowBoosterState;
        default: return nullptr;
    }
}

// Other types read as locked, which makes PressedBooster ignore them.
BoosterButtonState CannonInventoryHandler::pBoosterState(BubbleType type) const {
    switch (type) {
        case BubbleType::Bomb: return _bombBoosterState;
        case BubbleType::Fireball: return _fireballBoosterState;
        case BubbleType::Lightning: return _lightningBoosterState;
        case BubbleType::Rainbow: return _rainbowBoosterState;
        default: return BoosterButtonState::Lock;
    }
}

// Goes by the level stored in SetupBoostersForLevel, so the answer is only right for the current
// level after that call.
bool CannonInventoryHandler::pIsInfinity(BubbleType type) const {
    return (type == BubbleType::Lightning && _boosterLevel == LIGHTNING_TEACHING_LEVEL) ||
           (type == BubbleType::Rainbow && _boosterLevel == RAINBOW_TEACHING_LEVEL);
}

// Sends the state as it is stored now, so a change must be written before this is called.
void CannonInventoryHandler::FireButtonState(BubbleType type) {
    _signalBus.Fire(BoosterSignal_ButtonStateChange{type, pBoosterState(type)});
}

// ---- scene start and end ----------------------------------------------------------------------------

void CannonInventoryHandler::SubscribeToTurns() {
    // Dropping the old subscriptions first makes a repeated call harmless; otherwise one match
    // would raise the fireball streak twice.
    UnsubscribeFromTurns();
    _subscriptions.push_back(
        _signalBus.Subscribe<BoardSignal_Matching>([this](const BoardSignal_Matching& m) { OnMatching(m.count); }));
    _subscriptions.push_back(
        _signalBus.Subscribe<BoardSignal_Dropping>([this](const BoardSignal_Dropping& d) { OnDropping(d.count); }));
    _subscriptions.push_back(_signalBus.Subscribe<BoosterSignal_RewardedBooster>(
        [this](const BoosterSignal_RewardedBooster& r) { OnRewardedBooster(r.boosterType); }));
}

void CannonInventoryHandler::UnsubscribeFromTurns() {
    // The callbacks hold `this`, so they must be gone from the bus before the handler is
    // destroyed.
    for (Subscription& subscription : _subscriptions) _signalBus.Unsubscribe(subscription);
    _subscriptions.clear();
}

// ---- the level's set-up -----------------------------------------------------------------------------

void CannonInventoryHandler::ReadRewardingBoosterConditions() {
    const std::string text =
        _prefs ? _prefs->GetString(RewardingBoosterConditionsRemote::PREFS_KEY, "") : std::string();
    // OnMatching and OnDropping measure against these thresholds, and the fireball's is a divisor
    // there.
    _rewardingBoosterConditions =
        RewardingBoosterConditionsRemote::FromJson(text, RewardingBoosterConditionsRemote::PREFS_KEY);
}

void CannonInventoryHandler::SetupBoostersForLevel(int level) {
    // Set before any signal goes out, because the quantity signals below ask pIsInfinity, which
    // reads it.
    _boosterLevel = level;
    _consecutiveMatchingTime = 0;
    // Color stands for no booster in use.
    _usedBoosterType = BubbleType::Color;
    _bombBoosterState = EarnedFrom(level, BOMB_FROM_LEVEL);
    _fireballBoosterState = EarnedFrom(level, FIREBALL_FROM_LEVEL);
    _lightningBoosterState = TaughtOn(level, LIGHTNING_TEACHING_LEVEL);
    _rainbowBoosterState = TaughtOn(level, RAINBOW_TEACHING_LEVEL);
    // All four states are written before the first signal, so none carries a state of the previous
    // level.
    for (BubbleType type : IN_GAME_BOOSTERS) FireButtonState(type);
    for (BubbleType type : IN_GAME_BOOSTERS)
        _signalBus.Fire(BoosterSignal_QuantityChange{type, _boosters->GetBoosterQuantity(type), pIsInfinity(type)});
}

// ---- pressing, loading, cancelling ----------------------------------------------------------------

void CannonInventoryHandler::PressedBooster(BubbleType type) {
    const BoosterButtonState state = pBoosterState(type);
    if (state == BoosterButtonState::Lock) return;
    _soundController.PlayPressedUsingBooster();
    // WaitingForRewards does not block a press: a bomb or fireball in stock can be used without
    // being earned. The purchase popup appears only when there is neither stock nor a free use.
    if (_boosters->GetBoosterQuantity(type) > 0 || state == BoosterButtonState::Rewarded || pIsInfinity(type))
        UseBooster(type);
    else
        _signalBus.Fire(GUIBuyBoosterPopup_Showing{type});
}

// Checks neither lock nor stock; PressedBooster does that for presses, and RewardBooster comes
// here directly. Nothing is charged yet, as the cost is settled in UpdateBoosterAfterShot.
void CannonInventoryHandler::UseBooster(BubbleType type) {
    if (!IsInGameBooster(type)) return;
    _usedBoosterType = type;
    _signalBus.Fire(BoosterSignal_BoosterOnLoaded{type});
    LoadBooster(type);
}

void CannonInventoryHandler::CancelBooster() {
    // With nothing loaded there is not even a click. Cancelling needs no refund, because stock is
    // only taken after a shot.
    if (!_loadedBooster) return;
    _soundController.PlayClick();
    _usedBoosterType = BubbleType::Color;
    _cannonView.ShowCancelButton(false);
    _cannonView.ShowBoosterContainer(true);
    _cannonView.ShowBubbleQuantityText(true);
    // The booster goes back through the pointer, so the pointer is cleared afterwards.
    ReturnToSpawner(*_loadedBooster);
    _loadedBooster = nullptr;
    // Back as the display rule has them: a slot beyond the bubbles left stays hidden.
    for (int i = 0; i < static_cast<int>(_bubbleQueue.size()); ++i)
        if (BubbleFacade* bubble = _bubbleQueue[static_cast<size_t>(i)])
            bubble->pTransform().SetLocalScale(DisplayScale(i));
}

// ---- after a booster shot ---------------------------------------------------------------------------

void CannonInventoryHandler::UpdateBoosterAfterShot(BubbleType booster) {
    BoosterButtonState* state = StateOf(booster);
    if (!state) return;
    const bool teaching = pIsInfinity(booster);
    // Has to be worked out before the state is overwritten below, since a Rewarded state is what
    // makes this shot free.
    const bool free = teaching || *state == BoosterButtonState::Rewarded;
    // Bomb and fireball must be earned again after each shot. Lightning on its teaching level
    // costs nothing and stays Rewarded; on a later level with 3 in stock it drops to 2 and is
    // Normal.
    BoosterButtonState next = BoosterButtonState::WaitingForRewards;
    if (booster == BubbleType::Lightning || booster == BubbleType::Rainbow)
        next = teaching ? BoosterButtonState::Rewarded : BoosterButtonState::Normal;
    // Charged before the quantity signal, so that the signal carries the new stock.
    if (!free) _boosters->ChangeBoosterQuantity(booster, -1);
    _boosters->LogUsedBooster(booster);
    _signalBus.Fire(BoosterSignal_QuantityChange{booster, _boosters->GetBoosterQuantity(booster), teaching});
    // A locked booster stays locked, though its use has been counted by now.
    if (*state == BoosterButtonState::Lock) return;
    *state = next;
    FireButtonState(booster);
}

// ---- earning the bomb and the fireball ------------------------------------------------------------

void CannonInventoryHandler::OnMatching(int count) {
    // While an earned fireball waits to be used, matches do not count, so the next streak starts
    // from zero after it.
    if (_fireballBoosterState == BoosterButtonState::Rewarded) {
        _consecutiveMatchingTime = 0;
        return;
    }
    // A turn without a match breaks the streak and reports progress 0 with the last field true.
    if (count <= 0) {
        _consecutiveMatchingTime = 0;
        _signalBus.Fire(BoosterSignal_RewardProgressChange{BubbleType::Fireball, 0.0f, true});
        return;
    }
    ++_consecutiveMatchingTime;
    // If five matches in a row were asked, the third would report 3 / 5 = 0.6. The casts avoid
    // integer division, which would give 0. The value is not capped at 1, and the state does not
    // change here but in OnRewardedBooster.
    const float progress = static_cast<float>(_consecutiveMatchingTime) /
                           static_cast<float>(_rewardingBoosterConditions.consecutiveMatchingTimeToUnlockFireball);
    _signalBus.Fire(BoosterSignal_RewardProgressChange{BubbleType::Fireball, progress, false});
}

// Each drop stands alone and nothing is added up: with a threshold of 10, two drops of 6 report
// nothing, while a single drop of 10 reports full progress.
void CannonInventoryHandler::OnDropping(int count) {
    if (_bombBoosterState == BoosterButtonState::Rewarded) return;
    if (count < _rewardingBoosterConditions.droppingBubbleAmountToUnlockBomb) return;
    _signalBus.Fire(BoosterSignal_RewardProgressChange{BubbleType::Bomb, 1.0f, false});
}

void CannonInventoryHandler::OnRewardedBooster(BubbleType type) {
    if (type != BubbleType::Fireball && type != BubbleType::Bomb) return;
    // The check above leaves just two types, both known to StateOf, so the pointer cannot be null.
    BoosterButtonState& state = *StateOf(type);
    // A booster still locked on this level stays locked, but its state is announced all the same.
    if (state != BoosterButtonState::Lock) {
        if (type == BubbleType::Fireball) _consecutiveMatchingTime = 0;
        state = BoosterButtonState::Rewarded;
    }
    FireButtonState(type);
}

// ---- rewards ------------------------------------------------------------------------------------------

void CannonInventoryHandler::RewardBooster(BubbleType type, bool useBoosterRightAway) {
    // Unlike OnRewardedBooster this lifts a lock too and works for all four boosters. The Rewarded
    // state makes the next shot free, so stock is not touched. Another type is ignored, even when
    // it should be used right away.
    BoosterButtonState* state = StateOf(type);
    if (!state) return;
    *state = BoosterButtonState::Rewarded;
    FireButtonState(type);
    if (useBoosterRightAway) UseBooster(type);
}

// Changes the stock only: the button's state stays as it is, and no quantity signal is fired from
// here.
void CannonInventoryHandler::AddBooster(BubbleType type, int amount) { _boosters->ChangeBoosterQuantity(type, amount); }

}  // namespace Tolva::Glimmer
