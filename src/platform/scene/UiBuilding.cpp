/*
 * Helpers for building UI from code: one creates a child object with its rect laid out, the other
 * adds a styled text to an existing rect.
 */
#include "platform/scene/UiBuilding.h"

namespace Tolva::Platform {

RectTransform& CreateUiObject(Scene& scene, Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                              Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
    RectTransform& rect = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition(anchoredPosition);
    return rect;
}

Text& AddLabel(RectTransform& rect, const std::string& text, float fontSize, bool bold, Color color) {
    Text& label = rect.gameObject().AddComponent<Text>(text);
    // Without a raycast target the label adds no hit, so touches reach whatever lies beneath it.
    label.SetRaycastTarget(false);
    label.SetFontSize(fontSize);
    label.SetBold(bold);
    label.SetColor(color);
    return label;
}

}  // namespace Tolva::Platform
