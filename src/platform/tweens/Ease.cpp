/*
 * Computes easing curves from closed formulas, one per enumerator. Evaluate first settles t at or
 * beyond the ends, so the formulas only see 0 < t < 1, then picks the curve in a switch with no
 * default; an unknown value falls out of it to the logged linear fallback. The functions keep no
 * state.
 */
#include "platform/tweens/Ease.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/Vector.h"

namespace Tolva::Platform {
namespace {

constexpr float HALF_PI = PI / 2.0f;
// One more than the overshoot, so the Back cubic ends at 1: at t = 1 InBack is 2.70158 - 1.70158.
constexpr float BACK_C3 = BACK_OVERSHOOT + 1.0f;
constexpr float BACK_INOUT = BACK_OVERSHOOT * 1.525f;
constexpr float ELASTIC_C4 = 2.0f * PI / 3.0f;

// Four parabolas of the same steepness that meet at height 1. At t = 2 / 2.75 the second gives
// 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1. The added constants are the low points of the
// three rebounds.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

bool IsKnownEase(Ease ease) {
    // Relies on the enumerators counting up from 0 without gaps and on ALL_EASES holding each of
    // them once.
    auto v = static_cast<int>(ease);
    return v >= 0 && v < static_cast<int>(ALL_EASES.size());
}

std::string_view ToText(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::OutBounce: return "OutBounce";
    }
    return "Ease(unknown)";
}

float Evaluate(Ease ease, float t) {
    // The end points are pinned rather than computed: several curves only come
    // close to 0 or 1 in float arithmetic (Elastic, Sine), and a tween must land
    // exactly on its end value. NaN counts as the start.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // u falls from 1 to 0 over the second half; both halves give 0.5 at t = 0.5, so there
            // is no jump.
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u / 2.0f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u / 2.0f;
        }
        case Ease::InSine: return 1.0f - std::cos(t * HALF_PI);
        case Ease::OutSine: return std::sin(t * HALF_PI);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        // Dips below 0 early on: t = 0.5 gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: return BACK_C3 * t * t * t - BACK_OVERSHOOT * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + BACK_C3 * u * u * u + BACK_OVERSHOOT * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((BACK_INOUT + 1.0f) * u - BACK_INOUT) / 2.0f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((BACK_INOUT + 1.0f) * u + BACK_INOUT) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            // The phase puts the sine at -1 for t = 1, since (10 - 10.75) * 2 * PI / 3 = -PI / 2,
            // so the curve heads for 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * ELASTIC_C4);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * ELASTIC_C4) + 1.0f;
        case Ease::OutBounce: return OutBounce(t);
    }
    // Reached only for 0 < t < 1; an unknown ease at the ends returns above without a log.
    Log::ErrorF("Evaluate: ease value {0} is not a known ease; using Linear", static_cast<int>(ease));
    return t;
}

}  // namespace Tolva::Platform
