#pragma once
// The orthographic 2-D camera. It looks down -z at the x/y position of its
// object; the view is 2 x orthographic size high and aspect times that wide.
// Screen pixels (origin bottom-left, y up) map linearly onto that view.
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

// Pixel <-> world for a view shown over the whole screen.
Vec2 ScreenToWorld(const CameraView& view, Vec2 pixels, const Screen& screen);
Vec2 WorldToScreen(const CameraView& view, Vec2 world, const Screen& screen);

class Camera : public Component {
public:
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 5.0f;

    float GetOrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);  // > 0; refused with a log line otherwise
    float GetAspect() const { return _aspect; }
    void SetAspect(float aspect);          // > 0; refused with a log line otherwise
    void FitScreen(const Screen& screen) { SetAspect(screen.Aspect()); }

    bool pIsMain() const { return _main; }
    void SetMain(bool main) { _main = main; }

    CameraView View() const;
    Vec2 ScreenToWorld(Vec2 pixels, const Screen& screen) const;
    Vec2 WorldToScreen(Vec3 world, const Screen& screen) const;
    // World distance between two horizontally neighbouring pixels.
    float pUnitsPerPixel(const Screen& screen) const;

private:
    void SyncDependentCanvases();

    float _orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
    float _aspect = static_cast<float>(Screen::DESIGN_WIDTH) / static_cast<float>(Screen::DESIGN_HEIGHT);
    bool _main = false;
};

}  // namespace Tolva::Platform
