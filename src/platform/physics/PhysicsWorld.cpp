#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

namespace {

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool PairLess(const Collider2D* a1, const Collider2D* b1, const Collider2D* a2, const Collider2D* b2) {
    if (a1->pId() != a2->pId()) return a1->pId() < a2->pId();
    return b1->pId() < b2->pId();
}

struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

// ---- registry ------------------------------------------------------------------------------

struct PhysicsWorld::Registry {
    struct Entry {
        const Scene* scene;
        std::unique_ptr<PhysicsWorld> world;
    };
    std::vector<Entry> entries;
    uint64_t nextId = 1;

    // Never freed: a Scene that outlives static destruction may still drop its world.
    static Registry& Get() {
        static Registry* registry = new Registry;
        return *registry;
    }

    void Drop(const Scene* scene, uint64_t worldId) {
        std::erase_if(entries, [&](const Entry& e) { return e.scene == scene && e.world->_id == worldId; });
    }
};

// Lives inside a destroy listener of the scene, so it goes when the scene's listener list does.
struct PhysicsWorld::SceneWatch {
    const Scene* scene;
    uint64_t worldId;
    ~SceneWatch() { Registry::Get().Drop(scene, worldId); }
};

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    Registry& registry = Registry::Get();
    for (const auto& e : registry.entries)
        if (e.scene == &scene) return *e.world;
    std::unique_ptr<PhysicsWorld> world(new PhysicsWorld(registry.nextId++));
    auto watch = std::make_shared<SceneWatch>(SceneWatch{&scene, world->_id});
    scene.AddDestroyListener([watch](GameObject&) { (void)watch; });
    PhysicsWorld& ref = *world;
    registry.entries.push_back({&scene, std::move(world)});
    return ref;
}

void PhysicsWorld::Forget(Scene& scene) {
    Registry& registry = Registry::Get();
    for (const auto& e : registry.entries) {
        if (e.scene != &scene) continue;
        if (!e.world->_entries.empty()) {
            Log::ErrorF("PhysicsWorld.Forget: the world still has {0} colliders, so its scene is alive; it is kept",
                        e.world->_entries.size());
            return;
        }
        registry.Drop(&scene, e.world->_id);
        return;
    }
}


PhysicsWorld::~PhysicsWorld() {
    for (Entry& e : _entries) e.collider->_world = nullptr;
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider2D& collider) {
    collider._worldIndex = _entries.size();
    collider._enableSerial = _nextEnableSerial++;
    _entries.push_back({&collider, &collider.transform(), &collider.gameObject(), {}, {}, true});
    _needsSync = true;
}

void PhysicsWorld::SyncAll() {
    uint64_t version = Transform::pChangeVersion();
    if (!_needsSync && version == _syncedVersion) return;
    for (Entry& e : _entries) SyncEntry(e);
    _syncedVersion = version;
    _needsSync = false;
}

void PhysicsWorld::SyncEntry(Entry& entry) {
    const Affine2D& m = entry.transform->pLocalToWorld();
    if (!entry.dirty && std::memcmp(&m, &entry.seen, sizeof(Affine2D)) == 0) return;
    entry.seen = m;
    entry.dirty = false;
    entry.bounds = entry.collider->pWorldBounds();
}

void PhysicsWorld::Unregister(Collider2D& collider, bool notify) {
    size_t index = collider._worldIndex;
    if (index >= _entries.size() || _entries[index].collider != &collider) return;

    _entries[index] = _entries.back();
    _entries[index].collider->_worldIndex = index;
    _entries.pop_back();

    struct Exit {
        Collider2D* a;
        Collider2D* b;
        Lifetime aAlive, bAlive;
    };
    std::vector<Exit> exits;
    for (const Pair& p : _pairs)
        if ((p.a == &collider || p.b == &collider) && p.entered && notify)
            exits.push_back({p.a, p.b, p.a->gameObject().pLifetime(), p.b->gameObject().pLifetime()});
    size_t erased = std::erase_if(_pairs, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
    if (erased) ++_pairsVersion;
    for (const Exit& e : exits) Notify(*e.a, *e.b, e.aAlive, e.bAlive, false);
}

bool PhysicsWorld::Visible(const Entry& entry, uint32_t layerMask) const {
    if (((layerMask >> entry.object->pLayer()) & 1u) == 0) return false;
    return _queriesHitTriggers || !entry.collider->_isTrigger;
}

// ---- queries -------------------------------------------------------------------------------

int PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                             std::vector<RaycastHit2D>& hits, size_t maxHits) {
    hits.clear();
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) {
        Log::ErrorF("PhysicsWorld.RaycastAll: bad ray origin {0} direction {1} max distance {2}; no hits",
                    ToText(origin), ToText(direction), maxDistance);
        return 0;
    }
    if (maxHits == 0) return 0;
    const Geometry2D::Ray ray{origin, direction.Normalized(), maxDistance};
    const Geometry2D::RaySlab slab(ray);
    const bool scaled = maxDistance > 0 && std::isfinite(maxDistance);
    SyncAll();
    for (Entry& e : _entries) {
        if (!Visible(e, layerMask)) continue;
        if (!Geometry2D::RayTouchesAabb(slab, e.bounds)) continue;
        Collider2D* c = e.collider;
        Geometry2D::RayHit h;
        if (!c->Raycast(ray, h)) continue;
        hits.push_back({h.point, h.normal, h.distance, scaled ? h.distance / maxDistance : 0.0f, c});
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->pId() < y.collider->pId();
    });
    if (hits.size() > maxHits) hits.resize(maxHits);
    return static_cast<int>(hits.size());
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
    if (!Finite(point)) {
        Log::ErrorF("PhysicsWorld.OverlapPoint: point {0} is not finite; nothing found", ToText(point));
        return nullptr;
    }
    Collider2D* best = nullptr;
    SyncAll();
    for (Entry& e : _entries) {
        if (!Visible(e, layerMask)) continue;
        if (best && e.collider->_enableSerial < best->_enableSerial) continue;
        if (e.bounds.Contains(point) && e.collider->ContainsPoint(point)) best = e.collider;
    }
    return best;
}

int PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(point)) {
        Log::ErrorF("PhysicsWorld.OverlapPointAll: point {0} is not finite; nothing found", ToText(point));
        return 0;
    }
    SyncAll();
    for (Entry& e : _entries) {
        if (!Visible(e, layerMask)) continue;
        if (e.bounds.Contains(point) && e.collider->ContainsPoint(point)) out.push_back(e.collider);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->_enableSerial > y->_enableSerial; });
    return static_cast<int>(out.size());
}

// ---- triggers ------------------------------------------------------------------------------

void PhysicsWorld::Step() {
    if (_stepping) {
        Log::Error("PhysicsWorld.Step: called again from inside a trigger callback; ignored");
        return;
    }
    FlagScope stepping(_stepping);

    // Overlaps now, computed before any callback can change the collider list.
    SyncAll();
    std::vector<std::pair<Collider2D*, Collider2D*>> now;
    for (const Entry& te : _entries) {
        Collider2D* t = te.collider;
        if (!t->_isTrigger) continue;
        for (const Entry& oe : _entries) {
            Collider2D* o = oe.collider;
            if (o == t || oe.object == te.object) continue;
            if (o->_isTrigger && o->pId() < t->pId()) continue;  // found from o's side
            if (!te.bounds.Overlaps(oe.bounds) || !t->Overlaps(*o)) continue;
            if (t->pId() < o->pId())
                now.emplace_back(t, o);
            else
                now.emplace_back(o, t);
        }
    }
    std::sort(now.begin(), now.end(),
              [](const auto& x, const auto& y) { return PairLess(x.first, x.second, y.first, y.second); });

    // Merge with the previous step's pairs, both sorted the same way.
    std::vector<Pair> merged;
    merged.reserve(std::max(now.size(), _pairs.size()));
    size_t i = 0, j = 0;
    while (i < _pairs.size() || j < now.size()) {
        if (j == now.size() ||
            (i < _pairs.size() && PairLess(_pairs[i].a, _pairs[i].b, now[j].first, now[j].second))) {
            Pair p = _pairs[i++];
            p.overlapping = false;
            if (p.entered) merged.push_back(p);
        } else if (i == _pairs.size() || PairLess(now[j].first, now[j].second, _pairs[i].a, _pairs[i].b)) {
            merged.push_back({now[j].first, now[j].second, true, false});
            ++j;
        } else {
            Pair p = _pairs[i++];
            p.overlapping = true;
            merged.push_back(p);
            ++j;
        }
    }
    _pairs = std::move(merged);
    ++_pairsVersion;

    DeliverPending(false);
    DeliverPending(true);
    if (std::erase_if(_pairs, [](const Pair& p) { return !p.overlapping && !p.entered; })) ++_pairsVersion;
}

void PhysicsWorld::DeliverPending(bool enter) {
    uint64_t version = _pairsVersion;
    for (size_t i = 0; i < _pairs.size();) {
        Pair& p = _pairs[i];
        const bool needs = enter ? (p.overlapping && !p.entered) : (!p.overlapping && p.entered);
        if (!needs) {
            ++i;
            continue;
        }
        p.entered = enter;
        Collider2D* a = p.a;
        Collider2D* b = p.b;
        Notify(*a, *b, a->gameObject().pLifetime(), b->gameObject().pLifetime(), enter);
        // A listener may have removed colliders (and their pairs): look again from the start.
        if (_pairsVersion != version) {
            version = _pairsVersion;
            i = 0;
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::Notify(Collider2D& a, Collider2D& b, const Lifetime& aAlive, const Lifetime& bAlive, bool enter) {
    auto tell = [enter](Collider2D& self, Collider2D& other, const Lifetime& selfAlive, const Lifetime& otherAlive) {
        // A dead lifetime means the object's memory may be gone: not even its flags are read.
        auto usable = [&] { return selfAlive.pIsAlive() && otherAlive.pIsAlive() && !self.gameObject().pIsDestroyed(); };
        if (!usable()) return;
        std::vector<ITriggerListener*> listeners;
        self.gameObject().GetComponents(listeners);
        for (ITriggerListener* l : listeners) {
            if (!usable()) return;
            if (enter)
                l->OnTriggerEnter2D(other);
            else
                l->OnTriggerExit2D(other);
        }
    };
    tell(a, b, aAlive, bAlive);
    tell(b, a, bAlive, aAlive);
}

size_t PhysicsWorld::pTouchingPairCount() const {
    return static_cast<size_t>(std::count_if(_pairs.begin(), _pairs.end(), [](const Pair& p) { return p.entered; }));
}

bool PhysicsWorld::AreTouching(const Collider2D& a, const Collider2D& b) const {
    for (const Pair& p : _pairs)
        if (p.entered && ((p.a == &a && p.b == &b) || (p.a == &b && p.b == &a))) return true;
    return false;
}

}  // namespace Tolva::Platform
