/*
 * Plays one turn's outcome and then picks the next state. Run waves the bubbles, takes the outcome
 * and hands each action, at its time, to PlayAction, which changes the board and the bubbles or
 * starts a black hole or sniper task. Once those tasks end it moves the board, lets it spread,
 * waits for the cannon and acts on Decide. When the moves run out this state stays current while
 * popups answer through signals. ExitState cancels the black hole pull and the board move and
 * drops the popup subscriptions.
 */
#include "play/states/GameStateMatching.h"

#include <algorithm>
#include <utility>

#include "bubbles/BubbleKinds.h"
#include "bubbles/ShieldFacade.h"
#include "contracts/GlobalData.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "play/GameStateError.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr int DROP_SORTING_BASE = 100;
constexpr int DROP_SORTING_STEP = 5;
constexpr int SNIPER_FRAMES = 6;
constexpr float BLACK_HOLE_REACHED = 0.001f;
}  // namespace

void GameStateMatching::EnterState() { Run().Forget(); }

void GameStateMatching::ExitState() {
    _popByBackHoleCTS.Cancel();
    _boardMovingCTS.Cancel();
    // Both handlers change state, so neither may outlive this state's turn as the current one.
    _s.signals.Unsubscribe(_outOfMovesHidden);
    _s.signals.Unsubscribe(_rewardsHidden);
}

// Waves are keyed by cell, so each is resolved from cell to bubble id to bubble. One that cannot
// be resolved is logged and skipped, and the rest still wave.
void GameStateMatching::PlayWaving() {
    for (auto [index, wave] : _s.board.pWavingBubbleDictionary()) {
        const BubbleInBoard* cell = _s.board.pCurrentBoardDict().TryGet(index);
        BubbleFacade* entity = cell ? _s.spawner.TryGetBubble(cell->bubbleId) : nullptr;
        if (!entity) {
            Log::Error(Format("Waving: can not find bubble index: {0}", index));
            continue;
        }
        entity->WaveWithForce(wave.velocity, wave.actionTime);
    }
    // Emptied so the next turn does not play the same waves again.
    _s.board.ClearWavingBubbles();
}

Task<void> GameStateMatching::Run() {
    // A turn that threw halfway can leave its tasks here.
    _actionTasks.clear();
    // Comes before any action is applied, while the waving cells can still be looked up on the
    // board.
    PlayWaving();
    // The turn plays from its own copy of the core's outcome: nothing may change it under it.
    _outcome = OutcomeOfShot(_s.board);
    const bool hasActions = !_outcome.actions.empty();

    if (hasActions) {
        int dropped = 0;
        TurnSounds sounds;
        double t = 0;
        for (size_t i = 0; i < _outcome.actions.size(); ++i) {
            const MatchingAction action = _outcome.actions[i];
            // Time is counted from the start of the turn, and actions already due play in the same
            // frame. With frames of 0.04 s, actions at 0, 0 and 0.1 play as two at once and the
            // third three frames later, when t is 0.12. The list's order is kept even if a later
            // entry has an earlier time.
            while (action.actionTime > t) {
                t += _s.time.pDeltaTime();
                co_await NextFrame();
            }
            // Looked up after the wait, so a bubble that went away in the meantime is noticed
            // here.
            BubbleFacade* entity = _s.spawner.TryGetBubble(action.bubbleId);
            if (!entity)
                throw GameStateError(Format("GameStateMatching: can not find bubble id: {0} | actionType: {1}",
                                            action.bubbleId, ToText(action.type)));
            PlayAction(action, *entity, i, dropped, sounds);
            _s.score.AddScoreByAction(action.type);
        }
        if (_outcome.reportsCounts()) {
            _s.signals.Fire(BoardSignal_Matching{_outcome.popped});
            _s.signals.Fire(BoardSignal_Dropping{_outcome.dropped});
        }
        PlayTurnSounds(sounds);
    } else {
        _s.signals.Fire(BoardSignal_Matching{0});
        _s.sound.PlayBouncingBubble();
    }

    if (hasActions) {
        // Only black hole and sniper pops leave tasks to wait for; a turn without them gets a
        // fixed pause instead.
        if (_actionTasks.empty()) {
            co_await Delay(SETTLE_SECONDS);
        } else {
            co_await WhenAll(std::move(_actionTasks));
            // The vector was moved from, and clear puts it back into a known empty state.
            _actionTasks.clear();
        }
    }

    _s.board.RecalculateBoardSize();
    // ExitState cancels this source, so each turn replaces it before taking a token.
    _boardMovingCTS.Replace();
    co_await _s.boardMoving.MoveToCorrectPosition(_boardMovingCTS.Token(), MovingType::InGame);

    // CheckAndSpread is not called at all unless the outcome spreads, and the pause follows only
    // when it returns true.
    if (_outcome.spreads() && _s.board.CheckAndSpread()) co_await Delay(SETTLE_SECONDS);

    auto reloaded = [this] { return !_s.inventory.pIsShooting(); };
    // The bubble quantity is read for the decision only after the cannon has finished its shot.
    co_await WaitUntil(std::move(reloaded));

    switch (Decide(_outcome, _s.inventory.pBubbleQuantity())) {
        case TurnDecision::Win: _s.manager.ChangeState(GameStates::Win); break;
        case TurnDecision::OutOfMoves: ShowOutOfMoves(); break;
        case TurnDecision::NextTurn: _s.manager.ChangeState(GameStates::WaitingForInput); break;
    }
}

