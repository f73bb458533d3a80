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
    _entries.push_back(
        {&collider, &collider.transform(), &collider.gameObject(), {}, {}, 1u << collider.gameObject().pLayer(), true});
    _needsSync = true;
    _bands.stale = true;
}

void PhysicsWorld::SyncAll() {
    uint64_t version = Transform::pChangeVersion();
    if (!_needsSync && version == _syncedVersion) return;
    for (Entry& e : _entries) {
        // A layer change bumps the change version too (GameObject::SetLayer).
        e.layerBit = 1u << e.object->pLayer();
        const Geometry2D::Aabb before = e.bounds;
        if (SyncEntry(e) && std::memcmp(&before, &e.bounds, sizeof(before)) != 0) _bands.stale = true;
    }
    _syncedVersion = version;
    _needsSync = false;
}

bool PhysicsWorld::SyncEntry(Entry& entry) {
    const Affine2D& m = entry.transform->pLocalToWorld();
    if (!entry.dirty && std::memcmp(&m, &entry.seen, sizeof(Affine2D)) == 0) return false;
    entry.seen = m;
    entry.dirty = false;
    entry.bounds = entry.collider->pWorldBounds();
    return true;
}

namespace {
// A little slack on each side, so rounding in the band arithmetic never leaves an entry out of a
// band its bounds touch.
constexpr float BAND_SLACK = 1e-3f;
}  // namespace

void PhysicsWorld::RebuildBands() {
    Bands& b = _bands;
    b.stale = false;
    b.items.clear();
    b.wide.clear();
    b.count = 0;
    if (_entries.empty()) return;
    Geometry2D::Aabb every = _entries[0].bounds;
    for (const Entry& e : _entries) {
        every.min = {std::min(every.min.x, e.bounds.min.x), std::min(every.min.y, e.bounds.min.y)};
        every.max = {std::max(every.max.x, e.bounds.max.x), std::max(every.max.y, e.bounds.max.y)};
    }
    b.all = every;
    const float span = every.max.y - every.min.y;
    if (!std::isfinite(span)) {
        // Something reaches to infinity: every entry is wide, every cast tests them all.
        for (uint32_t i = 0; i < _entries.size(); ++i) b.wide.push_back(i);
        return;
    }
    b.y0 = every.min.y - BAND_SLACK;
    b.count = std::max(1, static_cast<int>(std::floor((span + 2 * BAND_SLACK) / BAND_HEIGHT)) + 1);
    auto first = [&](const Entry& e) {
        return std::clamp(static_cast<int>(std::floor((e.bounds.min.y - BAND_SLACK - b.y0) / BAND_HEIGHT)), 0, b.count - 1);
    };
    auto last = [&](const Entry& e) {
        return std::clamp(static_cast<int>(std::floor((e.bounds.max.y + BAND_SLACK - b.y0) / BAND_HEIGHT)), 0, b.count - 1);
    };
    b.start.assign(static_cast<size_t>(b.count) + 1, 0);
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        const int lo = first(_entries[i]), hi = last(_entries[i]);
        if (hi - lo + 1 > Bands::WIDE_BANDS) continue;
        for (int band = lo; band <= hi; ++band) ++b.start[static_cast<size_t>(band) + 1];
    }
    for (int band = 0; band < b.count; ++band) b.start[static_cast<size_t>(band) + 1] += b.start[static_cast<size_t>(band)];
    b.items.resize(b.start.back());
    b.fill.assign(b.start.begin(), b.start.end() - 1);
    bool any = false;
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        const int lo = first(e), hi = last(e);
        if (hi - lo + 1 > Bands::WIDE_BANDS) {
            b.wide.push_back(i);
            continue;
        }
        for (int band = lo; band <= hi; ++band) b.items[b.fill[static_cast<size_t>(band)]++] = i;
        if (!any) b.all = e.bounds;
        any = true;
        b.all.min = {std::min(b.all.min.x, e.bounds.min.x), std::min(b.all.min.y, e.bounds.min.y)};
        b.all.max = {std::max(b.all.max.x, e.bounds.max.x), std::max(b.all.max.y, e.bounds.max.y)};
    }
    if (!any) b.count = 0;  // only wide entries: nothing to walk
    // Each band by left edge, so a cast looks only at the stretch of it the ray crosses.
    b.lefts.resize(b.items.size());
    b.widest.assign(static_cast<size_t>(b.count), 0);
    for (int band = 0; band < b.count; ++band) {
        auto first = b.items.begin() + b.start[static_cast<size_t>(band)];
        auto end = b.items.begin() + b.start[static_cast<size_t>(band) + 1];
        std::sort(first, end, [&](uint32_t x, uint32_t y) { return _entries[x].bounds.min.x < _entries[y].bounds.min.x; });
        for (auto it = first; it != end; ++it) {
            const Geometry2D::Aabb& box = _entries[*it].bounds;
            b.lefts[static_cast<size_t>(it - b.items.begin())] = box.min.x;
            b.widest[static_cast<size_t>(band)] = std::max(b.widest[static_cast<size_t>(band)], box.max.x - box.min.x);
        }
    }
}

