#pragma once
// The game scene's references for the board: the camera, the background, the board container
// (parent of every bubble and cell collider on the board; its position is the board's scroll
// position), the pool container that parks idle entities, the two side walls and the ground the
// aim bounces off or stops at, and the pause button. The objects themselves are built by the
// scene (composition/BoardSceneObjects.h); this only points at them.
#include "contracts/IBoardView.h"
#include "platform/math/Vector.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

class BoardView final : public IBoardView {
public:
    struct Objects {
        Tolva::Platform::Camera* camera = nullptr;
        Tolva::Platform::SpriteRenderer* backgroundRenderer = nullptr;
        Tolva::Platform::Transform* bubbleContainer = nullptr;
        Tolva::Platform::Transform* bubblePool = nullptr;
        Tolva::Platform::Transform* leftBound = nullptr;
        Tolva::Platform::Transform* rightBound = nullptr;
        Tolva::Platform::Transform* groundBound = nullptr;
        Tolva::Platform::Transform* pauseButton = nullptr;  // may be missing (tools, developer scenes)
    };

    // Every object but the pause button must be there.
    explicit BoardView(const Objects& objects);

    Tolva::Platform::Transform& pBubbleContainer() override { return *_bubbleContainer; }
    Tolva::Platform::Transform& pBubblePool() { return *_bubblePool; }
    Tolva::Platform::Camera& pCamera() { return *_camera; }
    const Tolva::Platform::Camera& pCamera() const { return *_camera; }
    Tolva::Platform::SpriteRenderer& pBackgroundRenderer() { return *_backgroundRenderer; }
    Tolva::Platform::Transform* pPauseButton() { return _pauseButton; }
    // The scene's HUD adds the pause button after the board's objects are made.
    void SetPauseButton(Tolva::Platform::Transform* button) { _pauseButton = button; }

    // The board container's world and local position.
    Tolva::Platform::Vec3 pPosition() const { return _bubbleContainer->GetPosition(); }
    void SetPosition(Tolva::Platform::Vec3 p) { _bubbleContainer->SetPosition(p); }
    Tolva::Platform::Vec3 pLocalPosition() const { return _bubbleContainer->GetLocalPosition(); }
    void SetLocalPosition(Tolva::Platform::Vec3 p) { _bubbleContainer->SetLocalPosition(p); }

    // World positions of the bounds.
    Tolva::Platform::Vec3 pLeftBoundPosition() const { return _leftBound->GetPosition(); }
    Tolva::Platform::Vec3 pRightBoundPosition() const { return _rightBound->GetPosition(); }
    Tolva::Platform::Vec3 pGroundBoundPosition() const { return _groundBound->GetPosition(); }
    void SetLeftBoundPosition(Tolva::Platform::Vec3 p) { _leftBound->SetPosition(p); }
    void SetRightBoundPosition(Tolva::Platform::Vec3 p) { _rightBound->SetPosition(p); }
    void SetGroundBoundPosition(Tolva::Platform::Vec3 p) { _groundBound->SetPosition(p); }

    const std::string& pBackgroundSprite() const { return _backgroundRenderer->GetSprite(); }
    void SetBackgroundSprite(const std::string& sprite) { _backgroundRenderer->SetSprite(sprite); }
    Tolva::Platform::Vec3 pBackgroundScale() const { return _backgroundRenderer->transform().GetLocalScale(); }
    void SetBackgroundScale(Tolva::Platform::Vec3 s) { _backgroundRenderer->transform().SetLocalScale(s); }

private:
    Tolva::Platform::Camera* _camera;
    Tolva::Platform::SpriteRenderer* _backgroundRenderer;
    Tolva::Platform::Transform* _bubbleContainer;
    Tolva::Platform::Transform* _bubblePool;
    Tolva::Platform::Transform* _leftBound;
    Tolva::Platform::Transform* _rightBound;
    Tolva::Platform::Transform* _groundBound;
    Tolva::Platform::Transform* _pauseButton;
};

}  // namespace Tolva::Glimmer