void GameStateMatching::PopAndDespawn(const MatchingAction& action) {
    _s.spawner.TryDespawnBubble(action.bubbleId);
    _s.spawner.TryDespawnCollider(action.colliderId);
}

// Applies one action to the board and shows it. Sounds that could repeat many times in a turn are
// only flagged in sounds, so ten colour pops are heard as one when Run calls PlayTurnSounds after
// the last action.
void GameStateMatching::PlayAction(const MatchingAction& a, BubbleFacade& entity, size_t order, int& dropped,
                                   TurnSounds& sounds) {
    // Taken first, because the pop gives the bubble back to the spawner before the case ends.
    const Vec3 at = entity.pTransform().GetPosition();
    auto pop = [&](auto&& showEffect) {
        ApplyAction(_s.board, a);
        showEffect();
        PopAndDespawn(a);
    };
    switch (a.type) {
        case MatchingActionType::PopColorBubble:
            pop([&] { _s.effects.SpawnColorPop(a.matchingBubbleColor, at); });
            sounds.colorPop = true;
            break;
        case MatchingActionType::PopByBlackHole:
            // Takes several frames, so the task is kept for Run to await before it moves the
            // board.
            _actionTasks.push_back(PopByBlackHole(a));
            _s.sound.PlayBlackHole();
            break;
        case MatchingActionType::PopBySniper:
            _actionTasks.push_back(PopBySniper(a));
            _s.sound.PlaySniper();
            break;
        // The bomb, lightning and rainbow play their sound on their own pop; the bubbles they
        // catch show only an effect, so one bomb sounds once however many it takes.
        case MatchingActionType::PopBomb:
            pop([&] { _s.effects.SpawnBoosterPop(BubbleType::Bomb, at); });
            _s.sound.PlayBomb();
            break;
        case MatchingActionType::PopByBomb: pop([&] { _s.effects.SpawnBoosterPop(BubbleType::Bomb, at); }); break;
        case MatchingActionType::PopLightning:
            // The row's streak, centred on the board.
            pop([&] { _s.effects.SpawnBoosterPop(BubbleType::Lightning, {0, at.y, at.z}); });
            _s.sound.PlayLightning();
            break;
        case MatchingActionType::PopByLightning:
            pop([&] { _s.effects.SpawnPopByBooster(BubbleType::Lightning, at); });
            break;
        case MatchingActionType::PopRainbow:
            _s.sound.PlayRainbow();
            pop([&] { _s.effects.SpawnBoosterPop(BubbleType::Rainbow, at); });
            break;
        case MatchingActionType::PopByRainbow:
            pop([&] { _s.effects.SpawnBoosterPop(BubbleType::Rainbow, at); });
            break;
        case MatchingActionType::PopByFireball:
            pop([&] { _s.effects.SpawnPopByBooster(BubbleType::Fireball, at); });
            break;
        case MatchingActionType::BreakShield: {
            // Read before the shield is broken below, since the sound depends on what it was. A
            // bubble without a shield facade counts as None and adds no sound.
            const ShieldType shield = entity.pShieldFacade() ? entity.pShieldFacade()->pShieldType() : ShieldType::None;
            if (shield == ShieldType::Chains || shield == ShieldType::DoubleChains) sounds.chainBreak = true;
            else if (shield == ShieldType::Water) sounds.waterBreak = true;
            else if (shield == ShieldType::Ice) sounds.iceBreak = true;
            ApplyAction(_s.board, a);
            // The bubble stays in play: neither it nor its collider is despawned.
            entity.BreakShield();
            break;
        }
        case MatchingActionType::Drop:
            ApplyAction(_s.board, a);
            // dropped still counts only the earlier drops, so the turn's first one asks with 0.
            if (PopEffectHandler::ShowsDropPuff(dropped)) _s.effects.SpawnDropBubbleEffect(at);
            entity.Drop();
            // The action's place in the turn sets the order: the action at index 3 gets 3 * 5 +
            // 100 = 115, so later drops sort higher.
            entity.SetSortingOrder(static_cast<int>(order) * DROP_SORTING_STEP + DROP_SORTING_BASE);
            // Only the collider goes now; the bubble itself is still needed for its fall.
            _s.spawner.TryDespawnCollider(a.colliderId);
            ++dropped;
            sounds.drop = true;
            break;
    }
}

