/*
 * Builds the level editor's scene and runs it: Install creates the widgets and binds an
 * EditorView, whose Tick turns keys and pointer into edits of the session's LevelDocument. A
 * document edit goes through Edit, Undo or Redo and ends in Changed, which checks the level again
 * and redraws cells, outlines and panel. The view lives as long as its scene, while the
 * EditorSession keeps the document, scroll, bot and status across a play-test. OpenEditorSession
 * makes that session from a number, a path or nothing, and RegisterEditorScene must have run
 * before a play-test, because it stores the application's lifetime and the listener that leads
 * back to the editor.
 */
#include "editor/EditorScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "board/Board.h"
#include "bubbles/BubbleSpawner.h"
#include "composition/BoardSceneInstaller.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/PopupSignals.h"
#include "level/BubbleColors.h"
#include "platform/container/Lifecycle.h"
#include "platform/input/Keyboard.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/scene/UiBuilding.h"
#include "platform/scene/UiElements.h"
#include "platform/tasks/Task.h"
#include "play/LevelLoader.h"

namespace Tolva::Glimmer::Editor {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

namespace {

// Canvas units (1080 × 1920 on a 9:16 screen), from the bottom centre.
constexpr float PANEL_HEIGHT = 890;
constexpr float TOP_BAR = 96;
constexpr float PALETTE_PITCH = 70;
// Fifteen slots at a pitch of 70 take 1050 of the 1080 canvas units.
constexpr int PALETTE_PER_ROW = 15;
constexpr Color PANEL_COLOR{0.10f, 0.11f, 0.17f, 0.94f};
constexpr Color BUTTON_COLOR{0.26f, 0.30f, 0.45f, 1};
constexpr Color ON_COLOR{0.95f, 0.75f, 0.25f, 1};
constexpr Color TEXT_COLOR{0.95f, 0.95f, 1, 1};
constexpr Color PROBLEM_COLOR{1.0f, 0.42f, 0.38f, 1};
constexpr Color WARNING_COLOR{1.0f, 0.85f, 0.35f, 1};
constexpr Color GOOD_COLOR{0.55f, 0.95f, 0.55f, 1};
// Room for this many checker lines in the panel; ShowProblems folds a longer list into the last
// one.
constexpr int PROBLEM_LINES = 4;
constexpr int BOT_TRIES = 50;
// The first goal moves by this much per press, the second by twice and the third by three times as
// much.
constexpr int GOAL_STEP = 100;
// Rings on free cells lie one order below the bubbles, and the checker's outlines lie above them,
// so an outline is not hidden by the bubble it marks.
constexpr int MARKER_ORDER = Board::BOARD_SORTING_ORDER - 1;
constexpr int OUTLINE_ORDER = Board::BOARD_SORTING_ORDER + 5;

// Gives the sprite name for a palette entry, or "" when it has none, in which case Install writes
// a word in the slot instead.
std::string IconOf(const PaletteEntry& e) {
    const BoardData_Bubble& c = e.cell;
    switch (e.action) {
        case PaletteAction::Place:
            if (c.bubbleType == BubbleType::Color) return std::string("bubble_") + ColorRowOf(c.bubbleColor)->spriteName;
            if (c.bubbleType == BubbleType::Metal) return "bubble_metal";
            if (c.bubbleType == BubbleType::Diamond) return "bubble_diamond";
            if (c.bubbleType == BubbleType::BlackHole) return "bubble_blackhole";
            // Whatever reaches this line is looked up as a sniper. A new bubble type of another
            // kind needs its own test above, since the row found here is dereferenced at once.
            return std::string("bubble_sniper_") + SniperRowOf(c.bubbleType)->spriteName;
        case PaletteAction::Half:
            for (const BubbleColorRow& row : BUBBLE_COLORS)
                if (row.half == c.halfColorType) return std::string("half_") + row.spriteName;
            // A half colour without a row in BUBBLE_COLORS ends here, and its slot is labelled
            // "plain".
            return "";
        case PaletteAction::Shield:
            switch (c.shieldType) {
                case ShieldType::Chains: return "shield_chain";
                case ShieldType::DoubleChains: return "shield_double_chain";
                case ShieldType::Water: return "shield_water";
                case ShieldType::Slime: return "shield_slime";
                // A shield type not listed above gets the ice sprite, so a new one needs its own
                // case.
                default: return "shield_ice";
            }
        default: return "";
    }
}

std::string QueueText(const BoardData& level) {
    std::string out;
    for (BubbleColor c : level.colorInQueue) out += std::string(out.empty() ? "" : " ") + ColorRowOf(c)->name;
    return out.empty() ? "(none)" : out;
}

// Returns to the editor once the end of a play-test has been seen.
Task<void> ReturnToEditor(SceneManager& scenes) {
    co_await Delay(PLAY_TEST_END_SECONDS, TimeBase::Real);
    // The player may have left the game scene during the delay. The check keeps the editor from
    // being loaded a second time.
    if (scenes.pActiveBuildIndex() == SceneIndices::GAME) scenes.LoadScene(BUILD_INDEX);
}

// Plain pointers to widgets that the scene's objects hold. Install fills them in, then a copy goes
// to the EditorView, so they are good for one load of the scene.
struct UiParts {
    Canvas* canvas = nullptr;
    Text* title = nullptr;
    Text* status = nullptr;
    Text* settings[4] = {};  // columns, bubbles, goals, queue
    Text* target = nullptr;
    Text* bot = nullptr;
    Image* botBar = nullptr;
    // Two rows of slots, one frame per palette entry in palette order, so the index here is also
    // the value of paletteEntry. Places beyond the palette stay null.
    Image* paletteFrames[PALETTE_PER_ROW * 2] = {};
    Text* problems[PROBLEM_LINES] = {};
    Text* fillLabel = nullptr;
    Button* useProposal = nullptr;
};

// Controls one load of the editor scene. It reads the session, writes the widgets and draws the
// document's bubbles itself. Anything that must survive a play-test belongs in EditorSession,
// because this object is built anew when the scene comes back.
class EditorView final : public IInitializable, public ITickable {
public:
    EditorView(Container& scope, EditorSession& session, UiParts ui)
        : _lifetime(scope.pLifetime()), _session(session), _ui(ui), _board(scope.Resolve<Board>()),
          _spawner(scope.Resolve<BubbleSpawner>()), _stage(scope.Resolve<BoardStage>()),
          _pointer(scope.Resolve<PointerState>()), _keys(scope.Resolve<KeyboardState>()),
          _events(scope.Resolve<UIEventSystem>()), _scenes(scope.Resolve<SceneManager>()),
          _loader(scope.Resolve<LevelLoader>()), _prefs(scope.Resolve<IPreferences>()),
          _backend(scope.Resolve<IBackend>()), _scene(scope.Resolve<Scene>()) {}

