#include "Play.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "board/Board.h"
#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoosterInstaller.h"
#include "composition/GameSceneInstaller.h"
#include "ingame/GUIButtonBooster.h"
#include "ingame/IBoosterInventoryController.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/Constants.h"
#include "play/states/GameStateShooting.h"
#include "popups/NoRewardPopups.h"
#include "popups/PopupSignals.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

const char* const PLAY_USAGE =
    "play    Plays the level in FILE through the real game scene, headless on a virtual clock\n"
    "        (1/60 s frames, a 540x960 screen), from its start: for each aim Ai (degrees, 0 right,\n"
    "        90 straight up, 0 to 180) the finger presses at the point that way from the cannon,\n"
    "        holds four frames and lets go; the next aim waits until the turn has ended and the\n"
    "        cannon has reloaded. --swap-before T1,T2,... taps the cannon's swap spot before those\n"
    "        turns (counted from 1). --press T:BOOSTER,... taps a booster button (Bomb, Lightning,\n"
    "        Rainbow, Fireball) or the cancel button (Cancel) before turn T, in the order given\n"
    "        (3:Bomb,5:Cancel); --give-boosters N adds N of each booster to the stock first. One\n"
    "        JSON object per turn, then a summary:\n"
    "          {\"turn\": 1, \"angle\": 90.0, \"shot\": \"Red\", \"booster\": null, \"cell\": 30,\n"
    "           \"actions\": [...], \"score\": 90, \"bubblesLeft\": 29, \"colorsInBoard\": [...],\n"
    "           \"queue\": [\"Blue\", ...], \"boosters\": {\"Bomb\": {\"state\": \"WaitingForRewards\",\n"
    "           \"stock\": 0, \"progress\": 0.0}, \"Lightning\": {...}, \"Rainbow\": {...}, \"Fireball\": {...}}}\n"
    "          {\"result\": \"Win\" | \"GameOver\" | \"Playing\", \"turns\": N, \"score\": S, \"stars\": K,\n"
    "           \"unlocked\": U, \"highestLost\": L}\n"
    "        actions as `shot` prints them, in playback order; cell is the shot's landing cell, null\n"
    "        for a shot taken by a black hole or sniper; queue the colours the cannon shows, the\n"
    "        loaded one first; booster the booster shot (Bomb, ...) or null; boosters each button's\n"
    "        state, the stock and the earning progress (0 to 1) after the turn. An aim the cannon refuses (flatter than 20 degrees) is the line\n"
    "        {\"turn\": T, \"angle\": A, \"refused\": true} and fires nothing. Play stops at a win or\n"
    "        when the cannon is out of bubbles (no more bubbles are offered: the level is lost), or\n"
    "        after the last aim. A level that ended is played on to its popup: the win's score holds\n"
    "        the bubbles the cannon throws out, and unlocked and highestLost are the progress it\n"
    "        stored (the highest unlocked level, the highest lost level; absent while Playing).\n"
    "        --number N is the level number the game believes it plays (default: N of a file named\n"
    "        level_N.json, else 1); --seed S seeds the game's random generator (default 1). The\n"
    "        progress is kept in a throw-away folder unless --data-dir DIR names one. The same\n"
    "        level, seed and aims give the same output, byte for byte.\n";

