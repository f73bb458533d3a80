/*
 * Shows the unlocked levels as a scrolling grid of buttons and turns a tap on one into the level
 * start popup or the game scene. InstallLevelChooserScene builds the camera, the canvas, a fixed
 * pool of cells and the title bar, then binds a LevelChooser to them. Initialize subscribes to the
 * popup signals, and the first Tick runs Setup, which measures the grid and picks the scroll
 * position. Later Ticks turn pointer movement into _scroll, and Layout places the pooled cells
 * over the rows in view. Scroll is in canvas units, 0 at the top and growing towards later levels.
 */
#include "map/LevelChooserScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "contracts/Constants.h"
#include "contracts/PopupSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/StageGenerator.h"
#include "contracts/TransitionSignals.h"
#include "ingame/ScoreInstaller.h"
#include "platform/log/Log.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiBuilding.h"
#include "platform/scene/UiElements.h"
#include "play/LevelLoader.h"
#include "rewards/CoinCounter.h"
#include "rewards/RewardingInstaller.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// ---- the grid ----------------------------------------------------------------------------

float LevelChooserGrid::MaxScroll() const { return std::max(0.0f, ContentHeight() - viewportHeight); }

// MaxScroll is never below zero, which matters because std::clamp is undefined when its upper
// bound is under its lower one.
float LevelChooserGrid::ClampScroll(float scroll) const { return std::clamp(scroll, 0.0f, MaxScroll()); }

// With a viewport 1000 high, a row centred 1700 below the grid's top gives scroll 1200; one
// centred 300 below gives −200, which clamps to 0.
float LevelChooserGrid::ScrollToShow(int level) const {
    // The row's centre sits in the viewport's middle: -RowCentreY(row, scroll) = viewportHeight / 2.
    return ClampScroll(-RowCentreY(RowOf(level), 0) - viewportHeight * 0.5f);
}

// y points up and 0 is the viewport's top edge, so rows have negative positions and a growing
// scroll lifts them.
float LevelChooserGrid::RowCentreY(int row, float scroll) {
    return -(TOP_PADDING + (static_cast<float>(row) + 0.5f) * ROW_PITCH) + scroll;
}

float LevelChooserGrid::ColumnCentreX(int column, float viewportWidth) {
    const float pitch = std::min(MAX_COLUMN_PITCH, viewportWidth / COLUMNS);
    return (static_cast<float>(column) - (COLUMNS - 1) * 0.5f) * pitch;
}

// The row that crosses the viewport's top edge. With a padding of 100 and a pitch of 300, scroll
// 750 gives 650 / 300, so row 2. While the padding is still in view the quotient is negative and
// row 0 is used.
int LevelChooserGrid::FirstShownRow(float scroll) {
    return std::max(0, static_cast<int>(std::floor((scroll - TOP_PADDING) / ROW_PITCH)));
}

// ---- the chooser -------------------------------------------------------------------------

namespace {

constexpr Color AVAILABLE_NUMBER{1, 1, 1, 1};
// For an unlocked level that has no level file: its button is still shown and takes taps, but
// Choose only answers with the status text.
constexpr Color MISSING_TINT{0.45f, 0.47f, 0.55f, 0.55f};
constexpr Color MISSING_NUMBER{0.8f, 0.82f, 0.9f, 0.6f};

}  // namespace

LevelChooser::LevelChooser(const Services& services, Parts parts) : _s(services), _parts(std::move(parts)) {}

void LevelChooser::Initialize() {
    _panelShown = _s.signals.Subscribe<InGameSettingPopup_Show>(std::function<void()>([this] {
        _panelOpen = true;
        // Drops the press under way, so that lifting the finger after the panel has opened does
        // not count as a tap on a level.
        _tracking = false;
    }));
    _panelHidden = _s.signals.Subscribe<InGameSettingPopup_Hide>(std::function<void()>([this] { _panelOpen = false; }));
    // The level start popup, when the scene has one, answers a tap; its play enters the level.
    _levelPopupHidden = _s.signals.Subscribe<PopupLevel_Hide>([this](const PopupLevel_Hide& hidden) {
        // Only a popup opened by Choose is answered; a hide that arrives at any other time must
        // not start a level.
        if (!_levelPopupOpen) return;
        _levelPopupOpen = false;
        // The level comes from the preference, not from the tapped cell, so the preference has to
        // hold the level to play by the time the popup hides.
        if (hidden.shouldPlayGame) EnterGame(_s.preferences.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1));
    });
    // The first scene of a run starts before the project scope, so the level records may not have
    // been read yet: the chooser reads the progress at its first tick.
    _ready = false;
}

