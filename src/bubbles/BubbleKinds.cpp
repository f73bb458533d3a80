/*
 * Adds the sniper's own behaviour to the shared bubble: layered drawing order, an eye sprite
 * chosen by type and looks, a zone effect and an aimed shot.
 */
#include "bubbles/BubbleKinds.h"

#include <cmath>

#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/ColorLooks.h"
#include "bubbles/ShieldFacade.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void BubbleSniperFacade::SetSortingOrder(int order) {
    // With order 10 the renderer draws at 15, the eye and half colour at 16 and the shield at 17.
    _view->pRenderer().SetSortingOrder(order + RENDERER_OFFSET);
    _view->_eyeRenderer->SetSortingOrder(order + 6);
    if (_halfColorFacade) _halfColorFacade->SetSortingOrder(order + 6);
    if (_shieldFacade) _shieldFacade->SetSortingOrder(order + 7);
}

void BubbleSniperFacade::OnSpawnedBubble(BubbleType type, BubbleColor color) {
    BubbleFacade::OnSpawnedBubble(type, color);
    if (_settings) _view->_zoneEffect->SetStartColor(_settings->EffectColorOf(type));
    // Drop switches this object off, so a reused sniper needs it active again before Play.
    _view->_zoneEffect->gameObject().SetActive(true);
    _view->_zoneEffect->Play();
}

void BubbleSniperFacade::OnRefreshLook() {
    if (!_settings) return;
    if (_looks && _looks->pSymbols()) _view->_eyeRenderer->SetSprite(_settings->EyeSymbolSpriteOf(_bubbleType));
    else _view->_eyeRenderer->SetSprite(_settings->EyeSpriteOf(_bubbleType));
}

void BubbleSniperFacade::Drop() {
    _view->_zoneEffect->Stop(true);
    _view->_zoneEffect->gameObject().SetActive(false);
    BubbleFacade::Drop();
}

void BubbleSniperFacade::Shoot(Vec3 targetPosition) {
    Vec3 from = _view->_shootFXTransform->GetPosition();
    float dx = targetPosition.x - from.x, dy = targetPosition.y - from.y;
    // The -90 makes a target straight above give 0 degrees and one directly to the right give -90.
    _view->_shootFXTransform->SetRotationZ(std::atan2(dy, dx) * RAD_TO_DEG - 90.0f);
    _view->_animator->Play(BubbleSniperView::SHOOT_STATE);
}

}  // namespace Tolva::Glimmer
