/*
 * Keeps a list of registered colliders per scene, answers ray casts and point probes against it,
 * and in Step turns trigger overlaps into enter and exit callbacks. Queries and Step first run
 * SyncAll, which refreshes the cached bounds either by polling or from a list of moved colliders.
 * Ray casts and Step can then use horizontal bands of entries to skip exact tests. Bands and cast
 * stamps refer to entries by index, so a removal has to patch them too. Callbacks may change the
 * lists, which a version counter on the pairs makes visible.
 */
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

// Orders pairs by the id of the first collider, then of the second. Step stores each pair with the
// lower id first, so two colliders have one place in this order.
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
        // The hook is installed on first use, which For makes before it creates a world, so moves
        // are reported from the first collider on.
        static Registry* registry = [] {
            Transform::SetWatchHook(&PhysicsWorld::OnWatchedMoved);
            return new Registry;
        }();
        return *registry;
    }

    // The id matters after Forget: the old watch stays in the scene's listener list, and when it
    // finally goes it must not take along a newer world made for the same scene address.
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
    // make_shared copies from a temporary SceneWatch, whose destructor runs Drop right here. The
    // world is not in the registry yet, so nothing is removed; pushing it before this line would
    // lose it at once.
    auto watch = std::make_shared<SceneWatch>(SceneWatch{&scene, world->_id});
    // The callback does nothing when called; it only holds the shared watch, whose last copy drops
    // the world.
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
    // Colliders still registered are detached: with a null _world OnWatchedMoved skips them, and
    // each RemoveWatch balances the AddWatch made in Register.
    for (Entry& e : _entries) {
        e.collider->_world = nullptr;
        e.collider->_queued = false;
        e.collider->transform().RemoveWatch();
    }
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider2D& collider) {
    // The index is the entry's slot and must follow it when Unregister moves entries. The serial
    // grows with each registration, so a collider enabled again ends up on top in point queries.
    collider._worldIndex = _entries.size();
    collider._enableSerial = _nextEnableSerial++;
    _entries.push_back(
        {&collider, &collider.transform(), &collider.gameObject(), {}, {}, 1u << collider.gameObject().pLayer(), true});
    collider.transform().AddWatch();
    _needsSync = true;
    // A tracked sync looks only at _moved, so without this it would not reach the new entry.
    Queue(collider);
}

void PhysicsWorld::OnWatchedMoved(Transform& transform) {
    const GameObject& object = transform.gameObject();
    for (int i = 0, n = object.pComponentCount(); i < n; ++i)
        if (auto* c = dynamic_cast<Collider2D*>(&object.GetComponentAt(i)); c && c->_world) c->_world->Queue(*c);
}

// May be called repeatedly between syncs: _queued keeps the collider in _moved once, and
// _changedSinceStep makes the next tracked Step do its work.
void PhysicsWorld::Queue(Collider2D& collider) {
    _changedSinceStep = true;
    if (collider._queued) return;
    collider._queued = true;
    _moved.push_back(&collider);
}

// After a switch neither the saved change version nor the bands can be relied on, so the next
// polled sync walks all entries and the next indexed use rebuilds the bands.
void PhysicsWorld::SetTracksMoves(bool on) {
    if (_tracksMoves == on) return;
    _tracksMoves = on;
    _needsSync = true;
    _bands.stale = true;
}

void PhysicsWorld::SyncAll() {
    // Polling mode: the moved list is only emptied, so its flags do not block later queueing, and
    // the global change version decides whether the entries need a walk at all.
    if (!_tracksMoves) {
        for (Collider2D* c : _moved) c->_queued = false;
        _moved.clear();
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
        return;
    }
    _needsSync = false;
    if (_moved.empty()) return;
    // Most of the world moved at once (a scrolling board): one rebuild costs less than moving each.
    bool rebuild = _bands.stale || _moved.size() * 4 > _entries.size();
    // With 40 entries, 10 moved ones are handled singly (40 > 40 fails) and 11 lead to a rebuild.
    // Even then the loop runs to the end, because each moved entry needs fresh bounds and a
    // cleared flag.
    for (Collider2D* c : _moved) {
        c->_queued = false;
        const uint32_t index = static_cast<uint32_t>(c->_worldIndex);
        Entry& e = _entries[index];
        e.layerBit = 1u << e.object->pLayer();
        const Geometry2D::Aabb before = e.bounds;
        const bool looked = SyncEntry(e);
        if (rebuild || (e.placed && !(looked && std::memcmp(&before, &e.bounds, sizeof(before)) != 0))) continue;
        if (e.placed) Unplace(index);
        if (!Place(index)) rebuild = true;
    }
    _moved.clear();
    if (rebuild) _bands.stale = true;
}

