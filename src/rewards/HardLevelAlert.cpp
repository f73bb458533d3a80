/*
 * Builds a banner out of a ribbon and a child label, then shows and hides it when two signals
 * arrive. Both handlers work on one alpha through BannerLook and on two tween handles, the show
 * sequence's id and _hideFade. Each call first cancels whatever could undo it.
 */
#include "rewards/HardLevelAlert.h"

#include <functional>

#include "contracts/RewardSignals.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The banner's ribbon and its words fade as one.
class BannerLook final : public Component, public IAlphaTarget {
public:
    BannerLook(SpriteRenderer& ribbon, TextRenderer& label) : _ribbon(ribbon), _label(label) {}
    float GetAlpha() const override { return _ribbon.GetAlpha(); }
    void SetAlpha(float alpha) override {
        _ribbon.SetAlpha(alpha);
        _label.SetAlpha(alpha);
    }

private:
    SpriteRenderer& _ribbon;
    TextRenderer& _label;
};

}  // namespace

HardLevelAlert::HardLevelAlert(Scene& scene, Transform* parent, SignalBus& signals, TweenManager& tweens)
    : _signals(signals), _tweens(tweens) {
    // The label is a child, so BANNER_SCALE applies to it too: its offset of -0.05 becomes -0.08
    // in the parent's units.
    GameObject& banner = scene.CreateObject("Hard Level Alert", parent);
    _transform = &banner.transform();
    _transform->SetLocalScale(BANNER_SCALE);
    // Tells whether the scene objects still exist; Show, Hide and the destructor check it before
    // using them.
    _objects = banner.pLifetime();
    _renderer = &banner.AddComponent<SpriteRenderer>("hard_banner");
    _renderer->SetSortingOrder(SORTING_ORDER);
    GameObject& label = scene.CreateObject("Label", _transform);
    label.transform().SetLocalPosition({0, -0.05f, 0});
    _label = &label.AddComponent<TextRenderer>("HARD LEVEL");
    _label->SetFontSize(0.5f);
    _label->SetBold(true);
    _label->SetSortingOrder(SORTING_ORDER + 1);
    _look = &banner.AddComponent<BannerLook>(*_renderer, *_label);
    _look->SetAlpha(0);
    banner.SetActive(false);
    _showing = _signals.Subscribe<HardLevelAlert_Showing>(std::function<void()>([this] { Show(); }));
    _hiding = _signals.Subscribe<HardLevelAlert_Hiding>(std::function<void()>([this] { Hide(); }));
}

// The handlers capture this, so they are unsubscribed even when the scene objects are already
// gone.
HardLevelAlert::~HardLevelAlert() {
    _signals.Unsubscribe(_showing);
    _signals.Unsubscribe(_hiding);
    if (!_objects.pIsAlive()) return;
    _tweens.KillById(SHOW_SEQUENCE_ID);
    _hideFade.Kill();
}

void HardLevelAlert::Show() {
    if (!_objects.pIsAlive()) return;
    // A hide fade left running would switch the new banner off when it completes.
    _hideFade.Kill();
    _tweens.KillById(SHOW_SEQUENCE_ID);
    _transform->gameObject().SetActive(true);
    _renderer->SetColor(Color::White());
    // Set after the colour, so that the fade-in starts from 0.
    _look->SetAlpha(0);
    _transform->SetLocalPosition({0, START_HEIGHT, 0});
    _tweens.CreateSequence()
        .Append(_tweens.Fade(*_look, 1, FADE_SECONDS))
        .Join(_tweens.LocalMoveY(*_transform, END_HEIGHT, MOVE_SECONDS).SetEase(Ease::OutQuad))
        .SetId(SHOW_SEQUENCE_ID);
}

void HardLevelAlert::Hide() {
    if (!_objects.pIsAlive()) return;
    _hideFade.Kill();
    // The show sequence is stopped only on completion, so a banner still gliding keeps moving
    // while it fades.
    _hideFade = _tweens.Fade(*_look, 0, FADE_SECONDS).OnComplete([this] {
        if (!_objects.pIsAlive()) return;
        _tweens.KillById(SHOW_SEQUENCE_ID);
        _transform->gameObject().SetActive(false);
    });
}

// Counts a banner that is active but still transparent as visible.
bool HardLevelAlert::pIsVisible() const { return _objects.pIsAlive() && _transform->gameObject().pActiveInHierarchy(); }

float HardLevelAlert::pAlpha() const { return _look->GetAlpha(); }

}  // namespace Tolva::Glimmer
