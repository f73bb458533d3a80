/*
 * Plays keyed clips by state name and writes the sampled values to the object's transform and its
 * alpha and sprite targets. Play only records the clip, the start time and a new serial through
 * Start; the next Update checks the bool transitions, advances the clip time, fires the events it
 * crossed and then applies the pose. Listeners run in the middle of that, so the serial is
 * compared after each call, and a change ends the update before the pose is touched. AddClip
 * leaves key times finite, clamped and sorted, and sampling and event firing build on that.
 */
#include "platform/scene/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform {

namespace {

// A clip time crossing this many loops in one update skips the rest instead of firing them.
constexpr int MAX_LOOPS_PER_UPDATE = 100;

template <class Key>
void SortKeys(std::vector<Key>& keys) {
    // Stable, so entries sharing a time keep the order they were given in: two events at 0.5 s
    // fire in that order, and a track with two keys at one time jumps to the later one.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Clamps key times into 0..duration; false when one is not a number at all.
template <class Key>
bool ClampKeys(std::vector<Key>& keys, float duration, bool& clamped) {
    for (Key& k : keys) {
        // A false return can leave earlier keys already changed. AddClip works on its own copy of
        // the clip and drops it in that case, so the stored clips are untouched.
        if (!std::isfinite(k.time)) return false;
        float t = Clamp(k.time, 0, duration);
        if (t != k.time) clamped = true;
        k.time = t;
    }
    SortKeys(keys);
    return true;
}

// Needs at least one key and sorted times; ApplyPose tests for empty tracks before calling. Keys
// of 10 at 0 s and 20 at 2 s, sampled at 0.5 s, give a share of 0.25 and so 12.5.
template <class T>
T Sample(const std::vector<AnimationKey<T>>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two returns above leave t strictly between the first and last key times, so next is
    // neither begin nor end and stepping back one key is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const AnimationKey<T>& k) { return time < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    if (span <= 0) return next->value;
    return Lerp(prev->value, next->value, (t - prev->time) / span);
}

}  // namespace

// Before OnAwake there may be no owner to dereference, yet clips and speed can already be set and
// can log.
std::string Animator::Where() const { return _attached ? gameObject().pPath() : std::string("(not attached)"); }

void Animator::AddClip(AnimationClip clip) {
    if (clip.name.empty()) {
        Log::ErrorF("Animator on '{0}': a clip without a name is refused", Where());
        return;
    }
    if (!std::isfinite(clip.duration) || clip.duration < 0) {
        Log::ErrorF("Animator on '{0}': clip '{1}' has duration {2}; refused", Where(), clip.name, clip.duration);
        return;
    }
    // A zero-length loop would use up no time per lap in Update, and the fmod by its duration
    // would turn the clip time into NaN.
    if (clip.loop && clip.duration == 0) {
        Log::ErrorF("Animator on '{0}': clip '{1}' loops but lasts 0 s; refused", Where(), clip.name);
        return;
    }
    bool clamped = false;
    const float d = clip.duration;
    bool finite = ClampKeys(clip.localPosition, d, clamped) && ClampKeys(clip.localScale, d, clamped) &&
                  ClampKeys(clip.rotationZ, d, clamped) && ClampKeys(clip.alpha, d, clamped) &&
                  ClampKeys(clip.sprites, d, clamped) && ClampKeys(clip.events, d, clamped);
    if (!finite) {
        Log::ErrorF("Animator on '{0}': clip '{1}' has a key or event at a time that is not finite; refused", Where(),
                    clip.name);
        return;
    }
    if (clamped)
        Log::WarningF("Animator on '{0}': clip '{1}' has keys or events outside 0..{2} s; they were moved to its ends",
                      Where(), clip.name, d);
    int existing = FindClip(clip.name);
    if (existing >= 0) {
        // Overwriting the slot keeps the index in _clip pointing at the same state. The clip time
        // is left alone, so a clip replaced while it plays goes on from where it was, with the new
        // keys.
        _clips[static_cast<size_t>(existing)] = std::move(clip);
        if (existing == _clip) ++_playSerial;  // whatever runs the old version stops
        return;
    }
    _clips.push_back(std::move(clip));
}

bool Animator::HasState(std::string_view state) const { return FindClip(state) >= 0; }

int Animator::FindClip(std::string_view state) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].name == state) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view state) {
    int clip = FindClip(state);
    if (clip < 0) {
        Log::ErrorF("Animator on '{0}': no state '{1}'; nothing plays", Where(), state);
        return;
    }
    Start(clip, 0);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int clip = FindClip(state);
    if (clip < 0) {
        Log::ErrorF("Animator on '{0}': no state '{1}'; nothing plays", Where(), state);
        return;
    }
    if (layer != 0 && layer != ANY_LAYER) {
        Log::ErrorF("Animator on '{0}': layer {1} does not exist (only 0, or -1 for any); '{2}' does not play", Where(),
                    layer, state);
        return;
    }
    // Tested before the range check because both comparisons there are false for NaN, which would
    // then reach the clip time. Infinities are caught by the range check and clamped.
    if (std::isnan(normalizedTime)) {
        Log::ErrorF("Animator on '{0}': normalized time NaN for '{1}'; it does not play", Where(), state);
        return;
    }
    if (normalizedTime < 0 || normalizedTime > 1) {
        Log::WarningF("Animator on '{0}': normalized time {1} for '{2}' is outside 0..1; clamped", Where(),
                      normalizedTime, state);
        normalizedTime = Clamp01(normalizedTime);
    }
    // A share of 0.25 of a 2 s clip starts at 0.5 s. A share of 1 on a non-looping clip starts at
    // its end: the next update fires only the events exactly there, applies the last pose and
    // stops.
    Start(clip, normalizedTime * _clips[static_cast<size_t>(clip)].duration);
}