// Returns whether the bounds were recomputed, not whether they differ. The matrix is compared byte
// for byte with the last one seen; a dirty entry is recomputed even when it matches.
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
constexpr size_t BAND_ROOM = 4;
}  // namespace

// Unclamped: the result may be negative or past the last band, which Place uses to refuse an
// entry. A plain cast would turn a spot just below y0 into band 0 instead of -1.
int PhysicsWorld::BandFloor(float y) const {
    return static_cast<int>(std::floor((y - _bands.y0) / BAND_HEIGHT));
}

// Works from the cached bounds, so a sync must come first. With no entries count stays 0, which
// tells callers that there are no bands to walk.
void PhysicsWorld::RebuildBands() {
    Bands& b = _bands;
    b.stale = false;
    for (auto& band : b.items) band.clear();
    b.wide.clear();
    b.count = 0;
    for (Entry& e : _entries) e.placed = false;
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
        for (uint32_t i = 0; i < _entries.size(); ++i) {
            b.wide.push_back(i);
            _entries[i].placed = _entries[i].wide = true;
        }
        return;
    }
    b.y0 = every.min.y - BAND_SLACK;
    // One more than the whole heights in the padded span: 2.5 heights give 2 + 1 = 3 bands. items
    // only grows, so count, not its size, says how many bands are in use.
    b.count = std::max(1, static_cast<int>(std::floor((span + 2 * BAND_SLACK) / BAND_HEIGHT)) + 1);
    if (b.items.size() < static_cast<size_t>(b.count)) b.items.resize(static_cast<size_t>(b.count));
    b.widest.assign(static_cast<size_t>(b.count), 0);
    bool any = false;
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        e.placed = true;
        e.bandLo = std::clamp(BandFloor(e.bounds.min.y - BAND_SLACK), 0, b.count - 1);
        e.bandHi = std::clamp(BandFloor(e.bounds.max.y + BAND_SLACK), 0, b.count - 1);
        e.wide = Bands::IsWide(e.bounds, e.bandLo, e.bandHi);
        if (e.wide) {
            b.wide.push_back(i);
            continue;
        }
        // An entry is listed in each band it touches, so a walk over several bands can meet it
        // more than once and needs the cast stamps.
        for (int band = e.bandLo; band <= e.bandHi; ++band) {
            b.items[static_cast<size_t>(band)].push_back({e.bounds.min.x, i});
            float& widest = b.widest[static_cast<size_t>(band)];
            widest = std::max(widest, e.bounds.max.x - e.bounds.min.x);
        }
        // Restarted from the first narrow entry, so that wide ones, which are tested separately,
        // do not stretch the area the band walk covers.
        if (!any) b.all = e.bounds;
        any = true;
        b.all.min = {std::min(b.all.min.x, e.bounds.min.x), std::min(b.all.min.y, e.bounds.min.y)};
        b.all.max = {std::max(b.all.max.x, e.bounds.max.x), std::max(b.all.max.y, e.bounds.max.y)};
    }
    if (!any) b.count = 0;  // only wide entries: nothing to walk
    // Each band by left edge, so a cast looks only at the stretch of it the ray crosses.
    for (int band = 0; band < b.count; ++band) {
        auto& items = b.items[static_cast<size_t>(band)];
        std::sort(items.begin(), items.end(), [](const Bands::Item& x, const Bands::Item& y) { return x.left < y.left; });
        // Room for a few passing through (a flying bubble), so moving one allocates nothing.
        if (items.capacity() < items.size() + BAND_ROOM) items.reserve(items.size() + BAND_ROOM);
    }
}

