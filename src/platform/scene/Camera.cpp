/*
 * Converts between screen pixels and world positions for an orthographic view, and guards the size
 * and aspect that define it. The member conversions build a fresh CameraView from the transform
 * and pass it to the free functions, so they follow the camera's current position. Accepted size
 * and aspect changes go straight on to the scene's canvases, whose layout depends on both.
 */
#include "platform/scene/Camera.h"

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

Vec2 ScreenToWorld(const CameraView& view, Vec2 pixels, const Screen& screen) {
    // A screen without area would divide by zero, so every pixel maps to the view centre.
    if (screen.width <= 0 || screen.height <= 0) return view.center;
    float h = 2.0f * view.orthographicSize;
    float w = h * view.aspect;
    // With size 5 and aspect 0.5 the view is 5 wide and 10 high. On a 100 x 200 screen, pixel (0,
    // 0) lies 2.5 left of and 5 below the centre, and pixel (50, 100) is the centre itself.
    return {view.center.x + (pixels.x / static_cast<float>(screen.width) - 0.5f) * w,
            view.center.y + (pixels.y / static_cast<float>(screen.height) - 0.5f) * h};
}

Vec2 WorldToScreen(const CameraView& view, Vec2 world, const Screen& screen) {
    float h = 2.0f * view.orthographicSize;
    float w = h * view.aspect;
    if (h <= 0 || w <= 0) return {};
    return {((world.x - view.center.x) / w + 0.5f) * static_cast<float>(screen.width),
            ((world.y - view.center.y) / h + 0.5f) * static_cast<float>(screen.height)};
}

void Camera::SetOrthographicSize(float size) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(size > 0)) {
        Log::ErrorF("Camera '{0}': orthographic size {1} must be above 0; it stays {2}", gameObject().pPath(), size,
                    _orthographicSize);
        return;
    }
    _orthographicSize = size;
    SyncDependentCanvases();
}

void Camera::SetAspect(float aspect) {
    if (!(aspect > 0)) {
        Log::ErrorF("Camera '{0}': aspect {1} must be above 0; it stays {2}", gameObject().pPath(), aspect, _aspect);
        return;
    }
    _aspect = aspect;
    SyncDependentCanvases();
}

void Camera::SyncDependentCanvases() { gameObject().pScene().SyncCanvases(); }

CameraView Camera::View() const { return {transform().GetPosition().XY(), _orthographicSize, _aspect}; }

Vec2 Camera::ScreenToWorld(Vec2 pixels, const Screen& screen) const {
    // The qualifier is needed: the bare name would find this member instead of the free function.
    return Platform::ScreenToWorld(View(), pixels, screen);
}

Vec2 Camera::WorldToScreen(Vec3 world, const Screen& screen) const {
    return Platform::WorldToScreen(View(), world.XY(), screen);
}

float Camera::pUnitsPerPixel(const Screen& screen) const {
    return screen.width > 0 ? 2.0f * _orthographicSize * _aspect / static_cast<float>(screen.width) : 0.0f;
}

}  // namespace Tolva::Platform
