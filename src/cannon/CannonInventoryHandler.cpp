/*
 * Keeps the short queue of bubbles the cannon shoots from and the count of shots left. LoadLevel
 * sets the count and FullReload then fills the slots; from there Shoot empties slot 0, and Reload
 * shifts the others forward, spawns a new last bubble and lowers the count. A new colour is taken
 * from the preloaded ones before chance decides, and a fit search may put one there ahead of the
 * reload. Reloads, swaps and the end-of-level throw are coroutines stopped through token sources,
 * and the two flags _shooting and _reloading keep a swap from running into them.
 */
#include "cannon/CannonInventoryHandler.h"

#include <algorithm>

#include "bubbles/BubbleFacade.h"
#include "contracts/CannonInventorySignals.h"
#include "contracts/Constants.h"
#include "level/BubbleColors.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Thrown by Shoot when the queue has no slots at all. A queue whose slot 0 is merely empty does
// not raise it.
constexpr const char* EMPTY_INVENTORY =
    "Inventory error: somehow we have empty inventory. So there are no bubble for shooting!";

}  // namespace

// A null booster service is replaced by the member _noBoosters, so _boosters always points at
// something. _prefs may stay null and is checked before each use in this file.
CannonInventoryHandler::CannonInventoryHandler(const Services& s, const Settings& settings,
                                               const CannonAimHandlerSettings& aimSettings)
    : _spawner(s.spawner),
      _cannonView(s.cannonView),
      _board(s.board),
      _boardView(s.boardView),
      _boardMoving(s.boardMoving),
      _signalBus(s.signals),
      _aimHandler(s.aim),
      _scoreController(s.score),
      _soundController(s.sound),
      _random(s.random),
      _prefs(s.prefs),
      _boosters(s.boosters ? s.boosters : &_noBoosters),
      _settings(settings),
      _aimSettings(aimSettings),
      _fitSearch(s.board, s.aim, aimSettings.bubbleColliderTag) {
    // Room for the widest queue from the start, so UseBoosterTripleSwap can add its slot without a
    // reallocation.
    _bubbleQueue.reserve(TRIPLE_SWAP_SLOTS);
    _colorsLeft.reserve(BUBBLE_COLOR_COUNT);
}

// Does the same as Dispose, so an object destroyed without it still cancels the coroutines that
// work on its members and leaves the turn signals.
CannonInventoryHandler::~CannonInventoryHandler() {
    StopAnimations();
    UnsubscribeFromTurns();
}

// ---- scene start and end --------------------------------------------------------------------------

void CannonInventoryHandler::Initialize() {
    PlaceSlotsOnCircle();
    const std::string text =
        _prefs ? _prefs->GetString(QuantityByLevelSettings::PREFS_KEY, "") : std::string();
    // The quantities set per level are read once, here. LoadLevel looks them up in this map, so a
    // payload stored later has no effect until Initialize runs again.
    _customBubbleQuantityByLevelDict = QuantityByLevelSettings::FromJson(text, QuantityByLevelSettings::PREFS_KEY).ByLevel();
    SubscribeToTurns();
}

void CannonInventoryHandler::Dispose() {
    StopAnimations();
    UnsubscribeFromTurns();
}

// Slot 0 stays where the view has it; slots 1 and 2 are slot 0 turned about the centre, so all
// three lie at one distance from it. The second angle adds to the first: with 40 and 30, slot 1
// sits at 40 from slot 0 and slot 2 at 70. The reload and the swap sweep bubbles by these same
// angles, so both uses must agree.
void CannonInventoryHandler::PlaceSlotsOnCircle() {
    // In the cannon's own space, where the slots and their centre are laid out.
    const Vec3 centre = _cannonView.pCenterPoint().GetLocalPosition();
    const Vec3 main = _cannonView.pSpawnerPoint(0).GetLocalPosition() - centre;
    _cannonView.pSpawnerPoint(1).SetLocalPosition(centre + RotateZ(main, _settings.angleBetweenMainAndSecondBubble));
    _cannonView.pSpawnerPoint(2).SetLocalPosition(
        centre + RotateZ(main, _settings.angleBetweenMainAndSecondBubble + _settings.angleBetweenSecondAndThirdBubble));
}

