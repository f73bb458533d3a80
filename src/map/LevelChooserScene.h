#pragma once
// TEMPORARY stand-in for the stage map (scene 1) until the map scene exists: a plain level
// chooser. It lists the levels from 1 up to the highest unlocked one as a grid of round level
// buttons, each with the stars of its best score (ILevelScoreHolder), scrolled by dragging (the
// mouse is the finger) or with the mouse wheel, the highest level scrolled into view when it
// opens. A tap on a level opens the level start popup (PopupLevel_Show) when the scene has one,
// and its play (PopupLevel_Hide {true}) opens the game scene; without a popup the tap itself makes
// it the selected level (Constants::PREFS_LAST_LEVEL_ID) and opens the game scene, which plays the
// selected level. A level the game has no file for is shown
// dimmed and opens nothing.
//
// Everything of the chooser is in this header and its .cpp, so the map replaces it in one place.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ingame/LevelScoreHolder.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/container/Lifecycle.h"
#include "platform/scene/Canvas.h"
#include "platform/input/Pointer.h"
#include "platform/math/Vector.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

// Where the grid's cells stand and how far it scrolls, in canvas units. Rows run down from the
// top of the scrolling area (the viewport), level 1 at the top left, COLUMNS levels a row. The
// scroll is how far the grid has moved up: 0 shows the first row, MaxScroll() the last.
struct LevelChooserGrid {
    static constexpr int COLUMNS = 4;
    static constexpr float ROW_PITCH = 290;
    static constexpr float MAX_COLUMN_PITCH = 250;
    static constexpr float TOP_PADDING = 40;      // above the first row
    static constexpr float BOTTOM_PADDING = 150;  // below the last, where the status line shows

    int levelCount = 1;
    float viewportHeight = 0;

    int Rows() const { return (levelCount + COLUMNS - 1) / COLUMNS; }
    static int RowOf(int level) { return (level - 1) / COLUMNS; }
    static int ColumnOf(int level) { return (level - 1) % COLUMNS; }
    float ContentHeight() const { return TOP_PADDING + BOTTOM_PADDING + static_cast<float>(Rows()) * ROW_PITCH; }
    float MaxScroll() const;
    float ClampScroll(float scroll) const;
    // The scroll that puts the level's row in the middle of the viewport, clamped.
    float ScrollToShow(int level) const;
    // The centre of a row at that scroll, measured down from the viewport's top (negative y).
    static float RowCentreY(int row, float scroll);
    // Column centres, from the middle of a viewport that wide.
    static float ColumnCentreX(int column, float viewportWidth);
    // The first row any part of which shows at that scroll.
    static int FirstShownRow(float scroll);
};

// The scene's one service: reads the pointer, scrolls, keeps the pooled cells on the rows in
// view and opens the game scene on the level tapped.
class LevelChooser final : public Tolva::Platform::IInitializable,
                           public Tolva::Platform::ITickable,
                           public Tolva::Platform::IDisposable {
public:
    // A finger that moves this far (canvas units) from where it pressed scrolls instead of tapping.
    static constexpr float TAP_SLOP = 24;
    // One wheel notch scrolls half a row.
    static constexpr float WHEEL_STEP = LevelChooserGrid::ROW_PITCH / 2;
    // The sprites of a level's button: the highest unlocked level stands out.
    static constexpr const char* LEVEL_SPRITE = "bubble_blue";
    static constexpr const char* HIGHEST_LEVEL_SPRITE = "bubble_green";

    // One pooled level button. `level` 0: not in use (its root is switched off).
    struct Cell {
        Tolva::Platform::RectTransform* root = nullptr;
        Tolva::Platform::Image* button = nullptr;
        Tolva::Platform::Text* number = nullptr;
        std::array<Tolva::Platform::Image*, 3> stars{};
        int level = 0;
    };
    // The scene objects the chooser drives (LevelChooserTemplates builds them).
    struct Parts {
        Tolva::Platform::Camera* camera = nullptr;
        Tolva::Platform::RectTransform* viewport = nullptr;  // the scrolling area; cells outside it hide
        Tolva::Platform::Text* subtitle = nullptr;
        Tolva::Platform::Text* status = nullptr;  // why a tap opened nothing, on a panel shown with it
        std::vector<Cell> cells;                  // enough for every row that can show at once
    };
    struct Services {
        const Tolva::Platform::PointerState& pointer;
        const Tolva::Platform::IBackend& backend;
        Tolva::Platform::IPreferences& preferences;
        const ILevelScoreHolder& scores;
        const Tolva::Platform::Resources& resources;
        Tolva::Platform::SceneManager& scenes;
        Tolva::Platform::SignalBus& signals;
        int gameScene = 0;  // the build index opened on a tap
    };

    LevelChooser(const Services& services, Parts parts);

    void Initialize() override;
    // The first tick reads the progress and scrolls the highest unlocked level into view; then
    // each tick follows the pointer.
    void Tick() override;
    void Dispose() override;

    // The highest unlocked level, as shown (the stored value brought into 1 … the map's stages).
    int pHighestLevel() const { return _grid.levelCount; }
    float pScroll() const { return _scroll; }
    float pMaxScroll() const { return _grid.MaxScroll(); }
    const std::vector<Cell>& pCells() const { return _parts.cells; }
    // The screen pixel at the centre of a level's button while it is in view, else nothing.
    std::optional<Tolva::Platform::Vec2> ScreenPositionOf(int level) const;
    // The level whose button is under that screen pixel inside the scrolling area, else 0.
    int LevelAt(Tolva::Platform::Vec2 screen) const;

private:
    void Setup();
    void ScrollBy(float amount);
    void Layout();
    void Choose(int level);
    void EnterGame(int level);
    bool HasLevelFile(int level);
    Tolva::Platform::Vec2 WorldOf(Tolva::Platform::Vec2 screen) const;
    float CanvasUnitsPerPixel() const;

    Services _s;
    Parts _parts;
    LevelChooserGrid _grid;
    float _scroll = 0;
    float _laidOutScroll = -1;
    float _laidOutWidth = -1;
    std::vector<int8_t> _hasFile;  // by level - 1: -1 not looked up yet
    // The touch being followed: where it pressed, on which level, how far it has moved.
    bool _tracking = false;
    bool _dragging = false;
    int _pressedLevel = 0;
    float _moved = 0;      // path length since the press
    float _heldRise = 0;   // upward movement since the press
    bool _ready = false;   // the progress has been read
    bool _chosen = false;  // a level was chosen: the game scene is on its way
    // The settings panel is open over the grid: the finger is the panel's until it closes.
    bool _panelOpen = false;
    Tolva::Platform::Subscription _panelShown;
    Tolva::Platform::Subscription _panelHidden;
    // The level start popup is open over the grid, until its hiding record.
    bool _levelPopupOpen = false;
    Tolva::Platform::Subscription _levelPopupHidden;
};

// Builds the chooser's scene: its camera, a background, the scrolling grid of pooled level
// buttons under a title bar, and the LevelChooser (ticked). Needs the App's project services
// (PointerState, IPreferences, Resources, SceneManager, SignalBus) and ILevelScoreHolder, which
// it binds in the scene (InstallLevelScores) when nothing above has one. The title bar's gear fires
// MapSettingPressed; the returned canvas is where the scene's settings panel goes.
Tolva::Platform::Canvas& InstallLevelChooserScene(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend,
                              int gameScene);

}  // namespace Tolva::Glimmer
