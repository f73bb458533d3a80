#pragma once
// Scripted animations played by state name: each state is one clip of keyed
// tracks (local position, local scale, z rotation, alpha, sprite) and named
// events that call back into game code.
//
// Timing: a Play takes effect on the animator's next Update. Each Update moves
// the clip time by dt x speed and fires the events the time crossed: those in
// (previous, now], and on the first update after a Play also an event exactly
// at the start time. A non-looping clip stops at its end (its end events fire,
// pIsPlaying() turns false, the last pose stays); a looping clip fires its
// events once per loop. Speed 0 pauses (the first update after a Play still
// applies the pose and fires start events); a disabled animator is frozen.
//
// Bool transitions are checked at the start of every update, in the order they
// were added; the first that matches plays its target from the start (an
// any-state transition does not restart a state that is already playing).
//
// One layer only: Play(state, layer, t) accepts layer 0 and -1 ("any").
//
// Alpha tracks drive the object's IAlphaTarget component, sprite tracks its
// ISpriteTarget component; a clip with such a track on an object without one
// logs once per Play and animates the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SpriteTarget.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

template <class T>
struct AnimationKey {
    float time = 0;
    T value{};
};

struct SpriteKey {
    float time = 0;
    std::string sprite;
};

struct AnimationEvent {
    float time = 0;
    std::string name;
};

// Keys are interpolated linearly (sprites step); before the first key a track holds the
// first value, after the last the last. An empty track leaves its property alone.
struct AnimationClip {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<AnimationKey<Vec3>> localPosition;
    std::vector<AnimationKey<Vec3>> localScale;
    std::vector<AnimationKey<float>> rotationZ;
    std::vector<AnimationKey<float>> alpha;
    std::vector<SpriteKey> sprites;
    std::vector<AnimationEvent> events;
};

class Animator : public Component {
public:
    static constexpr int ANY_LAYER = -1;

    Animator() { WantUpdates(); }

    // Refused with a log line: empty name, negative or non-finite duration, a looping clip of
    // length 0. Keys and events outside 0..duration are clamped into it (with a log line);
    // unsorted keys are sorted. A clip with a name already added replaces it.
    void AddClip(AnimationClip clip);
    bool HasState(std::string_view state) const;

    // From the start. An unknown state logs one line and changes nothing.
    void Play(std::string_view state);
    // normalizedTime 0..1 of the clip (clamped, with a log line when outside).
    void Play(std::string_view state, int layer, float normalizedTime);

    // "" when nothing has been played.
    const std::string& pCurrentState() const { return _state; }
    bool pIsPlaying() const { return _clip >= 0 && _playing; }
    // Within the current loop, 0..1.
    float pNormalizedTime() const;

    float pSpeed() const { return _speed; }
    void SetSpeed(float speed);  // 0 pauses; negative or non-finite speeds are refused with a log line

    void SetBool(const std::string& name, bool value);
    bool GetBool(std::string_view name) const;  // false for a parameter never set
    // fromState "" = any state. Refused with a log line when toState is not a known clip.
    void AddBoolTransition(std::string parameter, bool value, std::string fromState, std::string toState);

    // Called when a clip's time crosses an event of that name. Listeners may call Play,
    // add listeners, disable the animator or destroy its object.
    uint64_t AddEventListener(std::string eventName, std::function<void()> listener);
    void RemoveEventListener(uint64_t id);

    void OnAwake() override { _attached = true; }
    void Update(float dt) override;

private:
    struct Transition {
        std::string parameter;
        bool value;
        std::string from, to;
    };
    struct Listener {
        uint64_t id;
        std::string eventName;
        std::function<void()> fn;
    };

    int FindClip(std::string_view state) const;
    std::string Where() const;  // for log lines
    void Start(int clip, float time);
    void CheckTransitions();
    // Fires events with time in (from, to] -- or [from, to] when includeFrom. False when a
    // listener started another state or stopped this animator: the caller stops there.
    bool FireEvents(float from, float to, bool includeFrom);
    bool Dispatch(const std::string& eventName, uint64_t serial);
    void ApplyPose();

    std::vector<AnimationClip> _clips;
    std::string _state;
    int _clip = -1;
    float _time = 0;
    float _speed = 1;
    bool _playing = false;
    bool _fresh = false;     // Play happened, no update yet
    uint64_t _playSerial = 0;  // changes on every Play: an event listener's Play stops the running update
    int _lastSprite = -1;
    bool _warnedTargets = false;
    bool _attached = false;
    std::vector<std::pair<std::string, bool>> _bools;
    std::vector<Transition> _transitions;
    std::vector<Listener> _listeners;
    uint64_t _nextListenerId = 1;
};

}  // namespace Tolva::Platform
