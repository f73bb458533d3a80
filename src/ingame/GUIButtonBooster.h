#pragma once
// One booster button of the cannon (lightning, bomb, rainbow or fireball): what it shows of the
// booster's state, stock and earning progress, as the cannon announces them (BoosterSignals.h).
// The tap itself goes through the button's tag to the cannon.
//
// - Lock: the padlock instead of the booster's icon, nothing else.
// - WaitingForRewards: the icon and the progress ring (the radial mask's "_Arc1", the swept angle
//   in degrees), which starts empty.
// - Normal: the icon; Rewarded: the icon in its glow (a free use is ready).
// - The badge: a Rewarded button shows only the infinity sign when its use is unlimited; a locked
//   one nothing; otherwise unlimited use shows the infinity sign, a stock above 0 its number, and
//   an empty stock the plus sign (buy).
// - Progress (ignored while locked): forced, the ring jumps there; otherwise it runs linearly to
//   the target over PROGRESS_DURATION seconds, and only that animated path, ending exactly at 1,
//   announces the booster earned (BoosterSignal_RewardedBooster).
#include <string>
#include <vector>

#include "contracts/BoosterSignals.h"
#include "platform/scene/Component.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class GUIButtonBooster final : public Tolva::Platform::Component {
public:
    static constexpr float PROGRESS_DURATION = 0.5f;

    struct Parts {
        Tolva::Platform::SpriteRenderer* lockIcon = nullptr;
        Tolva::Platform::SpriteRenderer* boosterIcon = nullptr;
        Tolva::Platform::SpriteRenderer* lockMask = nullptr;  // the progress ring, swept by "_Arc1"
        Tolva::Platform::GameObject* rewardedEffect = nullptr;
        Tolva::Platform::GameObject* plus = nullptr;
        Tolva::Platform::GameObject* quantity = nullptr;
        Tolva::Platform::TextRenderer* quantityCounter = nullptr;
        Tolva::Platform::SpriteRenderer* infiniteIcon = nullptr;
    };

    // Every part must be there (std::invalid_argument naming the first that is not). Listens
    // from now until the button is destroyed.
    GUIButtonBooster(BubbleType boosterType, const Parts& parts, Tolva::Platform::SignalBus& signalBus);
    ~GUIButtonBooster() override;

    void Update(float dt) override;
    void OnDestroy() override;

    BubbleType pBoosterType() const { return _boosterType; }
    BoosterButtonState pState() const { return _currentState; }
    int pQuantity() const { return _currentQuantity; }
    bool pIsInfinity() const { return _isInfinity; }
    float pCurrentProgress() const { return _currentProgress; }
    float pTargetProgress() const { return _targetProgress; }
    bool pIsAnimating() const { return _animating; }
    const Parts& pParts() const { return _parts; }

    // What is on screen (each part active), for tools and tests.
    bool pShowsLock() const { return Shown(_parts.lockIcon); }
    bool pShowsIcon() const { return Shown(_parts.boosterIcon); }
    bool pShowsMask() const { return Shown(_parts.lockMask); }
    float pMaskArc() const { return _parts.lockMask->GetFloat(Tolva::Platform::SpriteRenderer::ARC_PROPERTY); }
    bool pShowsGlow() const { return _parts.rewardedEffect->pActiveSelf(); }
    bool pShowsPlus() const { return _parts.plus->pActiveSelf(); }
    bool pShowsStock() const { return _parts.quantity->pActiveSelf(); }
    const std::string& pStockText() const { return _parts.quantityCounter->GetText(); }
    bool pShowsInfinity() const { return Shown(_parts.infiniteIcon); }

private:
    static bool Shown(const Tolva::Platform::Component* part);
    void OnStateChange(BoosterButtonState state);
    void OnQuantityChange(int quantity, bool isInfinity);
    void OnProgressChange(float progress, bool forceUpdate);
    void UpdateBadge();
    void SetArc(float progress);
    void Unsubscribe();

    BubbleType _boosterType;
    Parts _parts;
    Tolva::Platform::SignalBus& _signalBus;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
    BoosterButtonState _currentState = BoosterButtonState::Lock;
    int _currentQuantity = 0;
    bool _isInfinity = false;
    float _currentProgress = 0;
    float _targetProgress = 0;
    bool _animating = false;
    float _startProgress = 0;
    float _elapsed = 0;
};

// A booster button built under `point`: a round plate with the booster's icon, the padlock, the
// progress ring, the glow, the plus sign, the stock badge and the infinity sign, drawn from
// `sortingOrder` up, and a tap collider of `radius` on `layer` tagged `tag`.
GUIButtonBooster& CreateBoosterButton(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& point,
                                      BubbleType boosterType, const std::string& tag, int layer, float radius,
                                      int sortingOrder, Tolva::Platform::SignalBus& signalBus);

// The booster's icon sprite ("booster_bomb", …); empty for another type.
std::string BoosterSpriteName(BubbleType boosterType);

}  // namespace Tolva::Glimmer

namespace Tolva::Glimmer {

// The game scene's four booster buttons, by type.
class BoosterButtons {
public:
    explicit BoosterButtons(std::vector<GUIButtonBooster*> buttons) : _buttons(std::move(buttons)) {}
    // The button of that booster; nullptr for another type.
    const GUIButtonBooster* Find(BubbleType type) const {
        for (const GUIButtonBooster* button : _buttons)
            if (button->pBoosterType() == type) return button;
        return nullptr;
    }
    const std::vector<GUIButtonBooster*>& pButtons() const { return _buttons; }

private:
    std::vector<GUIButtonBooster*> _buttons;
};

}  // namespace Tolva::Glimmer