    // The order counts: EndPlayTest settles the status that Changed will show, and FitBoard sets
    // up the geometry from which Changed takes the cell positions.
    void Initialize() override {
        if (_session.playTesting) EndPlayTest();
        FitBoard();
        Changed();
    }

    void Tick() override {
        // Keys and wheel may change the scroll, so PlaceBoard comes last and the board moves in
        // the same frame.
        ReadKeys();
        ReadPointer();
        if (_session.bot.pRunning()) {
            _session.bot.Poll();
            // Poll may just have ended the estimate. Drawing after it within the same test puts
            // the final result or the error on the panel, as the next frame no longer enters this
            // branch.
            ShowBot();
        }
        PlaceBoard();
    }

    // The buttons' actions.
    void Edit(const std::function<bool(LevelDocument&)>& change) {
        // The width is noted before the change, because camera and walls are fitted to it. Other
        // edits leave the geometry alone and skip FitBoard.
        const int columns = _session.document.pLevel().columns;
        if (change(_session.document)) {
            _session.status = "";
        } else if (!_session.document.pLastRefusal().empty()) {
            // A change that returns false with no refusal text leaves the old status standing.
            _session.status = _session.document.pLastRefusal();
        }
        if (_session.document.pLevel().columns != columns) FitBoard();
        Changed();
    }
    void Undo() {
        // A step back can restore another width, so the geometry is compared here as in Edit.
        const int columns = _session.document.pLevel().columns;
        _session.status = _session.document.Undo() ? "undone" : "nothing to undo";
        if (_session.document.pLevel().columns != columns) FitBoard();
        Changed();
    }
    void Redo() {
        const int columns = _session.document.pLevel().columns;
        _session.status = _session.document.Redo() ? "redone" : "nothing to redo";
        if (_session.document.pLevel().columns != columns) FitBoard();
        Changed();
    }
    void Pick(size_t entry) {
        // Shortcuts can ask for more entries than there are, such as Shift with a digit on a short
        // palette. Those are ignored.
        if (entry >= Palette().size()) return;
        _session.paletteEntry = entry;
        ShowPalette();
    }
    void ToggleFill() {
        _session.fill = !_session.fill;
        ShowPalette();
    }
    void Save() {
        // savePath ends in .json even when a .txt file was opened, since OpenEditorSession swaps
        // the extension.
        const Status saved = SaveLevel(_session.document.pLevel(), _session.savePath);
        _session.status = saved ? "Saved" : saved.ErrorMessage();
        Log::Info("Editor: " + (saved ? "saved " + _session.savePath : _session.status));
        ShowStatus();
    }
    void SaveText() {
        // The text file goes beside the level under the same name: level_12.json gives
        // level_12.txt.
        const std::string path = fs::path(_session.savePath).replace_extension(".txt").string();
        const Status saved = SaveLevelText(_session.document.pLevel(), _session.number, path);
        _session.status = saved ? "Saved the text format" : saved.ErrorMessage();
        Log::Info("Editor: " + (saved ? "wrote the text format to " + path : _session.status));
        ShowStatus();
    }
    void PlayTest() {
        if (!_session.playTestsAllowed) {
            _session.status = "no play-test here: this run keeps the player's progress (use glimmer --editor)";
            ShowStatus();
            return;
        }
        const BoardData& level = _session.document.pLevel();
        const LevelReport report = CheckLevel(level, SourceName());
        // A play-test needs just a level the checker could produce, while StartBot asks for a full
        // pass. A level with remaining problems may therefore still be tried by hand.
        if (!report.level) {
            _session.status = "no play-test: " + report.problems.front();
            ShowStatus();
            return;
        }
        // Set before the scene changes: the loaded listener and the next view's Initialize both go
        // by this flag.
        _session.playTesting = true;
        _loader.SetTryOut(_session.number, level);
        SelectLevelToTry(_prefs, _session.number);
        // The end of the level brings the editor back: these outlive the editor's scene.
        SignalBus& signals = *_signals;
        // The handlers run when this view is gone, so they capture references to the scene manager
        // and the session and never `this`.
        SceneManager& scenes = _scenes;
        EditorSession& session = _session;
        // Made on the application's lifetime instead of the scene's, since the subscriptions below
        // have to outlast the editor scene. EndPlayTest takes them off by hand.
        LifetimeGuard ambient(_session.appLifetime);
        _session.playTestSignals = {
            signals.Subscribe<PopupWin_Show>(std::function<void()>([&scenes, &session] {
                // The "play-test" prefix matters: EndPlayTest looks for it and keeps a status that
                // starts so.
                session.status = "play-test won";
                ReturnToEditor(scenes).Forget();
            })),
            signals.Subscribe<PopupLose_Show>(std::function<void()>([&scenes, &session] {
                session.status = "play-test lost";
                ReturnToEditor(scenes).Forget();
            }))};
        _scenes.LoadScene(SceneIndices::GAME);
    }
    void StartBot() {
        const LevelReport report = CheckLevel(_session.document.pLevel(), SourceName());
        if (!report.pPasses()) {
            _session.status = "the bot plays only a level the checker passes";
            ShowStatus();
            return;
        }
        // The fixed seed makes repeated estimates of one level comparable. Start cancels a run
        // still going, so pressing the button again restarts the estimate.
        const Status started = _session.bot.Start(
            _session.document.pLevel(), {.bot = BotNextToThisProgram(), .tries = BOT_TRIES, .seed = 1,
                                         .number = _session.number, .targetWinRate = _session.targetWinRate});
        _session.status = started ? "the bot is playing the level" : started.ErrorMessage();
        ShowStatus();
        ShowBot();
    }
    void CancelBot() {
        if (!_session.bot.pRunning()) return;
        _session.bot.Cancel();
        _session.status = "bot cancelled";
        ShowStatus();
        ShowBot();
    }
    void UseProposal() {
        const auto& outcome = _session.bot.pOutcome();
        if (!outcome || !outcome->proposedQuantity) return;
        const int q = *outcome->proposedQuantity;
        // Going through Edit gives the proposal the same treatment as a quantity set by hand: the
        // checker runs and the panel is redrawn.
        Edit([q](LevelDocument& d) { return d.SetQuantity(q); });
    }
    void StepTarget(int percent) {
        // Rounding matters because a rate times 100 can fall just short of the whole percent, and
        // a plain cast would lose one. From 0.7, a step of -5 gives 65 and stores 0.65.
        const int now = static_cast<int>(std::lround(_session.targetWinRate * 100));
        _session.targetWinRate = std::clamp(now + percent, 5, 100) / 100.0;
        _typing.reset();
        ShowSettings();
    }
    void TypeTarget() {
        // An empty string means typing has begun with no digit yet, while no value means nobody is
        // typing. The old target holds until the first digit.
        _typing = "";
        ShowSettings();
    }
    // Has to be called before Initialize, because EndPlayTest already uses the bus there. The
    // factory in Install sees to it.
    void SetSignals(SignalBus& signals) { _signals = &signals; }

private:
    // This name goes to the checker and comes back at the front of its lines, where ShowProblems
    // cuts it off again.
    std::string SourceName() const { return fs::path(_session.savePath).filename().string(); }

