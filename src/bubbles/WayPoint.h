#pragma once
// A point of an aim path and the scene object hit there (none for the start). Kept
// with AimSection, the path's other record.
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"

namespace Tolva::Glimmer {

struct WayPoint {
    Tolva::Platform::Vec3 point;  // z is always 0
    Tolva::Platform::GameObject* pointObject = nullptr;
};

}  // namespace Tolva::Glimmer
