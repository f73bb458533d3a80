/*
 * Creates the map scene's fixed objects: the camera, a root with the background, mask, containers
 * and closing clouds, and a UI canvas with the header. BuildMapView gathers pointers to them in a
 * Parts record, from which a MapView is then constructed. The camera is made before the canvas
 * that draws through it, and the root before its children. Moving pieces such as stage nodes and
 * trail sections are not made here; they get containers to live in.
 */
#include "map/MapView.h"

#include "art/MapRecipes.h"
#include "platform/scene/UiBuilding.h"
#include "services/shell/CanvasSafeArea.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// The camera and both renderers are dereferenced here, so these three parts must not be null.
MapView::MapView(Parts parts)
    : _p(parts),
      _cameraTransform(&parts.camera->transform()),
      _backgroundTransform(&parts.backgroundRenderer->transform()),
      _maskTransform(&parts.maskRenderer->transform()) {}

namespace {

// The trail's own orders run from -100 for the ground to 13 for a node's pin, so the background
// lies under them, and the clouds and then the mask lie over them.
constexpr int BACKGROUND_ORDER = -300;
constexpr int COMING_SOON_ORDER = 200;
constexpr int MASK_ORDER = 400;
constexpr Color COIN_PANEL{0.10f, 0.16f, 0.34f, 0.92f};
constexpr Color SOON_TEXT{0.25f, 0.38f, 0.65f, 1};

SpriteRenderer& Sprite(Scene& scene, Transform* parent, const char* name, const char* sprite, int order) {
    SpriteRenderer& renderer = scene.CreateObject(name, parent).AddComponent<SpriteRenderer>(sprite);
    renderer.SetSortingOrder(order);
    return renderer;
}

// Takes a graphic out of the UI's hit tests, so that it does not catch presses by itself, and
// hands it back for further calls.
template <class G>
G& Quiet(G& graphic) {
    graphic.SetRaycastTarget(false);
    return graphic;
}

}  // namespace

MapView::Parts BuildMapView(Scene& scene, const Screen& screen) {
    MapView::Parts parts;
    GameObject& cameraObject = scene.CreateObject("Map Camera");
    // The same depth as CameraMapMoving::CAMERA_Z, so the first Show does not change it.
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    parts.camera = &cameraObject.AddComponent<Camera>();
    parts.camera->SetMain(true);
    parts.camera->SetOrthographicSize(Camera::DEFAULT_ORTHOGRAPHIC_SIZE);
    parts.camera->FitScreen(screen);

    // Everything of the map hangs from the root, which the generator scales to the screen.
    Transform& root = scene.CreateObject("Map View").transform();
    parts.root = &root;
    parts.backgroundRenderer = &Sprite(scene, &root, "Background", MapArt::BACKGROUND, BACKGROUND_ORDER);
    parts.maskRenderer = &Sprite(scene, &root, "Mask", MapArt::MASK, MASK_ORDER);
    parts.backgroundSize = {MapArt::BACKGROUND_WIDTH, MapArt::BACKGROUND_HEIGHT};
    parts.maskSize = {MapArt::MASK_WIDTH, MapArt::MASK_HEIGHT};
    parts.comingSoonSize = {MapArt::COMING_SOON_WIDTH, MapArt::COMING_SOON_HEIGHT};
    parts.stagePoolContainer = &scene.CreateObject("Stage Pool", &root).transform();
    // Switched off so that pooled nodes and sections built under it stay hidden while they wait
    // here.
    parts.stagePoolContainer->gameObject().SetActive(false);
    parts.stageGroupContainer = &scene.CreateObject("Stage Groups", &root).transform();
    parts.stageNodeContainer = &scene.CreateObject("Stage Nodes", &root).transform();

    // The clouds over the last stage, their words in the part the camera sees at the top.
    parts.comingSoon = &Sprite(scene, &root, "Coming Soon", MapArt::COMING_SOON, COMING_SOON_ORDER);
    // A child of the clouds, so the words move with them.
    GameObject& words = scene.CreateObject("Text", &parts.comingSoon->transform());
    words.transform().SetLocalPosition({0, -1.75f, 0});
    // Short enough to be copied into each frame's draw list without an allocation.
    TextRenderer& text = words.AddComponent<TextRenderer>("Coming soon!");
    text.SetFontSize(0.3f);
    text.SetBold(true);
    text.SetColor(SOON_TEXT);
    text.SetSortingOrder(COMING_SOON_ORDER + 1);

    // The header, inside the safe area: coins at the left, the current level in the middle, the
    // settings at the right; the feature icons' column under the coins.
    Canvas& canvas = scene.CreateObject("Map UI").AddComponent<Canvas>();
    canvas.SetWorldCamera(parts.camera);
    parts.uiCanvas = &canvas;
    // The header hangs from this fitted area, not straight from the canvas, which keeps it clear
    // of the screen's cut-off edges.
    Transform& area = canvas.gameObject().AddComponent<CanvasSafeArea>().Apply(screen).transform();

    // The button, the coins and the gear all have their centres 100 below the area's top, so they
    // line up despite their different heights.
    RectTransform& level = CreateUiObject(scene, area, "Current Level Button", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                          {400, 130}, {0, -100});
    level.gameObject().AddComponent<Image>("button");
    parts.currentLevelButton = &level.gameObject().AddComponent<Button>();
    // Stretched over the button and then shrunk: 400 by 130 less 40 and 20 leaves 360 by 110 for
    // the text.
    parts.currentLevelText = &AddLabel(CreateUiObject(scene, level.transform(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f},
                                                      {-40, -20}, {0, 4}),
                                       "Level 1", 60, true, Color::White());

    RectTransform& coins = CreateUiObject(scene, area, "Coins", {0, 1}, {0, 1}, {0, 0.5f}, {250, 96}, {30, -100});
    Quiet(coins.gameObject().AddComponent<Image>("panel")).SetColor(COIN_PANEL);
    Quiet(CreateUiObject(scene, coins.transform(), "Coin", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {78, 78}, {44, 0})
              .gameObject()
              .AddComponent<Image>("coin"));
    // Leaves room for the coin, which spans 5 to 83 of the panel's 250. The label is 250 - 96 =
    // 154 wide and centred at 125 + 40 = 165, so it spans 88 to 242.
    parts.totalCoinText = &AddLabel(
        CreateUiObject(scene, coins.transform(), "Amount", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-96, -12}, {40, 0}), "0", 46,
        true, Color::White());

    // Half of 124 from a centre 92 in leaves a margin of 30 at the right, the same as the coins
    // have at the left.
    RectTransform& gear = CreateUiObject(scene, area, "Settings Button", {1, 1}, {1, 1}, {0.5f, 0.5f}, {124, 124},
                                         {-92, -100});
    gear.gameObject().AddComponent<Image>("icon_settings");
    parts.settingButton = &gear.gameObject().AddComponent<Button>();

    // The pivot is at the middle of the top edge, so adding half a row to 30 puts the column's
    // left edge in line with the coins. Its top at 190 is 42 below the panel's bottom at 148, and
    // it has room for three rows.
    parts.featureIconContainer = &CreateUiObject(scene, area, "Feature Icons", {0, 1}, {0, 1}, {0.5f, 1},
                                                 {MapView::FEATURE_ICON_ROW, 3 * MapView::FEATURE_ICON_ROW},
                                                 {30 + MapView::FEATURE_ICON_ROW / 2, -190});
    return parts;
}

}  // namespace Tolva::Glimmer
