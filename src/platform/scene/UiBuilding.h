#pragma once
// Building UI in code: an object with its RectTransform laid out in one call, and labels that
// only show (their touches off, so whatever lies under them still gets the finger).
#include <string>
#include <utility>

#include "platform/math/Vector.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Platform {

// A child of `parent` named `name` with a RectTransform of those anchors, pivot, size delta and
// anchored position (canvas units).
RectTransform& CreateUiObject(Scene& scene, Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                              Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);

// A Text on the rect's object that never takes a touch.
Text& AddLabel(RectTransform& rect, const std::string& text, float fontSize, bool bold, Color color);

// A line of text cut in two at the space nearest its middle when it is longer than `maxChars`
// (a text draws on one line, shrunk to fit its width): the two halves, the second empty when the
// text fits or has no space to cut at.
std::pair<std::string, std::string> SplitInTwoLines(const std::string& text, size_t maxChars);

}  // namespace Tolva::Platform
