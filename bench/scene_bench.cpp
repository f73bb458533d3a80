// Reading a scene for drawing and for touches, the per-frame scene work of every screen: 500 sprites of the game's own catalogue
// collected (still and with parents moving), world reads under a scrolling board, and the over-UI test of a popup of
// 40 buttons.
#include <benchmark/benchmark.h>


#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/scene/UiElements.h"

using namespace Tolva::Platform;

namespace {

// The game's own sprite catalogue and names: the six bubble colours, shields, halves and rings.
const char* ColorSprite(int i) {
    static const char* names[] = {"bubble_red", "bubble_green", "bubble_blue", "bubble_yellow", "bubble_violet", "bubble_darkblue"};
    return names[i % 6];
}

// 500 sprites: 100 root bubbles and 100 entities of a body plus 3 overlays parented to it.
struct SpriteScene {
    Scene scene{"bench"};
    Camera* camera = nullptr;
    std::vector<Transform*> roots;

    SpriteScene() {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        for (int i = 0; i < 100; ++i) {
            GameObject& o = scene.CreateObject("bubble");
            o.AddComponent<SpriteRenderer>(ColorSprite(i)).SetSortingOrder(50 + i % 3);
            o.transform().SetPosition({static_cast<float>(i % 10) * 0.5f, static_cast<float>(i / 10) * 0.5f, 0});
        }
        for (int i = 0; i < 100; ++i) {
            GameObject& body = scene.CreateObject("entity");
            body.AddComponent<SpriteRenderer>(ColorSprite(i)).SetSortingOrder(50);
            body.transform().SetPosition({static_cast<float>(i % 10) * 0.5f, -static_cast<float>(i / 10) * 0.5f, 0});
            roots.push_back(&body.transform());
            for (int k = 0; k < 3; ++k) {
                GameObject& overlay = scene.CreateObject("overlay", &body.transform());
                overlay.AddComponent<SpriteRenderer>(k == 0 ? "shield_ice" : k == 1 ? "half_red" : "fx_ring").SetSortingOrder(51 + k);
                overlay.transform().SetLocalScale(0.8f);
            }
        }
    }
};

void BM_Collect500Sprites(benchmark::State& state) {
    SpriteScene s;
    const ISpriteCatalog& catalog = SpriteRecipes::Shared();
    SceneDrawer drawer;
    DrawList list;
    for (auto _ : state) {
        drawer.Collect(s.scene, *s.camera, catalog, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_Collect500Sprites);

// Every parent moves each frame, so every overlay's world matrix is recomputed.
void BM_Collect500SpritesParentsMoving(benchmark::State& state) {
    SpriteScene s;
    const ISpriteCatalog& catalog = SpriteRecipes::Shared();
    SceneDrawer drawer;
    DrawList list;
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        for (Transform* t : s.roots) t->SetLocalRotationZ(x);
        drawer.Collect(s.scene, *s.camera, catalog, list);
        benchmark::DoNotOptimize(list.items.data());
    }
}
BENCHMARK(BM_Collect500SpritesParentsMoving);

// The board container scrolls; 1,000 cells under it (two levels) are read.
void BM_1000WorldReadsAfterMovingTheRoot(benchmark::State& state) {
    Scene scene("bench");
    GameObject& board = scene.CreateObject("board");
    std::vector<Transform*> cells;
    for (int row = 0; row < 50; ++row) {
        GameObject& rowObject = scene.CreateObject("row", &board.transform());
        rowObject.transform().SetLocalPosition({0, -static_cast<float>(row) * 0.87f, 0});
        for (int c = 0; c < 20; ++c) {
            GameObject& cell = scene.CreateObject("cell", &rowObject.transform());
            cell.transform().SetLocalPosition({static_cast<float>(c), 0, 0});
            cells.push_back(&cell.transform());
        }
    }
    float y = 0;
    for (auto _ : state) {
        y += 0.01f;
        board.transform().SetPosition({0, y, 0});
        float sum = 0;
        for (Transform* t : cells) sum += t->GetPosition().y;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_1000WorldReadsAfterMovingTheRoot);

// The same reads with nothing moved: the cached path.
void BM_1000WorldReadsCached(benchmark::State& state) {
    Scene scene("bench");
    GameObject& board = scene.CreateObject("board");
    std::vector<Transform*> cells;
    for (int i = 0; i < 1000; ++i) {
        GameObject& cell = scene.CreateObject("cell", &board.transform());
        cell.transform().SetLocalPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
        cells.push_back(&cell.transform());
    }
    for (auto _ : state) {
        float sum = 0;
        for (Transform* t : cells) sum += t->GetPosition().x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_1000WorldReadsCached);

// A popup of 40 buttons over a hud: one over-UI test per frame.
void BM_PointerOverUi(benchmark::State& state) {
    Scene scene("bench");
    scene.CreateObject("camera").AddComponent<Camera>().SetMain(true);
    for (int c = 0; c < 2; ++c) {
        Canvas& canvas = scene.CreateObject("canvas").AddComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            GameObject& b = scene.CreateObject("button", &canvas.transform());
            b.AddComponent<Image>("button");
            b.AddComponent<Button>().pRectTransform().SetAnchoredPosition(
                {static_cast<float>(i % 5) * 150 - 300, static_cast<float>(i / 5) * 150 - 300});
        }
    }
    UIEventSystem events({&scene});
    bool over = false;
    for (auto _ : state) {
        over ^= events.IsPointerOverUI({10, 10});
        benchmark::DoNotOptimize(over);
    }
}
BENCHMARK(BM_PointerOverUi);

}  // namespace
