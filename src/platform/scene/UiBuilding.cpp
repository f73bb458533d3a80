/*
 * Helpers that assemble UI objects from code and cut long labels in two. The objects and
 * components belong to the scene, so the returned references last only as long as those objects
 * do.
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
    label.SetRaycastTarget(false);
    label.SetFontSize(fontSize);
    label.SetBold(bold);
    label.SetColor(color);
    return label;
}

// Lengths are in bytes, so a multi-byte character counts more than once. For "one two three" with
// a limit of 10, the middle is 6 and the spaces at 3 and 7 lie 3 and 1 away, giving "one two" and
// "three".
std::pair<std::string, std::string> SplitInTwoLines(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) return {text, ""};
    const size_t middle = text.size() / 2;
    size_t best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || (i > middle ? i - middle : middle - i) <
                                                                  (best > middle ? best - middle : middle - best)))
            best = i;
    if (best == std::string::npos) return {text, ""};
    // The space at the cut is dropped. Either half may still be longer than the limit.
    return {text.substr(0, best), text.substr(best + 1)};
}

}  // namespace Tolva::Platform
