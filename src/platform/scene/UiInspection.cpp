/*
 * Reads the scenes into a flat list of what can be seen and pressed. World texts are projected
 * through the camera first; then the UI walk visits each canvas, and an object with something to
 * show is appended with its screen box. The event system is asked which button lies at an
 * element's centre. A last pass needs the finished list, because it copies each text up to the
 * listed ancestors.
 */
#include "platform/scene/UiInspection.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/scene/UiElements.h"
#include "platform/scene/UiTraversal.h"

namespace Tolva::Platform {

namespace {

// The screen box around a world-space rect's four corners.
template <class ToScreen>
PixelRect BoxAround(const Transform& t, const Rect& local, ToScreen&& toScreen) {
    const Vec2 corners[] = {{local.x, local.y},
                            {local.x + local.width, local.y},
                            {local.x, local.y + local.height},
                            {local.x + local.width, local.y + local.height}};
    // All four corners are needed because the rect may be rotated: a 2 x 2 square turned by 45
    // degrees is about 2.83 wide, yet two of its opposite corners then share the same x. The
    // infinities let the first corner set every limit.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vec2 c : corners) {
        const Vec2 p = toScreen(t.TransformPoint({c.x, c.y, 0}).XY());
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool OnScreen(Vec2 p, const Screen& screen) {
    // Zero is inside and the size itself is outside: at a width of 1080, x = 1079.5 passes and x =
    // 1080 does not.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.width) && p.y < static_cast<float>(screen.height);
}

void ListWorldTexts(const std::vector<const Scene*>& scenes, const Camera& camera, const Screen& screen,
                    std::vector<VisibleElement>& out) {
    for (const Scene* scene : scenes)
        for (const WorldRenderer* r : scene->pWorldRenderers()) {
            const auto* text = dynamic_cast<const TextRenderer*>(r);
            if (!text || !text->pIsActiveAndEnabled() || text->GetText().empty() || text->GetAlpha() <= 0) continue;
            const Vec2 box = text->GetBoxSize();
            // A box side that is not positive is replaced by an estimate from the font size:
            // "PLAY" at size 2 becomes 2 high and 2 * 0.6 * 4 = 4.8 wide.
            const float h = box.y > 0 ? box.y : text->GetFontSize();
            const float w = box.x > 0 ? box.x : text->GetFontSize() * 0.6f * static_cast<float>(text->GetText().size());
            VisibleElement& e = out.emplace_back();
            e.object = &text->gameObject();
            e.name = e.object->pName();
            e.hasText = true;
            e.text = text->GetText();
            e.rect = BoxAround(text->transform(), {-w / 2, -h / 2, w, h},
                               [&](Vec2 world) { return camera.WorldToScreen({world.x, world.y, 0}, screen); });
        }
}

}  // namespace

std::vector<VisibleElement> ListVisibleElements(const std::vector<const Scene*>& scenes, const Camera* worldCamera,
                                                const UIEventSystem& ui, const Screen& screen) {
    std::vector<VisibleElement> out;
    if (worldCamera) ListWorldTexts(scenes, *worldCamera, screen, out);
    std::vector<Detail::CanvasBatch> batches;
    const Canvas* batch = nullptr;
    // Holds indices, not pointers, since the list may reallocate as it grows. World texts are not
    // entered, so they collect no child texts.
    std::unordered_map<const GameObject*, size_t> listed;
    Detail::WalkUi(
        scenes, batches, [&](const Canvas& c) { batch = &c; },
        [&](const GameObject& object, const GroupState& group) {
            // Skips this object only: the walk still goes on to its children, each with its own
            // group state.
            if (group.alpha <= 0) return;
            const Graphic* shown = nullptr;
            const Button* button = nullptr;
            const Text* text = nullptr;
            for (int i = 0; i < object.pComponentCount(); ++i) {
                const Component& c = object.GetComponentAt(i);
                if (!c.pIsActiveAndEnabled()) continue;
                if (c.pUiKind() == UiKind::Graphic) {
                    const auto& g = static_cast<const Graphic&>(c);
                    if (g.GetAlpha() <= 0) continue;
                    if (!shown) shown = &g;
                    if (!text) text = dynamic_cast<const Text*>(&g);
                } else if (c.pUiKind() == UiKind::Button && !button) {
                    button = &static_cast<const Button&>(c);
                }
            }
            // A button whose graphics are all transparent is still listed, as it can be pressed.
            if (!shown && !button) return;
            const RectTransform* rect = object.GetComponent<RectTransform>();
            if (!rect) return;
            // Scaled to nothing (a group hidden by its scale, a popup before its scale-in): it
            // draws nothing, so the player sees nothing of it.
            const Affine2D& m = object.transform().pLocalToWorld();
            // The determinant is the area scale, so one flattened axis is enough to bring it to
            // zero; a scale of 0.001 on both axes gives 1e-6 and still passes.
            if (std::fabs(m.m00 * m.m11 - m.m01 * m.m10) < 1e-20f) return;
            VisibleElement& e = out.emplace_back();
            e.object = &object;
            e.name = object.pName();
            if (text) {
                e.hasText = true;
                e.text = text->GetText();
            }
            const CameraView& view = batch->pView();
            e.rect = BoxAround(object.transform(), rect->pRect(),
                               [&](Vec2 world) { return WorldToScreen(view, world, screen); });
            // The comparison fails when ButtonAt finds another button or none at the centre.
            if (button && button->pInteractable() && group.interactable) {
                const Vec2 centre = WorldToScreen(view, rect->pWorldCenter(), screen);
                e.interactable = OnScreen(centre, screen) && ui.ButtonAt(centre) == button;
            }
            listed.emplace(&object, out.size() - 1);
        });
    // A text counts for the elements above it, up to the first button: the label of a button (or
    // the cost on an offer row) names that button.
    for (const VisibleElement& e : out) {
        if (!e.hasText || e.text.empty()) continue;
        // The climb starts at the parent, so an element's own text is not among its child texts,
        // and unlisted ancestors are stepped over. With a label "Play" in a button on a panel, the
        // button gets "Play" and the break keeps it from the panel.
        for (const GameObject* o = e.object->pParent(); o; o = o->pParent()) {
            auto found = listed.find(o);
            if (found == listed.end()) continue;
            VisibleElement& above = out[found->second];
            above.childTexts.push_back(e.text);
            if (above.object->GetComponent<Button>()) break;
        }
    }
    return out;
}

}  // namespace Tolva::Platform