// Takes an index that FindClip returned. It resets all per-play state: _fresh makes the next
// update include events exactly at the start time, _lastSprite of -1 forces the sprite to be set
// again, and the new serial stops an update that is still firing events.
void Animator::Start(int clip, float time) {
    _clip = clip;
    _state = _clips[static_cast<size_t>(clip)].name;
    _time = time;
    _playing = true;
    _fresh = true;
    ++_playSerial;
    _lastSprite = -1;
    _warnedTargets = false;
}

float Animator::pNormalizedTime() const {
    if (_clip < 0) return 0;
    float d = _clips[static_cast<size_t>(_clip)].duration;
    // A zero-length clip has no share to divide out, so it reads 0 until its first update and 1
    // afterwards.
    if (d <= 0) return _fresh ? 0.0f : 1.0f;
    return _time / d;
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Log::ErrorF("Animator on '{0}': speed {1} is refused (0 pauses; it stays {2})", Where(), speed, _speed);
        return;
    }
    _speed = speed;
}

void Animator::SetBool(const std::string& name, bool value) {
    for (auto& [n, v] : _bools)
        if (n == name) {
            v = value;
            return;
        }
    _bools.emplace_back(name, value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : _bools)
        if (n == name) return v;
    // An unset parameter therefore satisfies a transition that waits for false, even if SetBool
    // was never called for it.
    return false;
}

void Animator::AddBoolTransition(std::string parameter, bool value, std::string fromState, std::string toState) {
    // Only the target is checked. The source name is stored as given, and one that is never the
    // current state simply never matches.
    if (FindClip(toState) < 0) {
        Log::ErrorF("Animator on '{0}': transition on '{1}' leads to unknown state '{2}'; refused", Where(), parameter,
                    toState);
        return;
    }
    _transitions.push_back({std::move(parameter), value, std::move(fromState), std::move(toState)});
}

uint64_t Animator::AddEventListener(std::string eventName, std::function<void()> listener) {
    uint64_t id = _nextListenerId++;
    _listeners.push_back({id, std::move(eventName), std::move(listener)});
    return id;
}

