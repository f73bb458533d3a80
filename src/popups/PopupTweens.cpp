/*
 * Builds two real-time motions that popups share; each stops its own earlier run first, so a
 * repeated call replaces the motion instead of doubling it.
 */
#include "popups/PopupTweens.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void TurnEndlessly(TweenManager& tweens, Transform& target, float secondsPerTurn, const char* id) {
    tweens.KillById(id);
    // The turn is relative, so a target stopped mid-turn would otherwise carry its leftover angle
    // into the new loop.
    target.SetLocalRotationZ(0);
    tweens.RotateZ(target, -360, secondsPerTurn)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(id);
}

void WithdrawVideoGroup(TweenManager& tweens, Transform& group, RectTransform& body, float seconds, Tween& groupScale,
                        Tween& bodyMove) {
    groupScale.Kill();
    bodyMove.Kill();
    groupScale = tweens.ScaleTo(group, 0.0f, seconds).SetTimeBase(TimeBase::Real);
    bodyMove = tweens.AnchoredMoveY(body, 0, seconds).SetTimeBase(TimeBase::Real);
}

}  // namespace Tolva::Glimmer