    // Runs in the new view after the scene has returned, and undoes what PlayTest set up: the
    // flag, the level lent to the loader and the two subscriptions.
    void EndPlayTest() {
        _session.playTesting = false;
        _loader.ClearTryOut();
        // A handler left in place would go on changing the status and loading the editor at the
        // end of later levels.
        for (const Subscription& s : _session.playTestSignals) _signals->Unsubscribe(s);
        _session.playTestSignals.clear();
        // Won and lost were written by the handlers. Any other status dates from before the test,
        // so the player left it early.
        if (_session.status.empty() || !_session.status.starts_with("play-test")) _session.status = "play-test left";
    }

    // The board's geometry (camera, walls) for the level's width; the cells are the editor's own.
    void FitBoard() {
        BoardData geometry = _session.document.pLevel();
        // The copy goes to the board without bubbles, since DrawCells spawns them. At least one
        // row is kept so that an empty level still has a geometry.
        geometry.bubbles.clear();
        geometry.rows = std::max(1, geometry.rows);
        _board.LoadLevel(geometry).Forget();
        _stage.FitAndPlace();
        // The fit changes the camera, and with it the number of visible rows, so an older scroll
        // may now be past the end.
        _session.scroll = std::clamp(_session.scroll, 0.0f, MaxScroll());
    }

    float CanvasToWorld() const {
        // The orthographic size is half the height of the view, so twice that spans the canvas
        // height. With a size of 9.6 and a height of 1920, one canvas unit is 0.01 world units.
        return 2 * _stage.view.pCamera().GetOrthographicSize() / Canvas::REFERENCE_HEIGHT;
    }
    int VisibleRows() const {
        // What remains between the panel and the top bar: 1920 - 890 - 96 = 934 canvas units,
        // turned into world units and then into rows. One row is held back below, and the result
        // never drops under 1, so a page step always moves.
        const float worldRows = (Canvas::REFERENCE_HEIGHT - PANEL_HEIGHT - TOP_BAR) * CanvasToWorld() / Board::ROW_HEIGHT;
        return std::max(1, static_cast<int>(worldRows) - 1);
    }
    int OfferedRows() const {
        // Empty rows below the level's last one are offered for painting, as far as the format's
        // limit allows.
        return std::min(BoardData::MAX_ROWS, _session.document.pLevel().rows + SPARE_ROWS);
    }
    // With 20 rows offered and 12 visible the scroll ends at 8. When everything fits it is 0, and
    // the title leaves out its row note.
    float MaxScroll() const { return static_cast<float>(std::max(0, OfferedRows() - VisibleRows())); }

    // Row 0 under the top bar, moved up by the rows scrolled.
    void PlaceBoard() {
        Transform& container = _stage.view.pBubbleContainer();
        const Camera& camera = _stage.view.pCamera();
        const float top = camera.transform().GetPosition().y + camera.GetOrthographicSize() - TOP_BAR * CanvasToWorld();
        const Vec3 at = container.GetPosition();
        // Row 0 measured from the container itself, so the container's present position cancels
        // out and repeated calls do not drift.
        const float rowZero = _board.GetWorldPosition(0, 0).y - at.y;
        // With a top of 8, a radius of 0.5, rowZero 0, a scroll of 2 and a row height of 0.9, y is
        // 8 - 0.5 - 0 + 1.8 = 9.3: the board goes up as the scroll grows.
        const float y = top - Board::BUBBLE_RADIUS - rowZero + _session.scroll * Board::ROW_HEIGHT;
        if (std::abs(at.y - y) > 1e-4f) container.SetPosition({at.x, y, at.z});
    }

    // The cell under a screen point, if it is one of the grid's.
    std::optional<std::pair<int, int>> CellAt(Vec2 pixels) const {
        const Vec2 world = _stage.view.pCamera().ScreenToWorld(pixels, _backend.pScreen());
        const int columns = _session.document.pLevel().columns;
        const float rowZero = _board.GetWorldPosition(0, 0).y;
        // Rows count downwards while world y grows upwards, hence the order of the subtraction.
        // This is a first guess; the search below settles the cell by distance.
        const int row = static_cast<int>(std::lround((rowZero - world.y) / Board::ROW_HEIGHT));
        std::optional<std::pair<int, int>> best;
        // Slightly more than a radius, so a point in the narrow gap between two bubbles still
        // finds one. Farther out there is no cell.
        float bestDistance = Board::BUBBLE_RADIUS * 1.05f;
        // Neighbouring rows are offset sideways, so the nearest centre may lie a row above or
        // below the guess. Within a row x goes in steps of two: with 8 columns an even row has 0,
        // 2, 4, 6 and an odd one 1, 3, 5, 7.
        for (int y = std::max(0, row - 1); y <= std::min(OfferedRows() - 1, row + 1); ++y)
            for (int x = y % 2; x < columns; x += 2) {
                const Vec3 p = _board.GetWorldPosition(x, y);
                const float d = std::hypot(p.x - world.x, p.y - world.y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = std::make_pair(x, y);
                }
            }
        return best;
    }

