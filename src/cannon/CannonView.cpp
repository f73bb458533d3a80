/*
 * Builds the cannon's child objects and provides the view that shows, hides, writes and fits them.
 * CreateCannonViewObjects makes the tree under a given cannon transform and returns a filled
 * Objects record. The CannonView constructor copies that record and checks it, so its methods
 * dereference the pointers without testing them again. The view owns none of the objects, so they
 * must outlive it. FitBoosterRow starts from the same container position the builder uses, so the
 * two agree on the row at full size.
 */
#include "cannon/CannonView.h"

#include <algorithm>
#include <stdexcept>

#include "platform/physics/Collider2D.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The editor's layout, in the cannon's local space (world units).
constexpr Vec3 CENTER_POINT{0, -1.45f, 0};
constexpr Vec3 QUANTITY_TEXT{0, -1.32f, 0};
constexpr float QUANTITY_FONT = 0.42f;
constexpr Vec3 BOOSTER_CONTAINER{2.0f, -0.95f, 0};
constexpr float BOOSTER_SPACING = 0.95f;
constexpr Vec3 CANCEL_BUTTON{1.25f, -0.2f, 0};
// Also the radius of the cancel button's collider, so a change here resizes that touch area too.
constexpr float SWAP_RADIUS = 0.55f;

Transform& Child(Scene& scene, Transform& parent, const char* name, Vec3 local) {
    Transform& t = scene.CreateObject(name, &parent).transform();
    t.SetLocalPosition(local);
    return t;
}

// The collider sits on a child of the slot, so it follows when the slot is moved, and the layer
// and tag stay off the slot object itself.
void AddSwapCollider(Scene& scene, Transform& slot, const std::string& tag) {
    GameObject& object = scene.CreateObject("Swap Button", &slot);
    object.SetLayer(CannonLayers::BUTTON);
    object.SetTag(tag);
    object.AddComponent<CircleCollider2D>(SWAP_RADIUS);
}

}  // namespace

CannonView::CannonView(const Objects& o) : _o(o) {
    // The pointers are only compared with null, so const void* lets different types share one
    // table. A pointer added to Objects needs a row here if methods are to use it unchecked.
    const std::pair<const void*, const char*> required[] = {
        {o.cannon, "cannon"},
        {o.aimDots, "aim dot container"},
        {o.inventoryContainer, "inventory container"},
        {o.spawnerPoints[0], "slot 0"},
        {o.spawnerPoints[1], "slot 1"},
        {o.spawnerPoints[2], "slot 2"},
        {o.centerPoint, "centre point"},
        {o.bubbleQuantityText, "bubbles-left text"},
        {o.boosterContainer, "booster container"},
        {o.cancelButton, "cancel button"},
        {o.boosterBombPoint, "bomb point"},
        {o.boosterLightningPoint, "lightning point"},
        {o.boosterRainbowPoint, "rainbow point"},
        {o.boosterFireballPoint, "fireball point"},
    };
    for (auto [object, name] : required)
        if (!object) throw std::invalid_argument(std::string("CannonView: the ") + name + " is missing");
}

void CannonView::SetBubbleQuantity(int bubblesLeft) { _o.bubbleQuantityText->SetText(std::to_string(bubblesLeft)); }

void CannonView::ShowBubbleQuantityText(bool shown) { _o.bubbleQuantityText->gameObject().SetActive(shown); }

bool CannonView::pBubbleQuantityTextShown() const { return _o.bubbleQuantityText->gameObject().pActiveSelf(); }

void CannonView::ShowBoosterContainer(bool shown) { _o.boosterContainer->gameObject().SetActive(shown); }

void CannonView::ShowCancelButton(bool shown) { _o.cancelButton->gameObject().SetActive(shown); }

