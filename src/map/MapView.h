#pragma once
// The map scene's objects (built by BuildMapView): the orthographic map camera, the full-screen
// background and mask that follow it, the containers the pooled trail sections and stage nodes
// live in, the coming-soon marker above the last stage, and the header on the UI canvas: the
// current-level button, the settings button and the coin balance.
//
// The header's left side, under the current-level button, is `pFeatureIconContainer()`: the
// place for the map's feature icons (the star chest, the piggy bank, the lucky wheel), which their
// own installers add there. It is laid out as a column from its top, one icon a row, and is empty
// until they exist.
#include "platform/render/Screen.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

class MapView {
public:
    // The layer the stage nodes are hit-tested on.
    static constexpr int STAGE_LAYER = 9;
    // Each icon's row in the feature icon column, in canvas units.
    static constexpr float FEATURE_ICON_ROW = 190;

    struct Parts {
        Tolva::Platform::Camera* camera = nullptr;
        Tolva::Platform::SpriteRenderer* backgroundRenderer = nullptr;
        Tolva::Platform::SpriteRenderer* maskRenderer = nullptr;
        int stageViewLayer = STAGE_LAYER;
        Tolva::Platform::SpriteRenderer* comingSoon = nullptr;
        Tolva::Platform::Transform* root = nullptr;  // scaled to the map's world scale
        Tolva::Platform::Transform* stagePoolContainer = nullptr;
        Tolva::Platform::Transform* stageGroupContainer = nullptr;
        Tolva::Platform::Transform* stageNodeContainer = nullptr;
        Tolva::Platform::Canvas* uiCanvas = nullptr;
        Tolva::Platform::Button* currentLevelButton = nullptr;
        Tolva::Platform::Text* currentLevelText = nullptr;
        Tolva::Platform::Button* settingButton = nullptr;
        Tolva::Platform::Text* totalCoinText = nullptr;
        Tolva::Platform::RectTransform* featureIconContainer = nullptr;
        // World sizes of the sprites fitted to the screen (pixels / pixels per unit).
        Tolva::Platform::Vec2 backgroundSize{1, 1}, maskSize{1, 1}, comingSoonSize{1, 1};
    };

    explicit MapView(Parts parts);

    Tolva::Platform::Camera& pCamera() const { return *_p.camera; }
    Tolva::Platform::Transform& pCameraTransform() const { return *_cameraTransform; }
    Tolva::Platform::Transform& pBackgroundTransform() const { return *_backgroundTransform; }
    Tolva::Platform::Transform& pMaskTransform() const { return *_maskTransform; }
    Tolva::Platform::Vec3 pBackgroundScale() const { return _backgroundTransform->GetLocalScale(); }
    void SetBackgroundScale(Tolva::Platform::Vec3 scale) { _backgroundTransform->SetLocalScale(scale); }
    Tolva::Platform::Vec3 pMaskScale() const { return _maskTransform->GetLocalScale(); }
    void SetMaskScale(Tolva::Platform::Vec3 scale) { _maskTransform->SetLocalScale(scale); }
    Tolva::Platform::SpriteRenderer& pBackgroundRenderer() const { return *_p.backgroundRenderer; }
    Tolva::Platform::SpriteRenderer& pMaskRenderer() const { return *_p.maskRenderer; }
    int pStageViewLayer() const { return _p.stageViewLayer; }
    Tolva::Platform::SpriteRenderer& pComingSoon() const { return *_p.comingSoon; }
    Tolva::Platform::Transform& pComingSoonTransform() const { return _p.comingSoon->transform(); }
    float pComingSoonWorldWidth() const { return _p.comingSoonSize.x; }
    Tolva::Platform::Vec2 pBackgroundSpriteSize() const { return _p.backgroundSize; }
    Tolva::Platform::Vec2 pMaskSpriteSize() const { return _p.maskSize; }
    Tolva::Platform::Transform& pRoot() const { return *_p.root; }
    Tolva::Platform::Transform& pStagePoolContainer() const { return *_p.stagePoolContainer; }
    Tolva::Platform::Transform& pStageGroupContainer() const { return *_p.stageGroupContainer; }
    Tolva::Platform::Transform& pStageNodeContainer() const { return *_p.stageNodeContainer; }
    Tolva::Platform::Canvas& pUiCanvas() const { return *_p.uiCanvas; }
    Tolva::Platform::Button& pCurrentLevelButton() const { return *_p.currentLevelButton; }
    Tolva::Platform::Text& pCurrentLevelText() const { return *_p.currentLevelText; }
    Tolva::Platform::Button& pSettingButton() const { return *_p.settingButton; }
    Tolva::Platform::Text& pTotalCoinText() const { return *_p.totalCoinText; }
    Tolva::Platform::RectTransform& pFeatureIconContainer() const { return *_p.featureIconContainer; }

private:
    Parts _p;
    Tolva::Platform::Transform* _cameraTransform;
    Tolva::Platform::Transform* _backgroundTransform;
    Tolva::Platform::Transform* _maskTransform;
};

// Builds the map's objects in `scene` for a screen of that shape: the camera (orthographic size
// Camera::DEFAULT_ORTHOGRAPHIC_SIZE at z -10), the background and mask, the trail's containers, the
// coming-soon marker and the header inside the screen's safe area.
MapView::Parts BuildMapView(Tolva::Platform::Scene& scene, const Tolva::Platform::Screen& screen);

}  // namespace Tolva::Glimmer
