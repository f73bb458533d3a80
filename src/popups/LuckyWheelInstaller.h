#pragma once
// Puts the lucky wheel into a scene: the popup (with its pieces from the remote settings), the
// map's icon, and the developer's start-up spin.
#include <array>
#include <optional>
#include <string_view>

#include "platform/container/Container.h"
#include "platform/container/Lifecycle.h"
#include "platform/math/Vector.h"
#include "platform/scene/RectTransform.h"
#include "popups/GUILuckyWheelPopup.h"

namespace Tolva::Glimmer {

// What a tool may put in place of the wheel's editor data, bound project-wide before the scene
// opens (glimmer-sim wheel): the chance thresholds (which turn the chance control on; without
// them the piece is drawn uniformly) and the sector angles.
struct LuckyWheelOverrides {
    std::optional<std::array<int, LUCKY_WHEEL_PIECE_COUNT>> chances;
    std::optional<LuckyWheelAngles> angles;
};

// The developer option --spin-wheel WAY, bound project-wide: the first scene with a wheel opens it
// and spins it the chosen way, once per run.
struct LuckyWheelStartUpSpinRequest {
    GUILuckyWheelPopup::Way way = GUILuckyWheelPopup::Way::Coins;
    bool done = false;
    // "coins", "video" or "free"; nothing for anything else.
    static std::optional<GUILuckyWheelPopup::Way> ParseWay(std::string_view text);
};

// The popup; its sound, theme and the coin, booster, ad and preference services must be bound
// (a remote controller is optional: without one, the defaults).
void InstallLuckyWheelPopup(Tolva::Platform::Container& c);
// The map's icon in the feature icon column at `position`.
void InstallLuckyWheelIcon(Tolva::Platform::Container& c, Tolva::Platform::RectTransform& column,
                           Tolva::Platform::Vec2 position);

// The start-up spin (scene, ticked): opens the wheel at its first tick and, once it is open, spins
// it; reports on the log and stdout "Lucky wheel spin: wallet before: <wallet>", "Lucky wheel spin:
// started, stored: <wallet>", "Lucky wheel spin: stopped: <wallet>" and "Lucky wheel spin:
// presentation ended".
class LuckyWheelStartUpSpin final : public Tolva::Platform::ITickable, public Tolva::Platform::IDisposable {
public:
    LuckyWheelStartUpSpin(LuckyWheelStartUpSpinRequest& request, GUILuckyWheelPopup& popup,
                          Tolva::Platform::SignalBus& signals, CoinController& coins,
                          IBoosterInventoryController& boosters);
    void Tick() override;
    void Dispose() override;

private:
    LuckyWheelStartUpSpinRequest& _request;
    GUILuckyWheelPopup& _popup;
    Tolva::Platform::SignalBus& _signals;
    CoinController& _coins;
    IBoosterInventoryController& _boosters;
    Tolva::Platform::Subscription _hidden;
    int _stage = 0;
    int _awards = 0;
};

}  // namespace Tolva::Glimmer
