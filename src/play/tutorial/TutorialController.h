#pragma once
// The scripted lessons of the first levels, one script per level, driven by the level states'
// tutorial signals and the boosters':
//   1  aiming: a message, the aim line swinging 50–130° by itself, the loaded colour's bubbles
//      blinking each turn;
//   2  the bomb, once a drop earns it and that turn has played out: overlay and pointer on its
//      button, a tap loads it, then what it does;
//   3  swapping: a tap on the lit spot between the two slots swaps;
//   4  bouncing: a message and the aim line swinging 120–130°;
//   5  the fireball: how to earn it, the pointer on its button once earned, what it does once
//      loaded;
//   8, 12  the lightning and the rainbow, free on these levels: a tap on the lit button loads it,
//      then what it does.
// Any other level subscribes nothing.
//
// A newcomer is never left stuck: a message without a button closes with the action it asks for
// — the first shot on levels 1, 4 and 5, the tap on the lit hole on 2, 3, 8 and 12 — and its card
// and shade let the finger through to the board, while the overlay takes every touch it covers
// (a tap on it never reaches the cannon). A lit hole's action (swap, load a booster) waits until
// the game waits for a shot with the cannon at rest, so it never meets a reload half done. A
// "Got it!" message also closes on a tap in its lit hole. The level's end hides whatever is up.
#include <functional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/CannonProperties.h"
#include "bubbles/CannonInventorySettings.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "contracts/ITutorialController.h"
#include "ingame/HighlightBubbleHandler.h"
#include "platform/container/Lifecycle.h"
#include "platform/core/Lifetime.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "play/tutorial/TutorialView.h"

namespace Tolva::Glimmer {

// The texts of the lessons; {0} and {1} are a count and its noun.
namespace TutorialTexts {
inline constexpr const char* TAP_TO_POP = "Tap to pop bubbles!";
inline constexpr const char* EARN_BOMB = "Drop {0}+ {1} at once and get the bomb!";
inline constexpr const char* BOMB = "The bomb explodes nearby bubbles!";
inline constexpr const char* SWAP = "Tap here to switch bubbles!";
inline constexpr const char* BOUNCE = "Bounce off walls to drop bubbles!";
inline constexpr const char* EARN_FIREBALL = "Make {0} {1} in a row and get the fireball!";
inline constexpr const char* FIREBALL = "The Fireball burns everything in its way!";
inline constexpr const char* LIGHTNING_UNLOCKED = "Well done, Lightning bonus is unlocked!";
inline constexpr const char* LIGHTNING = "Lightning bonus removes a row of bubbles!";
inline constexpr const char* RAINBOW_UNLOCKED = "Well done, Rainbow bonus is unlocked!";
inline constexpr const char* RAINBOW = "Rainbow bonus pops all colors it touches!";
inline constexpr const char* GOT_IT = "Got it!";

// "Drop 9+ bubbles ..." / "Make 1 match ...": the noun is singular for a count of 1 or less.
std::string EarnBomb(int droppingAmount);
std::string EarnFireball(int consecutiveMatches);
}  // namespace TutorialTexts

class TutorialController final : public ITutorialController, public Tolva::Platform::IDisposable {
public:
    // Hole sizes in canvas units: a booster button, the cannon's slot 0, the swap spot.
    static constexpr float BUTTON_HOLE = 120;
    static constexpr float SLOT_HOLE = 150;
    static constexpr float SWAP_HOLE = 200;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        TutorialView& view;
        CannonAimHandler& aim;
        const CannonProperties& cannonProperties;
        CannonView& cannonView;
        CannonInventoryHandler& inventory;
        const CannonInventorySettings& inventorySettings;
        Board& board;
        HighlightBubbleHandler& highlights;
        const Tolva::Platform::FrameTime& time;
        // The game waits for a shot with the cannon at rest and no finger down: the aim
        // demonstration draws, and a lit hole's action runs.
        std::function<bool()> waitsForShot;
    };

    explicit TutorialController(Services services);
    ~TutorialController() override;

    void SetupByLevel(int levelIndex) override;
    bool IsLevelContainsTutorial(int levelId) const override;
    void Dispose() override;

    // A tap on the overlay outside the hole.
    void HandleMaskContainerClicked();

    // What a test reads.
    int pCurrentLevel() const { return _currentLevel; }
    bool pHasRewardedFireball() const { return _hasRewardedFireball; }
    bool pAimDemonstrationRunning() const { return _demoRunning; }
    float pAimDemonstrationAngle() const { return _demoAngle; }
    // How many signal subscriptions the script holds now.
    int pSubscriptionCount() const;

private:
    using Subscription = Tolva::Platform::Subscription;

    // H(n): n rows above the row nearest the cannon, in the middle.
    Tolva::Platform::Vec3 MessagePosition(int rows) const;
    Tolva::Platform::Vec3 SwapSpot() const;
    Tolva::Platform::Vec3 BoosterPoint(BubbleType type) const;
    void ShowMessage(const std::string& message, const std::string& button, Tolva::Platform::Vec3 position,
                     bool shade, bool transparentShade = false);
    void HideMessage();
    void Drop(Subscription& subscription);
    void DropAll();
    // The overlay with the hole (size × size) at `world`; the hole's tap runs `onHole` once.
    void LightHole(Tolva::Platform::Vec3 world, float size, std::function<void()> onHole);
    void PointAt(Tolva::Platform::Vec3 world);
    // Runs `action` once the game waits for a shot with the cannon at rest (at once if it does).
    void WhenReady(std::function<void()> action);
    Tolva::Platform::Task<void> RunWhenReady(std::function<void()> action, Tolva::Platform::CancellationToken token);

    void StartAimDemonstration(float from, float to, float degreesPerSecond);
    void CancelAimDemonstration();
    Tolva::Platform::Task<void> AnimateAimLine(float from, float to, float degreesPerSecond,
                                               Tolva::Platform::CancellationToken token);

    // Each level's steps.
    void OnStartGame();
    void OnStartWaitingInput();
    void OnExitWaitingInput();
    void OnGameEnded();
    void OnMessageHided();
    void OnRewardedBooster(BubbleType type);
    void OnBoosterLoaded(BubbleType type);
    // The booster lesson of levels 2, 8 and 12: the hole on the button, a tap loads it.
    void OfferBooster(BubbleType type, const std::string& message, Tolva::Platform::Vec3 position);
    void ExplainLoadedBooster(const std::string& message);
    void TeachEarnedBomb();
    void LoadBooster(BubbleType type);

    Services _s;
    Tolva::Platform::Lifetime _life;  // the scope whose work the overlay's taps start
    int _currentLevel = 0;
    bool _hasRewardedFireball = false;
    bool _messageUp = false;
    bool _demoRunning = false;
    float _demoAngle = 0;
    Tolva::Platform::CancellationTokenSource _animateAimLineCTS;
    Tolva::Platform::CancellationTokenSource _pendingActionCTS;
    Subscription _startGame, _startWaiting, _exitWaiting, _gameEnded, _messageHided, _rewarded, _loaded, _firstShot;
    std::vector<Tolva::Platform::Vec3> _highlightPositions;
};

}  // namespace Tolva::Glimmer
