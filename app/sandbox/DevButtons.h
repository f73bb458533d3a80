#pragma once
// The labelled buttons of the developer scenes, anchored to the bottom centre of their canvas.
#include <string>

#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer::DevScenes {

// A button named "<label> Button" at `anchoredPosition` (canvas units from the bottom centre).
Tolva::Platform::Button& AddButton(Tolva::Platform::Scene& scene, Tolva::Platform::Canvas& canvas,
                                   const std::string& label, Tolva::Platform::Vec2 anchoredPosition,
                                   Tolva::Platform::Vec2 size = {200, 100});

// A line of text across the canvas at `height` canvas units above its bottom.
Tolva::Platform::Text& AddStatusLine(Tolva::Platform::Scene& scene, Tolva::Platform::Canvas& canvas,
                                     const std::string& text, float height);

}  // namespace Tolva::Glimmer::DevScenes
