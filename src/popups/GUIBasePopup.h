#pragma once
// The base of every popup of the level flow (level start, booster shop and description, out of
// moves, lose, win, booster offers, star chest, piggy bank, lucky wheel, tutorial messages): the
// one place for the dimmed backdrop, the body's scale-in and scale-out, the touch that stays on
// the popup, and the normal or hard colour theme. A derived popup builds only its content under
// pBody() and calls ShowStandard / HideStandard.
//
// What the base builds, as its own root canvas of the scene (layer "Loading", the order the
// popup asks for), disabled from construction until the first show:
//
//   <name>             Canvas, UIBlocker: takes every touch while shown
//     Shadow           full-screen black image, the dimming
//     Body             the popup's body (centred, `bodySize`), scaled in and out
//       Background     the themed panel, filling the body
//       Header         the themed ribbon across the body's top edge, at its sprite's native size
//         Title        the header's text
//       Mini           the themed inset panel (only when the look gives it a size)
//
// Standard show: open-popup sound; shadow transparent black; body scale 0; the canvas takes the
// scene's main camera and is enabled; the shadow fades to `dimAlpha` in 0.25 s (linear) while the
// body scales to 1 in 0.3 s (out-cubic). Standard hide: close-popup sound; body scale 0 at once;
// the shadow fades to 0 in 0.15 s; when that fade completes the canvas is disabled, its camera
// dropped, and the popup's hiding callback runs (where it fires its hiding record). A hide while
// hidden, or while a hide is fading, changes nothing. Popup tweens run on real time, so a popup
// animates whatever the game's time scale.
#include <functional>
#include <string>

#include "contracts/IHardLevelController.h"
#include "platform/container/Container.h"
#include "platform/core/Lifetime.h"
#include "platform/math/Vector.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/tweens/TweenManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

// The six sprites of the two themes, bound once project-wide (InstallPopupTheme). The names are
// sprite recipes of art/PopupRecipes.h.
struct PopupTheme {
    std::string normalPopupBackgroundSprite = "popup_panel";
    std::string hardPopupBackgroundSprite = "popup_panel_hard";
    std::string normalHeaderBackgroundSprite = "popup_ribbon";
    std::string hardHeaderBackgroundSprite = "popup_ribbon_hard";
    std::string normalMiniPopupBackgroundSprite = "popup_mini";
    std::string hardMiniPopupBackgroundSprite = "popup_mini_hard";

    const std::string& PopupBackground(bool hard) const { return hard ? hardPopupBackgroundSprite : normalPopupBackgroundSprite; }
    const std::string& HeaderBackground(bool hard) const { return hard ? hardHeaderBackgroundSprite : normalHeaderBackgroundSprite; }
    const std::string& MiniBackground(bool hard) const { return hard ? hardMiniPopupBackgroundSprite : normalMiniPopupBackgroundSprite; }
};

// What every popup is made with. PopupServicesFrom finds them in a scope (InstallPopupTheme first).
struct PopupServices {
    Tolva::Platform::TweenManager& tweens;
    ISoundController& sound;
    const IHardLevelController& hardLevels;
    const PopupTheme& theme;
};

// Binds the theme unless one is bound here or above.
void InstallPopupTheme(Tolva::Platform::Container& c);
// The sound, the hard levels and the theme must be bound (InstallDeclaredServices binds the
// stand-ins of the first two).
PopupServices PopupServicesFrom(Tolva::Platform::Container& c);

class GUIBasePopup {
public:
    using ThemeSettings = PopupTheme;

    // The show's and hide's figures, the same for every popup.
    static constexpr float SHADOW_IN_SECONDS = 0.25f;
    static constexpr float BODY_IN_SECONDS = 0.3f;
    static constexpr float SHADOW_OUT_SECONDS = 0.15f;

    // What the base builds for one popup.
    struct Look {
        std::string name;             // the root object's name (what scripts and tests find it by)
        int sortingOrder = 300;       // in the "Loading" layer; the family uses 300 … 499
        Tolva::Platform::Vec2 bodySize{900, 1100};
        bool header = true;           // the ribbon and its title
        float headerOverhang = 40;    // how far the ribbon's centre stands above the body's top edge
        Tolva::Platform::Vec2 miniSize{};      // zero: no inset panel
        Tolva::Platform::Vec2 miniPosition{};  // from the body's centre
    };
    // Which backgrounds a theme change sets (a popup may theme only some of them).
    enum ThemePart : unsigned { POPUP = 1, HEADER = 2, MINI = 4, ALL = 7 };

