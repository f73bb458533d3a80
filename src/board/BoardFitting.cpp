/*
 * Sizes the camera from the board's width, then the background from the camera, so the camera must
 * be fitted first. RandomBackground stands apart and only assigns a sprite name.
 */
#include "board/BoardFitting.h"

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

float CameraSizeController::OrthographicSizeFor(float boardHalfWidth, float aspect) {
    // For a half width of 4.5, an aspect of 0.75 gives 4.5 / 9 * 16 = 8, and an aspect of 0.5
    // gives 9.
    if (aspect > NARROWEST_WIDE_ASPECT) return boardHalfWidth / 9 * 16;
    return boardHalfWidth / aspect;
}

void CameraSizeController::UpdateSizeDependOnLevel() {
    Camera& camera = _view.pCamera();
    const float open = _view.pScreenClearance().pOpen();
    // With 0.8 of the height open and an aspect of 0.5, the open part has aspect 0.625. A half
    // width of 4.5 then gives 8, and dividing by 0.8 gives 10.
    camera.SetOrthographicSize(OrthographicSizeFor(_board.pHalfBoardWidth(), camera.GetAspect() / open) / open);
}

void BackgroundResize::UpdateBackgroundSizeDependOnLevel() {
    const SpriteInfo* info = _sprites.Find(_view.pBackgroundSprite());
    // The height is a divisor below, so zero is turned away along with an unknown sprite.
    if (!info || info->WorldHeight() <= 0) {
        Log::WarningF("BackgroundResize: background sprite '{0}' is unknown; it keeps its size",
                      _view.pBackgroundSprite());
        return;
    }
    const float scale = 2 * _view.pCamera().GetOrthographicSize() / info->WorldHeight();
    _view.SetBackgroundScale({scale, scale, 1});
}

RandomBackground::RandomBackground(std::string background, std::vector<Image*> backgroundImages,
                                   std::vector<SpriteRenderer*> backgroundSpriteRenderers)
    : _background(std::move(background)),
      _backgroundImages(std::move(backgroundImages)),
      _backgroundSpriteRenderers(std::move(backgroundSpriteRenderers)) {
    for (Image* image : _backgroundImages)
        if (image) image->SetSprite(_background);
    for (SpriteRenderer* renderer : _backgroundSpriteRenderers)
        if (renderer) renderer->SetSprite(_background);
}

}  // namespace Tolva::Glimmer