void GameStateMatching::PlayTurnSounds(const TurnSounds& sounds) {
    if (sounds.colorPop) _s.sound.PlayBubblePop();
    if (sounds.drop) _s.sound.PlayBubbleDrop();
    if (sounds.chainBreak) _s.sound.PlayChainBreak();
    if (sounds.iceBreak) _s.sound.PlayIceBreak();
    if (sounds.waterBreak) _s.sound.PlayWaterBreak();
}

// Finds the bubble that sits in a black hole's or sniper's cell. An empty cell and a cell whose
// bubble the spawner does not know both throw; for the empty cell the message carries id -1.
BubbleFacade& GameStateMatching::ZoneOwner(int cell, const char* what) {
    const BubbleInBoard* record = _s.board.pCurrentBoardDict().TryGet(cell);
    const int64_t id = record ? record->bubbleId : -1;
    BubbleFacade* owner = record ? _s.spawner.TryGetBubble(id) : nullptr;
    if (!owner) throw GameStateError(Format("GameStateMatching: can not find {0} bubble id: {1}", what, id));
    return *owner;
}

// Pulls the shot into the hole while shrinking it, then despawns it. The action is taken by value
// because the task outlives the caller's reference.
Task<void> GameStateMatching::PopByBlackHole(MatchingAction action) {
    BubbleFacade& hole = ZoneOwner(action.blackHoleBubbleIndexInBoard, "black hole");
    BubbleFacade* shot = _s.spawner.TryGetBubble(action.bubbleId);
    if (!shot)
        throw GameStateError(Format("GameStateMatching: can not find bubble id: {0} | actionType: {1}",
                                    action.bubbleId, ToText(action.type)));
    _popByBackHoleCTS.Replace();
    const CancellationToken token = _popByBackHoleCTS.Token();
    // A duration of zero would divide by zero in the two rates below.
    const float duration = std::max(_s.settings.poppingByBlackHoleDuration, 1e-3f);
    Transform& moving = shot->pTransform();
    // Read once: Run does not move the board until this task has ended.
    const Vec3 target = hole.pTransform().GetPosition();
    // Speed follows from the distance, so near and far shots take equally long. At distance 3 and
    // duration 0.5 the speed is 6 and the shrink rate 2; a frame of 0.1 s moves the shot 0.6 and
    // takes the scale from 1 to 0.8.
    const float speed = Vec3::Distance(moving.GetPosition(), target) / duration;
    const float shrinkRate = 1.0f / duration;
    float scale = 1;
    // A shot that is already at the hole skips the loop and is despawned at once.
    while (Vec3::Distance(moving.GetPosition(), target) >= BLACK_HOLE_REACHED) {
        const float dt = static_cast<float>(_s.time.pDeltaTime());
        moving.SetPosition(MoveTowards(moving.GetPosition(), target, speed * dt));
        scale = std::max(0.0f, scale - shrinkRate * dt);
        moving.SetLocalScale({scale, scale, 1});
        bool stop = false;
        try {
            co_await NextFrame(token);
        } catch (const OperationCanceledException&) {
            // Cancellation is not passed on: the loop just ends, so the despawn below still
            // happens.
            stop = true;
        }
        if (stop) break;
    }
    _s.spawner.TryDespawnBubble(action.bubbleId);
    _popByBackHoleCTS.Dispose();
}

