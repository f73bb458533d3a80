#include "Sandbox.h"

#include <algorithm>
#include <cmath>

#include "AdsPanel.h"
#include "BubblesScene.h"
#include "DevScenes.h"
#include "EffectsScene.h"
#include "composition/CannonInstaller.h"
#include "editor/EditorScene.h"
#include "platform/backends/Backend.h"
#include "platform/container/Lifecycle.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Platform::Sandbox {
namespace {

constexpr float CELL = 1.45f;                 // grid pitch in world units
// 8 - 2.3 puts the first row at y = 5.7.
constexpr float TOP = ORTHOGRAPHIC_SIZE - 2.3f;  // first row's centre, below the title
constexpr float LOWEST = -4.4f;                 // the last row's centre, clear of the moving row and buttons
constexpr float TIGHTEST_ROWS = 1.2f;           // rows come no closer than this (bubble and label)
constexpr float GRID_WIDTH = 8.8f;              // what the columns may span, inside the 9-unit-wide view

// Moves a bubble to wherever the finger goes down and plays a click.
class FingerFollower final : public ITickable {
public:
    FingerFollower(Transform& target, const Camera& camera, const PointerState& pointer, const IBackend& backend,
                   IAudioDevice& audio, Text& status)
        : _target(target), _camera(camera), _pointer(pointer), _backend(backend), _audio(audio), _status(status) {}

    // Only the first touch counts. An ended or cancelled touch is ignored, so the bubble stays
    // where the finger left it. The bubble follows during the whole touch, but the click and the
    // tap count belong to its first phase, so a long drag is one tap. Touches on buttons aren't
    // filtered out.
    void Tick() override {
        if (_pointer.pTouchCount() == 0) return;
        const Touch& t = _pointer.GetTouch(0);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
        // The screen is asked for on each tick, so the conversion uses its present size and not
        // the one at start-up.
        Vec2 world = _camera.ScreenToWorld(t.position, _backend.pScreen());
        _target.SetPosition({world.x, world.y, 0});
        if (t.phase == TouchPhase::Began) {
            _audio.PlayEffect("Audio/Sfx/click");
            ++_taps;
            _status.SetText(Format("taps: {0}", _taps));
        }
    }

private:
    Transform& _target;
    const Camera& _camera;
    const PointerState& _pointer;
    const IBackend& _backend;
    IAudioDevice& _audio;
    Text& _status;
    int _taps = 0;
};

}  // namespace

// Fills the grid row by row from the top left, in the order of the recipe names. Without recipes
// the result is empty.
std::vector<SpriteCell> GridLayout() {
    std::vector<SpriteCell> cells;
    std::vector<std::string> names = SpriteRecipes::Shared().pNames();
    const int count = static_cast<int>(names.size());
    // Rows close up as recipes are added, down to the tightest pitch; past that the grid takes
    // more columns, narrower, so the last row stays above the bottom of the scene.
    const int mostRows = 1 + static_cast<int>((TOP - LOWEST) / TIGHTEST_ROWS);
    // The division rounds up. The height of 10.1 units holds at most 9 rows, so 50 recipes fit in
    // the usual 6 columns, while 60 need 7.
    const int columns = std::max(GRID_COLUMNS, (count + mostRows - 1) / mostRows);
    // Six columns keep the full pitch of 1.45, since 8.8 / 6 is a little more. Seven are squeezed
    // to about 1.26.
    const float pitch = std::min(CELL, GRID_WIDTH / static_cast<float>(columns));
    // Centres the columns on x = 0: with six at 1.45, the first stands at -3.625 and the last at
    // 3.625.
    const float left = -pitch * static_cast<float>(columns - 1) / 2.0f;
    const int rows = (count + columns - 1) / columns;
    // A single row has no gap to divide by, hence the separate case. Nine rows share the height at
    // 10.1 / 8, about 1.26 apart; five would get 2.5 and are held to 1.45.
    const float rowPitch = rows > 1 ? std::max(TIGHTEST_ROWS, std::min(CELL, (TOP - LOWEST) / (rows - 1))) : CELL;
    for (int i = 0; i < count; ++i) {
        const int col = i % columns;
        const int row = i / columns;
        cells.push_back({names[static_cast<size_t>(i)], {left + pitch * static_cast<float>(col), TOP - rowPitch * row, 0},
                         pitch});
    }
    return cells;
}

