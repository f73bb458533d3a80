#pragma once
// The 2D physics queries of one Scene: ray casts, point probes and trigger
// overlaps between the colliders of that scene. No dynamics: nothing here moves
// anything.
//
// One world per Scene, found with PhysicsWorld::For(scene) (made on first use;
// colliders do this themselves when they are enabled). The scene's owner calls
// PhysicsWorld::Forget(scene) after destroying a Scene. A Scene destroyed
// without Forget is harmless too: the world keeps a destroy listener on its
// scene and drops itself when the scene's listener list goes with the scene,
// so a new Scene built at the same address starts from a fresh world.
//
// Ordering and tie rules:
// - RaycastAll: by distance from the origin; equal distances by collider
//   creation order (Component::pId, older first).
// - OverlapPoint: when several colliders contain the point, the one enabled
//   most recently wins (topmost, for UI laid over the world); OverlapPointAll
//   lists them in that order.
// - Triggers are seen by ray casts and point probes only while
//   pQueriesHitTriggers() (on by default).
// - Layer masks: bit i selects layer i.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider2D.h"

namespace Tolva::Platform {

class Scene;

struct RaycastHit2D {
    Vec2 point;
    Vec2 normal;     // unit, facing the ray; -direction for a ray that starts inside a shape
    float distance = 0;
    float fraction = 0;  // distance / maxDistance (0 when maxDistance is 0 or infinite)
    Collider2D* collider = nullptr;  // null: the "empty" hit

    explicit operator bool() const { return collider != nullptr; }
};

// Implemented by components that want trigger overlaps of the colliders on their object.
// Every such component of both objects is told, at the fixed step (PhysicsWorld::Step).
class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
};

class PhysicsWorld {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    static constexpr size_t DEFAULT_MAX_HITS = 100;

    // The scene's world, made on first use.
    static PhysicsWorld& For(Scene& scene);
    // Drops the world of a destroyed scene (only the address is used; the scene is not touched).
    // Refused with a log line while colliders are still registered: that scene is alive.
    static void Forget(Scene& scene);

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // Every collider on the masked layers that the ray touches within maxDistance, into hits
    // (cleared first; its capacity is reused), nearest first, at most maxHits. direction need
    // not be unit length; a zero direction is a point probe at origin: every collider
    // containing it, at distance 0 with a zero normal. Returns the count. A non-finite
    // origin or direction, or a negative or NaN maxDistance, is refused with a log line (0 hits).
    int RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                   std::vector<RaycastHit2D>& hits, size_t maxHits = DEFAULT_MAX_HITS);

    // The collider containing point on the masked layers (the most recently enabled one when
    // several do), or nullptr. Edges have no area and are never found.
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask);
    // All of them, most recently enabled first. Returns the count.
    int OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out);

    // The fixed-step trigger check: overlaps between each trigger and every other collider
    // (not on the same object) are compared with the previous step's, then OnTriggerExit2D
    // is sent for pairs that separated and OnTriggerEnter2D for new ones, exits first.
    // A collider leaving the world (disabled, inactive, destroyed) ends its pairs at once:
    // the exits are sent from inside that change, to both objects except destroyed ones.
    // Listeners may enable, disable or destroy anything, including the colliders of the pair.
    // While moves are tracked, a step after which no collider moved, joined, left or changed its
    // trigger flag has nothing to find and returns at once.
    void Step();

    bool pQueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { _queriesHitTriggers = on; }

    // Ray casts (and the trigger step) look up candidates in horizontal bands of the world (BAND_HEIGHT tall) and walk
    // them in the ray's order, stopping once maxHits hits nearer than anything unvisited are
    // found, so a cast costs what it passes near, not the whole world. Off: every collider is
    // tested (the results are the same either way; the tests compare them).
    static constexpr float BAND_HEIGHT = 1.0f;
    void SetIndexed(bool on) { _indexed = on; }
    bool pIndexed() const { return _indexed; }
    // On (the default): a sync re-checks only the colliders whose transform, shape, layer or
    // presence changed, and the bands follow them one by one. Off: every collider is re-checked
    // whenever anything moved and the bands are rebuilt. The answers are the same either way.
    void SetTracksMoves(bool on);
    bool pTracksMoves() const { return _tracksMoves; }

    size_t pColliderCount() const { return _entries.size(); }
    // Pairs whose enter has been sent and whose exit has not.
    size_t pTouchingPairCount() const;
    bool AreTouching(const Collider2D& a, const Collider2D& b) const;

