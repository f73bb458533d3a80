/*
 * Runs the real game scene without a screen and plays it through its own input: presses are queued
 * on the headless pointer and the loop is stepped frame by frame. The constructor brings the level
 * to its first turn; after that a turn is PrepareTurn, then Fire, and Finish runs a decided level
 * on to its popup. Settle is the common wait that brings the game back to rest between these
 * steps. Game objects are looked up in the active scene's container, and the run's files live in a
 * temporary folder that goes with its owner.
 */
#include "HeadlessGame.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "board/Board.h"
#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoosterInstaller.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/ITutorialController.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/PopupSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "ingame/GUIButtonBooster.h"
#include "ingame/ScoreController.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Format.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateShooting.h"
#include "popups/NoRewardPopups.h"

namespace Tolva::Glimmer::Driver {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

namespace {

// Answers the introduction of a new obstacle by never opening it.
class NoIntroduction final : public IPopupShownBy<GUINewObstaclePopup_Showing> {};

constexpr int MAX_BUTTON_FRAMES = 30;  // a booster button's progress animation: half a second

// Where the run folders go. Making and removing a few folders on a disk's file system waits on its
// journal (about half a millisecond a try here, far more while the disk is busy), which a bot that
// makes one folder a try feels: a memory-backed folder (/dev/shm) when the machine has one and
// TMPDIR names no other place, else the temporary folder.
const fs::path& RunFolderParent() {
    // Chosen once, on the first call, so a later change of TMPDIR has no effect.
    static const fs::path parent = [] {
        const char* chosen = std::getenv("TMPDIR");
        std::error_code ec;
        // An empty TMPDIR counts as unset. Both write and search permission are needed to create
        // entries in a directory, and the error_code overload turns a missing /dev/shm into false
        // where the other would throw.
        if ((!chosen || !chosen[0]) && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return fs::path("/dev/shm");
        return fs::temp_directory_path();
    }();
    return parent;
}
}  // namespace

// Makes a folder of its own for each run, so that runs side by side do not share files, and writes
// the level where the loader's path for this number points.
ThrowAwayAssets::ThrowAwayAssets(const std::string& prefix, int number, const std::string& levelText) {
    std::string pattern = (RunFolderParent() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so from here on the string holds the real folder
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the run in " + pattern);
    _path = pattern;
    const fs::path file = pAssets() / (LevelLoader::LevelPath(number) + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << levelText;
    // Stream writes only record a failure. Flushing and testing here catches a full disk now,
    // before the game would read a truncated level.
    if (!out.flush()) throw std::runtime_error("cannot write the level to " + file.string());
}

ThrowAwayAssets::~ThrowAwayAssets() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when something cannot be removed.
    fs::remove_all(_path, ec);
}

// Only the paths go into the settings, not the folder itself, so the folder has to outlive the
// game started with them.
AppSettings HeadlessSettings(const ThrowAwayAssets& folder, uint64_t seed, const std::string& logLevel) {
    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    settings.assetRoot = folder.pAssets().string();
    settings.dataDir = folder.pData().string();
    settings.seed = seed;
    settings.logLevel = logLevel;
    // The run's progress goes with its folder: its stores need not wait on the disk.
    settings.stores = AppSettings::StoreChoice::Memory;
    return settings;
}

HeadlessGame::HeadlessGame(const AppSettings& settings, int level, int giveBoosters) : _app(settings, "") {
    _app.pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
        // Out of bubbles, the player gives up: no more bubbles are offered and the level is lost.
        ctx.container.Bind<OutOfMovesPopupClosed>()
            .FromFactory([](Container& c) { return std::make_unique<OutOfMovesPopupClosed>(c.Resolve<SignalBus>()); })
            .As<IPopupShownBy<GUIPopupOutOfMoves_Show>>();
        // The tools play a level as a player who knows it: no lesson and no introduction of a new
        // obstacle stands in the way of their aims.
        ctx.container.Bind<NullTutorialController>()
            .FromFactory([](Container&) { return std::make_unique<NullTutorialController>(); })
            .As<ITutorialController>();
        ctx.container.Bind<NoIntroduction>()
            .FromFactory([](Container&) { return std::make_unique<NoIntroduction>(); })
            .As<IPopupShownBy<GUINewObstaclePopup_Showing>>();
        InstallGameScene(ctx, _app.pBackend());
    });
    // Boosters and level are put into the preferences before the scene is loaded below, so they
    // are in place when the game starts up.
    if (giveBoosters > 0)
        GiveEachInGameBooster(_app.pProject().Resolve<IPreferences>(), _app.pProject().Resolve<SignalBus>(), giveBoosters);
    SelectLevelToTry(_app.pProject().Resolve<IPreferences>(), level);
    SignalBus& signals = _app.pProject().Resolve<SignalBus>();
    // Subscribed before the scene loads, so a popup signal cannot slip by. The handlers capture
    // this, which is why the subscriptions are kept and removed in the destructor.
    _endPopups = {signals.Subscribe<PopupWin_Show>(std::function<void()>([this] { _endPopupShown = true; })),
                  signals.Subscribe<PopupLose_Show>(std::function<void()>([this] { _endPopupShown = true; }))};
    _app.pScenes().LoadSceneNow(SceneIndices::GAME);
    // The win's throw starts the moment Win is entered: the level-ending turn is read before it.
    Scope().Resolve<GameStateManager>().AddChangeListener([this](GameStates from, GameStates) {
        // Runs each time the game leaves Matching and overwrites the last reading, so the value
        // describes the level's end only once Over() is true. Fire checks that before using it.
        if (from == GameStates::Matching) _levelEnd = ReadTurnEnd();
    });
    _app.Start();
    if (!Settle(MAX_START_FRAMES))
        throw std::runtime_error(
            Format("the level did not reach its first turn (the game stayed in {0})", ToText(State())));
}

HeadlessGame::~HeadlessGame() {
    SignalBus& signals = _app.pProject().Resolve<SignalBus>();
    for (const Subscription& s : _endPopups) signals.Unsubscribe(s);
}

GameStates HeadlessGame::State() { return Scope().Resolve<GameStateManager>().CurrentState(); }

bool HeadlessGame::Over() {
    const GameStates s = State();
    return s == GameStates::Win || s == GameStates::GameOver;
}

// Runs frames until the player could act or the level is decided. The state is tested before each
// frame, so a game already at rest runs none; false means it was still busy when the limit ran
// out.
bool HeadlessGame::Settle(int maxFrames) {
    for (int i = 0; i <= maxFrames; ++i) {
        if (Over()) return true;
        // The state alone is not enough: the cannon may still be reloading or shooting while the
        // game already waits for input.
        if (State() == GameStates::WaitingForInput && !Inventory().pIsReloading() && !Inventory().pIsShooting())
            return true;
        _app.pLoop().RunFrames(1);
    }
    return false;
}

// Needs the headless backend. The events are set for frames still to come, and just enough frames
// are run to reach the release: at frame 100 with a hold of 1, the press falls on 101, the release
// on 102, and two frames run. The point is turned into screen pixels because that is what the
// pointer delivers.
void HeadlessGame::PressHoldRelease(Vec3 world, int holdFrames) {
    HeadlessBackend& backend = *_app.pHeadless();
    const Vec2 screen = Scope().Resolve<BoardView>().pCamera().WorldToScreen(world, backend.pScreen());
    const int64_t next = backend.pFrame() + 1;
    backend.pPointer().PressAt(next, screen);
    backend.pPointer().ReleaseAt(next + holdFrames);
    _app.pLoop().RunFrames(holdFrames + 1);
}

// Taps the swap spot first, then the buttons in the order given. Each tap has to settle before the
// next one, as a press during a reload would meet a cannon that is not ready. BubbleType::Color in
// the list stands for the cancel button.
void HeadlessGame::PrepareTurn(int turn, bool swap, const std::vector<BubbleType>& buttons) {
    if (swap) {
        PressHoldRelease(Scope().Resolve<CannonView>().pSlotPosition(0), 1);
        if (!Settle(MAX_TURN_FRAMES)) throw std::runtime_error(Format("turn {0}: the swap never ended", turn));
    }
    for (BubbleType button : buttons) {
        PressHoldRelease(ButtonSpot(button), 1);
        if (!Settle(MAX_TURN_FRAMES)) throw std::runtime_error(Format("turn {0}: the press never ended", turn));
    }
}

// Booster and colour are read before the press, because firing takes the bubble out of the cannon.
Shot HeadlessGame::Fire(int turn, float degrees) {
    Shot shot;
    if (const BubbleFacade* booster = Inventory().pLoadedBooster()) shot.booster = booster->pBubbleType();
    const BubbleFacade* loaded = Inventory().pLoadedBubble();
    shot.color = loaded ? loaded->pBubbleColor() : BubbleColor::None;
    PressHoldRelease(TowardsAngle(degrees), HOLD_FRAMES);
    // A game still waiting for input after the release has not started a turn: the aim was
    // refused, and the rest of the shot keeps its defaults.
    if (State() == GameStates::WaitingForInput) {
        shot.refused = true;
        return shot;
    }
    // The landing cell is asked for only in the Shooting state; a shot that led to another state
    // reports -1.
    shot.cell = State() == GameStates::Shooting ? Scope().Resolve<GameStateShooting>().pTargetIndex() : -1;
    shot.actions = GameBoard().pMatchingActions();
    if (!Settle(MAX_TURN_FRAMES))
        throw std::runtime_error(Format("turn {0} did not end (the game stayed in {1})", turn, ToText(State())));
    // Button animations may outlast the turn, and the progress read below should be the final one.
    SettleBoosterButtons();
    // On the deciding turn the reading taken on leaving Matching is used, since Settle may have
    // let the score and the bubble count move on by now.
    shot.end = Over() && _levelEnd ? *_levelEnd : ReadTurnEnd();
    return shot;
}

// Does nothing while the level is undecided. Otherwise it runs frames until a win or lose popup
// signal arrives, and throws when none comes in time.
void HeadlessGame::Finish() {
    if (!Over()) return;
    for (int i = 0; i <= MAX_END_FRAMES && !_endPopupShown; ++i) _app.pLoop().RunFrames(1);
    if (!_endPopupShown)
        throw std::runtime_error(
            Format("the end-of-level popup never opened (the game stayed in {0})", ToText(State())));
}

const char* HeadlessGame::ResultName() {
    const GameStates s = State();
    return s == GameStates::Win ? "Win" : s == GameStates::GameOver ? "GameOver" : "Playing";
}

TurnEnd HeadlessGame::ReadTurnEnd() {
    TurnEnd end;
    end.score = Score().pCurrentScore();
    end.bubblesLeft = Inventory().pBubbleQuantity();
    end.colorsInBoard = GameBoard().pColorsInBoard();
    const std::vector<BubbleFacade*>& queue = Inventory().pBubbleQueue();
    // The queue can be longer than the bubbles left: with one left and two queued, only the first
    // is reported. Empty places are skipped.
    for (size_t i = 0; i < queue.size() && static_cast<int>(i) < end.bubblesLeft; ++i)
        if (queue[i]) end.queue.push_back(queue[i]->pBubbleColor());
    const BoosterButtons& buttons = Scope().Resolve<BoosterButtons>();
    const IBoosterInventoryController& stocks = Scope().Resolve<IBoosterInventoryController>();
    for (BubbleType type : REPORTED_BOOSTERS) {
        // Relies on every type in REPORTED_BOOSTERS having a button in the scene; CanPress, which
        // takes any type, checks for null.
        const GUIButtonBooster& button = *buttons.Find(type);
        end.boosters.push_back({type, ToText(button.pState()), stocks.GetBoosterQuantity(type), button.pCurrentProgress()});
    }
    return end;
}

// Looked up on each call and not stored, so the accessors below follow whichever scene is active.
Container& HeadlessGame::Scope() { return *_app.pScenes().pActiveContainer(); }
CannonInventoryHandler& HeadlessGame::Inventory() { return Scope().Resolve<CannonInventoryHandler>(); }
Board& HeadlessGame::GameBoard() { return Scope().Resolve<Board>(); }
ScoreController& HeadlessGame::Score() { return Scope().Resolve<ScoreController>(); }
Vec3 HeadlessGame::Cannon() { return Scope().Resolve<CannonView>().pCannonPosition(); }

Vec3 HeadlessGame::TowardsAngle(double degrees) {
    return CannonAimHandler::PointTowards(Cannon(), degrees, PRESS_DISTANCE);
}

bool HeadlessGame::CanPress(BubbleType type) {
    const GUIButtonBooster* button = Scope().Resolve<BoosterButtons>().Find(type);
    return button && button->pState() == BoosterButtonState::Rewarded;
}

Vec3 HeadlessGame::ButtonSpot(BubbleType type) {
    if (type == BubbleType::Color) return Scope().Resolve<CannonView>().pObjects().cancelButton->GetPosition();
    return Scope().Resolve<BoosterButtons>().Find(type)->transform().GetPosition();
}

// Waits at most 60 frames, twice the length of one progress animation. Running out of frames is
// not an error here: the caller then reads the buttons as they are.
void HeadlessGame::SettleBoosterButtons() {
    const BoosterButtons& buttons = Scope().Resolve<BoosterButtons>();
    for (int i = 0; i < 2 * MAX_BUTTON_FRAMES; ++i) {
        bool animating = false;
        for (const GUIButtonBooster* button : buttons.pButtons()) animating = animating || button->pIsAnimating();
        if (!animating) return;
        _app.pLoop().RunFrames(1);
    }
}

}  // namespace Tolva::Glimmer::Driver