    void ReadPointer() {
        const Vec2 at = _pointer.pPosition();
        if (_pointer.pWheel() != 0) {
            // A positive wheel value moves towards row 0. The clamp holds the scroll within the
            // offered rows.
            _session.scroll = std::clamp(_session.scroll - _pointer.pWheel(), 0.0f, MaxScroll());
            ShowTitle();
        }
        if (_pointer.pPressedThisFrame() || _pointer.pSecondaryPressedThisFrame()) {
            // Decided once, at the press: a drag that began on the panel does not start painting
            // when it slides onto the board.
            _stroke = _pointer.pPressedThisFrame() && !_events.IsPointerOverUI(at);
            _lastCell.reset();
            _session.document.BeginStroke();  // a drag over many cells is one change
            // A press ends typing of the target. The digits entered so far already count, as
            // ReadKeys stores the rate with each one.
            if (_typing) {
                _typing.reset();
                ShowSettings();
            }
        }
        // The secondary button is tested against the panel in each frame, and it wins over the
        // selected entry when both buttons are held.
        const bool erase = _pointer.pSecondaryHeld() && !_events.IsPointerOverUI(at);
        if (!(_stroke && _pointer.pHeld()) && !erase) {
            // Reached in any frame with no button down, so the stroke opened at the press is
            // closed whether the pointer is over the board or the panel.
            if (!_pointer.pHeld() && !_pointer.pSecondaryHeld()) _session.document.EndStroke();
            return;
        }
        const std::optional<std::pair<int, int>> cell = CellAt(at);
        // A pointer resting on a cell applies its entry once, not once a frame. Gaps do not reset
        // _lastCell, so coming back to the same cell does nothing more either.
        if (!cell || cell == _lastCell) return;
        _lastCell = cell;
        const auto [x, y] = *cell;
        // Erasing looks its entry up by name, so the selected palette entry stays as it is.
        const PaletteEntry& entry = erase ? *PaletteEntryNamed("Erase") : Palette()[_session.paletteEntry];
        if (_session.fill && !erase) {
            _stroke = false;  // one fill a press
            Edit([&](LevelDocument& d) { return d.Fill(x, y, entry); });
        } else {
            Edit([&](LevelDocument& d) { return d.Use(x, y, entry); });
        }
        if (!_pointer.pSecondaryHeld() && !_pointer.pHeld()) _lastCell.reset();
    }

    void ReadKeys() {
        for (const KeyPress& k : _keys.pPresses()) {
            // While a target is being typed the keys belong to it. The continue below keeps a P or
            // an F from also starting a play-test or toggling the fill.
            if (_typing) {
                if (k.key.size() == 1 && k.key[0] >= '0' && k.key[0] <= '9' && _typing->size() < 3) {
                    *_typing += k.key;
                    // The rate follows each digit: 7 gives 0.07, then 0 makes 70 and 0.7. Three
                    // digits are enough for 100, and 999 is held down to it.
                    const int percent = std::clamp(std::stoi(*_typing), 0, 100);
                    _session.targetWinRate = percent / 100.0;
                } else if (k.key == "Backspace" && !_typing->empty()) {
                    _typing->pop_back();
                } else if (k.key == "Return" || k.key == "Escape" || k.key == "Tab") {
                    _typing.reset();
                }
                ShowSettings();
                continue;
            }
            // Order matters in this chain: the Ctrl combinations come first, and the bare Ctrl
            // test then swallows the rest, so Ctrl+P does not start a play-test. Tab with Shift
            // adds the palette's size less one before the modulo, which steps back without going
            // below zero: with 20 entries, entry 0 becomes (0 + 19) % 20 = 19.
            if (k.ctrl && k.key == "Z" && !k.shift) Undo();
            else if (k.ctrl && (k.key == "Y" || (k.key == "Z" && k.shift))) Redo();
            else if (k.ctrl && k.key == "S") Save();
            else if (k.ctrl && k.key == "T") SaveText();
            else if (k.ctrl) continue;
            else if (k.key == "P") PlayTest();
            else if (k.key == "F") ToggleFill();
            else if (k.key == "M") Edit([](LevelDocument& d) { return d.MirrorLeftRight(); });
            else if (k.key == "B") StartBot();
            else if (k.key == "E") Pick(Palette().size() - 1);
            else if (k.key == "Tab") Pick((_session.paletteEntry + (k.shift ? Palette().size() - 1 : 1)) % Palette().size());
            else if (k.key == "Up" || k.key == "PageUp" || k.key == "Down" || k.key == "PageDown") {
                const float step = k.key.starts_with("Page") ? static_cast<float>(VisibleRows()) : 1.0f;
                // Up means towards row 0, so it lowers the scroll.
                const float sign = k.key == "Up" || k.key == "PageUp" ? -1.0f : 1.0f;
                _session.scroll = std::clamp(_session.scroll + sign * step, 0.0f, MaxScroll());
                ShowTitle();
            } else if (k.key.size() == 1 && k.key[0] >= '0' && k.key[0] <= '9') {
                // 1 … 9 and 0 the first ten entries; with Shift the next ten.
                const size_t digit = k.key[0] == '0' ? 9 : static_cast<size_t>(k.key[0] - '1');
                // Key 1 is entry 0 and key 0 is entry 9; Shift+3 gives 2 + 10 = 12. Pick drops an
                // index past the end.
                Pick(digit + (k.shift ? 10 : 0));
            }
        }
    }

    // After every change: the cells drawn again, the checker's verdict, the panel.
    void Changed() {
        const BoardData& level = _session.document.pLevel();
        // The whole level is checked after each change. The lines are stored before the drawing
        // calls, because DrawOutlines and ShowProblems read them from the fields.
        const LevelReport report = CheckLevel(level, SourceName());
        _problems = report.problems;
        _warnings = report.warnings;
        DrawCells(level);
        DrawOutlines();
        ShowPalette();
        ShowSettings();
        ShowProblems();
        ShowTitle();
        ShowStatus();
        ShowBot();
    }