int CannonInventoryHandler::CurrentLevel() const {
    return _prefs ? _prefs->GetInt(Constants::PREFS_LAST_LEVEL_ID, 1) : 1;
}

// ---- bubbles of the queue ---------------------------------------------------------------------------

BubbleColor CannonInventoryHandler::NewBubbleColor() {
    // A preloaded colour is used once, front first, and without a look at the board.
    if (!_preloadColors.empty()) {
        const BubbleColor color = _preloadColors.front();
        _preloadColors.pop_front();
        return color;
    }
    return ColorLeft();
}

BubbleColor CannonInventoryHandler::ColorLeft() {
    // The board's colours while it has any; once the last colour has gone (the winning shot's
    // reload, the win's throw) the colours it had last, so no bubble shows a colour the level
    // never had. The draw takes them in the colours' own order, not in the order the board's map
    // happens to walk its cells (which the aim's previews shuffle): the same board and the same
    // draw give the same colour whatever was previewed before.
    if (!_board.pColorsInBoard().empty()) {
        // Kept as a copy in a member, not a local, because it must outlive the board's own list.
        _colorsLeft = _board.pColorsInBoard();
        std::sort(_colorsLeft.begin(), _colorsLeft.end());
    }
    // LoadLevel clears the copy, so a draw before the board has had any colour lands here.
    if (_colorsLeft.empty()) return BubbleColor::Blue;
    // The size itself is passed as the upper end and the result indexes the vector, so this relies
    // on the end being exclusive: three colours must give 0, 1 or 2.
    return _colorsLeft[static_cast<size_t>(_random.Range(0, static_cast<int>(_colorsLeft.size())))];
}

BubbleFacade& CannonInventoryHandler::SpawnQueueBubble(BubbleColor color, int slot, float scale) {
    BubbleFacade& bubble =
        _spawner.SpawnBubble(BubbleInBoard(BubbleType::Color, color, HalfColorType::None, ShieldType::None));
    Transform& t = bubble.pTransform();
    t.SetParent(&_cannonView.pInventoryContainer());
    t.SetPosition(_cannonView.pSlotPosition(slot));
    t.SetLocalScale(scale);
    bubble.SetSortingOrder(QUEUE_SORTING_ORDER);
    // A bubble waiting in the cannon must not be hit by the physics traces of the aim or the fit
    // search.
    bubble.EnableCollider(false);
    return bubble;
}

void CannonInventoryHandler::ReturnToSpawner(BubbleFacade& bubble) {
    // A bubble the spawner no longer holds went back to its pool already (the spawner was reset).
    _spawner.TryDespawnBubble(bubble.pId());
}

void CannonInventoryHandler::ShowQuantity() { _cannonView.SetBubbleQuantity(_bubbleQuantity); }

// The reload and the swap check their token after their motions and return before they clear
// _reloading, so a caller that stops them has to clear the flag itself.
void CannonInventoryHandler::StopAnimations() {
    _reloadCTS.Cancel();
    _swapCTS.Cancel();
    _fitCTS.Cancel();
    _cleanCTS.Cancel();
}

void CannonInventoryHandler::CleanBubbleQueue() {
    // Whatever still animates or searches belongs to the queue that goes now.
    StopAnimations();
    _reloading = false;
    for (BubbleFacade*& bubble : _bubbleQueue) {
        if (bubble) ReturnToSpawner(*bubble);
        bubble = nullptr;
    }
    _usingBoosterTripleSwap = false;
    // Back to the normal number of slots, which also drops the third one of the triple swap. The
    // slots exist but hold null until FullReload fills them.
    _bubbleQueue.assign(QUEUE_SLOTS, nullptr);
    if (_loadedBooster) ReturnToSpawner(*_loadedBooster);
    _loadedBooster = nullptr;
}