Task<void> GameStateMatching::PopBySniper(MatchingAction action) {
    BubbleFacade& owner = ZoneOwner(action.sniperBubbleIndexInBoard, "sniper");
    // The cell's owner must really be a sniper; any other kind of bubble gives null here and
    // throws below.
    auto* sniper = dynamic_cast<BubbleSniperFacade*>(&owner);
    BubbleFacade* shot = _s.spawner.TryGetBubble(action.bubbleId);
    if (!sniper || !shot)
        throw GameStateError(Format("GameStateMatching: can not find sniper bubble id: {0}", owner.pId()));
    sniper->Shoot(shot->pTransform().GetPosition());
    co_await DelayFrames(SNIPER_FRAMES);
    // Looked up again, since the bubble may be gone after the frames waited; then the effect is
    // left out.
    if (BubbleFacade* still = _s.spawner.TryGetBubble(action.bubbleId))
        _s.effects.SpawnPopBySniper(still->pTransform().GetPosition());
    _s.spawner.TryDespawnBubble(action.bubbleId);
}

// Without a reward the popup leads to GameOver. With one, the rewards are shown first and their
// hiding leads to WaitingForInput.
void GameStateMatching::ShowOutOfMoves() {
    GlobalData::OutOfMovesPopupShownCount += 1;
    // Subscribed before the popup is asked for at the end, so even an immediate answer is heard.
    _outOfMovesHidden = _s.signals.Subscribe<GUIPopupOutOfMoves_Hide>([this](const GUIPopupOutOfMoves_Hide& hidden) {
        _s.signals.Unsubscribe(_outOfMovesHidden);
        if (!hidden.hasRewarded) {
            _s.manager.ChangeState(GameStates::GameOver);
            return;
        }
        // Tells whether a booster is listed, not how often: a list with two bombs still grants
        // one. It refers to the signal's data, so it is used only while this handler runs.
        auto holds = [&hidden](BubbleType type) {
            return std::find(hidden.boosters.begin(), hidden.boosters.end(), type) != hidden.boosters.end();
        };
        // In place before the rewards are shown, for the same reason, and it captures nothing of
        // the popup's signal, which is gone by the time it runs.
        _rewardsHidden = _s.signals.Subscribe<InGameRewards_Hiding>(std::function<void()>([this] {
            _s.signals.Unsubscribe(_rewardsHidden);
            _s.manager.ChangeState(GameStates::WaitingForInput);
        }));
        _s.signals.Fire(InGameRewards_Showing{.bubbleAmount = hidden.bubbleAmount,
                                              .swap3BoosterAmount = 0,
                                              .hasRewardedByVideo = true,
                                              .bombBoosterAmount = holds(BubbleType::Bomb) ? 1 : 0,
                                              .lightningBoosterAmount = 0,
                                              .rainbowBoosterAmount = 0,
                                              .fireballBoosterAmount = holds(BubbleType::Fireball) ? 1 : 0});
    });
    _s.signals.Fire(GUIPopupOutOfMoves_Show{});
}

}  // namespace Tolva::Glimmer
