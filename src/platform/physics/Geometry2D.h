#pragma once
// World-space shapes and the exact tests between them that the physics queries
// are built from. Colliders turn their local description into one of these
// whenever their transform changes; the queries only ever see these.
//
// Boxes are kept as the image of a local rectangle under the object's world
// matrix, so a box under a non-uniformly scaled, rotated parent becomes the
// parallelogram it is drawn as. Touching counts as overlapping everywhere.
#include <algorithm>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/scene/Transform.h"

namespace Tolva::Platform::Geometry2D {

struct Aabb {
    Vec2 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A ray with a unit direction, or a zero direction for a probe at the origin.
struct Ray {
    Vec2 origin;
    Vec2 direction;
    float maxDistance = 0;
};

struct RayHit {
    float distance = 0;
    Vec2 point;
    Vec2 normal;
};

struct Circle {
    Vec2 center;
    float radius = 0;  // 0 or less: no area, never hit
};

struct Box {
    Vec2 corners[4];     // the local rectangle's corners, mapped to the world, in order around it
    Affine2D toLocal;    // world to the object's local space
    Vec2 localCenter;    // the rectangle in local space
    Vec2 halfSize;
    bool degenerate = true;  // zero size or a collapsed transform: no area, never hit
};

struct Polyline {
    std::vector<Vec2> points;  // world, at least two
};

// A ray prepared for many box rejects: reciprocal direction worked out once.
struct RaySlab {
    explicit RaySlab(const Ray& ray);
    Vec2 origin;
    Vec2 inverse;  // 1 / direction per axis, 0 where that axis does not move
    bool stillX, stillY;
    float maxDistance;
};

// Whether the ray (segment origin..origin + direction * maxDistance) can touch the box at all.
// Inline: it runs once per collider per cast.
inline bool RayTouchesAabb(const RaySlab& ray, const Aabb& box) {
    // Still axes have inverse 0: their slab becomes (-inf, inf) or empty through the sign tests below.
    float ax = (box.min.x - ray.origin.x) * ray.inverse.x, bx = (box.max.x - ray.origin.x) * ray.inverse.x;
    float ay = (box.min.y - ray.origin.y) * ray.inverse.y, by = (box.max.y - ray.origin.y) * ray.inverse.y;
    float tMin = std::max(0.0f, std::max(std::min(ax, bx), std::min(ay, by)));
    float tMax = std::min(ray.maxDistance, std::min(std::max(ax, bx), std::max(ay, by)));
    if (ray.stillX | ray.stillY) {
        if (ray.stillX && (ray.origin.x < box.min.x || ray.origin.x > box.max.x)) return false;
        if (ray.stillY && (ray.origin.y < box.min.y || ray.origin.y > box.max.y)) return false;
        tMin = 0;
        tMax = ray.maxDistance;
        if (!ray.stillX) {
            tMin = std::max(tMin, std::min(ax, bx));
            tMax = std::min(tMax, std::max(ax, bx));
        }
        if (!ray.stillY) {
            tMin = std::max(tMin, std::min(ay, by));
            tMax = std::min(tMax, std::max(ay, by));
        }
    }
    return tMin <= tMax;
}

// First entry point. A ray starting inside (or on) a circle or box hits at distance 0 at its
// origin with normal -direction. Segments hit with their normal turned to face the ray.
bool Raycast(const Ray& ray, const Circle& circle, RayHit& hit);
bool Raycast(const Ray& ray, const Box& box, RayHit& hit);
bool Raycast(const Ray& ray, const Polyline& line, RayHit& hit);

bool Contains(const Circle& circle, Vec2 point);
bool Contains(const Box& box, Vec2 point);

bool Overlaps(const Circle& a, const Circle& b);
bool Overlaps(const Circle& a, const Box& b);
bool Overlaps(const Box& a, const Box& b);
bool Overlaps(const Polyline& a, const Circle& b);
bool Overlaps(const Polyline& a, const Box& b);

Aabb BoundsOf(const Circle& circle);
Aabb BoundsOf(const Box& box);
Aabb BoundsOf(const Polyline& line);

// The closest point of segment a..b to p.
Vec2 ClosestOnSegment(Vec2 a, Vec2 b, Vec2 p);

}  // namespace Tolva::Platform::Geometry2D
