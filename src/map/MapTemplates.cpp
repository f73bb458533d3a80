#include "map/MapTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "art/MapRecipes.h"
#include "art/PaintHash.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace MapTrail {

Vec2 CentreLine(float v) {
    constexpr float TWO_PI = 6.28318530718f;
    return {AMPLITUDE * std::sin(TWO_PI * WAVES_PER_SECTION * v), (v - 0.5f) * BOUND_HEIGHT};
}

std::vector<Vec2> AlongCentreLine(int count, float offset) {
    // The line's length measured over short chords, then each point found by its share of it.
    constexpr int STEPS = 1024;
    std::array<float, STEPS + 1> length{};
    Vec2 last = CentreLine(0);
    for (int i = 1; i <= STEPS; ++i) {
        const Vec2 p = CentreLine(static_cast<float>(i) / STEPS);
        length[static_cast<size_t>(i)] = length[static_cast<size_t>(i - 1)] + Vec2::Distance(p, last);
        last = p;
    }
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const float target = (static_cast<float>(i) + offset) / static_cast<float>(count) * length[STEPS];
        const auto at = std::lower_bound(length.begin(), length.end(), target);
        const int hi = std::clamp(static_cast<int>(at - length.begin()), 1, STEPS);
        const float a = length[static_cast<size_t>(hi - 1)], b = length[static_cast<size_t>(hi)];
        const float t = b > a ? (target - a) / (b - a) : 0;
        points.push_back(CentreLine((static_cast<float>(hi - 1) + t) / STEPS));
    }
    return points;
}

int LandscapeOf(int sectionIndex) {
    return (std::max(sectionIndex, 0) / SECTIONS_PER_LANDSCAPE) % LANDSCAPE_COUNT;
}

}  // namespace MapTrail

