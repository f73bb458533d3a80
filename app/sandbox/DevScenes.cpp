#include "DevScenes.h"

#include <memory>

#include "bubbles/BubbleEntitiesInstaller.h"
#include "cannon/GUIDebug.h"
#include "ingame/InGameEffectsInstaller.h"
#include "platform/random/Random.h"
#include "platform/render/BackgroundRecipes.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Renderers.h"

#include "platform/app/AppSettings.h"
#include "platform/scene/RectTransform.h"
#include "play/GameStateManager.h"

namespace Tolva::Glimmer::DevScenes {

using namespace Tolva::Platform;

BoardScene InstallBoardScene(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    camera.SetMain(true);
    camera.FitScreen(backend.pScreen());
    // The camera, cannon, walls, ground and roof are fitted to the level's width when it loads.
    const BoardSceneObjects objects = CreateBoardSceneObjects(scene, camera);
    GameObject& cannonSprite = scene.CreateObject("Cannon Sprite", objects.cannon);
    cannonSprite.transform().SetLocalPosition({0, -0.9f, 0});
    cannonSprite.AddComponent<SpriteRenderer>("cannon").SetSortingOrder(40);

    c.Bind<BoardView>()
        .FromFactory([objects](Container&) { return std::make_unique<BoardView>(objects.view); })
        .As<IBoardView>();
    // The real effects first, so the entities pick them up instead of the do-nothing ones.
    InstallInGameEffects(c, *objects.view.bubblePool);
    InstallBubbleEntities(c, *objects.view.bubblePool);
    c.Bind<Board>().FromFactory([](Container& c) {
        return std::make_unique<Board>(c.Resolve<IBoardView>(), c.Resolve<IBubbleSpawner>(),
                                       CannonProperties{}.pRowSettings());
    });
    // A background drawn at random for the scene, as the game's scenes take theirs.
    if (!c.HasBinding<std::string>("random_background"))
        c.Bind<std::string>().WithId("random_background").FromMethod([](Container& c) {
            return c.Resolve<Random>().Pick(BackgroundNames());
        });
    SpriteRenderer* background = objects.view.backgroundRenderer;
    c.Bind<RandomBackground>().FromFactory([background](Container& c) {
        return std::make_unique<RandomBackground>(c.ResolveValue<std::string>("random_background"),
                                                  std::vector<Image*>{}, std::vector<SpriteRenderer*>{background});
    });
    c.Bind<BoardStage>()
        .FromFactory([objects](Container& c) {
            return std::make_unique<BoardStage>(c.Resolve<BoardView>(), objects, c.Resolve<Board>(),
                                                c.Resolve<MemoryPool<BubbleCollider>>(), c.Resolve<PointerState>(),
                                                c.Resolve<FrameTime>(), SpriteRecipes::Shared());
        })
        .WithLifecycle();
    return {camera, objects};
}

void InstallDebugOverlay(SceneContext& ctx, Canvas& canvas) {
    Container& c = ctx.container;
    const AppSettings* settings = c.TryResolve<AppSettings>();
    const bool shown = settings && settings->debugOverlay;
    std::vector<Text*> lines = shown ? GUIDebug::CreateOverlayLines(ctx.scene, canvas) : std::vector<Text*>{};
    GUIDebug::StateSource state;
    if (c.HasBinding<GameStateManager>()) {
        auto states = std::make_shared<Lazy<GameStateManager>>(c.ResolveLazy<GameStateManager>());
        state = [states] { return ToText((*states)->CurrentState()); };
    }
    c.Bind<GUIDebug>()
        .FromFactory([lines, state](Container& c) {
            return std::make_unique<GUIDebug>(c.Resolve<SignalBus>(), c.Resolve<FrameTime>(), lines, state);
        })
        .WithLifecycle();
}

Button& AddButton(Scene& scene, Canvas& canvas, const std::string& label, Vec2 anchoredPosition, Vec2 size) {
    GameObject& object = scene.CreateObject(label + " Button", &canvas.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0}, {0.5f, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchoredPosition);
    object.AddComponent<Image>("button");
    Button& button = object.AddComponent<Button>();
    GameObject& text = scene.CreateObject("Label", &object.transform());
    RectTransform& textRect = text.AddComponent<RectTransform>();
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetSizeDelta({});
    Text& t = text.AddComponent<Text>(label);
    t.SetFontSize(size.y * 0.36f);
    t.SetRaycastTarget(false);
    return button;
}

Text& AddStatusLine(Scene& scene, Canvas& canvas, const std::string& text, float height) {
    GameObject& status = scene.CreateObject("Status", &canvas.transform());
    RectTransform& rect = status.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetSizeDelta({0, 70});
    rect.SetAnchoredPosition({0, height});
    Text& line = status.AddComponent<Text>(text);
    line.SetFontSize(36);
    line.SetRaycastTarget(false);
    return line;
}

}  // namespace Tolva::Glimmer::DevScenes