void CannonView::FitBoosterRow(float rightEdge, float margin) {
    Transform& row = *_o.boosterContainer;
    row.SetLocalPosition(BOOSTER_CONTAINER);
    // Position and scale go back to the full layout before measuring. Otherwise a second call
    // would measure a row that is already shrunk and take that for its full size.
    row.SetLocalScale(1.0f);
    // Everything in the cannon's space scales about the cannon, so the row's far end moves in
    // proportion to the scale.
    const float cannon = _o.cannon->GetPosition().x;
    // The fireball point is the last in the row. The radius is in the row's local units, so the
    // world scale turns it into a world length.
    const float end = _o.boosterFireballPoint->GetPosition().x + BOOSTER_BUTTON_RADIUS * row.pLossyScale().x;
    // With the row's end at or left of the cannon the division below would be by zero or a
    // negative number, so the row stays at full size.
    if (end <= cannon) return;
    // With the cannon at x 0 in an unscaled world, end is 4.85 + 0.42 = 5.27. A right edge of 4.0
    // and a margin of 0.1 give k = 3.9 / 5.27, about 0.74. The upper limit keeps a wide board from
    // enlarging the row; at the lower limit the row can still pass the edge.
    const float k = std::clamp((rightEdge - margin - cannon) / (end - cannon), 0.1f, 1.0f);
    // The offset from the cannon shrinks by the same factor as the row, which brings the end to
    // exactly k times its distance. Height is left alone.
    row.SetLocalPosition({BOOSTER_CONTAINER.x * k, BOOSTER_CONTAINER.y, BOOSTER_CONTAINER.z});
    row.SetLocalScale(k);
}

CannonView::Objects CreateCannonViewObjects(Scene& scene, Transform& cannon, Transform& aimDots,
                                            const std::string& swapTag, const std::string& cancelTag) {
    CannonView::Objects o;
    o.cannon = &cannon;
    o.aimDots = &aimDots;
    o.inventoryContainer = &Child(scene, cannon, "Inventory", {});
    o.spawnerPoints[0] = &Child(scene, cannon, "Slot 0", {});
    o.spawnerPoints[1] = &Child(scene, cannon, "Slot 1", {});
    o.spawnerPoints[2] = &Child(scene, cannon, "Slot 2", {});
    o.centerPoint = &Child(scene, cannon, "Slot Centre", CENTER_POINT);
    AddSwapCollider(scene, *o.spawnerPoints[0], swapTag);
    AddSwapCollider(scene, *o.spawnerPoints[1], swapTag);

    GameObject& text = scene.CreateObject("Bubbles Left", &cannon);
    text.transform().SetLocalPosition(QUANTITY_TEXT);
    o.bubbleQuantityText = &text.AddComponent<TextRenderer>("0");
    o.bubbleQuantityText->SetFontSize(QUANTITY_FONT);
    o.bubbleQuantityText->SetBold(true);
    o.bubbleQuantityText->SetSortingOrder(CannonView::TEXT_SORTING_ORDER);

    o.boosterContainer = &Child(scene, cannon, "Boosters", BOOSTER_CONTAINER);
    o.boosterLightningPoint = &Child(scene, *o.boosterContainer, "Lightning Point", {0, 0, 0});
    o.boosterBombPoint = &Child(scene, *o.boosterContainer, "Bomb Point", {BOOSTER_SPACING, 0, 0});
    o.boosterRainbowPoint = &Child(scene, *o.boosterContainer, "Rainbow Point", {2 * BOOSTER_SPACING, 0, 0});
    o.boosterFireballPoint = &Child(scene, *o.boosterContainer, "Fireball Point", {3 * BOOSTER_SPACING, 0, 0});

    GameObject& cancel = scene.CreateObject("Cancel Booster Button", &cannon);
    cancel.transform().SetLocalPosition(CANCEL_BUTTON);
    cancel.SetLayer(CannonLayers::BUTTON);
    cancel.SetTag(cancelTag);
    cancel.AddComponent<CircleCollider2D>(SWAP_RADIUS);
    cancel.AddComponent<SpriteRenderer>("button").SetSortingOrder(CannonView::TEXT_SORTING_ORDER);
    GameObject& caption = scene.CreateObject("Label", &cancel.transform());
    TextRenderer& label = caption.AddComponent<TextRenderer>("cancel");
    label.SetFontSize(0.3f);
    // One order above the button's sprite, so the caption is drawn over it.
    label.SetSortingOrder(CannonView::TEXT_SORTING_ORDER + 1);
    // ShowCancelButton toggles this same object, which carries the collider and is the caption's
    // parent.
    cancel.SetActive(false);
    o.cancelButton = &cancel.transform();
    return o;
}

}  // namespace Tolva::Glimmer