void PhysicsWorld::Unregister(Collider2D& collider, bool notify) {
    size_t index = collider._worldIndex;
    if (index >= _entries.size() || _entries[index].collider != &collider) return;

    _entries[index] = _entries.back();
    _entries[index].collider->_worldIndex = index;
    _entries.pop_back();
    _bands.stale = true;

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
    if ((layerMask & entry.layerBit) == 0) return false;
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
    if (_indexed) {
        CastIndexed(ray, slab, scaled, layerMask, hits, maxHits);
    } else {
        for (uint32_t i = 0; i < _entries.size(); ++i) TestEntry(i, ray, slab, scaled, layerMask, hits);
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->pId() < y.collider->pId();
    });
    if (hits.size() > maxHits) hits.resize(maxHits);
    return static_cast<int>(hits.size());
}

void PhysicsWorld::TestEntry(uint32_t index, const Geometry2D::Ray& ray, const Geometry2D::RaySlab& slab, bool scaled,
                             uint32_t layerMask, std::vector<RaycastHit2D>& hits) {
    const Entry& e = _entries[index];
    if (!Visible(e, layerMask)) return;
    if (!Geometry2D::RayTouchesAabb(slab, e.bounds)) return;
    Collider2D* c = e.collider;
    Geometry2D::RayHit h;
    if (!c->Raycast(ray, h)) return;
    hits.push_back({h.point, h.normal, h.distance, scaled ? h.distance / ray.maxDistance : 0.0f, c});
}

