#pragma once
// Puts up the game scene's aiming geometry for a level's width: the camera fitted to
// the board, the cannon, the side walls and the ground the aim bounces off or stops
// at, and the roof colliders above row 0. The board's own scrolling and bounds take
// this over when they arrive; the formulas here are theirs.
#include <vector>

#include "bubbles/BubbleCollider.h"
#include "cannon/CannonSettings.h"
#include "cannon/ICannonView.h"
#include "platform/container/MemoryPool.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

struct AimLayout {
    float orthographicSize = 0;
    float boardHalfWidth = 0;
    Tolva::Platform::Vec3 cannonPosition;  // world (the camera sits at the origin)
    Tolva::Platform::Vec3 boardPosition;   // world position of the board container
    float leftWallX = 0, rightWallX = 0, groundY = 0;
};

// The layout of a level of `columns` columns and `rows` rows on a screen of that aspect.
AimLayout ComputeAimLayout(int columns, int rows, float screenAspect, const CannonProperties& properties);

// The scene objects of the layout; the cannon view the aim shoots from.
class AimScene final : public ICannonView {
public:
    AimScene(Tolva::Platform::Scene& scene, Tolva::Platform::Camera& camera);

    // Places everything for the layout; the board container goes to its resting place and takes
    // one roof collider per odd column (index −column) from the pool, the previous ones going back.
    void Apply(const AimLayout& layout, int columns, Tolva::Platform::Transform& boardContainer,
               Tolva::Platform::MemoryPool<BubbleCollider>& colliderPool);

    Tolva::Platform::Vec3 pCannonPosition() const override { return _cannon->GetPosition(); }
    Tolva::Platform::Transform& pAimDotContainer() override { return *_dots; }
    Tolva::Platform::Transform& pCannon() { return *_cannon; }
    const std::vector<BubbleCollider*>& pRoofColliders() const { return _roof; }
    Tolva::Platform::Camera& pCamera() { return _camera; }

private:
    Tolva::Platform::Camera& _camera;
    Tolva::Platform::Transform* _cannon;
    Tolva::Platform::Transform* _dots;
    Tolva::Platform::Transform* _leftWall;
    Tolva::Platform::Transform* _rightWall;
    Tolva::Platform::Transform* _ground;
    std::vector<BubbleCollider*> _roof;
};

}  // namespace Tolva::Glimmer
