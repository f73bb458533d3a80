/*
 * Answers whether and where a ray meets a circle, box or polyline, whether a point lies in a shape
 * and whether two shapes overlap, with plain functions that keep no state. Most box tests map
 * their input through the box's toLocal matrix, where the box is an upright rectangle; the
 * overlaps of a box with a circle or another box use its world corners. The ray functions write
 * the hit only when they return true, and need a unit direction because the ray parameter is
 * reported as the distance.
 */
#include "platform/physics/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolva::Platform::Geometry2D {

namespace {

// Bound under which a cross product counts as zero; the segment test scales it up with vector
// length, as cross products grow with it.
constexpr float CROSS_EPSILON = 1e-7f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 ToLocal(const Affine2D& m, Vec2 p) { return m.Apply(Vec3{p}).XY(); }
Vec2 ToLocalVector(const Affine2D& m, Vec2 v) { return m.ApplyVector(Vec3{v}).XY(); }
// An exactly zero direction marks a probe, which can hit only by starting inside a shape.
bool IsProbe(const Ray& ray) { return ray.direction.x == 0 && ray.direction.y == 0; }

void StartsInside(const Ray& ray, RayHit& hit) {
    hit.distance = 0;
    hit.point = ray.origin;
    hit.normal = -ray.direction;
}

// Solves origin + d * t = a + e * u with cross products. From (0,0) along (1,0) against
// (2,-1)..(2,1): e is (0,2), w is (2,-1), denom is 2, so t = 4 / 2 = 2 and u = 1 / 2, a hit in the
// middle of the segment.
bool RaycastSegment(const Ray& ray, Vec2 a, Vec2 b, RayHit& hit) {
    const Vec2 d = ray.direction;
    const Vec2 e = b - a;
    const Vec2 w = a - ray.origin;
    const float denom = Cross(d, e);
    const float length = e.Length();
    float t;
    Vec2 normal;
    // A zero-length segment has denom 0 and lands here too, so the division by length below never
    // sees zero.
    if (std::fabs(denom) <= CROSS_EPSILON * std::max(length, 1.0f)) {
        // Parallel: only a collinear segment is hit, at its nearest end (or at the origin when it lies on it).
        if (std::fabs(Cross(w, d)) > CROSS_EPSILON * std::max(w.Length(), 1.0f)) return false;
        float ta = Vec2::Dot(a - ray.origin, d);
        float tb = Vec2::Dot(b - ray.origin, d);
        if (ta > tb) std::swap(ta, tb);
        if (tb < 0) return false;
        t = ta < 0 ? 0 : ta;
        normal = -d;
    } else {
        t = Cross(w, e) / denom;
        const float u = Cross(w, d) / denom;
        if (t < 0 || u < 0 || u > 1) return false;
        normal = Vec2{-e.y, e.x} / length;
        // The perpendicular of e can point either way; it is flipped to face the ray, whichever
        // order the points came in.
        if (Vec2::Dot(normal, d) > 0) normal = -normal;
    }
    if (t > ray.maxDistance) return false;
    hit.distance = t;
    hit.point = ray.origin + d * t;
    hit.normal = normal;
    return true;
}

// Liang-Barsky clip of segment p0..p1 against the rectangle [lo, hi].
bool SegmentTouchesRect(Vec2 p0, Vec2 p1, Vec2 lo, Vec2 hi) {
    // t0..t1 is the part of the segment still inside the slabs handled so far. From (-1,0) to
    // (3,0) against x 0..2 it shrinks from 0..1 to 0.25..0.75.
    float t0 = 0, t1 = 1;
    const float start[2] = {p0.x, p0.y};
    const float delta[2] = {p1.x - p0.x, p1.y - p0.y};
    const float mins[2] = {lo.x, lo.y};
    const float maxs[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0) {
            if (start[axis] < mins[axis] || start[axis] > maxs[axis]) return false;
            continue;
        }
        float a = (mins[axis] - start[axis]) / delta[axis];
        float b = (maxs[axis] - start[axis]) / delta[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

void Project(const Vec2 (&corners)[4], Vec2 axis, float& lo, float& hi) {
    lo = hi = Vec2::Dot(corners[0], axis);
    for (int i = 1; i < 4; ++i) {
        float p = Vec2::Dot(corners[i], axis);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

// Separating axis test on two adjacent edges of a; the other two are parallel and add nothing. The
// axes need no normalizing, as both projections are scaled alike. The strict comparisons leave
// touching boxes unseparated.
bool SeparatedOnEdgesOf(const Box& a, const Box& b) {
    for (int i = 0; i < 2; ++i) {
        Vec2 edge = a.corners[i + 1] - a.corners[i];
        Vec2 axis{-edge.y, edge.x};
        float aLo, aHi, bLo, bHi;
        Project(a.corners, axis, aLo, aHi);
        Project(b.corners, axis, bLo, bHi);
        if (aHi < bLo || bHi < aLo) return true;
    }
    return false;
}

}  // namespace

RaySlab::RaySlab(const Ray& ray)
    : origin(ray.origin),
      stillX(ray.direction.x == 0),
      stillY(ray.direction.y == 0),
      maxDistance(ray.maxDistance) {
    inverse.x = stillX ? 0 : 1.0f / ray.direction.x;
    inverse.y = stillY ? 0 : 1.0f / ray.direction.y;
}

bool Raycast(const Ray& ray, const Circle& circle, RayHit& hit) {
    // Written as a negation so that a NaN radius is refused as well as zero and below.
    if (!(circle.radius > 0)) return false;
    // In double: a grazing ray is a difference of two nearly equal squares.
    const double ox = static_cast<double>(ray.origin.x) - circle.center.x;
    const double oy = static_cast<double>(ray.origin.y) - circle.center.y;
    const double r = circle.radius;
    const double c = ox * ox + oy * oy - r * r;
    if (c <= 0) {
        StartsInside(ray, hit);
        return true;
    }
    if (IsProbe(ray)) return false;
    // Negative while the ray approaches the centre. From (-3,0) along (1,0) at a unit circle
    // around (0,0): c = 8, b = -3, disc = 1, so t = 3 - 1 = 2, the nearer of the two crossings.
    const double b = ox * ray.direction.x + oy * ray.direction.y;
    if (b > 0) return false;  // outside and heading away
    const double disc = b * b - c;
    if (disc < 0) return false;
    const double t = -b - std::sqrt(disc);
    if (t > ray.maxDistance) return false;
    const double px = ray.origin.x + ray.direction.x * t;
    const double py = ray.origin.y + ray.direction.y * t;
    hit.distance = static_cast<float>(t);
    hit.point = {static_cast<float>(px), static_cast<float>(py)};
    hit.normal = {static_cast<float>((px - circle.center.x) / r), static_cast<float>((py - circle.center.y) / r)};
    return true;
}

bool Raycast(const Ray& ray, const Box& box, RayHit& hit) {
    if (box.degenerate) return false;
    if (Contains(box, ray.origin)) {
        StartsInside(ray, hit);
        return true;
    }
    if (IsProbe(ray)) return false;
    // Affine maps keep the ray parameter, so the slab test in local space gives the world distance.
    const Vec2 lo = ToLocal(box.toLocal, ray.origin);
    // The mapped direction must stay unnormalized. With an object scaled by 2 in x, a ray from x =
    // -4 along +x against a box of local width 1 at 0 becomes start -2, direction 0.5, so t =
    // (-0.5 + 2) / 0.5 = 3, the world distance to the face at -1.
    const Vec2 ld = ToLocalVector(box.toLocal, ray.direction);
    const float start[2] = {lo.x, lo.y};
    const float dir[2] = {ld.x, ld.y};
    const float mins[2] = {box.localCenter.x - box.halfSize.x, box.localCenter.y - box.halfSize.y};
    const float maxs[2] = {box.localCenter.x + box.halfSize.x, box.localCenter.y + box.halfSize.y};
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 2; ++axis) {
        if (dir[axis] == 0) {
            if (start[axis] < mins[axis] || start[axis] > maxs[axis]) return false;
            continue;
        }
        float a = (mins[axis] - start[axis]) / dir[axis];
        float b = (maxs[axis] - start[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        // The latest entry over both axes is where the rectangle is entered, and its axis names
        // the face; on an exact corner tie x wins, as it is tested first.
        if (a > tEnter) {
            tEnter = a;
            enterAxis = axis;
        }
        tExit = std::min(tExit, b);
    }
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > ray.maxDistance) return false;
    // The entered face's local normal, carried to the world by the inverse transpose.
    Vec2 localNormal = enterAxis == 0 ? Vec2{dir[0] > 0 ? -1.0f : 1.0f, 0} : Vec2{0, dir[1] > 0 ? -1.0f : 1.0f};
    const Affine2D& m = box.toLocal;
    Vec2 normal{m.m00 * localNormal.x + m.m10 * localNormal.y, m.m01 * localNormal.x + m.m11 * localNormal.y};
    hit.distance = tEnter;
    hit.point = ray.origin + ray.direction * tEnter;
    hit.normal = normal.Normalized();
    return true;
}

bool Raycast(const Ray& ray, const Polyline& line, RayHit& hit) {
    if (IsProbe(ray)) return false;  // a line has no area to probe
    bool found = false;
    RayHit best;
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        RayHit h;
        if (RaycastSegment(ray, line.points[i], line.points[i + 1], h) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Contains(const Circle& circle, Vec2 point) {
    return circle.radius > 0 && (point - circle.center).SqrLength() <= circle.radius * circle.radius;
}

bool Contains(const Box& box, Vec2 point) {
    if (box.degenerate) return false;
    Vec2 local = ToLocal(box.toLocal, point) - box.localCenter;
    return std::fabs(local.x) <= box.halfSize.x && std::fabs(local.y) <= box.halfSize.y;
}

bool Overlaps(const Circle& a, const Circle& b) {
    if (!(a.radius > 0) || !(b.radius > 0)) return false;
    float reach = a.radius + b.radius;
    return (a.center - b.center).SqrLength() <= reach * reach;
}

bool Overlaps(const Circle& a, const Box& b) {
    if (!(a.radius > 0) || b.degenerate) return false;
    // Needed for a small circle deep inside a large box, where every edge is farther away than the
    // radius.
    if (Contains(b, a.center)) return true;
    const float r2 = a.radius * a.radius;
    for (int i = 0; i < 4; ++i) {
        Vec2 closest = ClosestOnSegment(b.corners[i], b.corners[(i + 1) % 4], a.center);
        if ((closest - a.center).SqrLength() <= r2) return true;
    }
    return false;
}

bool Overlaps(const Box& a, const Box& b) {
    if (a.degenerate || b.degenerate) return false;
    return !SeparatedOnEdgesOf(a, b) && !SeparatedOnEdgesOf(b, a);
}

bool Overlaps(const Polyline& a, const Circle& b) {
    if (!(b.radius > 0)) return false;
    const float r2 = b.radius * b.radius;
    for (size_t i = 0; i + 1 < a.points.size(); ++i) {
        Vec2 closest = ClosestOnSegment(a.points[i], a.points[i + 1], b.center);
        if ((closest - b.center).SqrLength() <= r2) return true;
    }
    return false;
}

bool Overlaps(const Polyline& a, const Box& b) {
    if (b.degenerate) return false;
    // The segment is taken to the box's local space so the clip can work against an upright
    // rectangle; affine maps keep straight lines straight.
    const Vec2 lo = b.localCenter - b.halfSize;
    const Vec2 hi = b.localCenter + b.halfSize;
    for (size_t i = 0; i + 1 < a.points.size(); ++i)
        if (SegmentTouchesRect(ToLocal(b.toLocal, a.points[i]), ToLocal(b.toLocal, a.points[i + 1]), lo, hi))
            return true;
    return false;
}

Aabb BoundsOf(const Circle& circle) {
    Vec2 r{circle.radius, circle.radius};
    return {circle.center - r, circle.center + r};
}

Aabb BoundsOf(const Box& box) {
    Aabb out{box.corners[0], box.corners[0]};
    for (const Vec2& c : box.corners) {
        out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
        out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
    }
    return out;
}

Aabb BoundsOf(const Polyline& line) {
    if (line.points.empty()) return {};
    Aabb out{line.points[0], line.points[0]};
    for (const Vec2& p : line.points) {
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

Vec2 ClosestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 e = b - a;
    float len2 = e.SqrLength();
    if (len2 == 0) return a;
    // Clamping pins points past an end to that end: for a = (0,0), b = (4,0), p = (6,3) the raw
    // value is 24 / 16 = 1.5, so the result is b.
    float t = Clamp01(Vec2::Dot(p - a, e) / len2);
    return a + e * t;
}

}  // namespace Tolva::Platform::Geometry2D
