#pragma once
// Easing curves: map a tween's linear progress t (0..1) to the eased progress.
// Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween
// lands on its end value bit for bit; in between some curves overshoot
// (the Back and Elastic families) or bounce.
#include <array>
#include <string_view>

namespace Tolva::Platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InCirc,
    OutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    OutBounce,
};

inline constexpr std::array<Ease, 18> ALL_EASES = {
    Ease::Linear,    Ease::InQuad,    Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InSine,   Ease::OutSine,   Ease::InOutSine, Ease::InCirc,    Ease::OutCirc,
    Ease::InBack,    Ease::OutBack,   Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::OutBounce,
};

// The overshoot of the Back curves.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// Eased progress for t. An ease value that is not one of the enumerators logs an
// error and is treated as Linear.
float Evaluate(Ease ease, float t);

bool IsKnownEase(Ease ease);
// "OutQuad", ...; "Ease(<n>)" for a value that is not an enumerator.
std::string_view ToText(Ease ease);

}  // namespace Tolva::Platform
