#pragma once
// The finger of the tests that play the game scene in the headless App: a press at a world point
// as the scene's camera shows it, held a few frames and released, from the next frame on; it runs
// the App up to the frame of the release.
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/scene/Camera.h"

namespace Tolva::Glimmer::Testing {

inline void PressHoldRelease(Tolva::Platform::App& app, const Tolva::Platform::Camera& camera,
                             Tolva::Platform::Vec3 world, int holdFrames = 4) {
    auto& backend = dynamic_cast<Tolva::Platform::HeadlessBackend&>(app.pBackend());
    const Tolva::Platform::Vec2 screen = camera.WorldToScreen(world, backend.pScreen());
    const int64_t next = backend.pFrame() + 1;
    backend.pPointer().PressAt(next, screen);
    backend.pPointer().ReleaseAt(next + holdFrames);
    app.pLoop().RunFrames(holdFrames + 1);
}

}  // namespace Tolva::Glimmer::Testing