void LevelChooser::Setup() {
    _ready = true;
    const int stored = _s.preferences.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1);
    // A stored value of 0 or less opens level 1, and one above the maximum opens every level. Only
    // the local value is corrected; the preference stays as it was.
    const int highest = std::clamp(stored, 1, StageGenerator::MAX_STAGE_COUNT);
    if (highest != stored)
        Log::WarningF("Level chooser: the highest unlocked level {0} is outside 1 … {1}; showing levels up to {2}",
                      stored, StageGenerator::MAX_STAGE_COUNT, highest);
    _grid.levelCount = highest;
    _grid.viewportHeight = _parts.viewport->pRectHeight();
    // One entry per unlocked level: −1 not looked up yet, 0 no file, 1 file present. HasLevelFile
    // fills them in on demand.
    _hasFile.assign(static_cast<size_t>(highest), -1);
    // Opens on the newest level. This has to follow the two grid fields above, since ScrollToShow
    // centres and clamps by the grid's measurements.
    _scroll = _grid.ScrollToShow(highest);
    // Whoever sent the player here covered the screen for the change of scene.
    _s.signals.Fire(GUITransition_Hiding{});
    if (_parts.subtitle)
        _parts.subtitle->SetText(highest == 1 ? std::string("Level 1 is open: tap it to play")
                                              : Format("Levels 1 to {0} open: tap one to play", highest));
    Layout();
}

void LevelChooser::Dispose() {
    // The handlers capture this, so they must be gone from the bus before the chooser is
    // destroyed.
    _s.signals.Unsubscribe(_panelShown);
    _s.signals.Unsubscribe(_panelHidden);
    _s.signals.Unsubscribe(_levelPopupHidden);
}

void LevelChooser::Tick() {
    if (!_ready) Setup();
    if (_chosen) return;
    if (_panelOpen || _levelPopupOpen || _chosen) {
        // Input is ignored while something covers the grid, and a press begun before that is
        // forgotten instead of resuming afterwards.
        _tracking = false;
        Layout();
        return;
    }
    const PointerState& p = _s.pointer;
    // A positive wheel value goes back towards the earlier levels.
    if (p.pWheel() != 0) ScrollBy(-p.pWheel() * WHEEL_STEP);

    if (p.pTouchCount() > 0) {
        const Touch& touch = p.GetTouch(0);
        if (p.pPressedThisFrame()) {
            // Only a press that starts inside the viewport is followed, so a drag begun on the
            // title bar does not scroll the grid.
            _tracking = _parts.viewport->ContainsWorldPoint(WorldOf(touch.position));
            _dragging = false;
            _moved = 0;
            _heldRise = 0;
            // 0 when the press hits a gap between buttons; such a press can still become a drag
            // but never a tap.
            _pressedLevel = _tracking ? LevelAt(touch.position) : 0;
        } else if (_tracking && touch.phase == TouchPhase::Canceled) {
            _tracking = false;
        } else if (_tracking) {
            // The grid follows the finger: moving up scrolls towards the later levels.
            const float units = CanvasUnitsPerPixel();
            // The length of the path, not the distance from the start: 10 units up and 10 back
            // count as 20, so a finger that wanders and returns is not taken for a tap.
            _moved += std::hypot(touch.deltaPosition.x, touch.deltaPosition.y) * units;
            // The signed vertical movement held back while the press may still be a tap. Without
            // it the grid would lag behind the finger by that much for the whole drag.
            _heldRise += touch.deltaPosition.y * units;
            if (!_dragging && _moved > TAP_SLOP) {
                // From here the grid follows the finger, caught up with where it has gone since it pressed.
                _dragging = true;
                ScrollBy(_heldRise);
            } else if (_dragging) {
                ScrollBy(touch.deltaPosition.y * units);
            }
            if (p.pReleasedThisFrame()) {
                _tracking = false;
                // A tap needs the release on the same level as the press, with no drag in between.
                if (!_dragging && _pressedLevel > 0 && LevelAt(touch.position) == _pressedLevel) Choose(_pressedLevel);
            }
        }
    }
    Layout();
}