    void DrawCells(const BoardData& level) {
        // Everything drawn last time goes back to the spawner and is spawned again from the
        // document, so no difference between the two has to be tracked.
        for (int64_t id : _bubbles) _spawner.TryDespawnBubble(id);
        _bubbles.clear();
        Transform& container = _stage.view.pBubbleContainer();
        for (const BoardData_Bubble& b : level.bubbles) {
            BubbleFacade& bubble =
                _spawner.SpawnBubble(BubbleInBoard(b.bubbleType, b.bubbleColor, b.halfColorType, b.shieldType));
            // As children of the container the bubbles move with it, so scrolling needs no redraw.
            bubble.pTransform().SetParent(&container);
            bubble.pTransform().SetPosition(_board.GetWorldPosition(b.x, b.y));
            bubble.pTransform().SetLocalScale(1.0f);
            bubble.SetSortingOrder(Board::BOARD_SORTING_ORDER);
            _bubbles.push_back(bubble.pId());
        }
        // A faint ring on every free cell of the rows offered.
        size_t used = 0;
        for (int y = 0; y < OfferedRows(); ++y)
            for (int x = y % 2; x < level.columns; x += 2) {
                // Free cells are asked of the document, not of the spawned bubbles. This loop
                // walks the same grid as the view's CellAt, so the rings mark the cells a click
                // can reach.
                if (_session.document.CellAt(x, y)) continue;
                SpriteRenderer& ring = Marker(_markers, used++, "fx_ring", MARKER_ORDER);
                ring.SetColor({1, 1, 1, 0.28f});
                ring.transform().SetPosition(_board.GetWorldPosition(x, y));
                ring.transform().SetLocalScale(0.8f);
            }
        // Rings left over from a larger count are hidden and stay in the pool for the next
        // drawing.
        for (size_t i = used; i < _markers.size(); ++i) _markers[i]->gameObject().SetActive(false);
    }

    void DrawOutlines() {
        size_t used = 0;
        auto outline = [&](const std::vector<std::string>& lines, Color color) {
            // The cells come from the checker's own text lines. Problems are drawn before
            // warnings, and both take rings from one pool through the shared counter.
            for (auto [x, y] : CellsNamed(lines)) {
                SpriteRenderer& ring = Marker(_outlines, used++, "highlight", OUTLINE_ORDER);
                ring.SetColor(color);
                ring.transform().SetPosition(_board.GetWorldPosition(x, y));
                ring.transform().SetLocalScale(1.0f);
            }
        };
        outline(_problems, PROBLEM_COLOR);
        outline(_warnings, WARNING_COLOR);
        for (size_t i = used; i < _outlines.size(); ++i) _outlines[i]->gameObject().SetActive(false);
    }

    SpriteRenderer& Marker(std::vector<SpriteRenderer*>& pool, size_t i, const char* sprite, int order) {
        // The pool grows by one at a time, so callers must count i up from 0 without gaps. Sprite
        // and order apply at creation only; a pool therefore has to keep to one pair of them,
        // while colour and place are set by the caller each time.
        if (i >= pool.size()) {
            GameObject& o = _scene.CreateObject("Editor Marker", &_stage.view.pBubbleContainer());
            SpriteRenderer& r = o.AddComponent<SpriteRenderer>(sprite);
            r.SetSortingOrder(order);
            pool.push_back(&r);
        }
        pool[i]->gameObject().SetActive(true);
        return *pool[i];
    }

    void ShowPalette() {
        for (size_t i = 0; i < std::size(_ui.paletteFrames); ++i)
            if (_ui.paletteFrames[i])
                _ui.paletteFrames[i]->SetColor(i == _session.paletteEntry ? ON_COLOR : Color{1, 1, 1, 0.08f});
        _ui.fillLabel->SetText(_session.fill ? "Fill" : "Paint");
    }

    void ShowSettings() {
        const BoardData& l = _session.document.pLevel();
        _ui.settings[0]->SetText(Format("Columns {0}", l.columns));
        _ui.settings[1]->SetText(Format("Bubbles {0}", l.bubbleQuantity));
        _ui.settings[2]->SetText(Format("Goals {0} / {1} / {2}", l.goals[0], l.goals[1], l.goals[2]));
        _ui.settings[3]->SetText("Queue: " + QueueText(l));
        const int percent = static_cast<int>(std::lround(_session.targetWinRate * 100));
        // The underscore stands for the cursor: after typing 7 the button reads "Target 7_ %".
        _ui.target->SetText(_typing ? Format("Target {0}_ %", *_typing) : Format("Target {0}%", percent));
    }

    void ShowProblems() {
        std::vector<std::pair<std::string, Color>> lines;
        const std::string prefix = SourceName() + ": ";
        auto shorten = [&](const std::string& line) { return line.starts_with(prefix) ? line.substr(prefix.size()) : line; };
        for (const std::string& p : _problems) lines.emplace_back(shorten(p), PROBLEM_COLOR);
        // Their colour says they are warnings: the word goes, so the line fits.
        for (const std::string& w : _warnings) {
            std::string line = shorten(w);
            // 9 is the length of "warning: " with its space.
            if (const size_t at = line.find("warning: "); at != std::string::npos) line.erase(at, 9);
            lines.emplace_back(line, WARNING_COLOR);
        }
        if (lines.empty()) lines.emplace_back("The checker passes this level", GOOD_COLOR);
        if (lines.size() > PROBLEM_LINES) {
            // The last line is given up for the count: with 6 lines and room for 4, three stay and
            // the text says 3 more. Problems were added first, so warnings are the first to be
            // cut.
            const size_t more = lines.size() - (PROBLEM_LINES - 1);
            lines.resize(PROBLEM_LINES - 1);
            lines.emplace_back(Format("… and {0} more", more), TEXT_COLOR);
        }
        // Lines without text are written too, or an earlier message would stay on the panel.
        for (int i = 0; i < PROBLEM_LINES; ++i) {
            const bool shown = static_cast<size_t>(i) < lines.size();
            _ui.problems[i]->SetText(shown ? lines[static_cast<size_t>(i)].first : "");
            if (shown) _ui.problems[i]->SetColor(lines[static_cast<size_t>(i)].second);
        }
    }

    void ShowTitle() {
        const BoardData& l = _session.document.pLevel();
        // Rows are counted from 1 for the reader: a scroll of 3 reads "from row 4".
        const int first = static_cast<int>(_session.scroll) + 1;
        _ui.title->SetText(Format("Level {0} · {1} · {2} rows{3}", _session.number, SourceName(), l.rows,
                                  MaxScroll() > 0 ? Format(" (from row {0})", first) : std::string()));
    }

    void ShowStatus() { _ui.status->SetText(_session.status); }

