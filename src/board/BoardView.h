#pragma once
// The game scene's references for the board: the camera, the background, the board container
// (parent of every bubble and cell collider on the board; its position is the board's scroll
// position), the pool container that parks idle entities, the two side walls and the ground the
// aim bounces off or stops at, and the pause button. The objects themselves are built by the
// scene (composition/BoardSceneObjects.h); this only points at them. It also holds the screen's
// clearance: the strips at the top and bottom the play keeps clear of (a banner ad).
#include "contracts/IBoardView.h"
#include "platform/math/Vector.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

// Parts of the screen's height, at its top and its bottom, that the play keeps clear of as it
// would of a safe-area inset: the camera shows in the rest what a screen of that size would, and
// the cannon and the ground stand on the rest's bottom edge.
struct ScreenClearance {
    float top = 0, bottom = 0;  // fractions of the screen's height; together at most MAX_TOTAL
    static constexpr float MAX_TOTAL = 0.5f;
    // The part of the height left open.
    float pOpen() const;
    bool operator==(const ScreenClearance&) const = default;
};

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

    const ScreenClearance& pScreenClearance() const { return _clearance; }
    // Kept to its limits (each part at least 0, together at most MAX_TOTAL). What has been
    // fitted stays until the next fit.
    void SetScreenClearance(ScreenClearance clearance);
    // World y of the open part's bottom edge: the screen's bottom, or the top of what is cleared
    // there (the camera is fitted already).
    float pPlayAreaBottom() const;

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
    ScreenClearance _clearance;
};

}  // namespace Tolva::Glimmer
