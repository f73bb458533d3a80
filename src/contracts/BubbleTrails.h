#pragma once
// The trails a flying shot drags behind it: a coloured trail for a colour bubble
// and a particle trail for a booster. Both are pooled objects that live for one
// flight. Until the effects exist the factories hand out nothing and a flight
// simply has no trail.
#include "level/BubbleEnums.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

class IBubbleTrail {
public:
    virtual ~IBubbleTrail() = default;
    virtual Tolva::Platform::Transform& pTransform() = 0;
    virtual void Stop() = 0;
    // Stops and goes back to its pool.
    virtual void Despawn() = 0;
};

class IColorBubbleTrail : public IBubbleTrail {
public:
    // Colours from the first palette of that bubble colour (the first palette when none matches).
    virtual void Play(BubbleColor color) = 0;
};

class IBoosterTrail : public IBubbleTrail {
public:
    virtual void Play() = 0;
};

class IColorTrailFactory {
public:
    virtual ~IColorTrailFactory() = default;
    // nullptr: no trail to show.
    virtual IColorBubbleTrail* Create() = 0;
};

class IBoosterTrailFactory {
public:
    virtual ~IBoosterTrailFactory() = default;
    virtual IBoosterTrail* Create() = 0;
};

class NullColorTrailFactory final : public IColorTrailFactory {
public:
    IColorBubbleTrail* Create() override { return nullptr; }
};

class NullBoosterTrailFactory final : public IBoosterTrailFactory {
public:
    IBoosterTrail* Create() override { return nullptr; }
};

}  // namespace Tolva::Glimmer
