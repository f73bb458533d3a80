#pragma once
// One pre-level booster slot (extra bubbles or triple swap) of the level start and lose popups:
// a round button with the booster's icon and, by its state,
//
//   state               booster   lock    plus            tick    count badge
//   Lock                hidden    shown   hidden          hidden  hidden
//   Normal (stock q)    shown     hidden  shown, q <= 0   hidden  shown, q > 0, "q"
//   Activated           shown     hidden  hidden          shown   hidden
//
// Entering Activated with animation sweeps the tick in (its radial fill from 0 to 1 in 0.5 s);
// without, the fill is 1 at once. UpdateState(Activated, …) always animates.
#include <functional>
#include <string>

#include "platform/math/Vector.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUISelectBooster_Item {
public:
    enum class StateEnums { Lock = 0, Normal = 1, Activated = 2 };
    static constexpr float TICK_FILL_SECONDS = 0.5f;
    static constexpr float SIZE = 230;

    // Built under `parent` at `position` (from the parent's centre), named `name` (the button's
    // object, what scripts tap), showing `boosterSprite`; `onPressed` is the button's listener.
    GUISelectBooster_Item(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, const std::string& name,
                          Tolva::Platform::Vec2 position, const std::string& boosterSprite,
                          Tolva::Platform::TweenManager& tweens, std::function<void()> onPressed);
    ~GUISelectBooster_Item();
    GUISelectBooster_Item(const GUISelectBooster_Item&) = delete;
    GUISelectBooster_Item& operator=(const GUISelectBooster_Item&) = delete;

    void UpdateState(StateEnums state, int quantity);
    // Activated with or without the tick's sweep.
    void Activate(bool animated);
    StateEnums pCurrentState() const { return _currentState; }

    Tolva::Platform::Button& pButton() const { return *_button; }
    Tolva::Platform::Image& pBoosterImage() const { return *_boosterImage; }
    Tolva::Platform::Image& pLockImage() const { return *_lockImage; }
    Tolva::Platform::Image& pPlusIcon() const { return *_plusIcon; }
    Tolva::Platform::Image& pTickIcon() const { return *_tickIcon; }
    Tolva::Platform::GameObject& pAmountGroup() const { return *_amountGroup; }
    Tolva::Platform::Text& pAmountText() const { return *_amountText; }

private:
    void Show(bool booster, bool lock, bool plus, bool tick, bool amount);

    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Button* _button = nullptr;
    Tolva::Platform::Image* _boosterImage = nullptr;
    Tolva::Platform::Image* _lockImage = nullptr;
    Tolva::Platform::Image* _plusIcon = nullptr;
    Tolva::Platform::Image* _tickIcon = nullptr;
    Tolva::Platform::GameObject* _amountGroup = nullptr;
    Tolva::Platform::Text* _amountText = nullptr;
    Tolva::Platform::Tween _tickFill;
    StateEnums _currentState = StateEnums::Normal;
};

}  // namespace Tolva::Glimmer
