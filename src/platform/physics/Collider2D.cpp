/*
 * Keeps colliders' world-space shapes in step with their transforms and settings, and answers ray,
 * point and overlap queries. Setters refuse bad values, store good ones and mark the shape dirty,
 * which also tells the physics world while the collider is registered. Sync does the actual
 * rebuild, and only when the flag is set or the matrix has changed. The world-space getters sync
 * first, but Raycast, ContainsPoint and Overlaps read the shape as last built, so it must be
 * synced before they are called.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

namespace {

constexpr float SINGULAR = 1e-20f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Bitwise, so a matrix holding a NaN does not count as changed on every query.
bool SameMatrix(const Affine2D& a, const Affine2D& b) { return std::memcmp(&a, &b, sizeof(Affine2D)) == 0; }

Vec2 Apply(const Affine2D& m, Vec2 p) { return m.Apply(Vec3{p}).XY(); }

}  // namespace

// ---- Collider2D ----------------------------------------------------------------------------

Collider2D::~Collider2D() {
    // Only reachable if the object went without OnDisable; the world must not keep the pointer.
    if (_world) _world->Unregister(*this, false);
}

// Without a world only the collider's own flag is set, and the next Sync picks it up. The entry
// index is used only while _world is set.
void Collider2D::MarkShapeDirty() {
    _shapeDirty = true;
    if (_world) {
        _world->_entries[_worldIndex].dirty = true;
        _world->_needsSync = true;
        _world->Queue(*this);
    }
}

void Collider2D::SetIsTrigger(bool trigger) {
    // Setting the same value again does not count as a change for the world. A real change leaves
    // the shape alone, since the geometry stays the same.
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_world) _world->_changedSinceStep = true;
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!CheckFinite("offset", offset)) return;
    _offset = offset;
    MarkShapeDirty();
}

Vec2 Collider2D::pWorldCenter() const {
    Sync();
    // This is the middle of the bounding box: bounds from (1, 2) to (5, 4) give (3, 3). For a bent
    // line that point need not lie on the line.
    return {(_bounds.min.x + _bounds.max.x) * 0.5f, (_bounds.min.y + _bounds.max.y) * 0.5f};
}

Geometry2D::Aabb Collider2D::pWorldBounds() const {
    Sync();
    return _bounds;
}

void Collider2D::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::For(gameObject().pScene());
    _world = &world;
    world.Register(*this);
}

void Collider2D::OnDisable() {
    // Cleared before the world reports exits: a listener may enable this collider again.
    if (PhysicsWorld* world = std::exchange(_world, nullptr)) world->Unregister(*this, true);
}

void Collider2D::OnDestroy() {
    // After OnDisable the pointer is already null and nothing happens, so the collider is not
    // unregistered twice.
    if (PhysicsWorld* world = std::exchange(_world, nullptr)) world->Unregister(*this, true);
}

bool Collider2D::CheckFinite(const char* what, Vec2 value) const {
    if (Finite(value)) return true;
    Log::ErrorF("{0} on '{1}': {2} {3} is not finite; the old value stays", TypeName(), OwnerPath(), what,
                ToText(value));
    return false;
}

bool Collider2D::CheckFinite(const char* what, float value) const {
    if (std::isfinite(value)) return true;
    Log::ErrorF("{0} on '{1}': {2} {3} is not finite; the old value stays", TypeName(), OwnerPath(), what, value);
    return false;
}

const char* Collider2D::TypeName() const {
    switch (_shape) {
        case Shape::Circle: return "CircleCollider2D";
        case Shape::Box: return "BoxCollider2D";
        case Shape::Edge: return "EdgeCollider2D";
    }
    return "Collider2D";
}

// Constructors call the checking setters before the collider has a game object, so an error logged
// then must not ask for its path.
std::string Collider2D::OwnerPath() const { return _attached ? gameObject().pPath() : std::string("(not attached)"); }

void Collider2D::Sync() const {
    const Affine2D& m = transform().pLocalToWorld();
    // Comparing matrices catches a moved transform, which does not set the dirty flag here. Both
    // must be unchanged for the cached shape to be kept.
    if (!_shapeDirty && SameMatrix(m, _syncedMatrix)) return;
    _syncedMatrix = m;
    _shapeDirty = false;
    RebuildWorldShape(m);
}

bool Collider2D::Raycast(const Geometry2D::Ray& ray, Geometry2D::RayHit& hit) const {
    switch (_shape) {
        // The derived classes have their own _world, the world-space shape, which hides the base's
        // PhysicsWorld pointer of the same name. The cast selects the shape and is valid because
        // each constructor passes its matching Shape value.
        case Shape::Circle: return Geometry2D::Raycast(ray, static_cast<const CircleCollider2D*>(this)->_world, hit);
        case Shape::Box: return Geometry2D::Raycast(ray, static_cast<const BoxCollider2D*>(this)->_world, hit);
        case Shape::Edge: return Geometry2D::Raycast(ray, static_cast<const EdgeCollider2D*>(this)->_world, hit);
    }
    return false;
}

bool Collider2D::ContainsPoint(Vec2 point) const {
    switch (_shape) {
        case Shape::Circle: return Geometry2D::Contains(static_cast<const CircleCollider2D*>(this)->_world, point);
        case Shape::Box: return Geometry2D::Contains(static_cast<const BoxCollider2D*>(this)->_world, point);
        // A line has no area, so it contains no point, not even one lying on it.
        case Shape::Edge: return false;
    }
    return false;
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    const Collider2D* a = this;
    const Collider2D* b = &other;
    // Order the pair so each combination has one case below.
    if (static_cast<int>(a->_shape) > static_cast<int>(b->_shape)) std::swap(a, b);
    auto circle = [](const Collider2D* c) -> const Geometry2D::Circle& {
        return static_cast<const CircleCollider2D*>(c)->_world;
    };
    auto box = [](const Collider2D* c) -> const Geometry2D::Box& { return static_cast<const BoxCollider2D*>(c)->_world; };
    auto line = [](const Collider2D* c) -> const Geometry2D::Polyline& {
        return static_cast<const EdgeCollider2D*>(c)->_world;
    };
    // After the swap a has the lower enum value, so box against circle is handled as circle
    // against box. The cases rely on Circle, Box and Edge having rising values; a new shape needs
    // its pairs added here.
    switch (a->_shape) {
        case Shape::Circle:
            switch (b->_shape) {
                case Shape::Circle: return Geometry2D::Overlaps(circle(a), circle(b));
                case Shape::Box: return Geometry2D::Overlaps(circle(a), box(b));
                case Shape::Edge: return Geometry2D::Overlaps(line(b), circle(a));
            }
            break;
        case Shape::Box:
            switch (b->_shape) {
                case Shape::Box: return Geometry2D::Overlaps(box(a), box(b));
                case Shape::Edge: return Geometry2D::Overlaps(line(b), box(a));
                default: break;
            }
            break;
        case Shape::Edge: break;  // edge against edge: lines have no area
    }
    return false;
}

// ---- CircleCollider2D ----------------------------------------------------------------------

CircleCollider2D::CircleCollider2D(float radius) : Collider2D(Shape::Circle), _radius(0.5f) { SetRadius(radius); }

// The constructor sets 0.5 before calling this, so a refused argument still leaves a usable
// radius: CircleCollider2D(-1) keeps 0.5. Zero is accepted.
void CircleCollider2D::SetRadius(float radius) {
    if (!CheckFinite("radius", radius)) return;
    if (radius < 0) {
        Log::ErrorF("CircleCollider2D on '{0}': radius {1} is negative; it stays {2}", OwnerPath(), radius, _radius);
        return;
    }
    _radius = radius;
    MarkShapeDirty();
}

float CircleCollider2D::pWorldRadius() const { return pWorldCircle().radius; }

const Geometry2D::Circle& CircleCollider2D::pWorldCircle() const {
    Sync();
    return _world;
}

void CircleCollider2D::RebuildWorldShape(const Affine2D& m) const {
    Vec3 lossy = transform().pLossyScale();
    _world.center = Apply(m, pOffset());
    // The shape stays a circle under uneven scaling by taking the larger axis. A radius of 0.5
    // with scale (2, -3) becomes 1.5; fabs keeps mirrored objects from giving a negative radius.
    _world.radius = _radius * std::max(std::fabs(lossy.x), std::fabs(lossy.y));
    _bounds = Geometry2D::BoundsOf(_world);
}

// ---- BoxCollider2D -------------------------------------------------------------------------

BoxCollider2D::BoxCollider2D(Vec2 size) : Collider2D(Shape::Box), _size(1, 1) { SetSize(size); }

void BoxCollider2D::SetSize(Vec2 size) {
    if (!CheckFinite("size", size)) return;
    // Zero is allowed on either axis; RebuildWorldShape then marks the box as degenerate.
    if (size.x < 0 || size.y < 0) {
        Log::ErrorF("BoxCollider2D on '{0}': size {1} is negative; it stays {2}", OwnerPath(), ToText(size),
                    ToText(_size));
        return;
    }
    _size = size;
    MarkShapeDirty();
}

const Geometry2D::Box& BoxCollider2D::pWorldBox() const {
    Sync();
    return _world;
}

void BoxCollider2D::RebuildWorldShape(const Affine2D& m) const {
    const Vec2 c = pOffset();
    const Vec2 h = _size * 0.5f;
    // The corners go round the box in order, so neighbours in the array share a side. Size (2, 1)
    // without offset gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
    const Vec2 local[4] = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    for (int i = 0; i < 4; ++i) _world.corners[i] = Apply(m, local[i]);
    // Unlike the corners, the centre and half size stay in local space; toLocal is the matrix that
    // brings world points there.
    _world.localCenter = c;
    _world.halfSize = h;
    _world.toLocal = m.Inverse();
    // The determinant is the factor by which the matrix scales area: 6 for scale (2, 3), and 0 for
    // scale (0, 1), which flattens the box and has no inverse.
    const float det = m.m00 * m.m11 - m.m01 * m.m10;
    _world.degenerate = h.x <= 0 || h.y <= 0 || std::fabs(det) < SINGULAR;
    _bounds = Geometry2D::BoundsOf(_world);
}

// ---- EdgeCollider2D ------------------------------------------------------------------------

EdgeCollider2D::EdgeCollider2D() : Collider2D(Shape::Edge), _points{{-0.5f, 0}, {0.5f, 0}} {}

// Delegating first sets the default two-point line, which remains if SetPoints refuses the
// argument.
EdgeCollider2D::EdgeCollider2D(std::vector<Vec2> points) : EdgeCollider2D() { SetPoints(std::move(points)); }

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    if (points.size() < 2) {
        Log::ErrorF("EdgeCollider2D on '{0}': a line needs at least two points, got {1}; the old line stays",
                    OwnerPath(), points.size());
        return;
    }
    // Every point is checked before the line is replaced, so one bad point cannot leave it half
    // changed.
    for (size_t i = 0; i < points.size(); ++i) {
        if (!Finite(points[i])) {
            Log::ErrorF("EdgeCollider2D on '{0}': point {1} is {2}, not finite; the old line stays", OwnerPath(), i,
                        ToText(points[i]));
            return;
        }
    }
    _points = std::move(points);
    MarkShapeDirty();
}

const Geometry2D::Polyline& EdgeCollider2D::pWorldLine() const {
    Sync();
    return _world;
}

void EdgeCollider2D::RebuildWorldShape(const Affine2D& m) const {
    _world.points.resize(_points.size());
    // The offset is added before the matrix is applied, so it turns and scales with the object.
    for (size_t i = 0; i < _points.size(); ++i) _world.points[i] = Apply(m, _points[i] + pOffset());
    _bounds = Geometry2D::BoundsOf(_world);
}

}  // namespace Tolva::Platform