void PhysicsWorld::CastIndexed(const Geometry2D::Ray& ray, const Geometry2D::RaySlab& slab, bool scaled,
                               uint32_t layerMask, std::vector<RaycastHit2D>& hits, size_t maxHits) {
    if (_bands.stale) RebuildBands();
    const Bands& b = _bands;
    if (_castStamp.size() < _entries.size()) _castStamp.resize(_entries.size(), 0);
    if (++_cast == 0) {  // wrapped: no stamp may look current
        std::fill(_castStamp.begin(), _castStamp.end(), 0);
        _cast = 1;
    }
    for (uint32_t i : b.wide) TestEntry(i, ray, slab, scaled, layerMask, hits);
    if (b.count == 0 || !Geometry2D::RayTouchesAabb(slab, b.all)) return;

    // The part of the ray inside the banded entries' bounds, as a range of bands in the ray's order.
    const float dy = ray.direction.y;
    auto bandOf = [&](float y) {
        return std::clamp(static_cast<int>(std::floor((y - b.y0) / BAND_HEIGHT)), 0, b.count - 1);
    };
    float tIn = 0, tOut = ray.maxDistance;
    for (int axis = 0; axis < 2; ++axis) {
        const float o = axis ? ray.origin.y : ray.origin.x, d = axis ? ray.direction.y : ray.direction.x;
        const float lo = (axis ? b.all.min.y : b.all.min.x) - BAND_SLACK;
        const float hi = (axis ? b.all.max.y : b.all.max.x) + BAND_SLACK;
        if (d == 0) continue;  // inside that slab, or RayTouchesAabb above said no
        float t0 = (lo - o) / d, t1 = (hi - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tIn = std::max(tIn, t0);
        tOut = std::min(tOut, t1);
    }
    if (tIn > tOut) tIn = tOut = 0;  // grazing within the slack: walk the origin's band
    int from = bandOf(ray.origin.y + dy * tIn), to = bandOf(ray.origin.y + dy * tOut);
    if (dy == 0) to = from;
    const int step = to >= from ? 1 : -1;
    for (int band = from;; band += step) {
        // Where the ray runs inside this band, across x: only entries whose left edge lies within
        // the band's widest entry of that stretch can touch it.
        float xa = ray.origin.x + ray.direction.x * tIn, xb = ray.origin.x + ray.direction.x * tOut;
        if (dy != 0) {
            const float bottom = b.y0 + static_cast<float>(band) * BAND_HEIGHT - BAND_SLACK;
            const float top = bottom + BAND_HEIGHT + 2 * BAND_SLACK;
            float t0 = (bottom - ray.origin.y) / dy, t1 = (top - ray.origin.y) / dy;
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, tIn);
            t1 = std::min(t1, tOut);
            if (t0 <= t1) {
                xa = ray.origin.x + ray.direction.x * t0;
                xb = ray.origin.x + ray.direction.x * t1;
            }
        }
        if (xa > xb) std::swap(xa, xb);
        xa -= BAND_SLACK;
        xb += BAND_SLACK;
        const auto lefts = b.lefts.begin();
        const uint32_t bandBegin = b.start[static_cast<size_t>(band)], bandEnd = b.start[static_cast<size_t>(band) + 1];
        const uint32_t lo = static_cast<uint32_t>(
            std::lower_bound(lefts + bandBegin, lefts + bandEnd, xa - b.widest[static_cast<size_t>(band)]) - lefts);
        const uint32_t hi = static_cast<uint32_t>(std::upper_bound(lefts + lo, lefts + bandEnd, xb) - lefts);
        for (uint32_t k = lo; k < hi; ++k) {
            const uint32_t i = b.items[k];
            if (_castStamp[i] == _cast) continue;
            _castStamp[i] = _cast;
            TestEntry(i, ray, slab, scaled, layerMask, hits);
        }
        if (band == to) break;
        // Every entry not met yet lies wholly beyond this band's far edge, so its hit is farther
        // than where the ray leaves the band: with maxHits hits nearer than that, the rest cannot
        // change the answer.
        if (dy != 0 && hits.size() >= maxHits) {
            const float edge = b.y0 + static_cast<float>(dy > 0 ? band + 1 : band) * BAND_HEIGHT;
            const float leave = (edge - ray.origin.y) / dy;
            std::nth_element(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(maxHits - 1), hits.end(),
                             [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.distance < y.distance; });
            if (hits[maxHits - 1].distance < leave) break;
        }
    }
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
    auto consider = [&](const Entry& te, const Entry& oe) {
        Collider2D* t = te.collider;
        Collider2D* o = oe.collider;
        if (o == t || oe.object == te.object) return;
        if (o->_isTrigger && o->pId() < t->pId()) return;  // found from o's side
        if (!te.bounds.Overlaps(oe.bounds) || !t->Overlaps(*o)) return;
        if (t->pId() < o->pId())
            now.emplace_back(t, o);
        else
            now.emplace_back(o, t);
    };
    if (_indexed && _bands.stale) RebuildBands();
    if (_castStamp.size() < _entries.size()) _castStamp.resize(_entries.size(), 0);
    const Bands& b = _bands;
    for (const Entry& te : _entries) {
        if (!te.collider->_isTrigger) continue;
        if (!_indexed || b.count == 0) {
            for (const Entry& oe : _entries) consider(te, oe);
            continue;
        }
        // Only what shares a band with the trigger (or is wide) can overlap it.
        if (++_cast == 0) {
            std::fill(_castStamp.begin(), _castStamp.end(), 0);
            _cast = 1;
        }
        for (uint32_t i : b.wide) consider(te, _entries[i]);
        auto bandOf = [&](float y) {
            return std::clamp(static_cast<int>(std::floor((y - b.y0) / BAND_HEIGHT)), 0, b.count - 1);
        };
        const int lo = bandOf(te.bounds.min.y - BAND_SLACK), hi = bandOf(te.bounds.max.y + BAND_SLACK);
        for (int band = lo; band <= hi; ++band)
            for (uint32_t k = b.start[static_cast<size_t>(band)]; k < b.start[static_cast<size_t>(band) + 1]; ++k) {
                const uint32_t i = b.items[k];
                if (_castStamp[i] == _cast) continue;
                _castStamp[i] = _cast;
                consider(te, _entries[i]);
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
