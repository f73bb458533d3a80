#include "composition/BannerClearance.h"

#include <algorithm>

#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

ScreenClearance BannerClearance::ClearanceFor(const BannerStrip& strip) {
    switch (strip.edge) {
        case BannerStrip::Edge::Top: return {.top = strip.heightFraction};
        case BannerStrip::Edge::Bottom: return {.bottom = strip.heightFraction};
        case BannerStrip::Edge::None: break;
    }
    return {};
}

Screen BannerClearance::ScreenClearOf(Screen screen, const BannerStrip& strip) {
    const ScreenClearance c = ClearanceFor(strip);
    const float height = static_cast<float>(screen.height);
    Screen clear = SafeAreaInset{.top = c.top * height, .bottom = c.bottom * height}.ApplyTo(screen);
    // A safe area that starts above the bottom is lifted a little more (SafeArea::TOP_NOTCH_EXTRA):
    // taken off its height here, so that its top stays where it was and the header on screen.
    if (clear.safeArea.y > 0) clear.safeArea.height = std::max(0.0f, clear.safeArea.height - SafeArea::TOP_NOTCH_EXTRA);
    return clear;
}

void BannerClearance::Apply(const BannerStrip& strip) {
    _applied = strip;
    _s.stage.view.SetScreenClearance(ClearanceFor(strip));
    _s.hud.Apply(ScreenClearOf(_s.screen(), strip));
}

void BannerClearance::Initialize() { Apply(Strip()); }

void BannerClearance::LateTick() {
    const BannerStrip strip = Strip();
    if (strip == _applied || !_s.mayRefit()) return;
    Apply(strip);
    _s.stage.Refit();
}

}  // namespace Tolva::Glimmer
