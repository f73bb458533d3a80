/*
 * Turns two kinds of signal into short on-screen notices and builds the scene objects they use.
 * The create functions assemble signs, sparkle, text and animation clips, and their results go to
 * the alert constructors, which hide everything and subscribe. From then on the signal bus drives
 * both: an earned booster runs a tween sequence on one sign, while the low-bubbles signal plays an
 * animator clip guarded by a counter. The alerts hold plain pointers and references to those
 * objects, so the objects must outlive them.
 */
#include "ingame/BoosterAlerts.h"

#include <functional>

#include "contracts/Constants.h"
#include "contracts/LevelSignals.h"
#include "ingame/GUIButtonBooster.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// ---- the earned-booster alert ------------------------------------------------------------------------

RewardedBoosterAlert::RewardedBoosterAlert(const Parts& parts, SignalBus& signalBus, ISoundController& sound,
                                           const IPreferences& prefs, TweenManager& tweens)
    : _parts(parts), _signalBus(signalBus), _soundController(sound), _prefs(prefs), _tweens(tweens) {
    // The handler captures this, so the destructor has to unsubscribe before the object goes.
    _subscription = _signalBus.Subscribe<BoosterSignal_RewardedBooster>(
        [this](const BoosterSignal_RewardedBooster& r) { OnRewardedBooster(r.boosterType); });
    // Both signs start at scale 0 with their renderers off, the state OnRewardedBooster sets again
    // before each showing.
    for (const Sign* sign : {&_parts.bomb, &_parts.fireball}) {
        sign->renderer->transform().SetLocalScale(0.0f);
        sign->renderer->SetEnabled(false);
        sign->caption->SetEnabled(false);
    }
    _parts.effect->gameObject().SetActive(false);
}

RewardedBoosterAlert::~RewardedBoosterAlert() { _signalBus.Unsubscribe(_subscription); }

RewardedBoosterAlert::ShowConditions RewardedBoosterAlert::ReadShowConditions(std::string_view text) {
    // Each field passes its current value as its own fallback, so a record holding only
    // disableFromLevel leaves id at 0.
    return ReadRecordOrDefaults(text, PREFS_REWARDED_BOOSTER_ALERT_CONDITIONS, "Rewarded booster alert conditions",
                                ShowConditions{}, [](JsonReader& in, ShowConditions& out) {
                                    in.Optional("id", out.id, out.id);
                                    in.Optional("disableFromLevel", out.disableFromLevel, out.disableFromLevel);
                                });
}

// Fades icon and caption together, since each renderer has its own alpha. Static, so the fade
// tween can call it without holding the alert.
void RewardedBoosterAlert::SetSignAlpha(const Sign& sign, float alpha) {
    sign.renderer->SetAlpha(alpha);
    sign.caption->SetAlpha(alpha);
}

void RewardedBoosterAlert::OnRewardedBooster(BubbleType type) {
    // Read again on each signal, so conditions stored during play count from the next earned
    // booster.
    _showConditions = ReadShowConditions(_prefs.GetString(PREFS_REWARDED_BOOSTER_ALERT_CONDITIONS, ""));
    const Sign* sign = nullptr;
    if (type == BubbleType::Bomb) {
        sign = &_parts.bomb;
        sign->renderer->SetSprite(_parts.bombMessageSprite);
    } else if (type == BubbleType::Fireball) {
        sign = &_parts.fireball;
        sign->renderer->SetSprite(_parts.fireballMessageSprite);
    } else {
        // Other booster types leave before the sound, so they are silent as well as unseen.
        return;
    }
    _soundController.PlayRewardingMessage();
    // The limit itself is excluded: with the default 20, level 19 still shows the sign and level
    // 20 plays only the sound. A missing level id counts as level 1.
    if (_prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1) >= _showConditions.disableFromLevel) return;

    Transform& t = sign->renderer->transform();
    // A scale tween still running on this sign would keep writing the scale after the reset below,
    // so it is ended first.
    _tweens.KillTarget(&t);
    t.SetLocalScale(0.0f);
    // The previous showing faded both alphas to 0; without going back to opaque white a second
    // sign would pop up invisible.
    sign->renderer->SetColor(Color::White());
    sign->caption->SetColor(Color::White());
    sign->renderer->SetEnabled(true);
    sign->caption->SetEnabled(true);
    // The callbacks run long after this method returns, so they capture copies of the pointers
    // rather than the local variables.
    const Sign shown = *sign;
    ParticleEffect* effect = _parts.effect;
    auto getAlpha = [shown] { return shown.renderer->GetAlpha(); };
    auto setAlpha = [shown](float a) { SetSignAlpha(shown, a); };
    // The steps run one after the other: 0.6 s of scaling, the sparkle at its end, 0.4 s of hold
    // and 0.5 s of fade, 1.5 s in all. The sparkle's object stays active through hold and fade and
    // is switched off with the sign.
    _tweens.CreateSequence()
        .Append(_tweens.ScaleTo(t, SHOW_SCALE, SHOW_DURATION).SetEase(Ease::OutBack))
        .AppendCallback([effect] {
            effect->gameObject().SetActive(true);
            effect->Play();
        })
        .AppendInterval(HOLD_DURATION)
        .Append(_tweens.Float(getAlpha, setAlpha, 0.0f, FADE_DURATION))
        .OnComplete([shown, effect] {
            shown.renderer->SetEnabled(false);
            shown.caption->SetEnabled(false);
            effect->Stop();
            effect->gameObject().SetActive(false);
        });
}

// ---- the five-bubbles warning --------------------------------------------------------------------------

