#pragma once
// Hooks a service can take part in when it is bound with WithLifecycle().
// A container calls them in registration order: Initialize once at Start(),
// Tick / LateTick / FixedTick when its owner ticks it, Dispose once at the end
// of the scope (while the scope's lifetime is still alive).

namespace Tolva::Platform {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

class IFixedTickable {
public:
    virtual ~IFixedTickable() = default;
    virtual void FixedTick() = 0;
};

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace Tolva::Platform
