/*
 * Implements the vector, angle and text helpers that the header only declares. The functions are
 * stateless and work on copies; RotateZ builds on Rotate, and the public angles are in degrees,
 * turned into radians just for the trigonometric calls.
 */
#include "platform/math/Vector.h"

#include <cstdio>

namespace Tolva::Platform {

float MoveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    if (std::fabs(d) <= maxDelta) return target;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float dist = d.Length();
    // With a negative maxDelta the first test fails even at distance 0, so the second one prevents
    // a division by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = d.Length();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * DEG_TO_RAD;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec3 RotateZ(Vec3 v, float degrees) {
    Vec2 r = Rotate(v.XY(), degrees);
    return {r.x, r.y, v.z};
}

float AngleBetween(Vec2 from, Vec2 to) {
    float denom = std::sqrt(from.SqrLength() * to.SqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, for which acos would return NaN.
    float dot = Clamp(Vec2::Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * RAD_TO_DEG;
}

float Angle360(Vec2 v) {
    float a = std::atan2(v.y, v.x) * RAD_TO_DEG;
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -0.000001 becomes exactly 360 in float after the addition, so
    // it is brought back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec2 Reflect(Vec2 direction, Vec2 normal) {
    Vec2 n = normal.Normalized();
    return direction - n * (2.0f * Vec2::Dot(direction, n));
}

float ModulusFloat(float a, float b) {
    float r = std::fmod(a, b);
    // fmod keeps the sign of a: for -30 and 360 it gives -30, which becomes 330.
    return r < 0 ? r + b : r;
}

std::string ToText(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

std::string ToText(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

std::string ToText(Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace Tolva::Platform
