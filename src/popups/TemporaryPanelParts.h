#pragma once
// TEMPORARY: the pieces the stand-in end-of-level panels are drawn with (a dimmed screen that
// takes every touch, a card in the middle, a title, lines of text, a row of stars, buttons), until
// the real popups arrive with their own looks. Everything is laid out in canvas units from the
// card's centre, on a canvas of its own drawn over the header.
#include <array>
#include <functional>
#include <string>

#include "platform/container/Container.h"
#include "platform/core/Lifetime.h"
#include "platform/math/Vector.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

class TemporaryPanel {
public:
    // The card's size in canvas units; every panel uses the same width.
    static constexpr float CARD_WIDTH = 960;
    // Above the header and the game's other canvases.
    static constexpr int SORTING_ORDER = 60;

    // A hidden panel named `name` under `parent` (a canvas or an object on one), its card
    // `cardHeight` tall. Built inside the scope whose lifetime its buttons' clicks run under.
    TemporaryPanel(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, const std::string& name,
                   float cardHeight);

    // A line of text centred at `y` above the card's centre.
    Tolva::Platform::Text& AddText(const std::string& name, const std::string& text, float y, float fontSize,
                                   Tolva::Platform::Color color, bool bold = false);
    // Three stars side by side at `y`, all unlit until SetStars.
    void AddStars(float y);
    void SetStars(int lit);
    // The way on (green) or a way out (blue).
    enum class ButtonKind { Primary, Secondary };
    // A labelled button centred at (x, y), its object called `name` (what scripts tap it by: the
    // field the real popup holds it in, else the method it calls); the listener runs on its click.
    Tolva::Platform::Button& AddButton(const std::string& name, const std::string& label, Tolva::Platform::Vec2 position,
                                       Tolva::Platform::Vec2 size, ButtonKind kind, std::function<void()> onClick);

    void Show() { _root->SetActive(true); }
    void Hide() { _root->SetActive(false); }
    bool pIsShown() const { return _root->pActiveSelf(); }
    Tolva::Platform::GameObject& pRoot() const { return *_root; }

private:
    Tolva::Platform::Scene& _scene;
    Tolva::Platform::Lifetime _life;  // the scope that built the panel
    Tolva::Platform::GameObject* _root = nullptr;
    Tolva::Platform::Transform* _card = nullptr;
    std::array<Tolva::Platform::Image*, 3> _stars{};
};

// The look shared by the stand-in panels.
namespace TemporaryPanelLook {
inline constexpr Tolva::Platform::Color TITLE{1.0f, 0.86f, 0.35f, 1.0f};
inline constexpr Tolva::Platform::Color TEXT{0.90f, 0.93f, 1.0f, 1.0f};
inline constexpr Tolva::Platform::Color DIM_TEXT{0.62f, 0.70f, 0.92f, 1.0f};
inline constexpr Tolva::Platform::Color SECONDARY{0.40f, 0.52f, 0.92f, 1.0f};
inline constexpr Tolva::Platform::Vec2 BUTTON{360, 130};
inline constexpr float TITLE_SIZE = 66;
}  // namespace TemporaryPanelLook

}  // namespace Tolva::Glimmer