// Null both when there are no slots and between a shot and its reload. A loaded booster is not
// reported here.
const BubbleFacade* CannonInventoryHandler::pLoadedBubble() const {
    return _bubbleQueue.empty() ? nullptr : _bubbleQueue[0];
}

// ---- the level's states ---------------------------------------------------------------------------

void CannonInventoryHandler::LoadLevel(const std::vector<BubbleColor>& preloadColors, int bubbleQuantity) {
    const int level = CurrentLevel();
    _preloadColors.assign(preloadColors.begin(), preloadColors.end());
    // Otherwise ColorLeft could fall back on the colours of the level before.
    _colorsLeft.clear();
    ReadRewardingBoosterConditions();
    CleanBubbleQueue();
    _shootedBubbleCount = 0;
    const auto custom = _customBubbleQuantityByLevelDict.find(level);
    // A quantity stored for this level wins over the one passed in.
    _bubbleQuantity = custom != _customBubbleQuantityByLevelDict.end() ? custom->second : bubbleQuantity;
    ShowQuantity();
    _cannonView.ShowBubbleQuantityText(true);
    _cannonView.ShowBoosterContainer(true);
    _cannonView.ShowCancelButton(false);
    SetupBoostersForLevel(level);
}

void CannonInventoryHandler::FullReload() {
    // Must come before the fill: writing over a slot that still holds a bubble would lose the
    // pointer needed to return it. The count must be set by now too, as the display scale depends
    // on it.
    CleanBubbleQueue();
    // The display rule, so a level that starts with a single bubble shows a single bubble.
    for (int slot = 0; slot < QUEUE_SLOTS; ++slot)
        _bubbleQueue[static_cast<size_t>(slot)] = &SpawnRandomColorBubble(slot, DisplayScale(slot));
    _shooting = false;
}

// The quantity and the preloaded colours stay as they are; LoadLevel is what replaces them.
void CannonInventoryHandler::Reset() {
    CleanBubbleQueue();
    _shootedBubbleCount = 0;
}

// Takes the booster if one is loaded, otherwise the bubble of slot 0, which can be null if no
// reload has filled it. The count is not lowered here: AsyncReload does that when it finds slot 0
// empty. As a booster shot empties slot 0 as well, it costs one shot like any other.
BubbleFacade* CannonInventoryHandler::Shoot() {
    if (_bubbleQueue.empty()) throw InventoryError(EMPTY_INVENTORY);
    // Cut short what animates; the reload this shot starts places every bubble again.
    _reloadCTS.Cancel();
    _swapCTS.Cancel();
    // The cancelled reload or swap returns without clearing this.
    _reloading = false;
    ++_shootedBubbleCount;
    BubbleFacade* shot = nullptr;
    if (_loadedBooster) {
        shot = _loadedBooster;
        _loadedBooster = nullptr;
        // LoadBooster showed it at scale 1; it flies at the size of a bubble in slot 0.
        shot->pTransform().SetLocalScale(_settings.ScaleOfSlot(0));
        _shooting = true;
        _cannonView.ShowCancelButton(false);
        _cannonView.ShowBoosterContainer(true);
        _cannonView.ShowBubbleQuantityText(true);
        UpdateBoosterAfterShot(shot->pBubbleType());
        // A booster shot uses up the loaded bubble as well.
        if (BubbleFacade* loaded = _bubbleQueue[0]) ReturnToSpawner(*loaded);
        _bubbleQueue[0] = nullptr;
    } else {
        shot = _bubbleQueue[0];
        _bubbleQueue[0] = nullptr;
        // A reload or swap cut short above may have left it half grown or shrunk.
        if (shot) shot->pTransform().SetLocalScale(_settings.ScaleOfSlot(0));
        // Stays set until the reload ends, which keeps Swap out while the shot is under way.
        _shooting = true;
    }
    return shot;
}

// ---- the reload -----------------------------------------------------------------------------------