    void ShowBot() {
        const BotEstimate& bot = _session.bot;
        // An idle or failed bot shows an empty bar; a finished one has a progress of 1 and shows a
        // full bar.
        _ui.botBar->SetFillAmount(bot.pRunning() || bot.pOutcome() ? bot.pProgress() : 0);
        _ui.useProposal->gameObject().SetActive(bot.pOutcome() && bot.pOutcome()->proposedQuantity);
        // Running comes first, then the error, then the outcome, and last the hint for a bot that
        // has not played. Start clears error and outcome, so an old result does not return after a
        // new start.
        if (bot.pRunning()) {
            _ui.bot->SetText(Format("Bot playing: {0}%", static_cast<int>(std::lround(bot.pProgress() * 100))));
        } else if (!bot.pError().empty()) {
            _ui.bot->SetText(bot.pError());
        } else if (const auto& o = bot.pOutcome()) {
            const std::string shots = o->medianShotsToWin ? Format("{0}", *o->medianShotsToWin) : std::string("-");
            // No proposal means the target share was not reached even with 99 bubbles, and the
            // text says so.
            const std::string proposal = o->proposedQuantity ? Format("{0} bubble{1}", *o->proposedQuantity,
                                                                      *o->proposedQuantity == 1 ? "" : "s")
                                                             : std::string("more than 99 bubbles");
            // Placeholders go by number, not by position: {6} is the plural ending of "shot"
            // although it stands before {4}.
            _ui.bot->SetText(Format("Won {0}/{1} ({2}%), median {3} shot{6}; {4}% needs {5}", o->wins, o->tries,
                                    static_cast<int>(std::lround(o->winRate * 100)), shots,
                                    static_cast<int>(std::lround(_session.targetWinRate * 100)), proposal,
                                    o->medianShotsToWin && *o->medianShotsToWin == 1 ? "" : "s"));
        } else {
            _ui.bot->SetText(Format("Bot: {0} tries at the level's bubbles, then at 99", BOT_TRIES));
        }
    }