namespace {

constexpr uint64_t DEFAULT_SEED = 1;
constexpr int HOLD_FRAMES = 4;
// How far from the cannon the finger presses: well inside the screen at every aim the cannon takes.
constexpr double PRESS_DISTANCE = 6;
// Game time after which a level that has not reached its first turn, or a turn that has not
// ended, is taken for a stuck game rather than waited on.
constexpr int MAX_START_FRAMES = 60 * 120;
constexpr int MAX_TURN_FRAMES = 60 * 60;
// Game time from the level's end to its popup (the win's throw, an interstitial, the delay).
constexpr int MAX_END_FRAMES = 60 * 120;
constexpr int MAX_BUTTON_FRAMES = 30;  // a booster button's progress animation: half a second

// A folder made for this run and removed with everything in it when the run ends.
class ThrowAwayFolder {
public:
    ThrowAwayFolder() {
        std::string pattern = (fs::temp_directory_path() / "glimmer-sim-play-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the run in " + pattern);
        _path = pattern;
    }
    ~ThrowAwayFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    ThrowAwayFolder(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
    const fs::path& pPath() const { return _path; }

private:
    fs::path _path;
};

class ScopedStderrLog {
public:
    ScopedStderrLog() { Log::AddSink(_sink); }
    ~ScopedStderrLog() { Log::RemoveSink(_sink); }

private:
    std::shared_ptr<ILogSink> _sink = std::make_shared<StderrLogSink>();
};

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// A tap --press asks for before a turn: a booster button's type, or Color for the cancel button.
struct Press {
    int turn = 0;
    BubbleType button = BubbleType::Color;
};

// The turn lines' booster order.
constexpr BubbleType REPORTED_BOOSTERS[] = {BubbleType::Bomb, BubbleType::Lightning, BubbleType::Rainbow,
                                            BubbleType::Fireball};

std::optional<BubbleType> PressedButton(const std::string& name) {
    if (name == "Cancel") return BubbleType::Color;
    for (BubbleType type : REPORTED_BOOSTERS)
        if (name == ToText(type)) return type;
    return std::nullopt;
}

// N of ".../level_N.json", else 1.
int NumberFromFileName(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    constexpr std::string_view prefix = "level_", suffix = ".json";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 1;
    const std::optional<int> n = ParseInt(digits);
    return n && *n >= 1 ? *n : 1;
}

// The game scene in the headless App, with the finger scripted through the backend.
class PlayedGame {
public:
    PlayedGame(const AppSettings& settings, int level, int giveBoosters = 0) : _app(settings, "") {
        _app.pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            // Out of bubbles, the player gives up: no more bubbles are offered and the level is lost.
            ctx.container.Bind<OutOfMovesPopupClosed>()
                .FromFactory([](Container& c) { return std::make_unique<OutOfMovesPopupClosed>(c.Resolve<SignalBus>()); })
                .As<IPopupShownBy<GUIPopupOutOfMoves_Show>>();
            InstallGameScene(ctx, _app.pBackend());
        });
        if (giveBoosters > 0)
            GiveEachInGameBooster(_app.pProject().Resolve<IPreferences>(), _app.pProject().Resolve<SignalBus>(),
                                  giveBoosters);
        SelectLevelToTry(_app.pProject().Resolve<IPreferences>(), level);
        SignalBus& signals = _app.pProject().Resolve<SignalBus>();
        _endPopups = {signals.Subscribe<PopupWin_Show>(std::function<void()>([this] { _endPopupShown = true; })),
                      signals.Subscribe<PopupLose_Show>(std::function<void()>([this] { _endPopupShown = true; }))};
        _app.pScenes().LoadSceneNow(SceneIndices::GAME);
        // The turn that ends the level is read as the machine leaves Matching: the win's throw
        // starts the moment Win is entered.
        Scope().Resolve<GameStateManager>().AddChangeListener([this](GameStates from, GameStates) {
            if (from == GameStates::Matching) _turnEnd = TurnEnd();
        });
        _app.Start();
    }

