/*
 * Puts the board's camera, scene objects and bindings into one scene. The camera and objects are
 * made at once, because the factories bound afterwards capture pointers to them and run later,
 * when something resolves the board, the stage or the background. Board and BoardStage are both
 * built on the bound BoardView, so what the stage fits to the screen is what the board uses.
 */
#include "composition/BoardSceneInstaller.h"

#include <memory>
#include <string>
#include <vector>

#include "bubbles/BubbleEntitiesInstaller.h"
#include "cannon/CannonView.h"
#include "ingame/InGameEffectsInstaller.h"
#include "platform/random/Random.h"
#include "art/BackgroundRecipes.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {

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
    // The sprite is a child of the cannon, so it follows wherever the stage places it; the offset
    // puts it 0.9 local units below the cannon's origin, which is the point PlainCannonView
    // reports for shots.
    cannonSprite.transform().SetLocalPosition({0, -0.9f, 0});
    cannonSprite.AddComponent<SpriteRenderer>("cannon").SetSortingOrder(CannonView::BODY_SORTING_ORDER);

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
    // The picked name goes to the one world renderer; the list of UI images is empty.
    c.Bind<RandomBackground>().FromFactory([background](Container& c) {
        return std::make_unique<RandomBackground>(c.ResolveValue<std::string>("random_background"),
                                                  std::vector<Image*>{}, std::vector<SpriteRenderer*>{background});
    });
    // No cannon properties are passed, so the stage takes the default ones, matching the
    // CannonProperties{} that gives Board its row settings; changing one alone would make them
    // disagree.
    c.Bind<BoardStage>()
        .FromFactory([objects](Container& c) {
            return std::make_unique<BoardStage>(c.Resolve<BoardView>(), objects, c.Resolve<Board>(),
                                                c.Resolve<MemoryPool<BubbleCollider>>(), c.Resolve<PointerState>(),
                                                c.Resolve<FrameTime>(), SpriteRecipes::Shared());
        })
        .WithLifecycle();
    return {camera, objects};
}

}  // namespace Tolva::Glimmer
