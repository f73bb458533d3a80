#pragma once
// What the developer scenes share: the game's board on its stage (camera, board objects, cannon,
// entities, board and stage bound in the scene's container) and labelled buttons anchored to the
// bottom centre of their canvas.
#include <string>

#include "composition/BoardSceneInstaller.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"

#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer::DevScenes {

// The game's board on its stage (composition/BoardSceneInstaller.h).
using Tolva::Glimmer::BoardScene;
using Tolva::Glimmer::InstallBoardScene;

// A button named "<label> Button" at `anchoredPosition` (canvas units from the bottom centre).
Tolva::Platform::Button& AddButton(Tolva::Platform::Scene& scene, Tolva::Platform::Canvas& canvas,
                                   const std::string& label, Tolva::Platform::Vec2 anchoredPosition,
                                   Tolva::Platform::Vec2 size = {200, 100});

// A line of text across the canvas at `height` canvas units above its bottom.
Tolva::Platform::Text& AddStatusLine(Tolva::Platform::Scene& scene, Tolva::Platform::Canvas& canvas,
                                     const std::string& text, float height);

}  // namespace Tolva::Glimmer::DevScenes
