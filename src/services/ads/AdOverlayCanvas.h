#pragma once
// What the ads' own full-screen pieces (the ads-loading overlay, the simulated networks' test
// ads) share: a canvas of the project scene that lays itself out over the active scene's camera
// whenever it is shown, and a marker that tells whether its objects still exist (the project
// scene is torn down before the project scope's services).
#include <string>

#include "platform/app/SceneManager.h"
#include "platform/core/Lifetime.h"
#include "platform/math/Vector.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

// Ends its lifetime when its object is destroyed.
class ObjectLife final : public Tolva::Platform::Component {
public:
    Tolva::Platform::Lifetime pLifetime() const { return _source.pLifetime(); }
    void OnDestroy() override { _source.End(); }

private:
    Tolva::Platform::LifetimeSource _source{"ad overlay objects"};
};

// A root canvas on `object` in the "Loading" layer at `order`, laid out over the active scene's
// main camera by FollowActiveCamera.
Tolva::Platform::Canvas& AddOverlayCanvas(Tolva::Platform::GameObject& object, int order);
void FollowActiveCamera(Tolva::Platform::Canvas& canvas, Tolva::Platform::SceneManager* scenes);

// UI pieces in canvas units: a rect anchored from anchorMin to anchorMax at `position` with `size`.
Tolva::Platform::GameObject& AddRect(Tolva::Platform::GameObject& parent, const std::string& name,
                                     Tolva::Platform::Vec2 anchorMin, Tolva::Platform::Vec2 anchorMax,
                                     Tolva::Platform::Vec2 position, Tolva::Platform::Vec2 size);
// A rect filling its parent.
Tolva::Platform::GameObject& AddStretched(Tolva::Platform::GameObject& parent, const std::string& name);
Tolva::Platform::Text& AddLabel(Tolva::Platform::GameObject& parent, const std::string& name, const std::string& text,
                                float fontSize, Tolva::Platform::Vec2 position, Tolva::Platform::Color color);
// A "button" image with a centred label, named "<label> Button".
Tolva::Platform::Button& AddLabelledButton(Tolva::Platform::GameObject& parent, const std::string& label,
                                           Tolva::Platform::Vec2 position, Tolva::Platform::Vec2 size);

}  // namespace Tolva::Glimmer
