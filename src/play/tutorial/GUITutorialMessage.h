#pragma once
// The tutorial's message bubble: a card with one line of advice, an optional button ("Got it!")
// and an optional full-screen shade behind it. It opens on GUITutorialMessage_OnShowing and closes
// on GUITutorialMessage_OnHiding or its own button (Close), firing GUITutorialMessage_OnHided as
// it starts to close.
//
// Only the button takes a touch: the card and the shade let the finger through to the board, so a
// message without a button never stands between the player and the shot it asks for (the script
// closes those messages when that shot, or that tap, has happened).
//
// Show: shade transparent, card at scale 0; text and button set; with a shade it fades to 0.4
// (0 when transparent) over 0.25 s, else it is off; the card scales to 1 in 0.3 s (out-cubic) at
// the given world position. Hide: card at scale 0 at once, the shade fades to 0 over 0.15 s and
// switches off.
#include <string>

#include "contracts/WatchedPopupSignals.h"
#include "platform/core/Lifetime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUITutorialMessage {
public:
    static constexpr float SHADE_ALPHA = 0.4f;
    static constexpr float SHADE_IN_SECONDS = 0.25f;
    static constexpr float SHADE_OUT_SECONDS = 0.15f;
    static constexpr float SCALE_IN_SECONDS = 0.3f;
    static constexpr float CARD_WIDTH = 940;
    // Over the tutorial's overlay, under the end-of-level panels.
    static constexpr int SORTING_ORDER = 56;

    // Built hidden under `parent` (a canvas or an object on one), inside the scope its button's
    // clicks run under.
    GUITutorialMessage(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent,
                       Tolva::Platform::SignalBus& signals, Tolva::Platform::TweenManager& tweens);
    ~GUITutorialMessage();
    GUITutorialMessage(const GUITutorialMessage&) = delete;
    GUITutorialMessage& operator=(const GUITutorialMessage&) = delete;

    // The message's button; also what GUITutorialMessage_OnHiding does. Nothing when hidden.
    void Close();

    bool pIsShown() const { return _shown; }
    const std::string& pMessage() const { return _message; }
    bool pHasButton() const;
    bool pShadeOn() const;
    float pShadeAlpha() const;
    Tolva::Platform::Transform& pContainer() const { return *_container; }
    Tolva::Platform::Button& pButton() const { return *_button; }

private:
    void Show(const GUITutorialMessage_OnShowing& showing);

    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::GameObject* _root = nullptr;
    Tolva::Platform::Image* _shadow = nullptr;
    Tolva::Platform::Transform* _container = nullptr;
    Tolva::Platform::RectTransform* _card = nullptr;
    Tolva::Platform::Text* _messageText = nullptr;
    Tolva::Platform::GameObject* _buttonGroup = nullptr;
    Tolva::Platform::Text* _buttonText = nullptr;
    Tolva::Platform::Button* _button = nullptr;
    Tolva::Platform::Tween _shadeTween, _scaleTween;
    Tolva::Platform::Subscription _showing, _hiding;
    std::string _message;
    bool _shown = false;
};

}  // namespace Tolva::Glimmer
