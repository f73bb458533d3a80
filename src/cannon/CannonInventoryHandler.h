#pragma once
// What the cannon holds: the queue of the next two bubbles (three with the triple swap) shown on a
// circle around the cannon, the count of bubbles left (those in the queue included), and a booster
// that may stand in for the loaded bubble. It decides every new bubble's colour — the level's
// scripted colours first, then a colour of the board at random, and every few shots a "fit" colour
// that the search of BubbleFitSearch.h finds will make a big match —, reloads the queue along its
// arc after each shot, swaps it on request, grants bubbles and the triple swap, and at a win throws
// what is left out of the cannon for score.
//
// Slot 0 is the loaded bubble. A slot may be empty (the shot just left it). The display rule: the
// bubble in slot i shows at bubbleScaleArray[i] while i < bubbles left, and is hidden (scale 0)
// otherwise. Queue bubbles draw at QUEUE_SORTING_ORDER with their colliders off.
//
// Reload and swap are animations the next Shoot cuts short. The queue is consistent whenever that
// happens: a reload shifts the queue before it animates, a cut-short swap does not rotate it, and
// neither touches the queue or the flags again once cut short — the shot that cut it owns them, and
// its own reload places every bubble.
//
// The four in-game boosters (CannonBoosters.cpp): which booster buttons are locked, usable, being
// earned or earned on each level, what a press does, loading a booster in place of the next bubble
// and cancelling it, what a booster shot costs, earning the bomb (one big drop) and the fireball
// (shots in a row that pop something) during play, and free uses granted as rewards. The stocks
// are the IBoosterInventoryController's; the buttons show the states and progress announced here
// (contracts/BoosterSignals.h).
//
// Main thread only; the fit search's scores run on worker threads and only read the board.
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/Board.h"
#include "board/BoardMoving.h"
#include "board/BoardView.h"
#include "bubbles/CannonInventorySettings.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/BubbleFitSearch.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryRemote.h"
#include "cannon/CannonInventoryServices.h"
#include "cannon/CannonView.h"
#include "cannon/ICannonView.h"
#include "contracts/BoosterSignals.h"
#include "contracts/IBoosterInventoryController.h"
#include "platform/container/Lifecycle.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

