#pragma once
// The level is won: every bubble left on the board falls, fireworks go up while the cannon throws
// its remaining bubbles (each scoring), the stars are counted, the best score and the progress are
// stored, the star chest hears of it, an interstitial may show, and after a short delay the win
// popup opens. The popup's answer leads on: the map, the next level straight away (up to level 3),
// or the level popup for it first (from level 4).
//
// The steps of the task started on entry, in order: the win screen and sound, the board dropped and
// the fireworks on; the cannon's throw awaited, the fireworks off; the stars; the score record saved,
// CompleteLastLevel, the star chest's HandleGameWin; with internet and the game-over rule allowing
// one, a Win interstitial awaited; PREFS_DELAY_SHOW_POPUP_COMPLETE seconds (PopupDelaySeconds, game
// time); "win" {"level_name"} and, up to level WIN_LEVEL_EVENT_LAST, "win_level_<n>"; on the highest
// unlocked level from PIGGY_BANK_FIRST_LEVEL with a star, the piggy bank's coin drop awaited; the
// banner hidden, TutorialOnGameEnded and PopupWin_Show.
//
// The player may hurry the end on: while the finger is held during the throw, game time runs up to
// HURRY_TIME_SCALE times faster (ramped in over HURRY_RAMP_SECONDS, as the board's opening slide
// speeds up under a held finger); a tap (a press shorter than TAP_SECONDS) skips the rest of the
// throw — every bubble not yet thrown scores at once, the header shows the final score — and the
// popup's delay, so the panel opens on the score watching the throw would have reached.
#include <cstdint>

#include "board/Board.h"
#include "board/CannonProperties.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/ICannonView.h"
#include "contracts/IStarChestController.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "ingame/WinFirework.h"
#include "platform/input/Pointer.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateBase.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateWin final : public GameStateBase {
public:
    // A firework every this many seconds of game time while the cannon throws.
    static constexpr double FIREWORK_INTERVAL = 0.5;
    // The last level that has its own "win_level_<n>" event.
    static constexpr int WIN_LEVEL_EVENT_LAST = 20;
    // The first level whose win drops stars into the piggy bank.
    static constexpr int PIGGY_BANK_FIRST_LEVEL = 15;
    // From this level on the next level opens through the level popup (its boosters); the levels
    // before it start at once after a win (so winning level 2 goes straight on to level 3).
    static constexpr int LEVEL_POPUP_FIRST_LEVEL = 4;
    // The hurry: game time's pace under a held finger, the time to reach it, the longest tap.
    static constexpr double HURRY_TIME_SCALE = 4.0;
    static constexpr double HURRY_RAMP_SECONDS = 0.25;
    static constexpr double TAP_SECONDS = 0.3;

    struct Services {
        GameStateManager& manager;
        Board& board;
        CannonInventoryHandler& inventory;
        ILevelScoreHolder& levelScores;
        ScoreController& score;
        LevelLoader& levels;
        const ICannonView& cannonView;
        const CannonProperties& cannonProperties;
        WinFirework::Factory& fireworks;
        Tolva::Platform::SignalBus& signals;
        ISoundController& sound;
        IStarChestController& starChest;
        IAdManager& ads;
        const Tolva::Platform::IReachability& reachability;
        Tolva::Platform::IPreferences& prefs;
        Tolva::Platform::Random& random;
        Tolva::Platform::FrameTime& time;  // its time scale is the hurry's
        const Tolva::Platform::PointerState& pointer;
    };

    explicit GameStateWin(const Services& services) : _s(services) {}
    ~GameStateWin() override;

    void EnterState() override { Run().Forget(); }
    // Unsubscribes from a popup still awaited.
    void ExitState() override;
    // The fireworks while the cannon throws, and the player's hurry.
    void Tick() override;

    bool pShowsFireworks() const { return _needToShowFireworks; }
    bool pWasSkipped() const { return _skipped; }

private:
    Tolva::Platform::Task<void> Run();
    void OnWinHidden(bool shouldPlayNextLevel);
    void OnLevelHidden(bool shouldPlayGame);
    void Unsubscribe();
    void Hurry();
    void EndHurry();

    Services _s;
    bool _hurrying = false;  // from the entry until the popup opens
    bool _skipped = false;
    double _heldSeconds = 0;  // how long the finger has been down (unscaled)
    bool _needToShowFireworks = false;
    double _fireworkTimeCounter = 0;
    Tolva::Platform::Subscription _winHidden;
    Tolva::Platform::Subscription _levelHidden;
    Tolva::Platform::Subscription _coinsHidden;
    bool _coinsCollected = false;
};

// The popup delay both end states wait: PREFS_DELAY_SHOW_POPUP_COMPLETE seconds, read within the
// range the remote key table gives it (0.5 when absent, and when what is stored is out of range).
double PopupDelaySeconds(const Tolva::Platform::IPreferences& prefs);

// With internet and the game-over rule allowing one: an interstitial of `type`, awaited.
Tolva::Platform::Task<void> ShowGameOverInterstitial(IAdManager& ads, const Tolva::Platform::IReachability& reachability,
                                                     InterstitialType type);

}  // namespace Tolva::Glimmer
