/*
 * Builds two HUD pieces as child objects of a canvas, each placed by a RectTransform whose anchors
 * sit on the canvas's bottom edge, so that offsets count upwards from there. Both switch off the
 * raycast target of their text, so the words do not take pointer hits.
 */
#include "DevScenes.h"

#include <memory>

#include "platform/scene/Renderers.h"

#include "platform/scene/RectTransform.h"

namespace Tolva::Glimmer::DevScenes {

using namespace Tolva::Platform;

Button& AddButton(Scene& scene, Canvas& canvas, const std::string& label, Vec2 anchoredPosition, Vec2 size) {
    GameObject& object = scene.CreateObject(label + " Button", &canvas.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0}, {0.5f, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchoredPosition);
    object.AddComponent<Image>("button");
    Button& button = object.AddComponent<Button>();
    GameObject& text = scene.CreateObject("Label", &object.transform());
    RectTransform& textRect = text.AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta make the label cover exactly the button,
    // whatever its size.
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetSizeDelta({});
    Text& t = text.AddComponent<Text>(label);
    // The label scales with the button's height: 100 gives 36, 95 gives 34.2.
    t.SetFontSize(size.y * 0.36f);
    t.SetRaycastTarget(false);
    return button;
}

Text& AddStatusLine(Scene& scene, Canvas& canvas, const std::string& text, float height) {
    GameObject& status = scene.CreateObject("Status", &canvas.transform());
    RectTransform& rect = status.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetSizeDelta({0, 70});
    rect.SetAnchoredPosition({0, height});
    Text& line = status.AddComponent<Text>(text);
    line.SetFontSize(36);
    line.SetRaycastTarget(false);
    return line;
}

}  // namespace Tolva::Glimmer::DevScenes
