#pragma once
// Motions several popups share, on real time like every popup tween.
#include "platform/scene/RectTransform.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

// Stops what turns under `id`, then turns `target` by -360 degrees every `secondsPerTurn`,
// linearly and endlessly, from 0 (a light behind a popup, a spinner).
void TurnEndlessly(Tolva::Platform::TweenManager& tweens, Tolva::Platform::Transform& target, float secondsPerTurn,
                   const char* id);

// A video offer hanging under a popup's body withdrawn: the group scales to 0 while the body moves
// back down to the centre, both over `seconds`. The two tweens are kept in `groupScale`, `bodyMove`.
void WithdrawVideoGroup(Tolva::Platform::TweenManager& tweens, Tolva::Platform::Transform& group,
                        Tolva::Platform::RectTransform& body, float seconds, Tolva::Platform::Tween& groupScale,
                        Tolva::Platform::Tween& bodyMove);

}  // namespace Tolva::Glimmer
