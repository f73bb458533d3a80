/*
 * Builds the simple panels in code: a full-size root with its own canvas, a card in its centre,
 * and text, stars and buttons as children of that card. The constructor has to finish first,
 * because the Add methods place their objects under the card it makes. Show and Hide then switch
 * the whole root on and off.
 */
#include "popups/TemporaryPanelParts.h"

#include <memory>

#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "platform/core/Lifetime.h"
#include "platform/scene/RectTransform.h"
#include "platform/signals/SignalBus.h"
#include "rewards/CoinController.h"
#include "rewards/RewardingInstaller.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Color SHADOW{0.01f, 0.02f, 0.06f, 0.72f};
constexpr Color CARD{0.09f, 0.11f, 0.24f, 0.97f};
constexpr float STAR_SIZE = 170;
constexpr float STAR_GAP = 190;

// Anchors both corners to the parent's middle, so `position` is an offset from the centre and
// `size` is the real size.
RectTransform& Centred(Scene& scene, Transform& parent, const std::string& name, Vec2 size, Vec2 position) {
    RectTransform& rect = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

}  // namespace

TemporaryPanel::TemporaryPanel(Scene& scene, Transform& parent, const std::string& name, float cardHeight)
    : _scene(scene), _life(Lifetime::Current()) {
    GameObject& root = scene.CreateObject(name, &parent);
    RectTransform& rect = root.AddComponent<RectTransform>();
    // Anchors at the parent's opposite corners with no extra size stretch the root over the whole
    // parent.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({});
    root.AddComponent<Image>().SetColor(SHADOW);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SORTING_ORDER);
    root.AddComponent<UIBlocker>();
    _root = &root;

    RectTransform& card = Centred(scene, root.transform(), "Card", {CARD_WIDTH, cardHeight}, {0, 0});
    Image& cardImage = card.gameObject().AddComponent<Image>("panel");
    cardImage.SetColor(CARD);
    cardImage.SetRaycastTarget(false);
    _card = &card.transform();
    root.SetActive(false);
}

Text& TemporaryPanel::AddText(const std::string& name, const std::string& text, float y, float fontSize, Color color,
                              bool bold) {
    // The text box keeps 30 units free on each side of the card and is one and a half times the
    // font size high.
    RectTransform& rect = Centred(_scene, *_card, name, {CARD_WIDTH - 60, fontSize * 1.5f}, {0, y});
    Text& label = rect.gameObject().AddComponent<Text>(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetRaycastTarget(false);
    return label;
}

void TemporaryPanel::AddStars(float y) {
    static constexpr const char* NAMES[] = {"Star 1", "Star 2", "Star 3"};
    for (size_t i = 0; i < _stars.size(); ++i) {
        // The indexes 0, 1 and 2 become -190, 0 and 190. Stars 170 wide then have 20 units between
        // them.
        const float x = (static_cast<float>(i) - 1) * STAR_GAP;
        // The middle star stands a little higher, as on a podium.
        const float lift = i == 1 ? 30.0f : 0.0f;
        RectTransform& star = Centred(_scene, *_card, NAMES[i], {STAR_SIZE, STAR_SIZE}, {x, y + lift});
        _stars[i] = &star.gameObject().AddComponent<Image>("star_empty");
        _stars[i]->SetRaycastTarget(false);
    }
}

void TemporaryPanel::SetStars(int lit) {
    // With `lit` at 2 the first two stars are lit; 0 or less lights none and 3 or more lights all.
    // The entries are null on a panel without AddStars, and those are skipped.
    for (size_t i = 0; i < _stars.size(); ++i)
        if (_stars[i]) _stars[i]->SetSprite(static_cast<int>(i) < lit ? "star" : "star_empty");
}

Button& TemporaryPanel::AddButton(const std::string& name, const std::string& label, Vec2 position, Vec2 size, ButtonKind kind,
                                  std::function<void()> onClick) {
    RectTransform& rect = Centred(_scene, *_card, name, size, position);
    if (kind == ButtonKind::Primary) rect.gameObject().AddComponent<Image>("button");
    else rect.gameObject().AddComponent<Image>("panel").SetColor(TemporaryPanelLook::SECONDARY);
    Button& button = rect.gameObject().AddComponent<Button>();
    RectTransform& text = _scene.CreateObject("Label", &rect.transform()).AddComponent<RectTransform>();
    text.SetAnchors({0, 0}, {1, 1});
    text.SetSizeDelta({});
    Text& t = text.gameObject().AddComponent<Text>(label);
    // The label scales with the button's height: 130 gives a font size of 49.4.
    t.SetFontSize(size.y * 0.38f);
    t.SetBold(true);
    t.SetRaycastTarget(false);
    // A click comes from the input stage with no scope of its own: what it starts (a state's task)
    // belongs to the scene that built the panel.
    button.AddListener([life = _life, onClick = std::move(onClick)] {
        // The guard must exist before onClick runs and lasts until it returns.
        LifetimeGuard owned(life);
        onClick();
    });
    return button;
}

}  // namespace Tolva::Glimmer