void CannonInventoryHandler::Reload(int64_t bubbleId, CancellationToken cancellation) {
    const std::string text = _prefs ? _prefs->GetString(BubbleFitConditionRemote::PREFS_KEY, "") : std::string();
    // Read at every reload, reported once per text: a broken payload does not fill the log shot by shot.
    if (!_fitConditionText || *_fitConditionText != text) {
        _fitCondition = BubbleFitConditionRemote::FromJson(text, BubbleFitConditionRemote::PREFS_KEY);
        _fitConditionText = text;
    }
    // With preloaded colours waiting a search would be wasted, as FitSearch adds its colour only
    // to an empty list.
    if (_preloadColors.empty() && _fitCondition.RunsAfterShot(_shootedBubbleCount)) {
        RunFitSearchThenReload(bubbleId, cancellation).Forget();
        return;
    }
    _signalBus.Fire(GUIDebugSignal_SpawningBubbleFit{false, 0, 0, BubbleColor::Blue, 0});
    AsyncReload().Forget();
}

Task<void> CannonInventoryHandler::RunFitSearchThenReload(int64_t bubbleId, CancellationToken cancellation) {
    // The level's searches end with the queue they were for (CleanBubbleQueue cancels _fitCTS).
    if (_fitCTS.pIsDisposed() || _fitCTS.pIsCancellationRequested()) _fitCTS = CancellationTokenSource();
    // Either the caller's token or a cleaned queue ends the search.
    const CancellationTokenSource linked = CancellationTokenSource::CreateLinked({cancellation, _fitCTS.Token()});
    const CancellationToken token = linked.Token();
    try {
        co_await FitSearch(bubbleId, token);
    } catch (const OperationCanceledException&) {
        // A cancelled search starts no reload: its queue may be gone already.
        co_return;
    } catch (const std::exception& e) {
        // The search stopped on a broken invariant: said on the log, and the cannon still reloads
        // (its next colour left to chance).
        Log::Error(e.what());
    }
    // An error can arrive together with a cancellation, and the path through the log must not
    // reload a queue that was cleaned.
    if (token.pIsCancellationRequested()) co_return;
    AsyncReload().Forget();
}

void CannonInventoryHandler::SwitchOffActingColliders() {
    // The bubbles this shot will pop or drop are as good as gone: the traces pass where they are.
    for (const MatchingAction& action : _board.pMatchingActions()) {
        // Breaking a shield leaves the bubble on the board, so the traces still have to hit it.
        if (action.type == MatchingActionType::BreakShield) continue;
        BubbleFacade* bubble = _spawner.TryGetBubble(action.bubbleId);
        if (!bubble)
            throw InventoryError(Format("GameStateMatching: can not find bubble id: {0} | actionType: {1}",
                                        action.bubbleId, action.type));
        bubble->EnableCollider(false);
    }
}

// The order matters: the colliders go off before the candidates are collected, so that the traces
// see the board as this shot will leave it. A bubble that cannot be found throws out of here, up
// to the handler in RunFitSearchThenReload.
BubbleFitChoice CannonInventoryHandler::SearchFit(int64_t bubbleId) {
    const std::vector<BubbleColor> colors =
        _board.CalculateUniqueColorsOnNearestRowsOfCheckingBoard(BubbleFitSearch::NEAREST_ROWS);
    SwitchOffActingColliders();
    const int rows = _board.pCheckingBoardRows();
    const Vec3 origin = BubbleFitSearch::TraceOrigin(_cannonView.pCannonPosition(), _boardView.pPosition(),
                                                     _boardMoving.GetCorrectBoardPosition(rows));
    _fitSearch.CollectCandidates(bubbleId, colors, origin);
    return _fitSearch.Evaluate(_parallelFit);
}

