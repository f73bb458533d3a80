/*
 * Builds overlay UI from code, with no state of its own. The label, button and stretched helpers
 * all go through AddRect, which creates the child in its parent's scene. AddOverlayCanvas assigns
 * no camera; that is left to FollowActiveCamera, which callers repeat because the active scene can
 * change.
 */
#include "services/ads/AdOverlayCanvas.h"

#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

Canvas& AddOverlayCanvas(GameObject& object, int order) {
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingLayerName("Loading");
    canvas.SetSortingOrder(order);
    return canvas;
}

// With no scene manager, active scene or main camera, the canvas keeps the camera it had; Sync
// runs in every case.
void FollowActiveCamera(Canvas& canvas, SceneManager* scenes) {
    Scene* active = scenes ? scenes->pActiveScene() : nullptr;
    Camera* camera = active ? active->MainCamera() : nullptr;
    if (camera && canvas.GetWorldCamera() != camera) canvas.SetWorldCamera(camera);
    canvas.Sync();
}

GameObject& AddRect(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                    Vec2 size) {
    GameObject& object = parent.pScene().CreateObject(name, &parent.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

GameObject& AddStretched(GameObject& parent, const std::string& name) {
    // The anchors span the whole parent, so a zero size delta adds nothing to the parent's size.
    return AddRect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Text& AddLabel(GameObject& parent, const std::string& name, const std::string& text, float fontSize, Vec2 position,
               Color color) {
    // Zero width here means the parent's full width, since the anchors run from 0 to 1 across; a
    // font size of 40 gives a height of 64.
    GameObject& object = AddRect(parent, name, {0, 0.5f}, {1, 0.5f}, position, {0, fontSize * 1.6f});
    Text& label = object.AddComponent<Text>(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

Button& AddLabelledButton(GameObject& parent, const std::string& label, Vec2 position, Vec2 size) {
    GameObject& object = AddRect(parent, label + " Button", {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    object.AddComponent<Image>("button");
    Button& button = object.AddComponent<Button>();
    GameObject& text = AddStretched(object, "Label");
    Text& t = text.AddComponent<Text>(label);
    // A button 100 units high gets a font size of 40.
    t.SetFontSize(size.y * 0.4f);
    // The label covers the whole button, so it must not take the press meant for the button.
    t.SetRaycastTarget(false);
    return button;
}

}  // namespace Tolva::Glimmer
