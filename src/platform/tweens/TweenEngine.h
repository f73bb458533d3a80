#pragma once
// Internal to the tween library: the slot storage and the stepping logic behind
// TweenManager and the Tween/Sequence handles. Not for use outside tweens/.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/math/Vector.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/Tween.h"
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform {
class TweenManager;
}

namespace Tolva::Platform::Detail {

inline constexpr uint32_t NO_SLOT = UINT32_MAX;
// Chords used to measure a Bezier segment's arc length.
inline constexpr int PATH_SAMPLES = 32;

enum class TweenProperty : uint8_t {
    Position,
    PositionX,
    PositionY,
    LocalPosition,
    LocalPositionY,
    Scale,
    RotationZ,
    Alpha,
    Fill,
    Anchored,
    AnchoredX,
    AnchoredY,
    Float,
    Bezier,
    Sequence,
};

std::string_view ToText(TweenProperty property);

struct PathData {
    Vec3 p0, p1, p2, p3;
    std::array<float, PATH_SAMPLES + 1> lengths{};  // cumulative chord length at each sample
};

// Per pass. Forward: Waiting -> Running -> Done. Backward (Yoyo): starts Done
// (everything sits at its end) and goes back to Waiting once at its start.
enum class ItemState : uint8_t { Waiting, Running, Done };

struct SequenceItem {
    double start = 0;
    uint32_t slot = NO_SLOT;  // NO_SLOT: a callback
    uint32_t generation = 0;
    std::function<void()> callback;
    ItemState state = ItemState::Waiting;
};

struct TweenSlot {
    uint32_t generation = 1;  // bumped on kill: every handle to the old tween turns stale
    uint32_t epoch = 0;       // bumped on kill, restart and complete: aborts a step in progress
    bool alive = false;
    bool started = false;  // start value captured (sequence: first pass begun)
    bool complete = false;
    bool paused = false;
    bool relative = false;
    bool hasFrom = false;
    bool autoKill = true;
    TweenProperty property = TweenProperty::Position;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    TimeBase timeBase = TimeBase::Scaled;
    int loops = 1;
    int completedLoops = 0;
    double duration = 0;  // one loop (sequence: one pass, grows while it is built)
    double delay = 0;
    double elapsed = 0;   // delay included
    void* target = nullptr;        // the interface pointer, cast back per property
    const void* object = nullptr;  // the complete object behind it, for KillTarget
    Vec3 from, to;                 // scalar properties use x, anchored ones x and y
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::unique_ptr<PathData> path;
    std::string id;
    Lifetime lifetime;
    std::function<void()> onComplete, onUpdate, onKill;
    uint32_t parent = NO_SLOT;  // the sequence driving it
    // Sequence only.
    std::vector<SequenceItem> items;  // sorted by start
    double lastStart = 0;             // where Join places the next tween
    int64_t pass = 0;
};

struct Token {
    uint32_t generation;
    uint32_t epoch;
};

class TweenEngine {
public:
    explicit TweenEngine(TweenManager* owner) : _owner(owner) {}

    TweenManager* pOwner() const { return _owner; }

    // The live slot a handle names, or nullptr.
    TweenSlot* Find(uint32_t index, uint32_t generation);
    const TweenSlot* Find(uint32_t index, uint32_t generation) const;
    TweenSlot& At(uint32_t index) { return _slots[index]; }

    // A new slot, alive and at the end of the update order.
    uint32_t Allocate(TweenProperty property, double duration);

    void Update(double scaled, double unscaled);
    // A handle's control call. A tween whose lifetime has ended is dropped untouched instead; an
    // error escaping the call (a setter, a callback) is logged and ends the tween.
    enum class Control : uint8_t { Restart, Kill, KillCompleting, Complete };
    void RunControl(uint32_t index, Control control);
    void Kill(uint32_t index, bool notify);
    void KillCompleting(uint32_t index);
    void Complete(uint32_t index);
    void Restart(uint32_t index);
    // Places an existing top-level tween in a sequence. Returns false (logged) when it cannot.
    bool Adopt(uint32_t sequence, const TweenManager* childManager, uint32_t childIndex, uint32_t childGeneration,
               std::string_view what);
    void MarkOrderDirty() { _orderDirty = true; }

    size_t KillWhere(const std::function<bool(const TweenSlot&)>& match, bool complete, bool topLevelOnly);
    size_t pAlive() const { return _alive; }

    static double Span(const TweenSlot& s);  // delay + every loop
    static std::string Describe(const TweenSlot& s);

    // Keeps slots from being reused, and callbacks from being destroyed, while
    // any manager call is in progress; the outermost one reclaims dead slots.
    class Busy {
    public:
        explicit Busy(TweenEngine& engine) : _engine(engine) { ++_engine._depth; }
        ~Busy() {
            if (--_engine._depth == 0) _engine.Reclaim();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenEngine& _engine;
    };

private:
    struct Presented {
        bool applied = false;
        bool finished = false;
    };

    static Token TokenOf(const TweenSlot& s) { return {s.generation, s.epoch}; }
    bool Same(uint32_t index, Token token) const {
        const TweenSlot& s = _slots[index];
        return s.alive && s.generation == token.generation && s.epoch == token.epoch;
    }

    void AdvanceTween(uint32_t index, double elapsed);
    void AdvanceSequence(uint32_t index, double elapsed, bool finish);
    void BeginPass(uint32_t index);
    void RewindChildren(uint32_t index);
    bool DrivePass(uint32_t index, Token token, double fraction);
    bool DriveForward(uint32_t index, Token token, size_t item, double time);
    bool DriveBackward(uint32_t index, Token token, size_t item, double time);
    TweenSlot* LiveChild(SequenceItem& item);
    void Finish(uint32_t index);

    Presented Present(TweenSlot& s, double local);
    static void Capture(TweenSlot& s);
    static Vec3 Read(const TweenSlot& s);
    static void Apply(TweenSlot& s, float eased);

    // Calls a callback member of a slot with the slot's lifetime as the ambient
    // one. The callback may kill, restart or re-configure the tween. Returns
    // whether the slot is still the same run (alive, not restarted). A callback
    // that throws is logged and its tween killed.
    bool Invoke(uint32_t index, std::function<void()> TweenSlot::*member, std::string_view name);
    // A sequence's callback item. One that is running (it completed its own
    // sequence, which replays the passes it skips) is not entered again.
    bool InvokeItem(uint32_t index, Token token, size_t item);
    // Runs fn with the slot's lifetime ambient; false (logged) when it threw.
    static bool Call(const TweenSlot& s, const std::function<void()>& fn, std::string_view name);
    // Runs a step of the tween at index; an error escaping it is logged and kills the tween.
    template <class Fn>
    void Guarded(uint32_t index, std::string_view what, Fn&& step);
    void Fail(uint32_t index, uint32_t generation, std::string_view what, std::string_view error);

    void Reclaim();

    TweenManager* _owner;
    std::deque<TweenSlot> _slots;  // a deque: slots stay put while callbacks create tweens
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _reclaimSpare;  // storage Reclaim trades with the pending list
    std::vector<uint32_t> _order;        // top-level slots in creation order
    std::vector<uint32_t> _pendingFree;  // killed, reclaimed when no call is in progress
    size_t _alive = 0;
    int _depth = 0;
    bool _updating = false;
    bool _orderDirty = false;
};

}  // namespace Tolva::Platform::Detail
