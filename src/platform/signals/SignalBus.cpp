/*
 * Delivers signals to the handlers of their record type and retires subscriptions without
 * disturbing a running dispatch. Unsubscribe, Dispatch and RemoveEnded only mark an entry as
 * removed; Compact erases the marked ones once the channel's dispatchDepth is back at zero.
 */
#include "platform/signals/SignalBus.h"

#include <algorithm>
#include <atomic>

namespace Tolva::Platform {

uint32_t SignalBus::NextTypeIndex() {
    static std::atomic<uint32_t> next{1};  // 0 marks an empty Subscription
    return next.fetch_add(1);
}

void SignalBus::Unsubscribe(Subscription& subscription) {
    // The cast picks the const overload; without it this function would call itself. The reset
    // afterwards makes the caller's handle invalid.
    Unsubscribe(static_cast<const Subscription&>(subscription));
    subscription = Subscription();
}

void SignalBus::Unsubscribe(const Subscription& subscription) {
    if (!subscription.pIsValid() || subscription._type >= _channels.size()) return;
    Channel* channel = _channels[subscription._type].get();
    if (!channel) return;
    for (auto& e : channel->entries) {
        if (e->id == subscription._id) {
            if (e->removed) return;
            e->removed = true;
            channel->needsCompaction = true;
            break;
        }
    }
    if (channel->dispatchDepth == 0) Compact(*channel);
}

void SignalBus::Dispatch(Channel& channel, const void* signal) {
    // Entries are never erased while a dispatch of this channel is running (only marked),
    // and they live behind unique_ptr, so raw pointers stay valid even if the vector grows.
    size_t count = channel.entries.size();  // the snapshot: later subscribers wait for the next fire
    ++channel.dispatchDepth;
    // Runs also when a handler throws, so the depth cannot stay raised. With a fire of the same
    // type nested in a handler the depth goes from 2 to 1 and nothing is erased; the outer loop's
    // indexes hold until it reaches 0.
    struct DepthGuard {
        Channel& c;
        ~DepthGuard() {
            if (--c.dispatchDepth == 0 && c.needsCompaction) SignalBus::Compact(c);
        }
    } guard{channel};
    for (size_t i = 0; i < count; ++i) {
        Entry* e = channel.entries[i].get();
        // Checked at each step, since an earlier handler in this dispatch may have unsubscribed
        // this one.
        if (e->removed) continue;
        if (!e->lifetime.pIsAlive()) {
            e->removed = true;
            channel.needsCompaction = true;
            continue;
        }
        LifetimeGuard ambient(e->lifetime);
        e->call(signal);
    }
}

void SignalBus::Compact(Channel& channel) {
    auto& v = channel.entries;
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<Entry>& e) { return e->removed; }), v.end());
    channel.needsCompaction = false;
}

size_t SignalBus::LiveCount(const Channel& channel) {
    // Marked and ended entries may still be in the vector, so its size would count too many.
    return static_cast<size_t>(std::count_if(channel.entries.begin(), channel.entries.end(),
                                             [](const std::unique_ptr<Entry>& e) {
                                                 return !e->removed && e->lifetime.pIsAlive();
                                             }));
}

void SignalBus::RemoveEnded() {
    for (auto& c : _channels) {
        if (!c) continue;
        for (auto& e : c->entries) {
            if (!e->removed && !e->lifetime.pIsAlive()) {
                e->removed = true;
                c->needsCompaction = true;
            }
        }
        if (c->dispatchDepth == 0 && c->needsCompaction) Compact(*c);
    }
}

}  // namespace Tolva::Platform