void LevelChooser::ScrollBy(float amount) { _scroll = _grid.ClampScroll(_scroll + amount); }

void LevelChooser::Layout() {
    const float width = _parts.viewport->pRectWidth();
    // Nothing moves unless the scroll or the width has changed, so calling this every Tick costs
    // little while the grid is at rest. A change to a cell's look alone does not get past this
    // line.
    if (_scroll == _laidOutScroll && width == _laidOutWidth) return;
    _laidOutScroll = _scroll;
    _laidOutWidth = width;
    const int firstRow = LevelChooserGrid::FirstShownRow(_scroll);
    const float bottom = -_grid.viewportHeight;
    size_t next = 0;
    for (int row = firstRow; row < _grid.Rows(); ++row) {
        const float centre = LevelChooserGrid::RowCentreY(row, _scroll);
        // Compares the row's top edge with the viewport's bottom, so a row that is only partly in
        // view is still laid out.
        if (centre + LevelChooserGrid::ROW_PITCH * 0.5f < bottom) break;  // this row and the rest are below
        for (int column = 0; column < LevelChooserGrid::COLUMNS; ++column) {
            const int level = row * LevelChooserGrid::COLUMNS + column + 1;
            // The last row may be only partly filled; running out of pooled cells ends the row as
            // well.
            if (level > _grid.levelCount || next >= _parts.cells.size()) break;
            Cell& cell = _parts.cells[next++];
            cell.root->SetAnchoredPosition({LevelChooserGrid::ColumnCentreX(column, width), centre});
            // The cell already shows this level, so only its position has changed; text, sprites
            // and stars are left alone.
            if (cell.level == level) {
                cell.root->gameObject().SetActive(true);
                continue;
            }
            cell.level = level;
            const bool available = HasLevelFile(level);
            cell.button->SetSprite(level == _grid.levelCount ? HIGHEST_LEVEL_SPRITE : LEVEL_SPRITE);
            cell.button->SetColor(available ? Color::White() : MISSING_TINT);
            cell.number->SetText(std::to_string(level));
            cell.number->SetColor(available ? AVAILABLE_NUMBER : MISSING_NUMBER);
            // A level without a score record shows three empty stars. The record is read only when
            // a cell takes on another level.
            const std::optional<ILevelScoreHolder::Data> best = _s.scores.GetScoreByLevel(level);
            const int stars = best ? best->starAmount : 0;
            for (int i = 0; i < 3; ++i)
                cell.stars[static_cast<size_t>(i)]->SetSprite(i < stars ? "star" : "star_empty");
            cell.root->gameObject().SetActive(true);
        }
    }
    for (; next < _parts.cells.size(); ++next) {
        // 0 marks a spare cell: LevelAt passes over it, and the next level placed here is dressed
        // from scratch.
        _parts.cells[next].level = 0;
        _parts.cells[next].root->gameObject().SetActive(false);
    }
}

void LevelChooser::Choose(int level) {
    if (!HasLevelFile(level)) {
        Log::WarningF("Level chooser: level {0} has no level file ({1}); nothing opened", level,
                      LevelLoader::LevelPath(level));
        if (_parts.status) {
            _parts.status->SetText(Format("Level {0} is not in the game yet", level));
            // The text's parent is the status panel, which the scene installer leaves inactive
            // until there is something to say.
            _parts.status->transform().pParent()->gameObject().SetActive(true);
        }
        return;
    }
    Log::InfoF("Level chooser: level {0} chosen", level);
    // With nobody listening for the popup signal the level starts directly; otherwise the tap
    // would have no effect.
    if (_s.signals.SubscriberCount<PopupLevel_Show>() > 0) {
        // Set before the signal goes out, so that a hide fired by a subscriber during the call is
        // still recognised and clears the flag.
        _levelPopupOpen = true;
        _s.signals.Fire(PopupLevel_Show{.selectedLevel = level});
        return;
    }
    EnterGame(level);
}