namespace {

using namespace MapNodeLook;
using MapTrail::BOUND_HEIGHT;
using MapTrail::BOUND_WIDTH;

SpriteRenderer& AddSprite(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite,
                          Vec2 position, int order, float scale = 1) {
    GameObject& object = scene.CreateObject(name, &parent);
    object.transform().SetLocalPosition({position.x, position.y, 0});
    object.transform().SetLocalScale(scale);
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>(sprite);
    renderer.SetSortingOrder(order);
    return renderer;
}


// One spot of scenery: where it stands and which size of item. Every item is drawn at its
// sprite's own size, so the window copies it without scaling.
struct ScenerySpot {
    Vec2 position;
    MapArt::ScenerySize size;
};

// Spots clear of the trail: one a row on the side away from the bend, and one at the outer edge
// where the trail runs near the middle. Highest first, so the lower items draw over the higher.
std::vector<ScenerySpot> ScenerySpots(uint32_t seed) {
    constexpr int ROWS = 14;
    std::vector<ScenerySpot> spots;
    for (int i = ROWS - 1; i >= 0; --i) {
        const uint32_t s = seed * 131u + static_cast<uint32_t>(i) * 7919u;
        const float v = (static_cast<float>(i) + 0.5f) / ROWS;
        const float trailX = MapTrail::CentreLine(v).x;
        const float y = MapTrail::CentreLine(v).y + (PaintUnit(s + 1) - 0.5f) * 0.4f;
        const float away = trailX > 0 ? -1.0f : 1.0f;
        const auto size = static_cast<MapArt::ScenerySize>(PaintHash(s + 2) % 3);
        spots.push_back({{away * (1.0f + 1.4f * PaintUnit(s + 3)), y}, size});
        if (std::fabs(trailX) < 1.0f) {
            const float side = trailX >= 0 ? 1.0f : -1.0f;
            spots.push_back({{side * (2.35f + 0.25f * PaintUnit(s + 6)), y + 0.3f}, MapArt::ScenerySize::Big});
        }
    }
    return spots;
}

struct Scenery {
    SpriteRenderer* renderer;
    MapArt::ScenerySize size;
};

// The section's common parts: its root, ground, anchors, stepping stones and scenery.
struct SectionParts {
    StagePath::Parts path;
    std::vector<SpriteRenderer*> ground;  // tiles of the landscape's ground, bottom to top
    std::vector<Scenery> scenery;
};

SectionParts BuildSection(Scene& scene, Transform& parent, const std::string& name, int nodeCount,
                          int tilesBelow, uint32_t scenerySeed) {
    SectionParts parts;
    GameObject& root = scene.CreateObject(name, &parent);
    parts.path.root = &root;
    parts.path.bound = {-BOUND_WIDTH / 2, -BOUND_HEIGHT / 2, BOUND_WIDTH, BOUND_HEIGHT};
    // The ground: tiles stacked up the section (and `tilesBelow` more under it), edge to edge: at
    // the map's usual scale each is a whole number of pixels high, drawn the same wherever it is.
    Transform& ground = scene.CreateObject("Ground", &root.transform()).transform();
    for (int t = -tilesBelow; t < MapArt::GROUND_TILES_PER_SECTION; ++t) {
        const float y = -BOUND_HEIGHT / 2 + (static_cast<float>(t) + 0.5f) * MapArt::GROUND_TILE_HEIGHT;
        SpriteRenderer& tile = AddSprite(scene, ground, "Tile", MapArt::LandscapeGround(0), {0, y}, GROUND_ORDER);
        parts.ground.push_back(&tile);
    }

    Transform& anchors = scene.CreateObject("Anchors", &root.transform()).transform();
    int i = 0;
    for (Vec2 p : MapTrail::AlongCentreLine(nodeCount, 0.5f)) {
        Transform& anchor = scene.CreateObject("Node " + std::to_string(i++), &anchors).transform();
        anchor.SetLocalPosition({p.x, p.y, 0});
        parts.path.nodeTransforms.push_back(&anchor);
    }
    // The stones sit between the stages: STONES_BETWEEN + 1 steps a stage, the stage on the middle one.
    Transform& stones = scene.CreateObject("Stones", &root.transform()).transform();
    constexpr int STEPS = MapTrail::STONES_BETWEEN + 1;
    const std::vector<Vec2> steps = MapTrail::AlongCentreLine(nodeCount * STEPS, 0);
    for (size_t k = 0; k < steps.size(); ++k) {
        if (static_cast<int>(k) % STEPS == STEPS / 2) continue;
        AddSprite(scene, stones, "Stone", MapArt::STONE, steps[k], STONE_ORDER);
    }
    Transform& scenery = scene.CreateObject("Scenery", &root.transform()).transform();
    for (const ScenerySpot& spot : ScenerySpots(scenerySeed)) {
        parts.scenery.push_back({&AddSprite(scene, scenery, "Item", "", spot.position, SCENERY_ORDER), spot.size});
    }
    return parts;
}

void Dress(const std::vector<SpriteRenderer*>& ground, const std::vector<Scenery>& scenery, int landscape) {
    for (SpriteRenderer* tile : ground) tile->SetSpriteName(MapArt::LandscapeGround(landscape));
    for (const Scenery& item : scenery) item.renderer->SetSpriteName(MapArt::ScenerySprite(landscape, item.size));
}

}  // namespace

StageNode::Parts BuildStageNode(Scene& scene, Transform& parent, int layer) {
    StageNode::Parts parts;
    GameObject& root = scene.CreateObject("Stage Node", &parent);
    root.SetLayer(layer);
    parts.root = &root;
    Transform& t = root.transform();
    AddSprite(scene, t, "Shadow", MapArt::NODE_SHADOW, {0.03f, -0.33f}, NODE_ORDER - 2);
    GameObject& current = scene.CreateObject("Current", &t);
    AddSprite(scene, current.transform(), "Glow", MapArt::CURRENT_GLOW, {0, 0}, NODE_ORDER - 1);
    AddSprite(scene, current.transform(), "Pin", MapArt::CURRENT_PIN, {0, 0.78f}, NODE_ORDER + 3);
    current.SetActive(false);
    parts.currentMarker = &current;
    parts.disc = &AddSprite(scene, t, "Disc", MapArt::DISC_LOCKED, {0, 0}, NODE_ORDER);
    GameObject& number = scene.CreateObject("Number", &t);
    number.transform().SetLocalPosition({0, 0.01f, 0});
    parts.number = &number.AddComponent<TextRenderer>("");
    parts.number->SetFontSize(NUMBER_SIZE);
    parts.number->SetBold(true);
    parts.number->SetSortingOrder(NODE_ORDER + 1);
    parts.hardMarker = &AddSprite(scene, t, "Hard", MapArt::HARD_MARKER, {0, 0.01f}, NODE_ORDER + 1);
    parts.hardMarker->SetEnabled(false);
    // The stars on a shallow arc over the disc, the middle one highest.
    static constexpr Vec2 STAR_AT[STAR_COUNT] = {{-0.3f, 0.43f}, {0, 0.52f}, {0.3f, 0.43f}};
    for (int i = 0; i < STAR_COUNT; ++i)
        parts.stars.push_back(
            &AddSprite(scene, t, "Star " + std::to_string(i + 1), MapArt::STAR_GREY, STAR_AT[i], NODE_ORDER + 2));
    CircleCollider2D& collider = root.AddComponent<CircleCollider2D>(COLLIDER_RADIUS);
    parts.collider = &collider;
    return parts;
}

