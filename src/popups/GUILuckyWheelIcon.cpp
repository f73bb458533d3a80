/*
 * Builds the lucky wheel icon and keeps its label in step with the cooldown of the video spin.
 * SetUp reads the time since the last video and shows either the plain label or the time left, in
 * which case it starts CountDown to refresh the text second by second. It runs at the end of
 * construction and again when the watched-time signal arrives. A generation number shared by the
 * two makes sure that an older countdown gives way to the newer one.
 */
#include "popups/GUILuckyWheelIcon.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "contracts/WatchedPopupSignals.h"
#include "platform/scene/UiBuilding.h"
#include "platform/time/DateText.h"
#include "popups/GUILuckyWheelPopup.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr const char* SPIN = "Spin";
}  // namespace

GUILuckyWheelIcon::GUILuckyWheelIcon(Scene& scene, RectTransform& parent, Vec2 position, const Services& services)
    : _s(services), _scope(Lifetime::Current()) {
    RectTransform& rect = CreateUiObject(scene, parent.transform(), "GUILuckyWheelIcon", {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                         {SIZE, SIZE + 50}, position);
    _objects = rect.gameObject().pLifetime();
    // A clear image takes the touch for the whole icon; the wheel inside it turns.
    Image& hit = rect.gameObject().AddComponent<Image>("white");
    hit.SetColor({1, 1, 1, 0});
    _button = &rect.gameObject().AddComponent<Button>();
    // The wheel turns about its own centre, 75 below the icon's top edge, so it fills the upper
    // 150 of the icon's 200 height.
    RectTransform& wheel = CreateUiObject(scene, rect.transform(), "Wheel", {0.5f, 1}, {0.5f, 1}, MIDDLE, {SIZE, SIZE},
                                          {0, -SIZE * 0.5f});
    wheel.gameObject().AddComponent<Image>("wheel_icon").SetRaycastTarget(false);
    _wheel = &wheel.transform();
    RectTransform& pointer = CreateUiObject(scene, rect.transform(), "Pointer", {0.5f, 1}, {0.5f, 1}, MIDDLE, {34, 46},
                                            {0, -12});
    pointer.gameObject().AddComponent<Image>("wheel_pointer").SetRaycastTarget(false);
    RectTransform& message = CreateUiObject(scene, rect.transform(), "Message", {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                            {SIZE + 40, 56}, {0, 0});
    _message = &AddLabel(message, SPIN, 40, true, Color::White());
    // The scope is captured by copy and checked before this is used. The guard then makes it the
    // current one while the press is handled.
    _button->AddListener([this, life = _scope] {
        if (!life.pIsAlive()) return;
        LifetimeGuard owned(life);
        OnPressed();
    });

    _watched = _s.signals.Subscribe<GUILuckyWheelPopup_WatchedVideoTimeChanged>(std::function<void()>([this] { SetUp(); }));
    // A full turn at constant speed, 36 degrees a second, ends at the angle where it began, so the
    // restart of the loop does not show.
    _s.tweens.RotateZ(*_wheel, -360, ROTATE_SECONDS)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetId(ROTATE_TWEEN_ID);
    SetUp();
}

GUILuckyWheelIcon::~GUILuckyWheelIcon() {
    if (Alive()) _s.tweens.KillById(ROTATE_TWEEN_ID);
    _s.signals.Unsubscribe(_watched);
    ++_countdownGeneration;
}

// The cooldown is not checked here: a press opens the wheel while the time is still running too.
void GUILuckyWheelIcon::OnPressed() {
    _s.sound.PlayClick();
    _s.signals.Fire(GUILuckyWheelPopup_Showing{false});
}

void GUILuckyWheelIcon::SetUp() {
    if (!Alive()) return;
    // Taking a new number retires any countdown still waiting: it finds the mismatch when it wakes
    // and leaves the text alone.
    const uint64_t generation = ++_countdownGeneration;
    const std::optional<int64_t> elapsed = LuckyWheelSecondsSinceVideo(_s.prefs, _s.clock);
    if (!elapsed || *elapsed > LuckyWheelRules::VIDEO_COOLDOWN_SECONDS) {
        _message->SetText(SPIN);
        return;
    }
    _message->SetText(FormatMinutesSeconds(LuckyWheelRules::VIDEO_COOLDOWN_SECONDS - std::max<int64_t>(0, *elapsed)));
    // Its waits end with the scope that made the icon, whoever asked for the set-up.
    LifetimeGuard owned(_scope);
    CountDown(generation, *elapsed).Forget();
}

// Counts its own one-second waits and does not read the clock again. At an elapsed time equal to
// the cooldown the label shows zero for one more second; the next step goes one past it, the text
// is held at zero by the max, and the loop ends.
Task<void> GUILuckyWheelIcon::CountDown(uint64_t generation, int64_t elapsed) {
    while (elapsed <= LuckyWheelRules::VIDEO_COOLDOWN_SECONDS) {
        co_await Delay(1.0, TimeBase::Real);
        if (!Alive() || generation != _countdownGeneration) co_return;
        ++elapsed;
        _message->SetText(
            FormatMinutesSeconds(std::max<int64_t>(0, LuckyWheelRules::VIDEO_COOLDOWN_SECONDS - elapsed)));
    }
    _message->SetText(SPIN);
}

}  // namespace Tolva::Glimmer
