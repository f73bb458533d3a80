#pragma once
#include <cstdint>
// Where a scene object is: local position, rotation about z and scale relative
// to its parent, and the world values derived from them.
//
// World values are cached: the local-to-world matrix is recomputed only when
// this transform or an ancestor has changed since the last read, so thousands
// of world reads per frame cost a multiply-free lookup. Changing a transform
// marks its subtree dirty; marking stops at nodes that are already dirty (a
// dirty node's descendants are always dirty too).
//
// The camera is orthographic and everything rotates about z only, so the
// matrix is a 2-D affine map for x and y plus an independent scale and offset
// for z.
//
// World rotation is the sum of the local rotations up the chain and lossy
// scale the component-wise product of the local scales; both are exact while
// parents are scaled uniformly (the only case the game uses), approximations
// otherwise. Rotations are not wrapped into 0..360, so tweens never jump.
#include <string_view>

#include "platform/tweens/TweenTargets.h"
#include "platform/math/Vector.h"

namespace Tolva::Platform {

class GameObject;

struct Affine2D {
    // x' = m00 x + m01 y + tx;  y' = m10 x + m11 y + ty;  z' = sz z + tz
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float tx = 0, ty = 0;
    float sz = 1, tz = 0;

    Vec3 Apply(Vec3 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty, sz * p.z + tz}; }
    Vec3 ApplyVector(Vec3 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y, sz * v.z}; }
    Affine2D operator*(const Affine2D& o) const;  // this after o
    // A collapsed axis (scale 0) maps everything to 0 on that axis instead of dividing by zero.
    Affine2D Inverse() const;
};

class Transform : public ITransformTarget {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }

    // ---- hierarchy ------------------------------------------------------------------
    Transform* pParent() const;
    int pChildCount() const;
    Transform* GetChild(int index) const;  // nullptr and a log line when out of range
    Transform* Find(std::string_view childName) const;  // direct children only
    // nullptr makes it a root of its scene. worldPositionStays keeps world position,
    // rotation and scale; otherwise the local values are kept. Refused (with a log line)
    // for a parent in another scene, a descendant of this transform, or an object being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int pSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for the transform itself

    // ---- local ----------------------------------------------------------------------
    Vec3 GetLocalPosition() const override { return _localPosition; }
    void SetLocalPosition(Vec3 position) override;
    Vec3 GetLocalScale() const override { return _localScale; }
    void SetLocalScale(Vec3 scale) override;
    void SetLocalScale(float uniform) { SetLocalScale(Vec3{uniform, uniform, uniform}); }
    float GetLocalRotationZ() const { return _localRotation; }
    void SetLocalRotationZ(float degrees);

    // ---- world ----------------------------------------------------------------------
    Vec3 GetPosition() const override;
    void SetPosition(Vec3 position) override;
    float GetRotationZ() const override;        // world, degrees counter-clockwise
    void SetRotationZ(float degrees) override;  // world
    Vec3 pLossyScale() const;

    Vec3 TransformPoint(Vec3 local) const { return pLocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return pWorldToLocal().Apply(world); }
    // Directions and offsets: scale and rotation, no translation.
    Vec3 TransformVector(Vec3 local) const { return pLocalToWorld().ApplyVector(local); }
    Vec3 InverseTransformVector(Vec3 world) const { return pWorldToLocal().ApplyVector(world); }

    const Affine2D& pLocalToWorld() const;
    const Affine2D& pWorldToLocal() const;

    // Grows whenever any transform's world placement may have changed (main thread). Caches of
    // world shapes compare it to skip re-checking every transform when nothing moved.
    static uint64_t pChangeVersion() { return s_changeVersion; }

    // Watched transforms (the objects of registered colliders) are reported to one hook whenever
    // their world placement may have changed or their object changed layer, so the physics world
    // re-checks only those. The report comes when a clean transform turns dirty: a watched
    // transform that is dirty has been reported already since its world matrix was last read.
    using WatchHook = void (*)(Transform&);
    static void SetWatchHook(WatchHook hook) { s_watchHook = hook; }
    void AddWatch() { ++_watchers; }
    void RemoveWatch() { --_watchers; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void ForceDirtySubtree();
    void UpdateWorld() const;
    Affine2D LocalMatrix() const;

    void ReportWatched() {
        if (_watchers && s_watchHook) s_watchHook(*this);
    }

    static inline uint64_t s_changeVersion = 0;
    static inline WatchHook s_watchHook = nullptr;
    uint32_t _watchers = 0;
    GameObject* _owner;
    Vec3 _localPosition;
    Vec3 _localScale = Vec3::One();
    float _localRotation = 0;
    float _cos = 1, _sin = 0;  // of _localRotation

    mutable Affine2D _world;
    mutable Affine2D _inverse;
    mutable float _worldRotation = 0;
    mutable Vec3 _lossyScale = Vec3::One();
    mutable bool _worldDirty = true;
    mutable bool _inverseDirty = true;
};

}  // namespace Tolva::Platform
