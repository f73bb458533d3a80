#pragma once
// One stage on the map, built from the node template (MapTemplates): the disc, the level number,
// the collider taps are tested against, the hard-level marker, the stars, and the marker of the
// current level. UpdateInfo fills it in for a level; the generator moves it along the trail.
#include <string>
#include <vector>

#include "bubbles/SceneEntity.h"
#include "contracts/StageGenerator.h"
#include "platform/container/MemoryPool.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {

class IHardLevelController;
struct MapSettings;

class StageNode;

// On the node's root object, so a tap's collider hit finds its node.
class StageNodeLink final : public Tolva::Platform::Component {
public:
    explicit StageNodeLink(StageNode& node) : _node(&node) {}
    StageNode& pNode() const { return *_node; }

private:
    StageNode* _node;
};

class StageNode final : public SceneEntity {
public:
    struct Parts {
        Tolva::Platform::GameObject* root = nullptr;
        Tolva::Platform::SpriteRenderer* disc = nullptr;
        Tolva::Platform::TextRenderer* number = nullptr;
        Tolva::Platform::Collider2D* collider = nullptr;
        Tolva::Platform::SpriteRenderer* hardMarker = nullptr;
        std::vector<Tolva::Platform::SpriteRenderer*> stars;
        // Shown on the current level only, so a player sees at once where they are (may be null).
        Tolva::Platform::GameObject* currentMarker = nullptr;
    };

    StageNode(Parts parts, const MapSettings& settings, const IHardLevelController& hardLevels);

    // Fills the node in for level `stageIndex` (1-based): the disc of its state (the played discs
    // cycle along the trail), the number or, on a hard level, the hard marker instead; the stars
    // (earned ones normal, the rest grey, all shown only once played); the collider on unless the
    // level is locked.
    void UpdateInfo(int stageIndex, StageState state, int playedStarAmount);
    void Enable();
    void Disable();

    int pStageIndex() const { return _stageIndex; }
    StageState pStageState() const { return _stageState; }
    const Parts& pParts() const { return _parts; }
    Tolva::Platform::Transform& transform() const { return _root->transform(); }
    bool pColliderEnabled() const { return _parts.collider && _parts.collider->pEnabled(); }

    void OnSpawned(Tolva::Platform::MemoryPool<StageNode>& pool) { _pool = &pool; }
    void OnDespawned() { _pool = nullptr; }
    Tolva::Platform::MemoryPool<StageNode>* pPool() const { return _pool; }

private:
    Parts _parts;
    const MapSettings& _settings;
    const IHardLevelController& _hardLevels;
    int _stageIndex = 0;
    StageState _stageState = StageState::NotPlayYet;
    Tolva::Platform::MemoryPool<StageNode>* _pool = nullptr;
};

}  // namespace Tolva::Glimmer
