#pragma once
// Keeps the game scene's controls clear of a banner ad, as a safe-area inset would. While a banner
// shows at the bottom (top), the HUD's safe area ends above (starts below) it, so the pause button
// and the header stand clear of it, and the play is fitted to the rest of the screen: the camera
// shows there what a screen of that size would, the cannon with its queue and boosters and the
// ground the aim stops at stand above the banner, and the board is placed from the cannon as
// always. When the banner goes, everything goes back.
//
// The first fit of a level reads whatever is set when it runs. A change in play waits until the
// game waits for a shot with no finger down and the board at rest, so that nothing moves under a
// shot, a scroll or a press.
#include <functional>

#include "composition/BoardStage.h"
#include "platform/container/Lifecycle.h"
#include "platform/render/Screen.h"
#include "services/ads/IBannerArea.h"
#include "services/shell/CanvasSafeArea.h"

namespace Tolva::Glimmer {

class BannerClearance final : public Tolva::Platform::IInitializable, public Tolva::Platform::ILateTickable {
public:
    struct Services {
        const IBannerArea* banner;  // nullptr: no ads, nothing to keep clear of
        BoardStage& stage;
        CanvasSafeArea& hud;
        std::function<Tolva::Platform::Screen()> screen;  // the screen with the device's safe area
        std::function<bool()> mayRefit;                    // the level may be fitted again now
    };
    explicit BannerClearance(Services services) : _s(std::move(services)) {}

    // The clearance of the moment, before the level's first fit.
    void Initialize() override;
    void LateTick() override;

    // The clearance a banner strip asks for.
    static ScreenClearance ClearanceFor(const BannerStrip& strip);
    // The screen's safe area shrunk by the strip.
    static Tolva::Platform::Screen ScreenClearOf(Tolva::Platform::Screen screen, const BannerStrip& strip);

private:
    BannerStrip Strip() const { return _s.banner ? _s.banner->pBannerStrip() : BannerStrip{}; }
    void Apply(const BannerStrip& strip);

    Services _s;
    BannerStrip _applied;
};

}  // namespace Tolva::Glimmer
