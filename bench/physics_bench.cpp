// Ray casts against a board of bubble cells: one iteration is 1,000 casts fanned
// out from the cannon, results into one reused buffer. The board's cells are 300
// circle colliders in a honeycomb, plus walls on another layer the mask leaves out.
// And the aiming frame's physics on a tall board: one collider (the flying bubble)
// moves, then one cast and one trigger step, which should cost what moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

constexpr int COLUMNS = 11;
constexpr int ROWS = 29;  // rows of 11 and 10 cells; the last row is cut short at 300
constexpr int CELLS = 300;
constexpr int BUBBLE_LAYER = 8;
constexpr int WALL_LAYER = 9;
constexpr int CASTS = 1000;

struct Board {
    Scene scene{"bench"};
    GameObject* container = nullptr;

    Board() {
        container = &scene.CreateObject("board");
        int made = 0;
        for (int row = 0; row < ROWS && made < CELLS; ++row) {
            int columns = row % 2 == 0 ? COLUMNS : COLUMNS - 1;
            float shift = row % 2 == 0 ? 0.0f : 0.5f;
            for (int c = 0; c < columns && made < CELLS; ++c, ++made) {
                GameObject& cell = scene.CreateObject("cell", &container->transform());
                cell.SetLayer(BUBBLE_LAYER);
                cell.transform().SetLocalPosition({-5.0f + shift + static_cast<float>(c), 4.0f + 0.866f * static_cast<float>(row), 0});
                cell.AddComponent<CircleCollider2D>(0.5f);
            }
        }
        for (float x : {-6.0f, 6.0f}) {
            GameObject& wall = scene.CreateObject("wall");
            wall.SetLayer(WALL_LAYER);
            wall.transform().SetLocalPosition({x, 15, 0});
            wall.AddComponent<BoxCollider2D>(Vec2{1, 40});
        }
    }
};

void CastFan(PhysicsWorld& world, std::vector<RaycastHit2D>& hits, benchmark::State& state, int64_t& total) {
    for (int i = 0; i < CASTS; ++i) {
        float angle = 20.0f + 140.0f * static_cast<float>(i) / CASTS;
        Vec2 dir = Rotate({1, 0}, angle);
        total += world.RaycastAll({0, -8}, dir, 200, 1u << BUBBLE_LAYER, hits);
    }
    benchmark::DoNotOptimize(hits.data());
    (void)state;
}

void BM_ThousandRaycastsStillBoard(benchmark::State& state) {
    Board board;
    PhysicsWorld& world = PhysicsWorld::For(board.scene);
    std::vector<RaycastHit2D> hits;
    hits.reserve(PhysicsWorld::DEFAULT_MAX_HITS);
    int64_t total = 0;
    for (auto _ : state) CastFan(world, hits, state, total);
    state.counters["hits_per_cast"] = static_cast<double>(total) / (static_cast<double>(state.iterations()) * CASTS);
}
BENCHMARK(BM_ThousandRaycastsStillBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The board scrolls between batches: every cell's cached shape is rebuilt once per batch.
void BM_ThousandRaycastsScrollingBoard(benchmark::State& state) {
    Board board;
    PhysicsWorld& world = PhysicsWorld::For(board.scene);
    std::vector<RaycastHit2D> hits;
    hits.reserve(PhysicsWorld::DEFAULT_MAX_HITS);
    int64_t total = 0;
    float y = 0;
    for (auto _ : state) {
        y = y > 1 ? 0 : y + 0.01f;
        board.container->transform().SetLocalPosition({0, -y, 0});
        CastFan(world, hits, state, total);
    }
    state.counters["hits_per_cast"] = static_cast<double>(total) / (static_cast<double>(state.iterations()) * CASTS);
}
BENCHMARK(BM_ThousandRaycastsScrollingBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A full board of 41 columns, rows high, with a trigger roof; one bubble flies up and the frame
// casts once and steps the triggers, as an aiming frame does while a shot flies.
void BM_OneColliderMovesOnATallBoard(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Scene scene{"tall"};
    GameObject& container = scene.CreateObject("board");
    for (int row = 0; row < rows; ++row)
        for (int c = row % 2; c < 41; c += 2) {
            GameObject& cell = scene.CreateObject("cell", &container.transform());
            cell.SetLayer(BUBBLE_LAYER);
            cell.transform().SetLocalPosition({-10.0f + 0.5f * static_cast<float>(c), 4.0f + 0.866f * static_cast<float>(row), 0});
            cell.AddComponent<CircleCollider2D>(0.5f);
        }
    GameObject& roof = scene.CreateObject("roof");
    roof.transform().SetLocalPosition({0, 5.0f + 0.866f * static_cast<float>(rows), 0});
    roof.AddComponent<BoxCollider2D>(Vec2{22, 0.5f}).SetIsTrigger(true);
    GameObject& flying = scene.CreateObject("flying");
    flying.SetLayer(BUBBLE_LAYER);
    flying.AddComponent<CircleCollider2D>(0.5f).SetIsTrigger(true);
    PhysicsWorld& world = PhysicsWorld::For(scene);
    std::vector<RaycastHit2D> hits;
    hits.reserve(PhysicsWorld::DEFAULT_MAX_HITS);
    int64_t total = 0;
    float y = -8;
    for (auto _ : state) {
        y = y > 3 ? -8 : y + 0.05f;
        flying.transform().SetLocalPosition({0.3f * y, y, 0});
        total += world.RaycastAll({0, -8}, Rotate({1, 0}, 80), 200, 1u << BUBBLE_LAYER, hits, 8);
        world.Step();
    }
    state.counters["colliders"] = static_cast<double>(world.pColliderCount());
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_OneColliderMovesOnATallBoard)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace Tolva::Platform