// The yields spread the work over several frames and are the points where a cancellation can end
// it. The search itself runs in one piece, with the board's size read just before it, so the
// signal describes the board that was searched.
Task<void> CannonInventoryHandler::FitSearch(int64_t bubbleId, CancellationToken token) {
    co_await Yield(token);
    const int rows = _board.pCheckingBoardRows();
    const int columns = _board.pColumns();
    const BubbleFitChoice best = SearchFit(bubbleId);
    co_await Yield(token);
    // The cell index runs row by row, and the signal counts rows from the far end. With 12 rows of
    // 11 columns, cell 25 is row 25 / 11 = 2 and column 25 % 11 = 3, reported as row 12 - 2 = 10,
    // column 3.
    _signalBus.Fire(GUIDebugSignal_SpawningBubbleFit{best.pIsFit(), rows - best.cell / columns, best.cell % columns,
                                                     best.color, best.score});
    co_await Yield(token);
    // Looked at again, since a level load during the yields may have filled the list.
    if (best.pIsFit() && _preloadColors.empty()) _preloadColors.push_back(best.color);
}

Task<void> CannonInventoryHandler::AsyncReload() {
    _reloading = true;
    _reloadCTS.Replace();
    const CancellationToken token = _reloadCTS.Token();
    // If slot 0 still holds its bubble, nothing was shot: no count is taken and only the flags are
    // cleared.
    if (!_bubbleQueue.empty() && !_bubbleQueue[0]) {
        // From here the count includes the bubble now moving into slot 0. With two slots and a
        // count of 5, it drops to 4 and both slots show; with 2 it drops to 1, slot 0 shows and
        // the new bubble in slot 1 stays at scale zero.
        _bubbleQuantity = std::max(0, _bubbleQuantity - 1);
        ShowQuantity();
        const int last = static_cast<int>(_bubbleQueue.size()) - 1;
        const float duration = _settings.reloadDuration;
        const Vec3 centre = _cannonView.pCenterPosition();
        std::vector<Task<void>> motions;
        motions.reserve(2 * TRIPLE_SWAP_SLOTS);
        for (int i = 0; i < last; ++i) {
            // The pointers shift at once, before any motion is awaited, so a reload cut short
            // leaves the queue in its new order. Slot i + 1 holds the same pointer until the next
            // pass or the added bubble overwrites it, so nothing may suspend in between.
            BubbleFacade* bubble = _bubbleQueue[static_cast<size_t>(i)] = _bubbleQueue[static_cast<size_t>(i + 1)];
            if (!bubble) continue;
            if (i < _bubbleQuantity) {
                const float sweep =
                    i == 0 ? _settings.angleBetweenMainAndSecondBubble : _settings.angleBetweenSecondAndThirdBubble;
                motions.push_back(bubble->AsyncScale(_settings.ScaleOfSlot(i), duration, token));
                motions.push_back(
                    bubble->AsyncMoveOnCurves(centre, _cannonView.pSlotPosition(i), sweep, duration, token));
            } else {
                bubble->pTransform().SetLocalScale(0.0f);
            }
        }
        BubbleFacade& added = SpawnRandomColorBubble(last, 0.0f);
        _bubbleQueue[static_cast<size_t>(last)] = &added;
        if (last < _bubbleQuantity) motions.push_back(added.AsyncScale(_settings.ScaleOfSlot(last), duration, token));
        co_await WhenAll(std::move(motions));
        // Cut short by the next shot: the queue is already shifted, and that shot's reload goes on.
        if (token.pIsCancellationRequested()) co_return;

        // Settles each bubble exactly on its slot, including those that had no motion because the
        // count does not reach them.
        for (int i = 0; i <= last; ++i) {
            BubbleFacade* bubble = _bubbleQueue[static_cast<size_t>(i)];
            if (!bubble) continue;
            bubble->pTransform().SetPosition(_cannonView.pSlotPosition(i));
            bubble->pTransform().SetLocalScale(DisplayScale(i));
        }
        // A colour the board no longer has is no use to the player.
        const std::vector<BubbleColor>& colors = _board.pColorsInBoard();
        // Hidden bubbles are checked too, as RewardBubbles may show them later. If the board has
        // no colours left, none passes and every slot is drawn anew.
        for (int i = 0; i <= last; ++i) {
            BubbleFacade*& bubble = _bubbleQueue[static_cast<size_t>(i)];
            if (!bubble || std::find(colors.begin(), colors.end(), bubble->pBubbleColor()) != colors.end()) continue;
            ReturnToSpawner(*bubble);
            bubble = &SpawnRandomColorBubble(i, DisplayScale(i));
        }
    }
    _reloadCTS.Dispose();
    // Reached with or without a shift, so a reload that had nothing to move still frees the cannon
    // for a swap.
    _shooting = false;
    _reloading = false;
}