// Adds one entry without a rebuild. It returns false with nothing changed when there are no bands,
// the bounds are not finite or they reach past the banded span; the caller must then rebuild.
bool PhysicsWorld::Place(uint32_t index) {
    Bands& b = _bands;
    Entry& e = _entries[index];
    if (b.count == 0) return false;
    const Geometry2D::Aabb& box = e.bounds;
    if (!std::isfinite(box.min.x) || !std::isfinite(box.max.x) || !std::isfinite(box.min.y) || !std::isfinite(box.max.y))
        return false;
    const int lo = BandFloor(box.min.y - BAND_SLACK), hi = BandFloor(box.max.y + BAND_SLACK);
    // Outside the banded span the clamped bands would not bound where it lies.
    if (lo < 0 || hi > b.count - 1) return false;
    e.placed = true;
    e.bandLo = lo;
    e.bandHi = hi;
    e.wide = Bands::IsWide(box, lo, hi);
    if (e.wide) {
        b.wide.push_back(index);
        return true;
    }
    for (int band = lo; band <= hi; ++band) {
        auto& items = b.items[static_cast<size_t>(band)];
        auto at = std::upper_bound(items.begin(), items.end(), box.min.x,
                                   [](float left, const Bands::Item& item) { return left < item.left; });
        items.insert(at, {box.min.x, index});
        float& widest = b.widest[static_cast<size_t>(band)];
        // This and b.all only grow here, and Unplace does not shrink them. Between rebuilds they
        // are upper limits, so a cast may look at more entries than needed, not fewer.
        widest = std::max(widest, box.max.x - box.min.x);
    }
    b.all.min = {std::min(b.all.min.x, box.min.x), std::min(b.all.min.y, box.min.y)};
    b.all.max = {std::max(b.all.max.x, box.max.x), std::max(b.all.max.y, box.max.y)};
    return true;
}

// Goes by the stored band range and wide flag, not by the bounds, which SyncAll has already
// refreshed at this point; the old range is where the items are.
void PhysicsWorld::Unplace(uint32_t index) {
    Bands& b = _bands;
    Entry& e = _entries[index];
    e.placed = false;
    if (e.wide) {
        std::erase(b.wide, index);
        return;
    }
    for (int band = e.bandLo; band <= e.bandHi; ++band)
        std::erase_if(b.items[static_cast<size_t>(band)], [&](const Bands::Item& item) { return item.index == index; });
}

// Runs after Unregister has moved the last entry into slot to, while its items still carry from.
// The removed entry's items must be gone by then, or two entries would share an index.
void PhysicsWorld::Rename(uint32_t from, uint32_t to) {
    Bands& b = _bands;
    const Entry& e = _entries[to];
    if (e.wide) {
        std::replace(b.wide.begin(), b.wide.end(), from, to);
        return;
    }
    for (int band = e.bandLo; band <= e.bandHi; ++band)
        for (Bands::Item& item : b.items[static_cast<size_t>(band)])
            if (item.index == from) item.index = to;
}

