#pragma once
// The loading scene's screen: a background, the game's name and a progress bar whose fill is the
// loading progress (0 … 1), inside the canvas's safe area.
#include <string>

#include "platform/render/Screen.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {

class LoadingView {
public:
    static constexpr float BAR_WIDTH = 760;
    static constexpr float BAR_HEIGHT = 56;
    static constexpr float BAR_BOTTOM = 260;  // the bar's centre above the safe area's bottom, canvas units

    // Builds the scene's camera and canvas; `background` is a sprite name ("" for a plain colour).
    static LoadingView& Create(Tolva::Platform::Scene& scene, const Tolva::Platform::Screen& screen,
                               const std::string& background);

    bool pEnable() const { return _canvas->pEnabled(); }
    void SetEnable(bool on) { _canvas->SetEnabled(on); }
    Tolva::Platform::Image& pProgressImage() { return *_progress; }
    float pLoadingProgress() const { return _progress->GetFillAmount(); }
    void SetLoadingProgress(float progress) { _progress->SetFillAmount(progress); }
    Tolva::Platform::Canvas& pCanvas() { return *_canvas; }

private:
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::Image* _progress = nullptr;
};

}  // namespace Tolva::Glimmer
