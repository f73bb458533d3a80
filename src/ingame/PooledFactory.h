#pragma once
// The factory a service is given for one kind of pooled scene object: Create takes an object
// from the kind's pool (which grows when none is idle); the object goes back by itself.
#include "platform/container/MemoryPool.h"

namespace Tolva::Glimmer {

template <class T>
class PooledFactory {
public:
    explicit PooledFactory(Tolva::Platform::MemoryPool<T>& pool) : _pool(&pool) {}
    T& Create() { return _pool->Spawn(); }
    Tolva::Platform::MemoryPool<T>& pPool() const { return *_pool; }

private:
    Tolva::Platform::MemoryPool<T>* _pool;
};

}  // namespace Tolva::Glimmer