    GameStates State() { return Scope().Resolve<GameStateManager>().CurrentState(); }
    bool Over() {
        const GameStates s = State();
        return s == GameStates::Win || s == GameStates::GameOver;
    }
    // Runs until the game waits for the finger with the cannon at rest, or is over.
    bool Settle(int maxFrames) {
        for (int i = 0; i <= maxFrames; ++i) {
            if (Over()) return true;
            if (State() == GameStates::WaitingForInput && !Inventory().pIsReloading() && !Inventory().pIsShooting())
                return true;
            _app.pLoop().RunFrames(1);
        }
        return false;
    }
    // Presses at `world` from the next frame, holds and lets go; runs up to the frame of the release.
    void PressHoldRelease(Vec3 world, int holdFrames) {
        HeadlessBackend& backend = *_app.pHeadless();
        const Vec2 screen = Scope().Resolve<BoardView>().pCamera().WorldToScreen(world, backend.pScreen());
        const int64_t next = backend.pFrame() + 1;
        backend.pPointer().PressAt(next, screen);
        backend.pPointer().ReleaseAt(next + holdFrames);
        _app.pLoop().RunFrames(holdFrames + 1);
    }
    // Runs until the end-of-level popup opens: the win's throw, the score record and the progress
    // are done by then.
    bool RunToEndPopup(int maxFrames) {
        for (int i = 0; i <= maxFrames && !_endPopupShown; ++i) _app.pLoop().RunFrames(1);
        return _endPopupShown;
    }
    // What a turn line shows of the game once the turn has ended.
    nlohmann::ordered_json TurnEnd() {
        nlohmann::ordered_json end;
        end["score"] = Score().pCurrentScore();
        end["bubblesLeft"] = Inventory().pBubbleQuantity();
        end["colorsInBoard"] = ColorsJson(GameBoard().pColorsInBoard());
        end["queue"] = Queue();
        end["boosters"] = Boosters();
        return end;
    }
    // The turn end read as the level ended, when it did.
    const std::optional<nlohmann::ordered_json>& pLevelEndTurn() const { return _turnEnd; }
    IPreferences& Prefs() { return _app.pProject().Resolve<IPreferences>(); }
    Vec3 TowardsAngle(double degrees) {
        return CannonAimHandler::PointTowards(Scope().Resolve<CannonView>().pCannonPosition(), degrees, PRESS_DISTANCE);
    }
    Vec3 SwapSpot() { return Scope().Resolve<CannonView>().pSlotPosition(0); }
    // Where the booster button of `type` stands, or the cancel button for Color.
    Vec3 ButtonSpot(BubbleType type) {
        if (type == BubbleType::Color) return Scope().Resolve<CannonView>().pObjects().cancelButton->GetPosition();
        return Scope().Resolve<BoosterButtons>().Find(type)->transform().GetPosition();
    }
    // Runs until no booster button's progress animates any more (it lasts half a second).
    void SettleBoosterButtons() {
        const BoosterButtons& buttons = Scope().Resolve<BoosterButtons>();
        for (int i = 0; i < 2 * MAX_BUTTON_FRAMES; ++i) {
            bool animating = false;
            for (const GUIButtonBooster* button : buttons.pButtons()) animating = animating || button->pIsAnimating();
            if (!animating) return;
            _app.pLoop().RunFrames(1);
        }
    }
    // Each booster button's state, the stock and the earning progress.
    nlohmann::ordered_json Boosters() {
        const BoosterButtons& buttons = Scope().Resolve<BoosterButtons>();
        const IBoosterInventoryController& stocks = Scope().Resolve<IBoosterInventoryController>();
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (BubbleType type : REPORTED_BOOSTERS) {
            const GUIButtonBooster& button = *buttons.Find(type);
            nlohmann::ordered_json entry;
            entry["state"] = ToText(button.pState());
            entry["stock"] = stocks.GetBoosterQuantity(type);
            entry["progress"] = Rounded(button.pCurrentProgress());
            out[ToText(type)] = entry;
        }
        return out;
    }

    Container& Scope() { return *_app.pScenes().pActiveContainer(); }
    CannonInventoryHandler& Inventory() { return Scope().Resolve<CannonInventoryHandler>(); }
    Board& GameBoard() { return Scope().Resolve<Board>(); }
    ScoreController& Score() { return Scope().Resolve<ScoreController>(); }

