/*
 * Puts the boosters that live outside the cannon into a container: the stocks, the four buttons,
 * the alerts and the late tick that keeps the button row on screen. The install calls only
 * register factories, and each factory pulls what it needs from the container when it runs. The
 * buttons hang on points of the CannonView and the alerts on the board's camera, so both views
 * must be bound, while the SignalBus is handed to stocks, buttons and alerts alike.
 */
#include "composition/BoosterInstaller.h"

#include <memory>
#include <vector>

#include "board/BoardView.h"
#include "cannon/CannonSettings.h"
#include "cannon/CannonView.h"
#include "ingame/BoosterAlerts.h"
#include "ingame/BoosterInventories.h"
#include "ingame/GUIButtonBooster.h"
#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/tweens/TweenManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The booster row kept inside the camera's view: laid out again whenever the view's right edge
// moves (a level's camera fit), after the fit and before the frame is drawn.
class BoosterRowFit final : public ILateTickable {
public:
    BoosterRowFit(CannonView& view, const Camera& camera) : _view(view), _camera(camera) {}
    void LateTick() override {
        // Orthographic size times aspect is half the view's width, so adding the camera's x gives
        // the world x of the right edge: x 0, size 8 and aspect 0.5 give 0 + 8 * 0.5 = 4.
        const float edge = _camera.transform().GetPosition().x + _camera.GetOrthographicSize() * _camera.GetAspect();
        // Exact comparison is enough, because an unmoved camera yields the same float again; a
        // change of any size lays the row out anew.
        if (edge == _edge) return;
        _edge = edge;
        _view.FitBoosterRow(edge);
    }

private:
    CannonView& _view;
    const Camera& _camera;
    float _edge = 0;
};
constexpr int BUTTON_SORTING_ORDER = 1120;  // over the cannon's queue and texts
constexpr int ALERT_SORTING_ORDER = 1500;   // over the board and the cannon
constexpr Vec3 ALERT_POSITION{0, 1.0f, 0};  // from the camera's centre

struct Alerts {
    std::unique_ptr<RewardedBoosterAlert> rewarded;
    std::unique_ptr<LowBubblesLeftAlert> lowBubbles;
};

}  // namespace

void InstallBoosterInventories(Container& c) {
    // The check is on the interface, so another implementation bound earlier keeps its place and
    // the concrete controller is then not bound here. The check below is independent of this one.
    if (!c.HasBinding<IBoosterInventoryController>())
        c.Bind<BoosterInventoryController>()
            .FromFactory([](Container& c) {
                return std::make_unique<BoosterInventoryController>(c.Resolve<IPreferences>(), c.Resolve<SignalBus>());
            })
            .As<IBoosterInventoryController>();
    if (!c.HasBinding<SelectBoosterInventoryController>())
        c.Bind<SelectBoosterInventoryController>().FromFactory([](Container& c) {
            return std::make_unique<SelectBoosterInventoryController>(c.Resolve<IPreferences>());
        });
}

void GiveEachInGameBooster(IPreferences& prefs, SignalBus& signals, int count) {
    // This controller lives only for the call and needs no container; what lasts is what it stores
    // through prefs.
    BoosterInventoryController stocks(prefs, signals);
    for (BubbleType type : IN_GAME_BOOSTERS) stocks.ChangeBoosterQuantity(type, count);
}

void InstallBoosterButtons(Container& c) {
    c.Bind<BoosterButtons>().FromFactory([](Container& c) {
        Scene& scene = c.Resolve<Scene>();
        CannonView& view = c.Resolve<CannonView>();
        const CannonInputHandlerSettings& tags = c.Resolve<CannonInputHandlerSettings>();
        SignalBus& signals = c.Resolve<SignalBus>();
        const CannonView::Objects& points = view.pObjects();
        // Each row pairs a booster type with its point and tag, so one more button needs a row
        // here, a point in the view and a tag in the settings. The points are dereferenced below
        // and must not be null.
        const struct {
            BubbleType type;
            Transform* point;
            const std::string& tag;
        } buttons[] = {
            {BubbleType::Lightning, points.boosterLightningPoint, tags.boosterLightningTag},
            {BubbleType::Bomb, points.boosterBombPoint, tags.boosterBombTag},
            {BubbleType::Rainbow, points.boosterRainbowPoint, tags.boosterRainbowTag},
            {BubbleType::Fireball, points.boosterFireballPoint, tags.boosterFireballTag},
        };
        std::vector<GUIButtonBooster*> built;
        for (const auto& b : buttons)
            built.push_back(&CreateBoosterButton(scene, *b.point, b.type, b.tag, CannonLayers::BUTTON, CannonView::BOOSTER_BUTTON_RADIUS,
                                                 BUTTON_SORTING_ORDER, signals));
        return std::make_unique<BoosterButtons>(std::move(built));
    });
    c.Bind<BoosterRowFit>()
        .FromFactory([](Container& c) {
            return std::make_unique<BoosterRowFit>(c.Resolve<CannonView>(), c.Resolve<BoardView>().pCamera());
        })
        .WithLifecycle();
    c.Bind<RewardedBoosterAlert>().FromFactory([](Container& c) {
        Scene& scene = c.Resolve<Scene>();
        // Parented to the camera, the anchor keeps its offset of 1 above the camera's centre when
        // a level's fit moves the camera.
        GameObject& anchor = scene.CreateObject("Booster Alerts", &c.Resolve<BoardView>().pCamera().transform());
        anchor.transform().SetLocalPosition(ALERT_POSITION);
        return std::make_unique<RewardedBoosterAlert>(
            CreateRewardedBoosterAlertObjects(scene, anchor.transform(), ALERT_SORTING_ORDER), c.Resolve<SignalBus>(),
            c.Resolve<ISoundController>(), c.Resolve<IPreferences>(), c.Resolve<TweenManager>());
    });
    c.Bind<LowBubblesLeftAlert>().FromFactory([](Container& c) {
        Scene& scene = c.Resolve<Scene>();
        GameObject& anchor = scene.CreateObject("Low Bubbles Alert", &c.Resolve<BoardView>().pCamera().transform());
        return std::make_unique<LowBubblesLeftAlert>(
            CreateLowBubblesLeftAlertObjects(scene, anchor.transform(), ALERT_SORTING_ORDER), c.Resolve<SignalBus>(),
            c.Resolve<ISoundController>());
    });
}

}  // namespace Tolva::Glimmer