// ---- the swap ---------------------------------------------------------------------------------------

void CannonInventoryHandler::Swap() {
    // _reloading is set by a running swap as well, so a second tap cannot start another. With
    // fewer than two shots left there is no second bubble to bring forward.
    if (_shooting || _reloading || _bubbleQuantity < 2 || _loadedBooster || _bubbleQueue.size() < 2) return;
    AsyncSwap().Forget();
}

// Takes the front bubble to the back slot without crossing the others: it shrinks to nothing,
// jumps while it cannot be seen, and grows there. Each half takes half the time, so it ends
// together with the bubbles on the curve. A cancellation between the halves leaves it where it
// was.
Task<void> CannonInventoryHandler::ShrinkJumpGrow(BubbleFacade& bubble, Vec3 to, float scale, float halfDuration,
                                                  CancellationToken token) {
    co_await bubble.AsyncScale(0.0f, halfDuration, token);
    if (token.pIsCancellationRequested()) co_return;
    bubble.pTransform().SetPosition(to);
    co_await bubble.AsyncScale(scale, halfDuration, token);
}

Task<void> CannonInventoryHandler::AsyncSwap() {
    _soundController.PlaySwap();
    _reloading = true;
    _swapCTS.Replace();
    const CancellationToken token = _swapCTS.Token();
    const float duration = _settings.reloadDuration;
    // Needs the slot as well as the flag, because slot 2 is read below.
    const bool triple = _usingBoosterTripleSwap && _bubbleQueue.size() >= TRIPLE_SWAP_SLOTS;
    const int back = triple ? 2 : 1;
    const Vec3 centre = _cannonView.pCenterPosition();
    std::vector<Task<void>> motions;
    motions.reserve(2 * TRIPLE_SWAP_SLOTS);
    // Each motion aims at the slot its bubble will hold after the rotation; the queue itself is
    // still in the old order until all of them end.
    if (BubbleFacade* loaded = _bubbleQueue[0])
        motions.push_back(ShrinkJumpGrow(*loaded, _cannonView.pSlotPosition(back), _settings.ScaleOfSlot(back),
                                          duration * 0.5f, token));
    if (BubbleFacade* next = _bubbleQueue[1]; next && _bubbleQuantity > 1) {
        motions.push_back(next->AsyncScale(_settings.ScaleOfSlot(0), duration, token));
        motions.push_back(next->AsyncMoveOnCurves(centre, _cannonView.pSlotPosition(0),
                                                   _settings.angleBetweenMainAndSecondBubble, duration, token));
    }
    if (BubbleFacade* third = triple ? _bubbleQueue[2] : nullptr; third && _bubbleQuantity > 2) {
        motions.push_back(third->AsyncScale(_settings.ScaleOfSlot(1), duration, token));
        motions.push_back(third->AsyncMoveOnCurves(centre, _cannonView.pSlotPosition(1),
                                                    _settings.angleBetweenSecondAndThirdBubble, duration, token));
    }
    co_await WhenAll(std::move(motions));
    // Cut short by a shot: the order stays, and the shot's reload places the bubbles.
    if (token.pIsCancellationRequested()) co_return;

    // One step of rotation, done only once the motions are complete: red, green, blue becomes
    // green, blue, red, and with two slots the pair changes places.
    BubbleFacade* first = _bubbleQueue[0];
    const size_t slots = _bubbleQueue.size();
    for (size_t i = 0; i + 1 < slots; ++i) _bubbleQueue[i] = _bubbleQueue[i + 1];
    _bubbleQueue[slots - 1] = first;
    for (int i = 0; i < static_cast<int>(slots); ++i) {
        BubbleFacade* bubble = _bubbleQueue[static_cast<size_t>(i)];
        if (!bubble) continue;
        bubble->pTransform().SetPosition(_cannonView.pSlotPosition(i));
        bubble->pTransform().SetLocalScale(DisplayScale(i));
    }
    _swapCTS.Dispose();
    _shooting = false;
    _reloading = false;
}