void PhysicsWorld::Unregister(Collider2D& collider, bool notify) {
    size_t index = collider._worldIndex;
    if (index >= _entries.size() || _entries[index].collider != &collider) return;

    // Without notify the object is being torn down and its transform may be gone already.
    if (notify) collider.transform().RemoveWatch();
    _changedSinceStep = true;
    // The queue holds raw pointers and SyncAll reads through them, so a removed collider must not
    // stay in it.
    if (collider._queued) {
        collider._queued = false;
        std::erase(_moved, &collider);
    }
    // Bands are patched only in tracked mode while they are current; otherwise they are marked
    // stale. Unplace comes before the swap because it reads the removed entry's band range from
    // this slot.
    const bool keepBands = _tracksMoves && !_bands.stale;
    if (keepBands && _entries[index].placed) Unplace(static_cast<uint32_t>(index));
    const size_t last = _entries.size() - 1;
    // The last entry fills the gap and its collider learns the new index: removing slot 2 of 6
    // moves entry 5 to slot 2.
    _entries[index] = _entries.back();
    _entries[index].collider->_worldIndex = index;
    _entries.pop_back();
    if (index != last) {
        if (keepBands && _entries[index].placed) Rename(static_cast<uint32_t>(last), static_cast<uint32_t>(index));
        if (last < _castStamp.size()) _castStamp[index] = _castStamp[last];
    }
    if (!keepBands) _bands.stale = true;

    // Exits are collected first, since a listener may unregister colliders and change _pairs
    // meanwhile. The lifetimes are taken before the first callback, so Notify can tell later
    // whether an object has gone.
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
    // Tells a DeliverPending loop further up the call stack that its index no longer fits.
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
    // The hit's fraction of the ray needs a finite, positive length: distance 3 with maximum 12
    // gives 0.25, while an endless or zero-length ray reports 0.
    const bool scaled = maxDistance > 0 && std::isfinite(maxDistance);
    SyncAll();
    if (_indexed) {
        CastIndexed(ray, slab, scaled, layerMask, hits, maxHits);
    } else {
        for (uint32_t i = 0; i < _entries.size(); ++i) TestEntry(i, ray, slab, scaled, layerMask, hits);
    }
    // Hits arrive in entry or band order, so they are sorted here, with ids breaking ties to keep
    // the order repeatable. Cutting to maxHits only afterwards keeps the nearest ones.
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
    // A stamp equal to _cast marks an entry already tested in this pass. New slots start at 0, a
    // value _cast never has during a pass.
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
    // tIn..tOut is the stretch of the ray inside b.all, clipped one axis after the other; its ends
    // give the first and last band to walk.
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
        const auto& items = b.items[static_cast<size_t>(band)];
        // widest bounds how far left of xa an entry may start and still reach it: with xa = 10 and
        // widest = 3, an entry starting at 6 ends by 9 and is skipped.
        const auto lo = std::lower_bound(items.begin(), items.end(), xa - b.widest[static_cast<size_t>(band)],
                                         [](const Bands::Item& item, float left) { return item.left < left; });
        const auto hi = std::upper_bound(lo, items.end(), xb,
                                         [](float left, const Bands::Item& item) { return left < item.left; });
        for (auto k = lo; k < hi; ++k) {
            const uint32_t i = k->index;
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
            // Brings the maxHits-th nearest hit to its sorted place without a full sort;
            // RaycastAll sorts later anyway. maxHits is at least 1 here, since RaycastAll returns
            // early for 0.
            std::nth_element(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(maxHits - 1), hits.end(),
                             [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.distance < y.distance; });
            // Strictly nearer, because a hit at the same distance from a later band could still
            // win the tie on id.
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
        // Serials are compared before the shape test, so an entry below the current best costs no
        // geometry.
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
    // Callbacks run inside Step, and a nested run would replace _pairs under the delivery loop.
    if (_stepping) {
        Log::Error("PhysicsWorld.Step: called again from inside a trigger callback; ignored");
        return;
    }
    FlagScope stepping(_stepping);
    if (_tracksMoves && !_changedSinceStep) return;
    _changedSinceStep = false;  // a listener's changes below count for the next step

    // Overlaps now, computed before any callback can change the collider list.
    SyncAll();
    std::vector<std::pair<Collider2D*, Collider2D*>> now;
    // Records an overlapping pair once, lower id first. With triggers 3 and 7, the pass of 7 skips
    // 3 and the pass of 3 stores (3, 7). A plain collider has no pass of its own, so it is taken
    // whatever its id. Colliders on one object never pair.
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
            for (const Bands::Item& item : b.items[static_cast<size_t>(band)]) {
                const uint32_t i = item.index;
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
    // A pair found only in _pairs has ended and stays only if its enter was delivered, so that it
    // can get its exit. One found only in now starts as not entered. One in both keeps its entered
    // state, so no second enter follows.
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

    // Exits go out before enters, so an object passing from one trigger to the next hears of the
    // old contact's end first.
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
        // Set before the callback: the listener may change _pairs and leave p dangling, and a
        // restart from index 0 must not deliver this event again.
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

// Tells a's object about b, then b's object about a. A listener may destroy either object, so the
// lifetimes are checked again before each call.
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
    // Pairs are stored lower id first, so both orders are compared to let callers pass the
    // colliders either way round.
    for (const Pair& p : _pairs)
        if (p.entered && ((p.a == &a && p.b == &b) || (p.a == &b && p.b == &a))) return true;
    return false;
}

}  // namespace Tolva::Platform