LowBubblesLeftAlert::LowBubblesLeftAlert(Animator& animator, SignalBus& signalBus, ISoundController& sound)
    : _animator(animator), _signalBus(signalBus), _soundController(sound) {
    // Only the first signal after a reset plays the clip; later ones just raise the count. Three
    // signals in one level give a count of 3 and one showing.
    _subscriptions.push_back(_signalBus.Subscribe<FiveBubblesLeft_Showing>(std::function<void()>([this] {
        if (_shownCount <= 0) _animator.Play(SHOW_STATE);
        ++_shownCount;
    })));
    // Starting a game sets the count back to 0, which lets the warning play again.
    _subscriptions.push_back(
        _signalBus.Subscribe<TutorialOnStartGame>(std::function<void()>([this] { _shownCount = 0; })));
    // The idle clip holds the text at scale 0 and alpha 0, so it is invisible until the first
    // warning.
    _animator.Play(IDLE_STATE);
}

LowBubblesLeftAlert::~LowBubblesLeftAlert() {
    for (Subscription& subscription : _subscriptions) _signalBus.Unsubscribe(subscription);
}

// ---- objects ---------------------------------------------------------------------------------------------

namespace {

constexpr float SIGN_SIZE = 1.8f;  // world units across at scale 1

// The caption is a child of the sign's object, so scaling the sign scales both. Enabling and alpha
// work per renderer, which is why the alert sets those on each.
RewardedBoosterAlert::Sign SignObject(Scene& scene, Transform& parent, BubbleType type, const char* caption,
                                      int order) {
    GameObject& object = scene.CreateObject(ToText(type) + " Earned Sign", &parent);
    RewardedBoosterAlert::Sign sign;
    sign.renderer = &object.AddComponent<SpriteRenderer>(BoosterSpriteName(type));
    sign.renderer->SetSortingOrder(order);
    GameObject& text = scene.CreateObject("Caption", &object.transform());
    text.transform().SetLocalPosition({0, -0.75f, 0});
    sign.caption = &text.AddComponent<TextRenderer>(caption);
    sign.caption->SetFontSize(0.22f);
    sign.caption->SetBold(true);
    sign.caption->SetSortingOrder(order + 1);
    return sign;
}

}  // namespace

// Drawing order from the back: sparkle at sortingOrder, icons one above, captions two above.
RewardedBoosterAlert::Parts CreateRewardedBoosterAlertObjects(Scene& scene, Transform& parent, int sortingOrder) {
    RewardedBoosterAlert::Parts parts;
    // The signs pop to SHOW_SCALE of this holder's size.
    GameObject& holder = scene.CreateObject("Earned Signs", &parent);
    // Signs inherit this scale, so a sign popped to 1.2 measures 1.2 x 1.8 = 2.16 of the parent's
    // units. The sparkle hangs on the parent instead and is not enlarged.
    holder.transform().SetLocalScale(SIGN_SIZE);
    parts.bomb = SignObject(scene, holder.transform(), BubbleType::Bomb, "Bomb earned!", sortingOrder + 1);
    parts.fireball = SignObject(scene, holder.transform(), BubbleType::Fireball, "Fireball earned!", sortingOrder + 1);
    parts.bombMessageSprite = BoosterSpriteName(BubbleType::Bomb);
    parts.fireballMessageSprite = BoosterSpriteName(BubbleType::Fireball);
    GameObject& sparkle = scene.CreateObject("Earned Sparkle", &parent);
    ParticleEffect& effect = sparkle.AddComponent<ParticleEffect>();
    effect.SetSprite("fx_twinkle");
    effect.SetSortingOrder(sortingOrder);
    // The alert activates the object and then calls Play itself, so activation alone must not
    // start the effect.
    effect.SetPlayOnEnable(false);
    effect.SetEmission(0, 0.8f, 3.0f, 0.35f);
    effect.SetBurst(16, true);
    effect.SetDrag(2.0f);
    effect.SetStartColor(Color{1.0f, 0.9f, 0.4f, 1});
    parts.effect = &effect;
    return parts;
}

Animator& CreateLowBubblesLeftAlertObjects(Scene& scene, Transform& parent, int sortingOrder) {
    GameObject& object = scene.CreateObject("Five Bubbles Left", &parent);
    TextRenderer& text = object.AddComponent<TextRenderer>("5 bubbles left!");
    text.SetFontSize(0.45f);
    text.SetBold(true);
    text.SetColor(Color{1.0f, 0.85f, 0.3f, 1});
    text.SetSortingOrder(sortingOrder);
    Animator& animator = object.AddComponent<Animator>();
    AnimationClip idle;
    // Clip names come from the alert's constants because the alert plays them by those names; both
    // clips must be added before it is constructed.
    idle.name = LowBubblesLeftAlert::IDLE_STATE;
    idle.duration = 0.01f;
    idle.localScale = {{0, Vec3{0, 0, 1}}};
    idle.alpha = {{0, 0.0f}};
    animator.AddClip(idle);
    AnimationClip show;
    show.name = LowBubblesLeftAlert::SHOW_STATE;
    show.duration = 2.0f;
    // Grows past full size to 1.2 at 0.25 s, settles at 1 by 0.4 s, holds until 1.6 s, then
    // shrinks to 0.8 while the alpha drops to 0. Ending invisible means nothing has to switch back
    // to the idle clip.
    show.localScale = {{0, Vec3{0, 0, 1}}, {0.25f, Vec3{1.2f, 1.2f, 1}}, {0.4f, Vec3{1, 1, 1}},
                       {1.6f, Vec3{1, 1, 1}}, {2.0f, Vec3{0.8f, 0.8f, 1}}};
    show.alpha = {{0, 0.0f}, {0.2f, 1.0f}, {1.6f, 1.0f}, {2.0f, 0.0f}};
    animator.AddClip(show);
    return animator;
}

}  // namespace Tolva::Glimmer
