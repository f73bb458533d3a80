/*
 * Introduces a new obstacle when a level that has one starts. The start signal makes the popup
 * look up the selected level in its settings table; a match goes to Show, which announces the
 * popup, fills in name, text and icon layers, and opens it. Close hides it, and the hide callback
 * clears the current obstacle and fires the hiding signal.
 */
#include "popups/GUINewObstaclePopup.h"

#include <functional>

#include "contracts/LevelSignals.h"
#include "platform/scene/UiBuilding.h"
#include "play/LevelLoader.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 BODY{900, 1000};
constexpr float ICON_SIZE = 300;
// The number of image slots built once and reused for every obstacle. An entry with more icon
// layers would show only the first three.
constexpr size_t MAX_ICON_LAYERS = 3;
constexpr Color DESCRIPTION{0.95f, 0.92f, 0.85f, 1};
constexpr size_t MAX_LINE_CHARS = 34;

GUIBasePopup::Look LookOfPopup() {
    GUIBasePopup::Look look;
    look.name = "GUINewObstaclePopup";
    look.sortingOrder = GUINewObstaclePopup::SORTING_ORDER;
    look.bodySize = BODY;
    return look;
}

}  // namespace

// Each entry holds the level that triggers it, its icon layers, its name and its description. A
// layer is a sprite with an optional scale.
GUINewObstaclePopup::Settings GUINewObstaclePopup::Settings::Defaults() {
    Settings s;
    s.obstacles = {
        {6, {{"bubble_blue"}, {"shield_chain"}}, "Chains",
         "Match a chained bubble once to break the chain, then again to pop it."},
        {7, {{"bubble_metal"}}, "Metal Bubble", "Can't be matched. Drop it, or blast it with a Bomb, Lightning or Fireball."},
        {10, {{"bubble_red"}, {"half_blue"}}, "Two-Colour Bubble", "Pops with either of its two colours."},
        {15, {{"bubble_green"}, {"shield_double_chain"}}, "Double Chains", "Two chains: break them one at a time."},
        {19, {{"bubble_yellow"}, {"shield_water"}}, "Water",
         "Spreads to a nearby bubble every time you miss. Match to wash it off."},
        {24, {{"bubble_violet"}, {"shield_slime"}}, "Slime",
         "Breaks only when your bubble lands next to a clean bubble of the same colour."},
        {28, {{"bubble_diamond"}}, "Diamond", "Unbreakable! It only falls when the bubbles holding it are gone."},
        {33, {{"bubble_blackhole"}}, "Black Hole", "Swallows any bubble that flies into it. Drop it or blast it."},
        {41, {{"bubble_sniper_red"}, {"sniper_eye_red", 0.375f}}, "Sniper",
         "Shoots down bubbles of its colour that fly close. Drop it or blast it."},
        {46, {{"bubble_blue"}, {"shield_ice"}}, "Ice",
         "Frozen bubbles can't be popped: drop them! Ice spreads every time you miss."},
    };
    return s;
}

GUINewObstaclePopup::GUINewObstaclePopup(Scene& scene, const PopupServices& services, SignalBus& signals,
                                         const Settings& settings, const LevelLoader& levels)
    : GUIBasePopup(scene, LookOfPopup(), services), _signals(signals), _settings(settings), _levels(levels) {
    Transform& body = pBody().transform();
    _nameText = pHeaderTitle();
    _obstacleImage = &CreateUiObject(scene, body, "_obstacleImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {ICON_SIZE, ICON_SIZE}, {0, 160});
    AddImage(_obstacleImage->transform(), "Obstacle Card", "popup_mini", {0, 0}, {ICON_SIZE + 60, ICON_SIZE + 60});
    for (size_t i = 0; i < MAX_ICON_LAYERS; ++i) {
        _iconLayers.push_back(&AddImage(_obstacleImage->transform(), "Icon " + std::to_string(i), "", {0, 0}, {ICON_SIZE, ICON_SIZE}));
        _iconLayers.back()->SetRaycastTarget(false);
    }
    _messageText = &AddText(body, "_messageText", "", {0, -110}, {BODY.x - 120, 80}, 46, DESCRIPTION);
    _messageText2 = &AddText(body, "_messageText2", "", {0, -190}, {BODY.x - 120, 80}, 46, DESCRIPTION);
    AddButton(body, "Got it", "Got it!", {0, -360}, {380, 130}, [this] { Close(); });
    AddCloseButton([this] { Close(); });
    // Levels without an entry find nothing, so the popup stays closed: level 6 brings up "Chains",
    // level 8 nothing.
    _startGame = _signals.Subscribe<TutorialOnStartGame>(std::function<void()>([this] {
        if (const NewObstacleData* obstacle = ObstacleOf(_levels.GetSelectedLevelId())) Show(*obstacle);
    }));
}

// The handler captures this, so it must not outlive the popup.
GUINewObstaclePopup::~GUINewObstaclePopup() { _signals.Unsubscribe(_startGame); }

// Joins the two lines with a space, and leaves the space out when the second line is empty.
std::string GUINewObstaclePopup::pMessage() const {
    const std::string& rest = _messageText2->GetText();
    return rest.empty() ? _messageText->GetText() : _messageText->GetText() + " " + rest;
}

// Returns the first entry for exactly this level, or null. The pointer leads into the settings'
// own list, so it holds only while that list is unchanged.
const GUINewObstaclePopup::NewObstacleData* GUINewObstaclePopup::ObstacleOf(int level) const {
    for (const NewObstacleData& o : _settings.obstacles)
        if (o.level == level) return &o;
    return nullptr;
}

void GUINewObstaclePopup::Show(const NewObstacleData& obstacle) {
    if (!Alive()) return;
    // Keeps a pointer, not a copy, so the entry must stay in place until the hide callback clears
    // it.
    _currentObstacle = &obstacle;
    _signals.Fire(GUINewObstaclePopup_Showing{});
    // Checked again because a listener to the signal just fired may have torn the popup down.
    if (!Alive()) return;
    _nameText->SetText(obstacle.name);
    const auto [first, rest] = SplitInTwoLines(obstacle.description, MAX_LINE_CHARS);
    _messageText->SetText(first);
    _messageText2->SetText(rest);
    // Goes through the slots rather than the obstacle's layers, so a slot left over from an
    // earlier obstacle is switched off. A one-layer entry such as "Diamond" uses slot 0 and
    // disables 1 and 2.
    for (size_t i = 0; i < _iconLayers.size(); ++i) {
        Image& layer = *_iconLayers[i];
        const bool used = i < obstacle.icon.size();
        layer.gameObject().SetActive(used);
        if (!used) continue;
        layer.SetSprite(obstacle.icon[i].sprite);
        // The size is set for each use, as an earlier obstacle may have scaled the slot. The
        // Sniper's eye, at 0.375, becomes 300 x 0.375 = 112.5 units wide.
        layer.pRectTransform().SetSizeDelta({ICON_SIZE * obstacle.icon[i].scale, ICON_SIZE * obstacle.icon[i].scale});
    }
    ApplyTheme(false, ALL);
    ShowStandard(DIM_ALPHA);
}

void GUINewObstaclePopup::Close() {
    // Without this check, a call on a closed popup would start another hide and signal it again.
    if (!pIsOpen()) return;
    HideStandard([this] {
        _currentObstacle = nullptr;
        _signals.Fire(GUINewObstaclePopup_Hiding{});
    });
}

}  // namespace Tolva::Glimmer