// ---- rewards ------------------------------------------------------------------------------------------

void CannonInventoryHandler::RewardBubbles(int count) {
    _bubbleQuantity += count;
    ShowQuantity();
    // Bubbles beyond the count already wait in the queue at scale zero, so a reward only has to
    // grow them: going from 1 shot to 4 makes slot 1 appear. The minimum with the queue's size
    // keeps an empty queue from being indexed.
    const int shown = std::min(static_cast<int>(_bubbleQueue.size()), _usingBoosterTripleSwap ? TRIPLE_SWAP_SLOTS : QUEUE_SLOTS);
    for (int i = 0; i < shown; ++i)
        if (BubbleFacade* bubble = _bubbleQueue[static_cast<size_t>(i)]; bubble && i < _bubbleQuantity)
            bubble->pTransform().SetLocalScale(_settings.ScaleOfSlot(i));
}

// Widens the queue until the next CleanBubbleQueue. Using it again in that time keeps the third
// bubble that is there.
void CannonInventoryHandler::UseBoosterTripleSwap() {
    if (_bubbleQueue.size() < TRIPLE_SWAP_SLOTS) _bubbleQueue.resize(TRIPLE_SWAP_SLOTS, nullptr);
    if (!_bubbleQueue[2]) _bubbleQueue[2] = &SpawnRandomColorBubble(2, DisplayScale(2));
    _usingBoosterTripleSwap = true;
}

// ---- boosters -------------------------------------------------------------------------------------------

bool CannonInventoryHandler::LoadBooster(BubbleType type) {
    BubbleFacade* booster = nullptr;
    switch (type) {
        case BubbleType::Bomb: booster = &_spawner.SpawnBoosterBomb(); break;
        case BubbleType::Lightning: booster = &_spawner.SpawnBoosterLightning(); break;
        case BubbleType::Rainbow: booster = &_spawner.SpawnBoosterRainbow(); break;
        case BubbleType::Fireball: booster = &_spawner.SpawnBoosterFireball(); break;
        // Refused before anything has changed, so the cannon keeps its queue and any booster
        // already loaded.
        default: return false;
    }
    // A booster chosen over another sends the first one back unused.
    if (_loadedBooster) ReturnToSpawner(*_loadedBooster);
    _loadedBooster = booster;
    _usedBoosterType = type;
    _cannonView.ShowCancelButton(true);
    _cannonView.ShowBoosterContainer(false);
    _cannonView.ShowBubbleQuantityText(false);
    Transform& t = booster->pTransform();
    t.SetParent(&_cannonView.pInventoryContainer());
    t.SetPosition(_cannonView.pSlotPosition(0));
    t.SetLocalScale(1.0f);
    booster->SetSortingOrder(QUEUE_SORTING_ORDER);
    booster->EnableCollider(false);
    booster->OnStateReadyShooting();
    // The ordinary bubbles are hidden, not returned: they keep their places in the queue, and
    // Shoot later gives up the one in slot 0.
    for (BubbleFacade* bubble : _bubbleQueue)
        if (bubble) bubble->pTransform().SetLocalScale(0.0f);
    return true;
}

// ---- the end-of-level throw ---------------------------------------------------------------------------

Task<void> CannonInventoryHandler::AsyncCleanInventory() {
    _cleanCTS.Replace();
    co_await RunCleanInventory(_cleanCTS.Token());
}

void CannonInventoryHandler::SkipCleanInventory() {
    if (_cleaningSkipped) return;
    // Set before the cancel, because the throw's handler reads it to tell a skip from a real stop.
    _cleaningSkipped = true;
    _skipCleanCTS.Cancel();
}