void Animator::RemoveEventListener(uint64_t id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

// Starts at most one transition per update, so a chain from A through B to C needs two updates.
void Animator::CheckTransitions() {
    for (const Transition& t : _transitions) {
        if (!t.from.empty() && t.from != _state) continue;
        // Skipping a target that is already current keeps a bool that stays set from restarting
        // the clip every frame, and lets later transitions in the list have their turn.
        if (t.to == _state || GetBool(t.parameter) != t.value) continue;
        int clip = FindClip(t.to);
        if (clip >= 0) Start(clip, 0);
        return;
    }
}

void Animator::Update(float dt) {
    CheckTransitions();
    if (_clip < 0 || !_playing) return;
    const size_t clipIndex = static_cast<size_t>(_clip);
    const float duration = _clips[clipIndex].duration;
    const bool loop = _clips[clipIndex].loop;
    // Cleared before any listener runs, so a Play made from a listener can set it again and the
    // mark survives until the next update.
    bool include = std::exchange(_fresh, false);
    // A zero, negative or NaN dt counts as no time passed. The code below still runs, so a first
    // update with dt 0 applies the pose and fires events at the start time.
    float remaining = dt > 0 ? dt * _speed : 0;

    if (!loop) {
        float from = _time;
        float to = std::min(duration, from + remaining);
        // Stored before the events fire, so a listener that asks for the normalized time sees the
        // new position. With a 1 s clip at 0.9 s and 0.3 s to go, that is 1.0 s.
        _time = to;
        // After a false return the current clip may be another one or the object may be on its way
        // out, so neither the pose nor _playing may be touched.
        if (!FireEvents(from, to, include)) return;
        ApplyPose();
        if (to >= duration) _playing = false;
        return;
    }

    float from = _time;
    // Each pass finishes one lap. For a 1 s clip at 0.8 s with 0.5 s to go, the events in (0.8, 1]
    // fire, 0.3 s remain, and the code after the loop fires [0, 0.3]. Landing exactly on the end
    // does not wrap until a later update moves past it.
    for (int loops = 0; from + remaining > duration; ++loops) {
        if (loops == MAX_LOOPS_PER_UPDATE) {
            // By now from is 0, so fmod drops the whole laps left and keeps the phase: a 1 s clip
            // with 50.25 s still to go ends at 0.25 s.
            remaining = std::fmod(remaining, duration);
            if (from + remaining <= duration) break;
        }
        remaining -= duration - from;
        _time = duration;
        if (!FireEvents(from, duration, include)) return;
        from = 0;
        _time = 0;
        include = true;  // the new loop's start
    }
    _time = from + remaining;
    if (!FireEvents(from, _time, include)) return;
    ApplyPose();
}

bool Animator::FireEvents(float from, float to, bool includeFrom) {
    const uint64_t serial = _playSerial;
    const size_t clipIndex = static_cast<size_t>(_clip);
    // By index, with copies: a listener may add clips (moving them) or replace this one.
    for (size_t i = 0; i < _clips[clipIndex].events.size(); ++i) {
        AnimationEvent event = _clips[clipIndex].events[i];
        // The open lower bound keeps an event from firing twice across updates: one at 0.5 s fires
        // in the step from 0.2 to 0.5 and not again in the step from 0.5 to 0.8.
        bool after = includeFrom ? event.time >= from : event.time > from;
        if (!after || event.time > to) continue;
        if (!Dispatch(event.name, serial)) return false;
    }
    return true;
}

bool Animator::Dispatch(const std::string& eventName, uint64_t serial) {
    // The size is read again on every pass, so a listener added for this event name during the
    // call is also called for the same event.
    for (size_t i = 0; i < _listeners.size(); ++i) {
        if (_listeners[i].eventName != eventName) continue;
        std::function<void()> fn = _listeners[i].fn;  // the list may grow while it runs
        fn();
        // Checked after every call, the last one included, because the caller still has events to
        // fire and a pose to apply once this returns true.
        if (_playSerial != serial || !pIsActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::ApplyPose() {
    const AnimationClip& clip = _clips[static_cast<size_t>(_clip)];
    const float t = _time;
    Transform& tr = transform();
    if (!clip.localPosition.empty()) tr.SetLocalPosition(Sample(clip.localPosition, t));
    if (!clip.localScale.empty()) tr.SetLocalScale(Sample(clip.localScale, t));
    if (!clip.rotationZ.empty()) tr.SetLocalRotationZ(Sample(clip.rotationZ, t));
    bool missing = false;
    if (!clip.alpha.empty()) {
        if (auto* target = gameObject().GetComponent<IAlphaTarget>())
            target->SetAlpha(Sample(clip.alpha, t));
        else
            missing = true;
    }
    if (!clip.sprites.empty()) {
        int index = 0;
        // Picks the last key at or before t, or the first key when t is earlier than all of them.
        // With keys at 0, 0.1 and 0.2 s, a time of 0.15 s picks index 1.
        for (size_t i = 0; i < clip.sprites.size(); ++i)
            if (clip.sprites[i].time <= t) index = static_cast<int>(i);
        if (auto* target = gameObject().GetComponent<ISpriteTarget>()) {
            // The name is set only when the key changes, so a sprite held over many frames is not
            // assigned again in each of them.
            if (index != _lastSprite) target->SetSpriteName(clip.sprites[static_cast<size_t>(index)].sprite);
            _lastSprite = index;
        } else {
            missing = true;
        }
    }
    if (missing && !_warnedTargets) {
        _warnedTargets = true;
        Log::WarningF("Animator on '{0}': clip '{1}' has alpha or sprite keys but the object has no target for them",
                      Where(), clip.name);
    }
}

}  // namespace Tolva::Platform
