#pragma once
// The header's user interface, built in code: a dark panel along the top of its canvas with the
// score on the left and the progress bar on the right, on which the three stars sit, and the
// pieces that light a star — the star that flies up to it and the burst of sparkles where it
// lands. Sizes are canvas units (1920 high).
//
//   Header Backdrop        opaque, the parent's whole width from its top to the header's bottom:
//                          the rows above the playing area never show round or through the header
//   Header                 anchored to the top centre of its parent; CanvasGroup (the aiming fade)
//     Panel                the background
//     Score Label / Score  "SCORE" and the shown score
//     Level                "LEVEL n" over the bar
//     Bar Frame
//       Bar                the stars' parent: its width is the whole bar
//         Fill             horizontal fill image over the whole bar
//         Star 1 … Star 3  at the goals' places on the bar
//     Achieve Star Effect  a ring and eight sparkles, each played by its own animator
#include <array>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

// What the header looks like.
struct HeaderLook {
    std::string lockedStarSprite = "star_empty";
    std::string normalStarSprite = "star";
    Tolva::Platform::Vec2 size{1040, 190};
    float topMargin = 16;
    float barWidth = 640;
    float barHeight = 44;
    float starSize = 104;
    Tolva::Platform::Color panelColor{0.09f, 0.11f, 0.24f, 0.96f};
    Tolva::Platform::Color backdropColor{0.05f, 0.06f, 0.14f, 1.0f};
    Tolva::Platform::Color barColor{0.03f, 0.04f, 0.10f, 1.0f};
    Tolva::Platform::Color fillColor{1.0f, 0.78f, 0.18f, 1.0f};
};

namespace HeaderTemplates {

// The state each of the burst's pieces plays.
inline constexpr const char* BURST_STATE = "header_star_burst";
inline constexpr float BURST_SECONDS = 0.8f;

struct BurstParts {
    Tolva::Platform::GameObject* root = nullptr;
    std::vector<Tolva::Platform::Animator*> pieces;
};

struct HeaderParts {
    Tolva::Platform::RectTransform* backdrop = nullptr;
    Tolva::Platform::RectTransform* container = nullptr;
    Tolva::Platform::CanvasGroup* canvasGroup = nullptr;
    std::array<Tolva::Platform::Image*, 3> stars{};
    Tolva::Platform::RectTransform* starsParent = nullptr;
    Tolva::Platform::Image* scoreProgress = nullptr;
    Tolva::Platform::Text* scoreText = nullptr;
    Tolva::Platform::Text* levelText = nullptr;
    BurstParts achieveStarEffect;
};

// The header under `parent` (a canvas, or an object on one), showing a score of 0 with unlit
// stars and the burst switched off.
HeaderParts Header(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, const HeaderLook& look);

// The flying star: an image of `size` canvas units with an animator holding `showState`: it
// grows in with a turn and an overshoot over the first 0.35 s and holds until `showSeconds`.
struct StarAnimationParts {
    Tolva::Platform::GameObject* root = nullptr;
    Tolva::Platform::RectTransform* rect = nullptr;
    Tolva::Platform::Animator* animator = nullptr;
};
StarAnimationParts StarAnimation(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent,
                                 const std::string& sprite, float size, const char* showState, float showSeconds);

}  // namespace HeaderTemplates
}  // namespace Tolva::Glimmer