// Throws the bubbles still in the queue, then as many new ones as there were shots left, and
// scores each as it leaves. A skip cuts the waiting but not the score; a cancellation through the
// token leaves by exception, with neither the rest of the score nor the cleaning.
Task<void> CannonInventoryHandler::RunCleanInventory(CancellationToken token) {
    // Taken now because scoring lowers _bubbleQuantity, while both loops must run to the count at
    // the start.
    const int n = _bubbleQuantity;
    const double delay = _settings.throwForCleaningDelayBetweenShoots;
    std::vector<Task<void>> throws;
    throws.reserve(static_cast<size_t>(std::max(0, n)) + TRIPLE_SWAP_SLOTS);
    // Every bubble this throw scores: the queue's bubbles within the count, then n new ones.
    int left = std::max(0, n);
    // With 5 shots left and two bubbles in the queue, 5 + 2 = 7 throws score. The count shown
    // reaches 0 after the fifth and is held there.
    for (size_t i = 0; i < _bubbleQueue.size(); ++i)
        if (_bubbleQueue[i] && static_cast<int>(i) < n) ++left;
    auto scored = [this, &left] {
        _scoreController.AddScoreByClearingBoard();
        _bubbleQuantity = std::max(0, _bubbleQuantity - 1);
        ShowQuantity();
        --left;
    };
    // A skip (the player's tap) ends the pause between two throws at once.
    _cleaningSkipped = false;
    _skipCleanCTS.Replace();
    const CancellationTokenSource pauses = CancellationTokenSource::CreateLinked({token, _skipCleanCTS.Token()});
    const CancellationToken pause = pauses.Token();
    bool skipped = false;
    try {
        for (size_t i = 0; i < _bubbleQueue.size(); ++i) {
            BubbleFacade* bubble = _bubbleQueue[i];
            // A bubble beyond the count was hidden from the player, so it is not thrown;
            // CleanBubbleQueue returns it at the end.
            if (!bubble || static_cast<int>(i) >= n) continue;
            // It leaves the queue: once it lands its entity may come back from the pool as another bubble.
            _bubbleQueue[i] = nullptr;
            throws.push_back(bubble->AsyncThrowParabola());
            // Scored on leaving, not on landing, so that left is exactly the number not yet thrown
            // whenever a pause is cut. After a skip at the third of 7 throws, 4 remain to be
            // scored.
            scored();
            co_await Delay(delay, pause);
        }
        for (int k = 0; k < n; ++k) {
            BubbleFacade& bubble = SpawnQueueBubble(ColorLeft(), 0, 0.0f);
            throws.push_back(bubble.AsyncThrowParabola());
            scored();
            co_await Delay(delay, pause);
        }
    } catch (const OperationCanceledException&) {
        // Stopped between two throws: those in the air still land and go back to the spawner.
        for (Task<void>& thrown : throws) thrown.Forget();
        // When a skip and a cancellation fall together the cancellation wins, and the caller gets
        // the exception.
        if (!_cleaningSkipped || token.pIsCancellationRequested()) throw;
        skipped = true;
    }
    if (!skipped) {
        // Polled instead of awaiting the throws directly, so that a tap can also end the wait for
        // the last ones to land.
        auto landedOrSkipped = [this, &throws] {
            return _cleaningSkipped ||
                   std::all_of(throws.begin(), throws.end(), [](const Task<void>& t) { return t.pIsDone(); });
        };
        co_await WaitUntil(std::move(landedOrSkipped));
        if (_cleaningSkipped) {
            for (Task<void>& thrown : throws) thrown.Forget();
        } else {
            // By now all of them are done, so this adds no wait.
            co_await WhenAll(std::move(throws));
        }
    }
    // Skipped: what was not thrown scores at once, so the final score is the one the whole throw
    // would have reached.
    while (left > 0) scored();
    // The thrown bubbles have left their slots already, so this returns just those that were not
    // thrown and a booster still loaded.
    CleanBubbleQueue();
}

}  // namespace Tolva::Glimmer
