#pragma once
// 2D colliders: shapes on scene objects that ray casts, point probes and
// trigger checks see. They take no part in any simulation; everything that
// moves them is the game's own code or tweens moving their transforms.
//
// A collider is in its scene's PhysicsWorld exactly while it is active and
// enabled (Component::pIsActiveAndEnabled): disabling it, deactivating or
// destroying its object takes it out at once, so queries never return it and
// trigger pairs it was in end with an exit (see PhysicsWorld.h).
//
// Its world shape is cached and rebuilt only when the object's world matrix
// (cached by the Transform) or the collider's own settings changed, so queries
// follow moved parents without any explicit sync call.
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/physics/Geometry2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Tolva::Platform {

class PhysicsWorld;

class Collider2D : public Component {
public:
    enum class Shape { Circle, Box, Edge };

    ~Collider2D() override;

    Shape pShape() const { return _shape; }

    // A trigger reports overlaps through ITriggerListener at the fixed step; ray casts
    // and point probes see it only while the world's pQueriesHitTriggers() is on.
    bool pIsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // Shape position in the object's local space.
    Vec2 pOffset() const { return _offset; }
    void SetOffset(Vec2 offset);

    const std::string& tag() const { return gameObject().pTag(); }
    int layer() const { return gameObject().pLayer(); }

    // The shape's centre in world space (an edge: the centre of its bounds).
    Vec2 pWorldCenter() const;
    Geometry2D::Aabb pWorldBounds() const;

    // The world this collider is registered with; nullptr while it is out of every world.
    PhysicsWorld* pWorld() const { return _world; }

    void OnAwake() override { _attached = true; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider2D(Shape shape) : _shape(shape) {}
    // Rebuilds the cached world shape and bounds from the object's world matrix.
    virtual void RebuildWorldShape(const Affine2D& localToWorld) const = 0;
    void MarkShapeDirty();
    // Brings the cached world shape up to date with the transform.
    void Sync() const;
    // Refuses (with a log line naming the object) a value that is not finite.
    bool CheckFinite(const char* what, Vec2 value) const;
    bool CheckFinite(const char* what, float value) const;
    const char* TypeName() const;
    std::string OwnerPath() const;  // for error texts; safe inside the constructor

    mutable Geometry2D::Aabb _bounds;

private:
    friend class PhysicsWorld;
    bool Raycast(const Geometry2D::Ray& ray, Geometry2D::RayHit& hit) const;
    bool ContainsPoint(Vec2 point) const;
    bool Overlaps(const Collider2D& other) const;

    Shape _shape;
    bool _isTrigger = false;
    bool _attached = false;  // the owner is known (not yet inside the constructor)
    Vec2 _offset;
    mutable bool _shapeDirty = true;
    mutable Affine2D _syncedMatrix;
    PhysicsWorld* _world = nullptr;
    size_t _worldIndex = 0;
    bool _queued = false;  // in its world's list of colliders to re-check
    uint64_t _enableSerial = 0;  // when it last entered the world; later is "on top"
};

class CircleCollider2D final : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f);

    float pRadius() const { return _radius; }
    // Negative or non-finite radii are refused with a log line.
    void SetRadius(float radius);
    // radius x max(|lossy scale x|, |lossy scale y|), and the centre it is measured from.
    float pWorldRadius() const;
    const Geometry2D::Circle& pWorldCircle() const;

protected:
    void RebuildWorldShape(const Affine2D& localToWorld) const override;

private:
    friend class Collider2D;
    float _radius;
    mutable Geometry2D::Circle _world;
};

class BoxCollider2D final : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1});

    Vec2 pSize() const { return _size; }
    // Negative or non-finite sizes are refused with a log line.
    void SetSize(Vec2 size);
    // The four corners in world space, following the object's rotation and scale.
    const Geometry2D::Box& pWorldBox() const;

protected:
    void RebuildWorldShape(const Affine2D& localToWorld) const override;

private:
    friend class Collider2D;
    Vec2 _size;
    mutable Geometry2D::Box _world;
};

// A polyline (open, at least two points) in the object's local space, shifted by the offset.
// It has no area: point probes never find it and zero-direction casts never hit it.
// Edge against edge never counts as a trigger overlap.
class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D();
    explicit EdgeCollider2D(std::vector<Vec2> points);

    const std::vector<Vec2>& pPoints() const { return _points; }
    // Fewer than two points or non-finite ones are refused with a log line; the old line stays.
    void SetPoints(std::vector<Vec2> points);
    const Geometry2D::Polyline& pWorldLine() const;

protected:
    void RebuildWorldShape(const Affine2D& localToWorld) const override;

private:
    friend class Collider2D;
    std::vector<Vec2> _points;
    mutable Geometry2D::Polyline _world;
};

}  // namespace Tolva::Platform