    Lifetime _lifetime;
    EditorSession& _session;
    UiParts _ui;
    Board& _board;
    BubbleSpawner& _spawner;
    BoardStage& _stage;
    const PointerState& _pointer;
    const KeyboardState& _keys;
    UIEventSystem& _events;
    SceneManager& _scenes;
    LevelLoader& _loader;
    IPreferences& _prefs;
    const IBackend& _backend;
    Scene& _scene;
    SignalBus* _signals = nullptr;
    // The ids of the bubbles drawn, kept so that DrawCells can hand them back.
    std::vector<int64_t> _bubbles;
    std::vector<SpriteRenderer*> _markers, _outlines;
    std::vector<std::string> _problems, _warnings;
    // True from a primary press on the board until the next press, or until a fill has used it up.
    bool _stroke = false;
    std::optional<std::pair<int, int>> _lastCell;
    // The digits typed for the target; no value when the keys are shortcuts.
    std::optional<std::string> _typing;
};

// A button with a label, `size` canvas units, at `at` from the bottom centre.
Button& AddButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label, Vec2 at,
                  Vec2 size, Text** labelOut = nullptr) {
    RectTransform& rect = CreateUiObject(scene, parent, name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, size, at);
    rect.gameObject().AddComponent<Image>("button").SetColor(BUTTON_COLOR);
    Button& button = rect.gameObject().AddComponent<Button>();
    // Anchored to all four corners of the button, so the label covers it at any size.
    RectTransform& textRect = CreateUiObject(scene, rect.transform(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Text& text = AddLabel(textRect, label, size.y * 0.42f, true, TEXT_COLOR);
    // Handed out for labels whose text changes later, such as Paint and Fill.
    if (labelOut) *labelOut = &text;
    return button;
}

Text& AddLine(Scene& scene, Transform& parent, const std::string& name, Vec2 at, float width, float fontSize,
              TextAlign align = TextAlign::Left) {
    RectTransform& rect = CreateUiObject(scene, parent, name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {width, fontSize * 1.3f}, at);
    Text& text = AddLabel(rect, "", fontSize, false, TEXT_COLOR);
    text.SetAlignment(align);
    // Lets a long line shrink to 0.6 of its size to fit the width; callers can set another share.
    text.SetMinFitShare(0.6f);
    return text;
}

void Install(SceneContext& ctx, const IBackend& backend, EditorSession& session) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    // One background every time: the editor looks the same when a play-test brings it back.
    c.Bind<std::string>().WithId("random_background").FromMethod([](Container&) { return std::string(DEFAULT_BACKGROUND); });
    const BoardScene board = InstallBoardScene(ctx, backend);
    if (board.objects.cannon) board.objects.cannon->gameObject().SetActive(false);  // nothing is shot here
    Canvas& canvas = scene.CreateObject("Editor UI").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    Transform& root = canvas.transform();
    UiParts ui;
    ui.canvas = &canvas;

    // The top bar: what is being edited, and the last word of the editor.
    RectTransform& top = CreateUiObject(scene, root, "Top Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, TOP_BAR}, {});
    top.gameObject().AddComponent<Image>("white").SetColor(PANEL_COLOR);
    RectTransform& titleRect = CreateUiObject(scene, top.transform(), "Title", {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {});
    ui.title = &AddLabel(titleRect, "", 36, true, TEXT_COLOR);
    ui.title->SetMinFitShare(0.5f);
    RectTransform& statusRect = CreateUiObject(scene, top.transform(), "Status", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 0}, {});
    ui.status = &AddLabel(statusRect, "", 30, false, WARNING_COLOR);
    ui.status->SetMinFitShare(0.5f);

    // The panel: palette, tools, settings, the bot, the checker's lines.
    RectTransform& panel = CreateUiObject(scene, root, "Panel", {0, 0}, {1, 0}, {0.5f, 0}, {0, PANEL_HEIGHT}, {});
    panel.gameObject().AddComponent<Image>("white").SetColor(PANEL_COLOR);

    // The listeners are created before the view exists, so they share a slot that the factory
    // fills in later. Until then a click does nothing.
    auto view = std::make_shared<EditorView*>(nullptr);
    auto on = [view](auto action) { return [view, action] { if (*view) action(**view); }; };

    const std::vector<PaletteEntry>& palette = Palette();
    for (size_t i = 0; i < palette.size(); ++i) {
        // Centres the row: column 0 lies at (0 - 7) * 70 = -490 and column 14 at 490.
        const float x = (static_cast<float>(i % PALETTE_PER_ROW) - (PALETTE_PER_ROW - 1) / 2.0f) * PALETTE_PITCH;
        // Whole-number division gives the row: entries 0 to 14 lie at y 840, the next fifteen at
        // 770.
        const float y = PANEL_HEIGHT - 50 - static_cast<float>(i / PALETTE_PER_ROW) * PALETTE_PITCH;
        RectTransform& slot = CreateUiObject(scene, root, palette[i].name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                                             {PALETTE_PITCH - 4, PALETTE_PITCH - 4}, {x, y});
        Image& frame = slot.gameObject().AddComponent<Image>("white");
        ui.paletteFrames[i] = &frame;
        slot.gameObject().AddComponent<Button>().AddListener(on([i](EditorView& v) { v.Pick(i); }));
        const std::string icon = IconOf(palette[i]);
        RectTransform& iconRect = CreateUiObject(scene, slot.transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {0.5f, 0.5f}, {PALETTE_PITCH - 14, PALETTE_PITCH - 14}, {});
        if (!icon.empty()) {
            // The icon takes no pointer hits, so a click on it reaches the slot's button
            // underneath.
            iconRect.gameObject().AddComponent<Image>(icon).SetRaycastTarget(false);
        } else {
            AddLabel(iconRect, palette[i].name == "Erase" ? "erase" : "plain", 20, true, TEXT_COLOR);
        }
    }

    // Two rows of tools.
    const float toolY[] = {PANEL_HEIGHT - 205, PANEL_HEIGHT - 285};
    const Vec2 tool{168, 66};
    // Six buttons around the centre, from -2.5 * 176 = -440 to 440. At a width of 168 they leave
    // gaps of 8.
    auto toolX = [](int i) { return (static_cast<float>(i) - 2.5f) * 176; };
    AddButton(scene, root, "Fill Button", "Paint", {toolX(0), toolY[0]}, tool, &ui.fillLabel)
        .AddListener(on([](EditorView& v) { v.ToggleFill(); }));
    AddButton(scene, root, "Mirror Button", "Mirror", {toolX(1), toolY[0]}, tool)
        .AddListener(on([](EditorView& v) { v.Edit([](LevelDocument& d) { return d.MirrorLeftRight(); }); }));
    AddButton(scene, root, "Shift Up Button", "Rows up", {toolX(2), toolY[0]}, tool)
        .AddListener(on([](EditorView& v) { v.Edit([](LevelDocument& d) { return d.ShiftRows(-1); }); }));
    AddButton(scene, root, "Shift Down Button", "Rows down", {toolX(3), toolY[0]}, tool)
        .AddListener(on([](EditorView& v) { v.Edit([](LevelDocument& d) { return d.ShiftRows(1); }); }));
    AddButton(scene, root, "Undo Button", "Undo", {toolX(4), toolY[0]}, tool).AddListener(on([](EditorView& v) { v.Undo(); }));
    AddButton(scene, root, "Redo Button", "Redo", {toolX(5), toolY[0]}, tool).AddListener(on([](EditorView& v) { v.Redo(); }));
    AddButton(scene, root, "Play Button", "Play (P)", {toolX(0), toolY[1]}, tool)
        .AddListener(on([](EditorView& v) { v.PlayTest(); }));
    AddButton(scene, root, "Save Button", "Save", {toolX(1), toolY[1]}, tool).AddListener(on([](EditorView& v) { v.Save(); }));
    AddButton(scene, root, "Text Button", "Save text", {toolX(2), toolY[1]}, tool)
        .AddListener(on([](EditorView& v) { v.SaveText(); }));
    AddButton(scene, root, "Bot Button", "Bot", {toolX(3), toolY[1]}, tool).AddListener(on([](EditorView& v) { v.StartBot(); }));
    AddButton(scene, root, "Cancel Button", "Cancel", {toolX(4), toolY[1]}, tool)
        .AddListener(on([](EditorView& v) { v.CancelBot(); }));
    ui.useProposal = &AddButton(scene, root, "Use Button", "Use it", {toolX(5), toolY[1]}, tool);
    ui.useProposal->AddListener(on([](EditorView& v) { v.UseProposal(); }));

    // The settings: a line each with its steppers at the right.
    const Vec2 step{70, 56};
    // Rows lie 62 units apart, from y 525 for row 0 down to 339 for row 3. The row also picks the
    // entry of ui.settings, so it must match the order in which ShowSettings writes them.
    auto setting = [&](int row, const char* name, std::function<void(EditorView&)> minus, std::function<void(EditorView&)> plus) {
        const float y = PANEL_HEIGHT - 365 - static_cast<float>(row) * 62;
        ui.settings[row] = &AddLine(scene, root, std::string(name) + " Setting", {-150, y}, 700, 34);
        AddButton(scene, root, std::string(name) + " Minus", "-", {380, y}, step).AddListener(on(std::move(minus)));
        AddButton(scene, root, std::string(name) + " Plus", "+", {460, y}, step).AddListener(on(std::move(plus)));
    };
    // Steps of two, because x runs in twos within a row: two more columns give even and odd rows
    // one more cell each.
    setting(0, "Columns", [](EditorView& v) { v.Edit([](LevelDocument& d) { return d.SetColumns(d.pLevel().columns - 2); }); },
            [](EditorView& v) { v.Edit([](LevelDocument& d) { return d.SetColumns(d.pLevel().columns + 2); }); });
    setting(1, "Bubbles", [](EditorView& v) { v.Edit([](LevelDocument& d) { return d.SetQuantity(d.pLevel().bubbleQuantity - 1); }); },
            [](EditorView& v) { v.Edit([](LevelDocument& d) { return d.SetQuantity(d.pLevel().bubbleQuantity + 1); }); });
    setting(2, "Goals",
            [](EditorView& v) {
                v.Edit([](LevelDocument& d) {
                    BoardData l = d.pLevel();
                    // The position in the array gives the factor: {1000, 2000, 3000} becomes {900,
                    // 1800, 2700}. No goal drops below 1. The three are changed on a copy and
                    // replaced together, so they count as one change.
                    for (int& g : l.goals) g = std::max(1, g - GOAL_STEP * static_cast<int>(&g - l.goals.data() + 1));
                    return d.Replace(l);
                });
            },
            [](EditorView& v) {
                v.Edit([](LevelDocument& d) {
                    BoardData l = d.pLevel();
                    for (int& g : l.goals) g += GOAL_STEP * static_cast<int>(&g - l.goals.data() + 1);
                    return d.Replace(l);
                });
            });
    setting(3, "Queue", [](EditorView& v) { v.Edit([](LevelDocument& d) { return d.RemoveLastQueueColor(); }); },
            [session = &session](EditorView& v) {
                // The colour added is that of the selected palette entry. With a metal bubble, a
                // shield or the eraser selected, None is passed and the document decides what to
                // do with it.
                const PaletteEntry& e = Palette()[session->paletteEntry];
                v.Edit([&e](LevelDocument& d) {
                    return d.AddQueueColor(e.action == PaletteAction::Place && e.cell.bubbleType == BubbleType::Color
                                               ? e.cell.bubbleColor
                                               : BubbleColor::None);
                });
            });

    // The bot: its line, its bar, the target win rate (tap it and type, or step it).
    const float botY = PANEL_HEIGHT - 620;
    Button& targetButton = AddButton(scene, root, "Target Button", "", {-390, botY}, {260, 56}, &ui.target);
    targetButton.AddListener(on([](EditorView& v) { v.TypeTarget(); }));
    AddButton(scene, root, "Target Minus", "-", {-215, botY}, step).AddListener(on([](EditorView& v) { v.StepTarget(-5); }));
    AddButton(scene, root, "Target Plus", "+", {-135, botY}, step).AddListener(on([](EditorView& v) { v.StepTarget(5); }));
    RectTransform& barBack = CreateUiObject(scene, root, "Bot Bar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {560, 30}, {250, botY});
    barBack.gameObject().AddComponent<Image>("white").SetColor({1, 1, 1, 0.12f});
    RectTransform& barFill = CreateUiObject(scene, barBack.transform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    ui.botBar = &barFill.gameObject().AddComponent<Image>("white");
    ui.botBar->SetColor(GOOD_COLOR);
    // With a horizontal fill ShowBot needs to set just the amount between 0 and 1, not the width.
    ui.botBar->SetFillMethod(FillMethod::Horizontal);
    ui.botBar->SetRaycastTarget(false);
    ui.bot = &AddLine(scene, root, "Bot Line", {0, botY - 56}, 1020, 32);

    for (int i = 0; i < PROBLEM_LINES; ++i) {
        // The lines go down from y 155 in steps of 37, the last at 44, which keeps them inside the
        // panel.
        ui.problems[i] = &AddLine(scene, root, Format("Problem {0}", i), {0, PANEL_HEIGHT - 735 - static_cast<float>(i) * 37}, 1020, 30);
        ui.problems[i]->SetMinFitShare(0.45f);  // a long warning still fits the width
    }

    c.Bind<EditorView>()
        .FromFactory([&session, ui, view](Container& c) {
            // ui is copied into the factory, so the widget pointers must be filled in before this
            // binding. The bus is set before the view is handed over, and the shared slot then
            // wakes the buttons.
            auto made = std::make_unique<EditorView>(c, session, ui);
            made->SetSignals(c.Resolve<SignalBus>());
            *view = made.get();
            return made;
        })
        .WithLifecycle();
}

}  // namespace

// Reads the number out of a name such as level_12.json, where 13 - 6 - 5 = 2 characters remain for
// "12". Other names give 0, which callers take as having no number.
int LevelNumberOfFile(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (!name.starts_with("level_") || name.size() <= 11) return 0;
    const std::string digits = name.substr(6, name.size() - 6 - (name.ends_with(".json") ? 5 : name.ends_with(".txt") ? 4 : 0));
    // At most six digits, which keeps std::stoi well within the range of int.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

Result<std::unique_ptr<EditorSession>> OpenEditorSession(const std::string& what, const Resources& resources) {
    using Out = Result<std::unique_ptr<EditorSession>>;
    const fs::path levels = fs::path(resources.pRoot()) / "Data/Levels";
    // Digits alone, six at most, are a level number. Anything longer or mixed is treated as a
    // path.
    const bool isNumber = !what.empty() && what.find_first_not_of("0123456789") == std::string::npos && what.size() <= 6;
    // A level with no number of its own takes the one after the last level shipped.
    auto nextNumber = [&levels] {
        int last = 0;
        std::error_code ec;
        // The overload with ec yields an empty walk when the folder cannot be read, so the first
        // number is then 1.
        for (const fs::directory_entry& e : fs::directory_iterator(levels, ec))
            last = std::max(last, LevelNumberOfFile(e.path().string()));
        return last + 1;
    };
    if (what.empty()) {
        const int number = nextNumber();
        return std::make_unique<EditorSession>(EmptyLevel(), number,
                                               (levels / Format("level_{0}.json", number)).string());
    }
    if (isNumber) {
        const int number = std::stoi(what);
        if (number < 1) return Out::Fail("--editor: level numbers start at 1");
        const fs::path file = levels / Format("level_{0}.json", number);
        std::error_code ec;
        // A number must name an existing level, while a path to a file that does not exist starts
        // an empty one further down.
        if (!fs::exists(file, ec)) return Out::Fail(Format("--editor {0}: there is no such level ({1})", number, file.string()));
        Result<BoardData> level = ReadLevelForEditing(file.string());
        if (!level) return Out::Fail("--editor: " + level.ErrorMessage());
        return std::make_unique<EditorSession>(*level, number, file.string());
    }
    const int number = LevelNumberOfFile(what) > 0 ? LevelNumberOfFile(what) : nextNumber();
    // A level read from text is saved as JSON beside it: level_7.txt leads to level_7.json.
    const std::string jsonPath = what.ends_with(".txt") ? fs::path(what).replace_extension(".json").string() : what;
    std::error_code ec;
    if (!fs::exists(what, ec)) return std::make_unique<EditorSession>(EmptyLevel(), number, jsonPath);
    Result<BoardData> level = ReadLevelForEditing(what);
    if (!level) return Out::Fail("--editor: " + level.ErrorMessage());
    return std::make_unique<EditorSession>(*level, number, jsonPath);
}

void RegisterEditorScene(App& app, EditorSession& session) {
    session.appLifetime = app.pProject().pLifetime();
    // The callback keeps references to app and session and runs at each load of the editor, so
    // both have to outlive the scene manager's use of it.
    app.pScenes().Register(BUILD_INDEX, "editor", [&app, &session](SceneContext& ctx) { Install(ctx, app.pBackend(), session); });
    // Whatever the play-test leaves the game scene for (the pause panel's map, a next level)
    // comes back to the editor instead.
    SceneManager& scenes = app.pScenes();
    scenes.AddLoadedListener([&scenes, &session](int index) {
        // The editor's own index is left out, or its arrival would load it again. Once Initialize
        // has cleared the flag, other scenes load undisturbed.
        if (session.playTesting && index != SceneIndices::GAME && index != BUILD_INDEX) scenes.LoadScene(BUILD_INDEX);
    });
}

}  // namespace Tolva::Glimmer::Editor