    // Built inside the scope that owns the popup: its buttons' clicks run under that scope.
    GUIBasePopup(Tolva::Platform::Scene& scene, const Look& look, const PopupServices& services);
    virtual ~GUIBasePopup();
    GUIBasePopup(const GUIBasePopup&) = delete;
    GUIBasePopup& operator=(const GUIBasePopup&) = delete;

    // Shown from the start of a show until its hide has faded out.
    bool pIsShown() const;
    // Between a show and the start of its hide.
    bool pIsOpen() const { return _open; }
    bool pIsHardTheme() const { return _hardTheme; }
    float pShadowAlpha() const;
    float pBodyScale() const;
    Tolva::Platform::Canvas& pCanvas() const { return *_canvas; }
    Tolva::Platform::RectTransform& pBody() const { return *_body; }
    Tolva::Platform::Image& pShadowImage() const { return *_shadow; }
    Tolva::Platform::Image& pPopupBackground() const { return *_popupBackground; }
    Tolva::Platform::Image* pHeaderBackground() const { return _headerBackground; }
    Tolva::Platform::Image* pMiniBackground() const { return _miniBackground; }
    Tolva::Platform::Text* pHeaderTitle() const { return _headerTitle; }

protected:
    // Sets the parts' sprites to the hard set when `level` is a hard level, else the normal set;
    // the header then takes its sprite's native size.
    void ApplyTheme(int level, unsigned parts = ALL);
    void ApplyTheme(bool hard, unsigned parts);
    // The standard show; the returned scale-in can be awaited (WaitForTween).
    Tolva::Platform::Tween ShowStandard(float dimAlpha);
    // The standard hide; `hidden` runs once the fade-out completed (not when the scene ends first).
    void HideStandard(std::function<void()> hidden);

    // Content helpers. A button runs `onClick` under the popup's scope; `sprite` is its image.
    Tolva::Platform::Button& AddButton(Tolva::Platform::Transform& parent, const std::string& name,
                                       const std::string& label, Tolva::Platform::Vec2 position,
                                       Tolva::Platform::Vec2 size, std::function<void()> onClick,
                                       const std::string& sprite = "button");
    // The round close button at the body's top right.
    Tolva::Platform::Button& AddCloseButton(std::function<void()> onClick);
    Tolva::Platform::Text& AddText(Tolva::Platform::Transform& parent, const std::string& name, const std::string& text,
                                   Tolva::Platform::Vec2 position, Tolva::Platform::Vec2 size, float fontSize,
                                   Tolva::Platform::Color color = Tolva::Platform::Color::White(), bool bold = false);
    Tolva::Platform::Image& AddImage(Tolva::Platform::Transform& parent, const std::string& name, const std::string& sprite,
                                     Tolva::Platform::Vec2 position, Tolva::Platform::Vec2 size);
    // Runs `fn` under the popup's scope (for a listener the popup adds itself).
    std::function<void()> Owned(std::function<void()> fn) const;
    // False once the popup's objects are gone (its scene ended before its owner).
    bool Alive() const { return _objects.pIsAlive(); }

    Tolva::Platform::Scene& _scene;
    PopupServices _base;

private:
    Tolva::Platform::Lifetime _scope;    // the scope that built the popup
    Tolva::Platform::Lifetime _objects;  // its objects
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::Image* _shadow = nullptr;
    Tolva::Platform::RectTransform* _body = nullptr;
    Tolva::Platform::Image* _popupBackground = nullptr;
    Tolva::Platform::Image* _headerBackground = nullptr;
    Tolva::Platform::Image* _miniBackground = nullptr;
    Tolva::Platform::Text* _headerTitle = nullptr;
    Tolva::Platform::Tween _shadowFade, _bodyScale;
    bool _open = false;
    bool _hardTheme = false;
};

}  // namespace Tolva::Glimmer
