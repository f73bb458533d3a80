#pragma once
// The anchor object of the ads: a component without state on an object of the project scene, so
// it outlives every scene. Ads whose SDK needs a host object register with its object, and the
// simulated networks put their test ads under it.
#include "platform/scene/Component.h"

namespace Tolva::Glimmer {

class AdView final : public Tolva::Platform::Component {};

}  // namespace Tolva::Glimmer
