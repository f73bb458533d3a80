/*
 * Turns a text of pixel insets into a smaller safe area on a Screen, and fits a canvas child to
 * the safe area of whichever Screen it is given. The two halves meet only through that Screen: a
 * caller parses the insets, applies them to the screen, then hands the result to the canvas.
 */
#include "services/shell/CanvasSafeArea.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

Result<SafeAreaInset> SafeAreaInset::Parse(std::string_view text) {
    if (text.empty()) return SafeAreaInset{};
    std::vector<float> values;
    size_t start = 0;
    // The bound includes text.size() so that a trailing comma yields one more, empty part, which
    // is rejected: "0,40,0," fails here.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Comparing end with the part's end refuses leftovers such as "12px".
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0 || value > 10000)
            return Result<SafeAreaInset>::Fail(Format(
                "--safe-area: expected four pixel insets L,T,R,B such as 0,40,0,30 (got \"{0}\")", std::string(text)));
        values.push_back(static_cast<float>(value));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (values.size() != 4)
        return Result<SafeAreaInset>::Fail(Format(
            "--safe-area: expected four pixel insets L,T,R,B such as 0,40,0,30 (got \"{0}\")", std::string(text)));
    return SafeAreaInset{values[0], values[1], values[2], values[3]};
}

Screen SafeAreaInset::ApplyTo(Screen screen) const {
    PixelRect& area = screen.safeArea;
    const float x = std::min(area.x + left, area.x + area.width);
    const float y = std::min(area.y + bottom, area.y + area.height);
    // Uses the old area.x and area.y, so they are overwritten last. With y 0, height 1000, top 40
    // and bottom 30, y becomes 30 and the height 930.
    area.width = std::max(0.0f, area.x + area.width - right - x);
    area.height = std::max(0.0f, area.y + area.height - top - y);
    area.x = x;
    area.y = y;
    return screen;
}

RectTransform& CanvasSafeArea::Apply(const Screen& screen) {
    // The child is looked up or created once; later calls only refit it.
    if (!_safeArea) {
        GameObject* child = nullptr;
        for (int i = 0; i < transform().pChildCount() && !child; ++i)
            if (transform().GetChild(i)->gameObject().pName() == CHILD_NAME) child = &transform().GetChild(i)->gameObject();
        if (!child) child = &gameObject().pScene().CreateObject(CHILD_NAME, &transform());
        if (!child->GetComponent<SafeArea>()) child->AddComponent<SafeArea>();
        _safeArea = child->GetComponent<RectTransform>();
    }
    _safeArea->gameObject().GetComponent<SafeArea>()->Apply(screen);
    return *_safeArea;
}

}  // namespace Tolva::Glimmer
