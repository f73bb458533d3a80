/*
 * Plays the flight of won stars into the chest icon on a canvas of its own. The win signal starts
 * Fly when its conditions hold; Fly switches the canvas on, launches the trails one by one, waits
 * for the last to land and switches the canvas off. The flag _flying keeps two runs from sharing
 * the canvas.
 */
#include "popups/TemporaryWinStarTrails.h"

#include <algorithm>

#include "contracts/GlobalData.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

TemporaryWinStarTrails::TemporaryWinStarTrails(Scene& scene, const Services& services) : _scene(scene), _s(services) {
    _canvas = &CreateOverlayCanvas(scene, "TemporaryWinStarTrails", SORTING_ORDER);
    GameObject& root = _canvas->gameObject();
    // Fly waits across frames, so this lifetime is checked after the waits to learn whether the
    // canvas objects still exist.
    _objects = root.pLifetime();
    _layer = &CreateUiObject(scene, root.transform(), "Layer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    RectTransform& column =
        CreateUiObject(scene, _layer->transform(), "Chest Place", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 200}, {0, -200});
    _icon = std::make_unique<GUIStarChestIcon>(scene, column, Vec2{0, 0}, _s.signals, _s.sound, _s.chest);
    _canvas->SetEnabled(false);
    _shown = _s.signals.Subscribe<PopupWin_Show>(std::function<void()>([this] {
        const int stars = _s.score.GetGoalAmountReached();
        // A win that arrives during a flight is not queued: its trails are skipped.
        if (_flying || !_objects.pIsAlive() || !GlobalData::IsPlayingHighestLevel || !_s.chest.IsActive() || stars <= 0)
            return;
        Fly(stars).Forget();
    }));
}

TemporaryWinStarTrails::~TemporaryWinStarTrails() { _s.signals.Unsubscribe(_shown); }

bool TemporaryWinStarTrails::pIsShown() const { return _objects.pIsAlive() && _canvas->pEnabled(); }

Task<void> TemporaryWinStarTrails::Fly(int stars) {
    _flying = true;
    // The camera is taken anew for each flight and released at its end.
    _canvas->SetWorldCamera(_scene.MainCamera());
    _canvas->SetEnabled(true);
    // From where the panel shows its stars, one after the other, left to right.
    const Vec3 middle = _layer->transform().GetPosition();
    // 150 canvas units apart: the canvas is 1920 units tall over the camera's view.
    const Camera* camera = _scene.MainCamera();
    // Turns 150 canvas units into world units. With an orthographic size of 9.6 the view is 19.2
    // high, one canvas unit is 0.01 and the spacing is 1.5. Without a camera the spacing is 1.
    const float spacing = camera ? camera->GetOrthographicSize() * 2 / 1920 * 150 : 1.0f;
    for (int i = 0; i < stars; ++i) {
        if (!_objects.pIsAlive()) co_return;
        // With a spacing of 1.5 the trails start at -1.5, 0 and 1.5 from the middle, each 3 above
        // it.
        const Vec3 start = middle + Vec3{(static_cast<float>(i) - 1) * spacing, spacing * 2, 0};
        _s.trails.Create().AsyncShow(_layer->transform(), start, _icon->pStarIconRectTransform().transform()).Forget();
        co_await Delay(TRAIL_INTERVAL_SECONDS, TimeBase::Real);
    }
    // The loop has already waited one interval after the last launch, so this adds the full flight
    // and the linger time to it.
    co_await Delay(GUIStarChestStarTrail::FLIGHT_SECONDS + LINGER_SECONDS, TimeBase::Real);
    if (!_objects.pIsAlive()) co_return;
    _canvas->SetEnabled(false);
    _canvas->SetWorldCamera(nullptr);
    _flying = false;
}

void InstallTemporaryWinStarTrails(Container& c) {
    // Without both bindings nothing is bound here, so the factory below can resolve them.
    if (!c.HasBinding<StarChestController>() || !c.HasBinding<GUIStarChestStarTrail::Factory>()) return;
    c.Bind<TemporaryWinStarTrails>().FromFactory([](Container& c) {
        return std::make_unique<TemporaryWinStarTrails>(
            c.Resolve<Scene>(), TemporaryWinStarTrails::Services{.signals = c.Resolve<SignalBus>(),
                                                                 .sound = c.Resolve<ISoundController>(),
                                                                 .chest = c.Resolve<StarChestController>(),
                                                                 .score = c.Resolve<ScoreController>(),
                                                                 .trails = c.Resolve<GUIStarChestStarTrail::Factory>()});
    });
}

}  // namespace Tolva::Glimmer