void LevelChooser::EnterGame(int level) {
    // Stops every later Tick, so a second tap cannot load the scene again while the change is
    // under way.
    _chosen = true;
    _s.preferences.SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
    _s.signals.Fire(GUITransition_Showing{"entering game", 0});
    _s.scenes.LoadScene(_s.gameScene);
}

bool LevelChooser::HasLevelFile(int level) {
    // The level must lie in 1 … levelCount, the size of _hasFile. The answer is kept for the
    // chooser's lifetime, so the resources are asked at most once per level.
    int8_t& known = _hasFile[static_cast<size_t>(level - 1)];
    if (known < 0) known = _s.resources.Exists(LevelLoader::LevelPath(level)) ? 1 : 0;
    return known == 1;
}

Vec2 LevelChooser::WorldOf(Vec2 screen) const { return _parts.camera->ScreenToWorld(screen, _s.backend.pScreen()); }

float LevelChooser::CanvasUnitsPerPixel() const {
    // The canvas has a fixed height of REFERENCE_HEIGHT units: on a screen half that many pixels
    // high, one pixel is two units. A screen without height gives 1 instead of a division by zero.
    const int height = _s.backend.pScreen().height;
    return height > 0 ? Canvas::REFERENCE_HEIGHT / static_cast<float>(height) : 1.0f;
}

// Gives nothing for a level that no cell currently shows, or whose button centre is outside the
// viewport, for example scrolled up under the title bar.
std::optional<Vec2> LevelChooser::ScreenPositionOf(int level) const {
    for (const Cell& cell : _parts.cells) {
        if (cell.level != level) continue;
        const Vec2 world = cell.button->pRectTransform().pWorldCenter();
        if (!_parts.viewport->ContainsWorldPoint(world)) return std::nullopt;
        return _parts.camera->WorldToScreen({world.x, world.y, 0}, _s.backend.pScreen());
    }
    return std::nullopt;
}

int LevelChooser::LevelAt(Vec2 screen) const {
    const Vec2 world = WorldOf(screen);
    // Cells reach past the viewport's edges when a row is partly scrolled out; without this test a
    // point on the title bar could hit the button behind it.
    if (!_parts.viewport->ContainsWorldPoint(world)) return 0;
    for (const Cell& cell : _parts.cells)
        if (cell.level > 0 && cell.button->pRectTransform().ContainsWorldPoint(world)) return cell.level;
    return 0;
}

// ---- the scene ---------------------------------------------------------------------------

