/*
 * Keeps an object's local placement and derives its world placement only when it is read. Setters
 * store a local value and mark the subtree dirty; the first world read then climbs to the nearest
 * clean ancestor and multiplies matrices on the way back down. The inverse matrix has a flag of
 * its own and is rebuilt from the world matrix on demand. Reparenting hands the owning pointer
 * from one child list to another, re-derives the local values if asked to, and forces the whole
 * subtree dirty before telling the components.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

namespace {
constexpr float SINGULAR = 1e-20f;

// Exact values on the quarter turns, so a 90-degree parent maps (1, 0) to (0, 1), not to (-4e-8, 1).
void SinCos(float degrees, float& c, float& s) {
    float quarter = degrees / 90.0f;
    // 450 degrees gives 5 quarters, remainder 1, so cos 0 and sin 1. The upper bound matters
    // because every float beyond about 8.4 million is whole and would pass for a quarter turn; it
    // also keeps infinity out of the integer cast.
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e6f) {
        static constexpr float COS[4] = {1, 0, -1, 0};
        static constexpr float SIN[4] = {0, 1, 0, -1};
        int q = static_cast<int>(ModulusFloat(quarter, 4.0f));
        c = COS[q];
        s = SIN[q];
        return;
    }
    float r = degrees * DEG_TO_RAD;
    c = std::cos(r);
    s = std::sin(r);
}
}  // namespace

Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.m00 = m00 * o.m00 + m01 * o.m10;
    r.m01 = m00 * o.m01 + m01 * o.m11;
    r.m10 = m10 * o.m00 + m11 * o.m10;
    r.m11 = m10 * o.m01 + m11 * o.m11;
    // The translation of o goes through this matrix's scale and rotation first: scale 2 and tx 10
    // applied after a tx of 3 gives 2 * 3 + 10 = 16.
    r.tx = m00 * o.tx + m01 * o.ty + tx;
    r.ty = m10 * o.tx + m11 * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = sz * o.tz + tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    Affine2D r;
    float det = m00 * m11 - m01 * m10;
    // The determinant is the product of the x and y scales, so a single zero scale such as (0, 5)
    // sends both x and y to 0. The z axis is independent and is tested separately below.
    if (std::fabs(det) < SINGULAR) {
        r.m00 = r.m01 = r.m10 = r.m11 = 0;
        r.tx = r.ty = 0;
    } else {
        float inv = 1.0f / det;
        r.m00 = m11 * inv;
        r.m01 = -m01 * inv;
        r.m10 = -m10 * inv;
        r.m11 = m00 * inv;
        // Undoing x' = M x + t gives x = M⁻¹ x' - M⁻¹ t, so the already inverted terms are used
        // here. Scale 2 with tx 10 becomes scale 0.5 with tx -5, which takes 16 back to 3.
        r.tx = -(r.m00 * tx + r.m01 * ty);
        r.ty = -(r.m10 * tx + r.m11 * ty);
    }
    if (std::fabs(sz) < SINGULAR) {
        r.sz = 0;
        r.tz = 0;
    } else {
        r.sz = 1.0f / sz;
        r.tz = -tz / sz;
    }
    return r;
}

// ---- hierarchy ---------------------------------------------------------------------------

Transform* Transform::pParent() const { return _owner->_parent ? &_owner->_parent->_transform : nullptr; }

int Transform::pChildCount() const { return _owner->pChildCount(); }

Transform* Transform::GetChild(int index) const {
    GameObject* child = _owner->GetChild(index);
    return child ? &child->_transform : nullptr;
}

Transform* Transform::Find(std::string_view childName) const {
    GameObject* child = _owner->FindChild(childName);
    return child ? &child->_transform : nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->pParent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& me = *_owner;
    Scene& scene = me.pScene();
    // Tested before the refusals, so setting the current parent again does nothing and logs
    // nothing. The refusals all return before anything has been changed.
    if (parent == pParent()) return;
    if (me._pendingDestroy) {
        Log::ErrorF("Transform.SetParent: '{0}' is being destroyed and cannot be moved", me.pPath());
        return;
    }
    if (parent) {
        GameObject& p = *parent->_owner;
        if (&p.pScene() != &scene) {
            Log::ErrorF("Transform.SetParent: '{0}' (scene '{1}') cannot be parented to '{2}' of scene '{3}'",
                        me.pPath(), scene.pName(), p.pPath(), p.pScene().pName());
            return;
        }
        // IsChildOf is true for the transform itself, so this covers self-parenting too. A cycle
        // would make the parent walks in IsChildOf and UpdateWorld endless.
        if (parent->IsChildOf(*this)) {
            Log::ErrorF("Transform.SetParent: '{0}' cannot be parented to itself or to its descendant '{1}'",
                        me.pPath(), p.pPath());
            return;
        }
        if (p._pendingDestroy) {
            Log::ErrorF("Transform.SetParent: '{0}' cannot be parented to '{1}', which is being destroyed",
                        me.pPath(), p.pPath());
            return;
        }
    }

    Vec3 worldPosition, lossy;
    float worldRotation = 0;
    // Read while the old parent is still in place: UpdateWorld follows pParent(), so a dirty
    // transform read after the move would be computed under the new parent.
    if (worldPositionStays) {
        worldPosition = GetPosition();
        worldRotation = GetRotationZ();
        lossy = pLossyScale();
    }

    // The holder owns the object between the two lists; dropping it would destroy the object. The
    // object joins the new list as the last sibling.
    std::unique_ptr<GameObject> holder = scene.Detach(me);
    if (parent) {
        me._parent = parent->_owner;
        parent->_owner->_children.push_back(std::move(holder));
    } else {
        me._parent = nullptr;
        scene._roots.push_back(std::move(holder));
    }

    if (worldPositionStays) {
        if (parent) {
            // Position and scale are written directly because ForceDirtySubtree follows. Rotation
            // goes through its setter, which also refreshes the cached sine and cosine.
            _localPosition = parent->InverseTransformPoint(worldPosition);
            SetLocalRotationZ(worldRotation - parent->GetRotationZ());
            // World scale is a product along the chain, so the local one is a quotient: world 6
            // under a parent of 2 gives 3.
            Vec3 ps = parent->pLossyScale();
            // A collapsed parent axis cannot be undone; keep the old local value on it.
            if (ps.x != 0) _localScale.x = lossy.x / ps.x;
            if (ps.y != 0) _localScale.y = lossy.y / ps.y;
            if (ps.z != 0) _localScale.z = lossy.z / ps.z;
        } else {
            _localPosition = worldPosition;
            SetLocalRotationZ(worldRotation);
            _localScale = lossy;
        }
    }
    // MarkDirty is not enough here. A clean object placed under a dirty parent would break the
    // rule that everything below a dirty node is dirty, and the parent's next MarkDirty would stop
    // early and leave the object with stale world values.
    ForceDirtySubtree();
    me.RefreshActiveSubtree();

    Scene::WalkSpan span(scene._walkScratch);
    me.CollectComponentsPreOrder(span.list);
    const size_t end = span.list.size();
    // The callbacks run last, once hierarchy, local values and active state are settled. The end
    // is fixed beforehand and entries are reached by index, so the loop does not depend on
    // iterators into the shared scratch list.
    for (size_t i = span.begin; i < end; ++i) span.list[i]->OnTransformParentChanged();
}

int Transform::pSiblingIndex() const {
    auto& siblings = _owner->pScene().SiblingsOf(*_owner);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == _owner) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = _owner->pScene().SiblingsOf(*_owner);
    int current = pSiblingIndex();
    if (current < 0) return;
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (target == current) return;
    std::unique_ptr<GameObject> holder = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    // The target is the final index, counted after the removal: moving A to 2 in [A, B, C] leaves
    // [B, C], then gives [B, C, A].
    siblings.insert(siblings.begin() + target, std::move(holder));
}

// The size is one past the last index; SetSiblingIndex clamps it.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_owner->pScene().SiblingsOf(*_owner).size())); }

// ---- local -------------------------------------------------------------------------------

void Transform::SetLocalPosition(Vec3 position) {
    if (position == _localPosition) return;
    _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    if (scale == _localScale) return;
    _localScale = scale;
    MarkDirty();
}

void Transform::SetLocalRotationZ(float degrees) {
    if (degrees == _localRotation) return;
    _localRotation = degrees;
    SinCos(degrees, _cos, _sin);
    MarkDirty();
}

// ---- world -------------------------------------------------------------------------------

Vec3 Transform::GetPosition() const {
    UpdateWorld();
    return {_world.tx, _world.ty, _world.tz};
}

void Transform::SetPosition(Vec3 position) {
    Transform* parent = pParent();
    // Under a parent collapsed in x or y the inverse is zero there, so local x and y both become
    // 0.
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

float Transform::GetRotationZ() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetRotationZ(float degrees) {
    Transform* parent = pParent();
    SetLocalRotationZ(parent ? degrees - parent->GetRotationZ() : degrees);
}

Vec3 Transform::pLossyScale() const {
    UpdateWorld();
    return _lossyScale;
}

const Affine2D& Transform::pLocalToWorld() const {
    UpdateWorld();
    return _world;
}

const Affine2D& Transform::pWorldToLocal() const {
    // The inverse is only marked clean after the world matrix is, so a clean inverse implies a
    // clean world. MarkDirty relies on this when it tests _worldDirty alone.
    if (_inverseDirty) {
        UpdateWorld();
        _inverse = _world.Inverse();
        _inverseDirty = false;
    }
    return _inverse;
}

// ---- cache -------------------------------------------------------------------------------

Affine2D Transform::LocalMatrix() const {
    Affine2D m;
    // Scale applies first, then rotation, then translation: with scale (2, 1) and 90 degrees, (1,
    // 0) becomes (0, 2).
    m.m00 = _cos * _localScale.x;
    m.m01 = -_sin * _localScale.y;
    m.m10 = _sin * _localScale.x;
    m.m11 = _cos * _localScale.y;
    m.tx = _localPosition.x;
    m.ty = _localPosition.y;
    m.sz = _localScale.z;
    m.tz = _localPosition.z;
    return m;
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    const Transform* parent = pParent();
    if (parent) {
        // The parent's cached fields are read directly below, so they must be current first. The
        // recursion ends at the first clean ancestor or at the root.
        parent->UpdateWorld();
        _world = parent->_world * LocalMatrix();
        _worldRotation = parent->_worldRotation + _localRotation;
        Vec3 ps = parent->_lossyScale;
        _lossyScale = {ps.x * _localScale.x, ps.y * _localScale.y, ps.z * _localScale.z};
    } else {
        _world = LocalMatrix();
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _worldDirty = false;
}

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty already: nothing below needs a visit.
    if (_worldDirty) return;
    ++s_changeVersion;
    // Set before the hook runs, so a world read from inside it recomputes instead of returning the
    // old matrix.
    _worldDirty = true;
    _inverseDirty = true;
    if (_owner->_worldRendererCount) _owner->_scene->RenderersMoved(*_owner);
    ReportWatched();
    for (const auto& child : _owner->_children) child->_transform.MarkDirty();
}

// Visits every descendant, dirty or not, and reports each watched one again, unlike MarkDirty.
void Transform::ForceDirtySubtree() {
    ++s_changeVersion;
    _worldDirty = true;
    _inverseDirty = true;
    if (_owner->_worldRendererCount) _owner->_scene->RenderersMoved(*_owner);
    ReportWatched();
    for (const auto& child : _owner->_children) child->_transform.ForceDirtySubtree();
}

}  // namespace Tolva::Platform
