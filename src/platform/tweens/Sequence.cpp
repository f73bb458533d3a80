/*
 * Builds the timeline of a sequence from tweens, gaps and callbacks. The calls check that the
 * sequence can still be edited, then place an item at a start time or shift the marks kept in its
 * slot: duration, the end where the next Append goes, and lastStart, where the next Join goes. A
 * tween must pass Adopt before it is placed. Refused calls place nothing and return the same
 * handle, so a chain goes on.
 */
#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/tweens/Tween.h"
#include "platform/tweens/TweenEngine.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {

using Detail::NO_SLOT;
using Detail::SequenceItem;
using Detail::TweenEngine;
using Detail::TweenProperty;
using Detail::TweenSlot;

namespace {

// The sequence behind a handle while it can still be built, or nullptr (logged).
TweenSlot* Editable(TweenSlot* s, std::string_view what) {
    if (!s) {
        Log::ErrorF("Sequence.{0}: the sequence is no longer alive (completed, killed or never made); ignored", what);
        return nullptr;
    }
    if (s->property != TweenProperty::Sequence) {
        Log::ErrorF("Sequence.{0}: {1} is not a sequence; ignored", what, TweenEngine::Describe(*s));
        return nullptr;
    }
    if (s->started) {
        Log::ErrorF("Sequence.{0}: {1} has already started; items are placed before its first update", what,
                    TweenEngine::Describe(*s));
        return nullptr;
    }
    return s;
}

// Refusing NaN here also protects Place, whose binary search needs start times that can be
// ordered.
bool CheckTime(float seconds, const TweenSlot& s, std::string_view what) {
    if (std::isfinite(seconds) && seconds >= 0) return true;
    Log::ErrorF("Sequence.{0}: time {1} on {2} is not a finite number of seconds >= 0; ignored", what, seconds,
                TweenEngine::Describe(s));
    return false;
}

// Keeps items sorted by start; equal starts stay in the order they were added.
void Place(TweenSlot& s, SequenceItem item) {
    // Finds the first item that starts strictly later: with starts 0, 1, 1, 2 a new 1 goes in just
    // before the 2.
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                               [](double start, const SequenceItem& other) { return start < other.start; });
    s.items.insert(at, std::move(item));
}

}  // namespace

Sequence Sequence::Append(Tween tween) {
    TweenSlot* s = Editable(Slot(), "Append");
    if (!s) return *this;
    if (!Engine()->Adopt(_index, tween._manager, tween._index, tween._generation, "Append")) return *this;
    const TweenSlot& child = Engine()->At(tween._index);
    // Starts at the current end. With duration 3 and a span of 2, the tween starts at 3, lastStart
    // becomes 3 and duration 5.
    double start = s->duration;
    Place(*s, SequenceItem{start, tween._index, tween._generation});
    s->lastStart = start;
    s->duration = std::max(s->duration, start + TweenEngine::Span(child));
    return *this;
}

Sequence Sequence::Join(Tween tween) {
    TweenSlot* s = Editable(Slot(), "Join");
    if (!s) return *this;
    if (!Engine()->Adopt(_index, tween._manager, tween._index, tween._generation, "Join")) return *this;
    const TweenSlot& child = Engine()->At(tween._index);
    // lastStart is read but not moved, so several Joins in a row all start together. The duration
    // grows only if this tween ends later than everything so far.
    double start = s->lastStart;
    Place(*s, SequenceItem{start, tween._index, tween._generation});
    s->duration = std::max(s->duration, start + TweenEngine::Span(child));
    return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) {
    TweenSlot* s = Editable(Slot(), "Insert");
    if (!s || !CheckTime(atTime, *s, "Insert")) return *this;
    if (!Engine()->Adopt(_index, tween._manager, tween._index, tween._generation, "Insert")) return *this;
    const TweenSlot& child = Engine()->At(tween._index);
    double start = atTime;
    Place(*s, SequenceItem{start, tween._index, tween._generation});
    // A following Join lines up with the inserted tween, while a following Append still goes to
    // the end of the whole sequence.
    s->lastStart = start;
    s->duration = std::max(s->duration, start + TweenEngine::Span(child));
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    TweenSlot* s = Editable(Slot(), "AppendInterval");
    if (!s || !CheckTime(seconds, *s, "AppendInterval")) return *this;
    // The gap is only extra duration, with no item of its own. lastStart stays, so a Join after it
    // still starts with the last placed tween.
    s->duration += seconds;
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
    TweenSlot* s = Editable(Slot(), "PrependInterval");
    if (!s || !CheckTime(seconds, *s, "PrependInterval")) return *this;
    // Callbacks are items too and shift along. Adding the same amount to every start keeps the
    // list sorted, and lastStart must move with it or a later Join would start too early.
    for (SequenceItem& item : s->items) item.start += seconds;
    s->lastStart += seconds;
    s->duration += seconds;
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) {
    TweenSlot* s = Editable(Slot(), "AppendCallback");
    if (!s) return *this;
    if (!fn) {
        Log::ErrorF("Sequence.AppendCallback: the callback for {0} is empty; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    // NO_SLOT marks an item that has no tween, only a function. It takes no time and leaves
    // lastStart alone, so a Join after it still pairs with the last tween.
    Place(*s, SequenceItem{s->duration, NO_SLOT, 0, std::move(fn)});
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    TweenSlot* s = Editable(Slot(), "InsertCallback");
    if (!s || !CheckTime(atTime, *s, "InsertCallback")) return *this;
    if (!fn) {
        Log::ErrorF("Sequence.InsertCallback: the callback for {0} is empty; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    Place(*s, SequenceItem{atTime, NO_SLOT, 0, std::move(fn)});
    // A callback past the end lengthens the sequence to reach it. The type is named because atTime
    // is a float and duration a double.
    s->duration = std::max<double>(s->duration, atTime);
    return *this;
}

}  // namespace Tolva::Platform