namespace {

// The viewport begins this far below the top. The bar itself is built 40 taller and moved up by
// 40: 310 high, with its lower edge at 270.
constexpr float TITLE_BAR_HEIGHT = 270;
constexpr float SETTINGS_BUTTON_SIZE = 110;
constexpr float SETTINGS_BUTTON_SPACE = 170;  // the gear's share of the title bar, from its right edge
constexpr float BUTTON_SIZE = 190;
constexpr float COIN_COUNTER_WIDTH = 180;
constexpr float TITLE_LEFT = 40;
constexpr Color COIN_PANEL_COLOR{0.05f, 0.06f, 0.15f, 1.0f};
constexpr float STAR_SIZE = 62;
constexpr Color BAR_COLOR{0.09f, 0.11f, 0.24f, 1.0f};
constexpr Color SUBTITLE_COLOR{0.62f, 0.74f, 1.0f, 1.0f};
constexpr Color STATUS_COLOR{1.0f, 0.86f, 0.45f, 1.0f};
constexpr const char* BACKGROUND_SPRITE = "background_ocean";

// Every object of the chooser only shows: the chooser reads the pointer itself, so no canvas
// touch target stands in the way of a drag.
template <class G>
G& Quiet(G& graphic) {
    graphic.SetRaycastTarget(false);
    return graphic;
}

// Builds one pooled cell, inactive until Layout gives it a level. The index only names the object;
// it has no tie to a level number.
LevelChooser::Cell LevelButton(Scene& scene, Transform& grid, int index) {
    LevelChooser::Cell cell;
    // Anchored to the grid's top centre with its own pivot in the middle, which is the point
    // RowCentreY and ColumnCentreX work out.
    cell.root = &CreateUiObject(scene, grid, "Level Cell " + std::to_string(index), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                {LevelChooserGrid::MAX_COLUMN_PITCH, LevelChooserGrid::ROW_PITCH}, {});
    Transform& root = cell.root->transform();
    RectTransform& button = CreateUiObject(scene, root, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                           {BUTTON_SIZE, BUTTON_SIZE}, {0, 32});
    cell.button = &Quiet(button.gameObject().AddComponent<Image>(LevelChooser::LEVEL_SPRITE));
    cell.number =
        &AddLabel(CreateUiObject(scene, button.transform(), "Number", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 4}), "", 78,
                  true, Color::White());
    // The three stars on a shallow arc under the button, the middle one lowest.
    static constexpr Vec2 STAR_AT[] = {{-66, -92}, {0, -104}, {66, -92}};
    for (size_t i = 0; i < cell.stars.size(); ++i) {
        RectTransform& star = CreateUiObject(scene, root, "Star " + std::to_string(i + 1), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {0.5f, 0.5f}, {STAR_SIZE, STAR_SIZE}, STAR_AT[i]);
        cell.stars[i] = &Quiet(star.gameObject().AddComponent<Image>("star_empty"));
    }
    cell.root->gameObject().SetActive(false);
    return cell;
}

}  // namespace