void Install(SceneContext& ctx, TweenManager& tweens, IAudioDevice& audio, const PointerState& pointer,
             const IBackend& backend) {
    Scene& scene = ctx.scene;
    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    camera.SetOrthographicSize(ORTHOGRAPHIC_SIZE);
    camera.SetMain(true);
    camera.FitScreen(backend.pScreen());

    GameObject& grid = scene.CreateObject("Grid");
    for (const SpriteCell& cell : GridLayout()) {
        GameObject& object = scene.CreateObject(cell.sprite, &grid.transform());
        object.transform().SetPosition(cell.position);
        SpriteRenderer& sprite = object.AddComponent<SpriteRenderer>(cell.sprite);
        sprite.SetSortingOrder(10);
        const SpriteInfo* info = SpriteRecipes::Shared().Find(cell.sprite);
        // Tall or wide recipes (the cannon, the backgrounds) are shrunk into their cell.
        const float fit = std::min(1.1f, 0.9f * cell.pitch);
        const float extent = info ? std::max(info->WorldHeight(), info->WorldWidth()) : 1.0f;
        if (extent > fit) object.transform().SetLocalScale(fit / extent);
        GameObject& label = scene.CreateObject(cell.sprite + " label", &grid.transform());
        label.transform().SetPosition(cell.position + Vec3{0, -0.62f, 0});
        TextRenderer& text = label.AddComponent<TextRenderer>(cell.sprite);
        text.SetFontSize(0.125f * std::min(1.0f, cell.pitch / CELL * 1.15f));
        text.SetColor({0.85f, 0.88f, 0.95f, 1});
        text.SetSortingOrder(11);
    }

    // A row of moving things along the bottom.
    float y = -ORTHOGRAPHIC_SIZE + 2.2f;
    GameObject& mover = scene.CreateObject("tween move");
    mover.transform().SetPosition({-3.5f, y, 0});
    mover.AddComponent<SpriteRenderer>("bubble_green").SetSortingOrder(20);
    tweens.MoveX(mover.transform(), -1.5f, 1.2f).SetEase(Ease::InOutQuad).SetLoops(INFINITE_LOOPS, LoopType::Yoyo);

    GameObject& spinner = scene.CreateObject("tween spin");
    spinner.transform().SetPosition({0, y, 0});
    spinner.AddComponent<SpriteRenderer>("star").SetSortingOrder(20);
    tweens.RotateZ(spinner.transform(), -360, 3).SetRelative().SetEase(Ease::Linear).SetLoops(INFINITE_LOOPS, LoopType::Restart);

    GameObject& fader = scene.CreateObject("tween fade");
    fader.transform().SetPosition({1.8f, y, 0});
    SpriteRenderer& coin = fader.AddComponent<SpriteRenderer>("coin");
    coin.SetSortingOrder(20);
    tweens.Fade(coin, 0.15f, 0.9f).SetLoops(INFINITE_LOOPS, LoopType::Yoyo);

    GameObject& pulse = scene.CreateObject("tween pulse");
    pulse.transform().SetPosition({3.5f, y, 0});
    pulse.AddComponent<SpriteRenderer>("bubble_red").SetSortingOrder(20);
    tweens.ScaleTo(pulse.transform(), 1.3f, 0.5f).SetEase(Ease::OutBack).SetLoops(INFINITE_LOOPS, LoopType::Yoyo);

    GameObject& finger = scene.CreateObject("finger");
    finger.transform().SetPosition({0, y - 1.3f, 0});
    finger.AddComponent<SpriteRenderer>("bubble_yellow").SetSortingOrder(30);

    // HUD: a title, a status line and a button, on a canvas over the camera.
    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&camera);
    GameObject& title = scene.CreateObject("Title", &canvas.transform());
    RectTransform& titleRect = title.AddComponent<RectTransform>();
    titleRect.SetAnchors({0, 1}, {1, 1});
    titleRect.SetSizeDelta({0, 120});
    titleRect.SetAnchoredPosition({0, -80});
    Text& titleText = title.AddComponent<Text>("Glimmer sandbox");
    titleText.SetFontSize(64);
    titleText.SetBold(true);
    titleText.SetRaycastTarget(false);

    GameObject& status = scene.CreateObject("Status", &canvas.transform());
    RectTransform& statusRect = status.AddComponent<RectTransform>();
    statusRect.SetAnchors({0, 0}, {1, 0});
    statusRect.SetSizeDelta({0, 80});
    statusRect.SetAnchoredPosition({0, 60});
    Text& statusText = status.AddComponent<Text>("tap anywhere");
    statusText.SetFontSize(40);
    statusText.SetRaycastTarget(false);

    GameObject& button = scene.CreateObject("Sound Button", &canvas.transform());
    RectTransform& buttonRect = button.AddComponent<RectTransform>();
    buttonRect.SetAnchors({1, 0}, {1, 0});
    buttonRect.SetSizeDelta({260, 110});
    buttonRect.SetAnchoredPosition({-160, 170});
    button.AddComponent<Image>("button");
    Button& press = button.AddComponent<Button>();
    GameObject& buttonLabel = scene.CreateObject("Label", &button.transform());
    RectTransform& labelRect = buttonLabel.AddComponent<RectTransform>();
    labelRect.SetAnchors({0, 0}, {1, 1});
    labelRect.SetSizeDelta({});
    Text& labelText = buttonLabel.AddComponent<Text>("sound");
    labelText.SetFontSize(40);
    labelText.SetRaycastTarget(false);
    press.AddListener([&audio, &statusText] {
        audio.PlayEffect("Audio/Sfx/coin");
        statusText.SetText("button pressed");
    });

    // The developer scenes: the bubbles scene (build index 1), where the game's bubble entities
    // move, and the effects scene (build index 2), where the board slides in and every effect plays.
    SceneManager& scenes = ctx.container.Resolve<SceneManager>();
    Tolva::Glimmer::DevScenes::AddButton(scene, canvas, "bubbles", {-380, 170}, {260, 110})
        .AddListener([&scenes] { scenes.LoadScene(Tolva::Glimmer::BubblesScene::BUILD_INDEX); });
    Tolva::Glimmer::DevScenes::AddButton(scene, canvas, "effects", {-380, 300}, {260, 110})
        .AddListener([&scenes] { scenes.LoadScene(Tolva::Glimmer::EffectsScene::BUILD_INDEX); });
    // The level editor, when the program registered it (glimmer does, on a new level).
    if (scenes.IsRegistered(Tolva::Glimmer::Editor::BUILD_INDEX))
        Tolva::Glimmer::DevScenes::AddButton(scene, canvas, "editor", {-380, 430}, {260, 110})
            .AddListener([&scenes] { scenes.LoadScene(Tolva::Glimmer::Editor::BUILD_INDEX); });
    // With the ads bound, an "ads" button opens a panel for trying them.
    Tolva::Glimmer::DevScenes::AddAdsPanel(ctx, canvas);

    Tolva::Glimmer::InstallDebugOverlay(ctx, canvas);
    ctx.container.Bind<FingerFollower>()
        .FromFactory([&finger, &camera, &pointer, &backend, &audio, &statusText](Container&) {
            return std::make_unique<FingerFollower>(finger.transform(), camera, pointer, backend, audio, statusText);
        })
        .WithLifecycle();
    audio.PlayMusic("Audio/Music/music_1");
}

}  // namespace Tolva::Platform::Sandbox