    // The colours the cannon shows: the slots the bubbles left fill, the loaded one first.
    nlohmann::ordered_json Queue() {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        const std::vector<BubbleFacade*>& queue = Inventory().pBubbleQueue();
        for (size_t i = 0; i < queue.size() && static_cast<int>(i) < Inventory().pBubbleQuantity(); ++i)
            if (queue[i]) out.push_back(ToText(queue[i]->pBubbleColor()));
        return out;
    }

private:
    App _app;
    std::vector<Subscription> _endPopups;
    bool _endPopupShown = false;
    std::optional<nlohmann::ordered_json> _turnEnd;
};

}  // namespace

int Play(const std::map<std::string, std::string>& options) {
    for (const char* required : {"level", "aim"})
        if (!options.contains(required)) return InputError("play", Format("--{0} is required", required));

    std::vector<float> aims;
    for (const std::string& part : SplitCommas(options.at("aim"))) {
        const std::optional<float> angle = ParseFloat(part);
        if (!angle || *angle < 0 || *angle > 180)
            return InputError("play", Format("--aim: '{0}' is not an angle from 0 to 180 degrees", part));
        aims.push_back(*angle);
    }
    std::set<int> swapBefore;
    if (options.contains("swap-before"))
        for (const std::string& part : SplitCommas(options.at("swap-before"))) {
            const std::optional<int> turn = ParseInt(part);
            if (!turn || *turn < 1)
                return InputError("play", Format("--swap-before: '{0}' is not a turn number from 1 up", part));
            if (*turn > static_cast<int>(aims.size()))
                return InputError("play", Format("--swap-before: turn {0} is after the last aim (turn {1})", *turn,
                                                 aims.size()));
            swapBefore.insert(*turn);
        }
    std::vector<Press> presses;
    if (options.contains("press"))
        for (const std::string& part : SplitCommas(options.at("press"))) {
            const size_t colon = part.find(':');
            const std::optional<int> turn = colon == std::string::npos ? std::nullopt : ParseInt(part.substr(0, colon));
            if (!turn || *turn < 1)
                return InputError("play", Format("--press: '{0}' is not TURN:BUTTON with a turn number from 1 up", part));
            if (*turn > static_cast<int>(aims.size()))
                return InputError("play", Format("--press: turn {0} is after the last aim (turn {1})", *turn, aims.size()));
            const std::optional<BubbleType> button = PressedButton(part.substr(colon + 1));
            if (!button)
                return InputError("play", Format("--press: '{0}' is not Bomb, Lightning, Rainbow, Fireball or Cancel",
                                                 part.substr(colon + 1)));
            presses.push_back(Press{*turn, *button});
        }
    int giveBoosters = 0;
    if (options.contains("give-boosters")) {
        const std::optional<int> n = ParseInt(options.at("give-boosters"));
        if (!n || *n < 0)
            return InputError("play", Format("--give-boosters: '{0}' is not a count from 0 up", options.at("give-boosters")));
        giveBoosters = *n;
    }
    uint64_t seed = DEFAULT_SEED;
    if (options.contains("seed")) {
        const std::optional<uint64_t> s = ParseUnsigned(options.at("seed"));
        if (!s) return InputError("play", Format("--seed: '{0}' is not a whole number from 0 up", options.at("seed")));
        seed = *s;
    }
    const std::string& file = options.at("level");
    int number = NumberFromFileName(file);
    if (options.contains("number")) {
        const std::optional<int> n = ParseInt(options.at("number"));
        if (!n || *n < 1)
            return InputError("play", Format("--number: '{0}' is not a level number from 1 up", options.at("number")));
        number = *n;
    }
    if (!ReadLevelOrReport(file)) return EXIT_BAD_INPUT;
    Result<std::string> text = ReadRegularFile(file, BoardData::MAX_FILE_BYTES);
    if (!text) return InputError("play", text.ErrorMessage());

    // The game reads its level from its assets: the file goes there under the number it plays.
    ThrowAwayFolder folder;
    const fs::path levels = folder.pPath() / "assets" / (LevelLoader::LevelPath(number) + ".json");
    fs::create_directories(levels.parent_path());
    std::ofstream(levels, std::ios::binary) << text.Value();

    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    settings.assetRoot = (folder.pPath() / "assets").string();
    settings.dataDir = options.contains("data-dir") ? options.at("data-dir") : (folder.pPath() / "data").string();
    settings.seed = seed;
    settings.logLevel = "warning";
    ScopedStderrLog log;
    PlayedGame game(settings, number, giveBoosters);
    if (!game.Settle(MAX_START_FRAMES))
        throw std::runtime_error(Format("the level did not reach its first turn (the game stayed in {0})", ToText(game.State())));

    int turns = 0;
    for (size_t i = 0; i < aims.size() && !game.Over(); ++i) {
        const int turn = static_cast<int>(i) + 1;
        if (swapBefore.contains(turn)) {
            game.PressHoldRelease(game.SwapSpot(), 1);
            if (!game.Settle(MAX_TURN_FRAMES)) throw std::runtime_error(Format("turn {0}: the swap never ended", turn));
        }
        for (const Press& press : presses) {
            if (press.turn != turn) continue;
            game.PressHoldRelease(game.ButtonSpot(press.button), 1);
            if (!game.Settle(MAX_TURN_FRAMES)) throw std::runtime_error(Format("turn {0}: the press never ended", turn));
        }
        const BubbleFacade* booster = game.Inventory().pLoadedBooster();
        const nlohmann::ordered_json boosterShot =
            booster ? nlohmann::ordered_json(ToText(booster->pBubbleType())) : nlohmann::ordered_json(nullptr);
        const BubbleFacade* loaded = game.Inventory().pLoadedBubble();
        const BubbleColor color = loaded ? loaded->pBubbleColor() : BubbleColor::None;
        game.PressHoldRelease(game.TowardsAngle(aims[i]), HOLD_FRAMES);
        ++turns;

        nlohmann::ordered_json line;
        line["turn"] = turn;
        line["angle"] = Rounded(aims[i]);
        if (game.State() == GameStates::WaitingForInput) {
            line["refused"] = true;
            std::printf("%s\n", line.dump().c_str());
            continue;
        }
        const int cell = game.State() == GameStates::Shooting ? game.Scope().Resolve<GameStateShooting>().pTargetIndex() : -1;
        const nlohmann::ordered_json actions = ActionsJson(game.GameBoard().pMatchingActions());
        if (!game.Settle(MAX_TURN_FRAMES))
            throw std::runtime_error(Format("turn {0} did not end (the game stayed in {1})", turn, ToText(game.State())));
        game.SettleBoosterButtons();
        line["shot"] = ToText(color);
        line["booster"] = boosterShot;
        line["cell"] = cell >= 0 ? nlohmann::ordered_json(cell) : nlohmann::ordered_json(nullptr);
        line["actions"] = actions;
        const nlohmann::ordered_json end = game.Over() && game.pLevelEndTurn() ? *game.pLevelEndTurn() : game.TurnEnd();
        for (const auto& [key, value] : end.items()) line[key] = value;
        std::printf("%s\n", line.dump().c_str());
    }

    const bool over = game.Over();
    if (over && !game.RunToEndPopup(MAX_END_FRAMES))
        throw std::runtime_error(Format("the end-of-level popup never opened (the game stayed in {0})", ToText(game.State())));
    nlohmann::ordered_json summary;
    summary["result"] = game.State() == GameStates::Win        ? "Win"
                        : game.State() == GameStates::GameOver ? "GameOver"
                                                               : "Playing";
    summary["turns"] = turns;
    summary["score"] = game.Score().pCurrentScore();
    summary["stars"] = game.Score().GetGoalAmountReached();
    if (over) {
        // The progress the level's end stored.
        summary["unlocked"] = game.Prefs().GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1);
        summary["highestLost"] = game.Prefs().GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, 1);
    }
    std::printf("%s\n", summary.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