private:
    friend class Collider2D;
    struct Registry;
    struct Pair {
        Collider2D* a;  // the older collider (lower pId)
        Collider2D* b;
        bool overlapping;  // as of the last step
        bool entered;      // enter sent, exit not yet
    };

    struct SceneWatch;
    // What the queries scan, kept together so a cast touches little memory per collider.
    struct Entry {
        Collider2D* collider;
        const Transform* transform;
        const GameObject* object;
        Affine2D seen;  // the world matrix the bounds were built from
        Geometry2D::Aabb bounds;
        uint32_t layerBit;  // 1 << the object's layer as of the last sync
        bool dirty;     // the collider's own settings changed since
        bool placed = false;  // in the bands (or among the wide entries) under its current bounds
        bool wide = false;
        int bandLo = 0, bandHi = -1;  // the bands it is listed in while placed and not wide
    };
    // Entries by horizontal band: band b holds every entry whose bounds reach into
    // [y0 + b * BAND_HEIGHT, y0 + (b + 1) * BAND_HEIGHT]; entries taller than WIDE_BANDS bands
    // (walls, the roof) are kept apart and tested by every cast. A collider that moved is taken
    // out of its bands and put into its new ones; the whole index is rebuilt only when a collider
    // leaves the banded span or most of them moved at once (a scrolling board). Entries wider than
    // WIDE_BANDS bands (the ground, a roof edge) are kept apart too: in the bands they would stretch
    // the banded span across the world, and a cast that meets nothing near (a leg ending at a wall)
    // would walk every band of a tall board up to the end of its length.
    struct Bands {
        static constexpr int WIDE_BANDS = 8;
        static bool IsWide(const Geometry2D::Aabb& box, int bandLo, int bandHi) {
            return bandHi - bandLo + 1 > WIDE_BANDS || !(box.max.x - box.min.x <= WIDE_BANDS * BAND_HEIGHT);
        }
        struct Item {
            float left;  // the entry's bounds.min.x
            uint32_t index;
        };
        float y0 = 0;
        int count = 0;
        Geometry2D::Aabb all{};  // holds every banded entry (the wide ones left out); may be larger
        std::vector<std::vector<Item>> items;  // per band, by left edge
        std::vector<float> widest;             // per band: at least the widest entry's width
        std::vector<uint32_t> wide;
        bool stale = true;
    };
    uint64_t _syncedVersion = 0;
    bool _needsSync = true;  // a collider joined or changed its shape since the last sync

    explicit PhysicsWorld(uint64_t id) : _id(id) {}
    // Brings the entry's cached shape and bounds up to date with its transform; true if it looked again.
    static bool SyncEntry(Entry& entry);
    // Brings the entries up to date: only the colliders reported since the last sync (moved,
    // joined, reshaped, changed layer), so a burst of casts in one frame syncs once and a frame in
    // which one bubble flies costs one entry. With move tracking off, every entry is looked at
    // whenever any transform changed and the bands are rebuilt (the reference the tests compare with).
    void SyncAll();
    // Every watched transform that turns dirty comes here; its object's registered colliders are queued.
    static void OnWatchedMoved(Transform& transform);
    void Queue(Collider2D& collider);
    // Puts an entry into the bands its bounds reach (false: it leaves the banded span, rebuild).
    bool Place(uint32_t index);
    void Unplace(uint32_t index);
    void Rename(uint32_t from, uint32_t to);  // the entry at from now lives at to
    bool Visible(const Entry& entry, uint32_t layerMask) const;
    void RebuildBands();
    int BandFloor(float y) const;  // the band holding y, unclamped
    // Tests one entry against the ray (once per cast) and records a hit.
    void TestEntry(uint32_t index, const Geometry2D::Ray& ray, const Geometry2D::RaySlab& slab, bool scaled,
                   uint32_t layerMask, std::vector<RaycastHit2D>& hits);
    void CastIndexed(const Geometry2D::Ray& ray, const Geometry2D::RaySlab& slab, bool scaled, uint32_t layerMask,
                     std::vector<RaycastHit2D>& hits, size_t maxHits);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider, bool notify);
    // Enter or exit to the listeners of both objects. The lifetimes were taken while both
    // colliders were known to be alive; a side whose object is gone (or destroyed) is skipped.
    static void Notify(Collider2D& a, Collider2D& b, const Lifetime& aAlive, const Lifetime& bAlive, bool enter);
    void DeliverPending(bool enter);

    uint64_t _id;
    std::vector<Entry> _entries;
    std::vector<Pair> _pairs;  // sorted by (a, b) creation order
    uint64_t _pairsVersion = 0;  // bumped whenever _pairs loses or gains an entry
    uint64_t _nextEnableSerial = 1;
    bool _queriesHitTriggers = true;
    bool _stepping = false;
    bool _indexed = true;
    bool _tracksMoves = true;
    Bands _bands;
    std::vector<Collider2D*> _moved;  // queued for the next sync (Collider2D::_queued)
    // Anything reported, joined, left or changed its trigger flag since the last step began: a step
    // with nothing changed would find the pairs it already holds (all entered), so it is skipped.
    bool _changedSinceStep = true;
    std::vector<uint32_t> _castStamp;  // per entry: the cast that last tested it
    uint32_t _cast = 0;
};

}  // namespace Tolva::Platform
