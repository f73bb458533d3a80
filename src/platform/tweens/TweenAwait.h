#pragma once
// Awaiting a tween from a task: `co_await WaitForTween(popup.FadeIn())`.
// The wait ends once the tween has completed or was killed (a stale handle counts
// as done), checked at the update point like every other wait: the task resumes
// at the first update after the tween step that finished it.
#include "platform/tasks/Task.h"
#include "platform/tweens/Tween.h"

namespace Tolva::Platform {

inline WaitAwaiter WaitForTween(Tween tween, CancellationToken token = {}) {
    auto done = [tween] { return tween.pIsDone(); };
    return WaitUntil(std::move(done), std::move(token));
}

}  // namespace Tolva::Platform