// A broken invariant of the inventory or of what it reads (the board's actions naming a bubble
// the spawner does not hold); ends the running task.
class InventoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CannonInventoryHandler final : public ICannonLoadout,
                                     public Tolva::Platform::IInitializable,
                                     public Tolva::Platform::IDisposable {
public:
    using Settings = CannonInventorySettings;
    static constexpr int QUEUE_SORTING_ORDER = 1100;
    static constexpr int QUEUE_SLOTS = 2;
    static constexpr int TRIPLE_SWAP_SLOTS = 3;

    // What the game's parts that are not built here need of the scene. `prefs` may be null (the
    // defaults of every payload, level 1).
    // The name of the stream (platform/random/RandomStreams.h) the colours are drawn from: the
    // colours decide the game, so no animation's draw may come between two of them.
    static constexpr std::string_view COLOR_STREAM = "cannon colours";

    struct Services {
        IBubbleSpawner& spawner;
        CannonView& cannonView;
        Board& board;
        BoardView& boardView;
        BoardMoving& boardMoving;
        Tolva::Platform::SignalBus& signals;
        CannonAimHandler& aim;
        IInventoryScore& score;
        IInventorySound& sound;
        Tolva::Platform::Random& random;  // the colours' own stream (COLOR_STREAM)
        const Tolva::Platform::IPreferences* prefs = nullptr;
        // The booster stocks; none: every stock is 0 and stays 0.
        IBoosterInventoryController* boosters = nullptr;
    };

    CannonInventoryHandler(const Services& services, const Settings& settings,
                           const CannonAimHandlerSettings& aimSettings);
    ~CannonInventoryHandler() override;

    // Scene start: slots 1 and 2 go on their circle, the bubble-count overrides are read, and the
    // turn results, earned boosters and level ends are heard from now to the scene's end.
    void Initialize() override;
    // Scene end: every running animation and search stops, nothing is heard any more.
    void Dispose() override;

    // ---- the level's states -------------------------------------------------------------------
    // A level loads: its scripted colours, the queue emptied, its bubble count (or the override
    // for the current level), the booster container shown and the cancel button hidden; the
    // earning conditions read, every booster button's state for the level set and announced.
    void LoadLevel(const std::vector<BubbleColor>& preloadColors, int bubbleQuantity);
    // Two new bubbles in slots 0 and 1.
    void FullReload();
    // The shot: the loaded booster (the loaded bubble goes with it) or the slot-0 bubble; nullptr
    // when slot 0 is empty. A running reload or swap is cut short. InventoryError on a queue
    // without slots (before any level).
    BubbleFacade* Shoot();
    // Right after Shoot, the shot still in flight: the fit search when it is due (it waits on
    // `cancellation`), then the reload animation.
    void Reload(int64_t bubbleId, Tolva::Platform::CancellationToken cancellation = {});
    // Swaps the loaded bubble with the next; refused while a shot or an animation runs, with fewer
    // than 2 bubbles left or with a booster loaded.
    void Swap();
    // At a win: every queue bubble the player still has, then as many new ones as there were
    // bubbles left, thrown out of the cannon one after another, each scoring; then the queue empties.
    Tolva::Platform::Task<void> AsyncCleanInventory();
    // The player hurries the throw on: the bubbles not thrown yet score at once and the throw ends
    // without waiting for those in the air, so it ends on the score the whole throw would reach.
    void SkipCleanInventory();
    // Replay or home: the queue emptied, the shot count 0.
    void Reset();

    // ---- rewards --------------------------------------------------------------------------------
    void RewardBubbles(int count);
    // A third slot with a new bubble until the queue is next emptied.
    void UseBoosterTripleSwap();

    // ---- boosters ---------------------------------------------------------------------------------
    // What the cannon shows of a loaded booster: the spawner's booster of that type (Bomb,
    // Lightning, Rainbow or Fireball) at slot 0, every queue bubble hidden, the cancel button shown
    // and the booster container and bubbles-left text hidden. False for another type. The booster
    // buttons' rules (states, stocks, signals) wrap this.
    bool LoadBooster(BubbleType type);
    // A booster button tapped: nothing at all when it is locked; otherwise its sound, then the
    // booster is loaded when there is stock, a free use, or unlimited use on this level, else the
    // offer to buy it is asked for (GUIBuyBoosterPopup_Showing).
    void PressedBoosterLightning() { PressedBooster(BubbleType::Lightning); }
    void PressedBoosterBomb() { PressedBooster(BubbleType::Bomb); }
    void PressedBoosterRainbow() { PressedBooster(BubbleType::Rainbow); }
    void PressedBoosterFireball() { PressedBooster(BubbleType::Fireball); }
    // Loads the booster without any check (the tutorial and the rewards use these too):
    // BoosterSignal_BoosterOnLoaded, then LoadBooster.
    void UseBoosterBomb() { UseBooster(BubbleType::Bomb); }
    void UseBoosterLightning() { UseBooster(BubbleType::Lightning); }
    void UseBoosterRainbow() { UseBooster(BubbleType::Rainbow); }
    void UseBoosterFireball() { UseBooster(BubbleType::Fireball); }
    void UseBooster(BubbleType type);
    // The cancel button tapped: the click, the loaded booster back to the spawner, the booster
    // container, the bubbles-left text and the queue shown again. Nothing when no booster is loaded.
    void CancelBooster();
    // A free use granted (a reward, a watched video): the state becomes Rewarded whatever it was,
    // announced; loaded at once when asked.
    void RewardBooster(BubbleType type, bool useBoosterRightAway);
    // Adds to the stock (IBoosterInventoryController::ChangeBoosterQuantity).
    void AddBooster(BubbleType type, int amount);

    // The button state of Lightning, Bomb, Rainbow or Fireball (Lock for any other type).
    BoosterButtonState pBoosterState(BubbleType type) const;
    // Unlimited free use on this level: the lightning on level 8, the rainbow on level 12.
    bool pIsInfinity(BubbleType type) const;
    // The booster last loaded; Color after a cancel.
    BubbleType pUsedBoosterType() const { return _usedBoosterType; }
    // Shots in a row that popped something, towards the fireball.
    int pConsecutiveMatchingTime() const { return _consecutiveMatchingTime; }
    // The earning conditions read at the last level load.
    const RewardingBoosterConditionsRemote& pRewardingBoosterConditions() const { return _rewardingBoosterConditions; }

    // ---- read-only --------------------------------------------------------------------------------
    const BubbleFacade* pLoadedBubble() const override;
    const BubbleFacade* pLoadedBooster() const override { return _loadedBooster; }
    int pBubbleQuantity() const { return _bubbleQuantity; }
    bool pIsShooting() const { return _shooting; }
    bool pIsReloading() const { return _reloading; }
    int pShootedBubbleCount() const { return _shootedBubbleCount; }
    bool pUsingBoosterTripleSwap() const { return _usingBoosterTripleSwap; }
    const std::vector<BubbleFacade*>& pBubbleQueue() const { return _bubbleQueue; }
    const std::deque<BubbleColor>& pPreloadColors() const { return _preloadColors; }
    const std::unordered_map<int, int>& pQuantityOverrides() const { return _customBubbleQuantityByLevelDict; }
    // The fit condition read at the last reload.
    const BubbleFitConditionRemote& pFitCondition() const { return _fitCondition; }
    // The fit search's evaluations run on worker threads unless this is off (tests compare both).
    bool pParallelFitEvaluation() const { return _parallelFit; }
    void SetParallelFitEvaluation(bool parallel) { _parallelFit = parallel; }
    // The fit search at once, without its waits, signal or queued colour: the colours of the
    // checking board's lowest rows, the colliders of the bubbles the board's actions name switched
    // off, the traces from where the cannon will stand once the board has scrolled for the checking
    // board's rows, and the evaluation. InventoryError when an action names a bubble the spawner
    // does not hold.
    BubbleFitChoice SearchFit(int64_t bubbleId);
    // The last fit search (its colours, candidates and scores), for tools and tests.
    const BubbleFitSearch& pFitSearch() const { return _fitSearch; }
    const Settings& pSettings() const { return _settings; }

private:
    BubbleColor NewBubbleColor();
    // One of the colours the level has left, drawn with the cannon's generator.
    BubbleColor ColorLeft();
    // A new colour bubble in the queue's look, at the slot, at that scale.
    BubbleFacade& SpawnQueueBubble(BubbleColor color, int slot, float scale);
    BubbleFacade& SpawnRandomColorBubble(int slot, float scale) { return SpawnQueueBubble(NewBubbleColor(), slot, scale); }
    float DisplayScale(int slot) const { return slot < _bubbleQuantity ? _settings.ScaleOfSlot(slot) : 0.0f; }
    void ReturnToSpawner(BubbleFacade& bubble);
    void CleanBubbleQueue();
    void ShowQuantity();
    // Stops every running reload, swap, fit search and throw.
    void StopAnimations();
    void PlaceSlotsOnCircle();
    int CurrentLevel() const;

    Tolva::Platform::Task<void> RunFitSearchThenReload(int64_t bubbleId, Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> FitSearch(int64_t bubbleId, Tolva::Platform::CancellationToken token);
    void SwitchOffActingColliders();
    Tolva::Platform::Task<void> AsyncReload();
    Tolva::Platform::Task<void> AsyncSwap();
    Tolva::Platform::Task<void> ShrinkJumpGrow(BubbleFacade& bubble, Tolva::Platform::Vec3 to, float scale,
                                               float halfDuration, Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> RunCleanInventory(Tolva::Platform::CancellationToken token);

    // ---- boosters (CannonBoosters.cpp) ------------------------------------------------------------
    void ReadRewardingBoosterConditions();       // a level loads: the earning conditions' payload
    void SetupBoostersForLevel(int level);       // a level loads: each booster button's state
    void UpdateBoosterAfterShot(BubbleType booster);  // a booster was shot: stock and state
    void PressedBooster(BubbleType type);
    BoosterButtonState* StateOf(BubbleType type);
    void FireButtonState(BubbleType type);
    void SubscribeToTurns();
    void UnsubscribeFromTurns();
    void OnMatching(int count);
    void OnDropping(int count);
    void OnRewardedBooster(BubbleType type);

    IBubbleSpawner& _spawner;
    CannonView& _cannonView;
    Board& _board;
    BoardView& _boardView;
    BoardMoving& _boardMoving;
    Tolva::Platform::SignalBus& _signalBus;
    CannonAimHandler& _aimHandler;
    IInventoryScore& _scoreController;
    IInventorySound& _soundController;
    Tolva::Platform::Random& _random;
    const Tolva::Platform::IPreferences* _prefs;
    NullBoosterInventoryController _noBoosters;
    IBoosterInventoryController* _boosters;
    const Settings& _settings;
    const CannonAimHandlerSettings& _aimSettings;

    std::vector<BubbleFacade*> _bubbleQueue;
    std::deque<BubbleColor> _preloadColors;
    std::vector<BubbleColor> _colorsLeft;  // the board's colours when it last had any
    int _bubbleQuantity = 0;
    int _shootedBubbleCount = 0;
    bool _shooting = false;
    bool _reloading = false;
    Tolva::Platform::CancellationTokenSource _reloadCTS;
    Tolva::Platform::CancellationTokenSource _swapCTS;
    Tolva::Platform::CancellationTokenSource _fitCTS;    // the fit searches of this level
    Tolva::Platform::CancellationTokenSource _cleanCTS;  // the end-of-level throw
    Tolva::Platform::CancellationTokenSource _skipCleanCTS;  // cancelled by a skip of that throw
    bool _cleaningSkipped = false;
    bool _usingBoosterTripleSwap = false;
    BubbleFacade* _loadedBooster = nullptr;
    BubbleType _usedBoosterType = BubbleType::Color;
    int _boosterLevel = 1;  // the level the booster states were set up for
    BoosterButtonState _bombBoosterState = BoosterButtonState::Lock;
    BoosterButtonState _fireballBoosterState = BoosterButtonState::Lock;
    BoosterButtonState _lightningBoosterState = BoosterButtonState::Lock;
    BoosterButtonState _rainbowBoosterState = BoosterButtonState::Lock;
    RewardingBoosterConditionsRemote _rewardingBoosterConditions;
    int _consecutiveMatchingTime = 0;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
    std::unordered_map<int, int> _customBubbleQuantityByLevelDict;

    BubbleFitConditionRemote _fitCondition;
    std::optional<std::string> _fitConditionText;  // the text _fitCondition was read from
    BubbleFitSearch _fitSearch;
    bool _parallelFit = true;
};

}  // namespace Tolva::Glimmer