StagePath::Parts BuildPreloadPath(Scene& scene, Transform& parent) {
    // The start's ground reaches START_GROUND_BELOW under the section.
    const int below = static_cast<int>(std::ceil(MapTrail::START_GROUND_BELOW / MapArt::GROUND_TILE_HEIGHT));
    SectionParts parts = BuildSection(scene, parent, "Preload Section", MapTrail::PRELOAD_NODE_COUNT, below, 1);
    Dress(parts.ground, parts.scenery, 0);
    // The village the trail sets out from, below level 1.
    Transform& village = scene.CreateObject("Village", &parts.path.root->transform()).transform();
    const float bottom = -BOUND_HEIGHT / 2;
    // Highest first, so the lower ones draw over them.
    static constexpr struct {
        Vec2 at;
        const char* sprite;
    } VILLAGE[] = {{{2.5f, -0.3f}, "map_bush"},         {{-0.9f, -0.4f}, "map_flowers"}, {{0.75f, -0.55f}, MapArt::START_SIGN},
                   {{-1.7f, -1.0f}, MapArt::HOUSE},      {{1.6f, -1.5f}, MapArt::HOUSE},  {{-2.4f, -2.6f}, "map_tree"},
                   {{2.3f, -3.1f}, "map_tree"},          {{-0.2f, -3.3f}, MapArt::HOUSE}, {{-1.2f, -4.4f}, "map_bush"},
                   {{1.4f, -4.6f}, "map_flowers"}};
    for (const auto& item : VILLAGE)
        AddSprite(scene, village, "House", item.sprite, {item.at.x, bottom + item.at.y}, SCENERY_ORDER + 1);
    parts.path.landscape = nullptr;  // always the meadow of the start
    return parts.path;
}

StagePath::Parts BuildLoopPath(Scene& scene, Transform& parent, int variant) {
    SectionParts parts =
        BuildSection(scene, parent, "Loop Section", MapTrail::LOOP_NODE_COUNT, 0, 2 + static_cast<uint32_t>(variant));
    // Where the next section's landscape differs, a hedge of trees along the top edge hides the seam.
    Transform& hedge = scene.CreateObject("Hedge", &parts.path.root->transform()).transform();
    std::vector<SpriteRenderer*> hedgeItems;
    const float top = BOUND_HEIGHT / 2;
    for (int i = 0; i < 11; ++i) {
        const float x = -BOUND_WIDTH / 2 + 0.3f + static_cast<float>(i) * 0.5f;
        if (std::fabs(x - MapTrail::CentreLine(1).x) < 0.55f) continue;  // the trail passes through
        hedgeItems.push_back(&AddSprite(scene, hedge, "Tree", "", {x, top + 0.15f * static_cast<float>(i % 2)},
                                        SCENERY_ORDER + 2));
    }
    parts.path.landscape = [ground = parts.ground, scenery = parts.scenery, hedgeObject = &hedge.gameObject(),
                            hedgeItems](int section) {
        const int here = MapTrail::LandscapeOf(section), next = MapTrail::LandscapeOf(section + 1);
        Dress(ground, scenery, here);
        hedgeObject->SetActive(here != next);
        for (size_t i = 0; i < hedgeItems.size(); ++i)
            hedgeItems[i]->SetSpriteName(MapArt::ScenerySprite(i % 2 ? next : here, MapArt::ScenerySize::Big));
    };
    parts.path.landscape(0);
    return parts.path;
}

}  // namespace Tolva::Glimmer