Canvas& InstallLevelChooserScene(SceneContext& ctx, const IBackend& backend, int gameScene) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    // Level scores are installed only when nothing has bound them yet, so an existing score holder
    // is kept.
    if (!c.HasBinding<ILevelScoreHolder>()) InstallLevelScores(c);

    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    camera.SetMain(true);
    camera.FitScreen(backend.pScreen());

    Canvas& canvas = scene.CreateObject("Level Chooser").AddComponent<Canvas>();
    canvas.SetWorldCamera(&camera);
    Transform& root = canvas.transform();
    Quiet(CreateUiObject(scene, root, "Background", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
              .gameObject()
              .AddComponent<Image>(BACKGROUND_SPRITE));

    LevelChooser::Parts parts;
    parts.camera = &camera;
    // The scrolling area: everything under the title bar. The grid hangs from its top centre.
    parts.viewport = &CreateUiObject(scene, root, "Viewport", {0, 0}, {1, 1}, {0.5f, 1}, {0, -TITLE_BAR_HEIGHT},
                                     {0, -TITLE_BAR_HEIGHT});
    // The grid object never moves and its size is of no account: it is the origin the cells hang
    // from, and scrolling moves the cells.
    RectTransform& grid =
        CreateUiObject(scene, parts.viewport->transform(), "Grid", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {10, 10}, {});
    // Enough buttons for every row that can show at once: a partly hidden row at each end.
    const int rows = static_cast<int>(std::ceil(Canvas::REFERENCE_HEIGHT / LevelChooserGrid::ROW_PITCH)) + 1;
    for (int i = 0; i < rows * LevelChooserGrid::COLUMNS; ++i)
        parts.cells.push_back(LevelButton(scene, grid.transform(), i));

    // The title bar, drawn over the grid so rows scrolled up pass under it; its rounded top edge
    // is above the screen.
    RectTransform& bar =
        CreateUiObject(scene, root, "Title Bar", {0, 1}, {1, 1}, {0.5f, 1}, {40, TITLE_BAR_HEIGHT + 40}, {0, 40});
    Quiet(bar.gameObject().AddComponent<Image>("panel")).SetColor(BAR_COLOR);
    // From the bar's left, clear of the coin balance and the settings gear at its right.
    const float titleRight = SETTINGS_BUTTON_SPACE + COIN_COUNTER_WIDTH + 16;
    AddLabel(CreateUiObject(scene, bar.transform(), "Title", {0, 1}, {1, 1}, {0.5f, 1},
                            {-(TITLE_LEFT + titleRight), 100}, {(TITLE_LEFT - titleRight) / 2, -90}),
             "Choose a level", 58, true, Color::White())
        .SetAlignment(TextAlign::Left);
    parts.subtitle =
        &AddLabel(CreateUiObject(scene, bar.transform(), "Subtitle", {0, 1}, {1, 1}, {0.5f, 1}, {-80, 60}, {0, -196}),
                  "", 40, false, SUBTITLE_COLOR);
    RectTransform& statusPanel = CreateUiObject(scene, root, "Status", {0, 0}, {1, 0}, {0.5f, 0}, {-60, 96}, {0, 28});
    Quiet(statusPanel.gameObject().AddComponent<Image>("panel")).SetColor(BAR_COLOR);
    // The settings: a gear at the title bar's right opens the map's form of the panel (the switches).
    RectTransform& gear = CreateUiObject(scene, bar.transform(), "Settings Button", {1, 1}, {1, 1}, {0.5f, 0.5f},
                                         {SETTINGS_BUTTON_SIZE, SETTINGS_BUTTON_SIZE}, {-SETTINGS_BUTTON_SPACE / 2, -150});
    Quiet(gear.gameObject().AddComponent<Image>("icon_settings"));
    Button& settings = gear.gameObject().AddComponent<Button>();
    // The listener keeps this bare pointer, so the bus has to outlive the button.
    SignalBus* bus = &c.Resolve<SignalBus>();
    settings.AddListener([bus] { bus->Fire(MapSettingPressed{}); });

    // The coin balance, left of the gear; it follows every CoinChanged.
    InstallCoins(c);
    // The pivot is on the right edge, so the counter covers 170 to 350 from the bar's right, 16
    // short of where the title ends.
    RectTransform& coins = CreateUiObject(scene, bar.transform(), "Coin Counter", {1, 1}, {1, 1}, {1, 0.5f},
                                          {COIN_COUNTER_WIDTH, 76}, {-SETTINGS_BUTTON_SPACE, -150});
    Quiet(coins.gameObject().AddComponent<Image>("panel")).SetColor(COIN_PANEL_COLOR);
    Quiet(CreateUiObject(scene, coins.transform(), "Coin", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {60, 60}, {38, 0})
              .gameObject()
              .AddComponent<Image>("coin"));
    Text* coinText = &AddLabel(CreateUiObject(scene, coins.transform(), "Amount", {0, 0}, {1, 1}, {0.5f, 0.5f},
                                              {-76, 0}, {34, 0}),
                               "", 40, true, Color::White());
    c.Bind<CoinCounter>().FromFactory([coinText](Container& c) {
        return std::make_unique<CoinCounter>(*coinText, c.Resolve<CoinController>(), c.Resolve<SignalBus>());
    });

    parts.status =
        &AddLabel(CreateUiObject(scene, statusPanel.transform(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}), "", 38,
                  true, STATUS_COLOR);
    statusPanel.gameObject().SetActive(false);

    // The factory may run after this function has returned, so it copies parts, a local, while
    // backend is held by reference and must outlive the chooser.
    c.Bind<LevelChooser>()
        .FromFactory([&backend, gameScene, parts](Container& c) {
            return std::make_unique<LevelChooser>(LevelChooser::Services{.pointer = c.Resolve<PointerState>(),
                                                                         .backend = backend,
                                                                         .preferences = c.Resolve<IPreferences>(),
                                                                         .scores = c.Resolve<ILevelScoreHolder>(),
                                                                         .resources = c.Resolve<Resources>(),
                                                                         .scenes = c.Resolve<SceneManager>(),
                                                                         .signals = c.Resolve<SignalBus>(),
                                                                         .gameScene = gameScene},
                                                  parts);
        })
        .WithLifecycle();
    return canvas;
}

}  // namespace Tolva::Glimmer
