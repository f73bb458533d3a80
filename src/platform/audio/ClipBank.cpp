/*
 * Makes audio clips on a background worker and keeps the finished ones by path. A request marks
 * its path as pending and queues the synthesis; the result enters the bank when Update delivers
 * the completion, so the maps are not touched by the worker's own job.
 */
#include "platform/audio/ClipBank.h"

#include "platform/log/Log.h"

namespace Tolva::Platform {

ClipBank::ClipBank(int sampleRate, std::vector<std::string> paths) : _sampleRate(sampleRate), _worker("audio clips") {
    for (const std::string& path : paths) Request(path);
}

void ClipBank::Request(const std::string& path) {
    // The insert comes last, so an unknown or finished path never becomes pending, and a path
    // already pending isn't queued twice.
    if (!SynthClips::IsKnown(path) || _clips.contains(path) || !_pending.insert(path).second) return;
    _worker.Run([this, path, rate = _sampleRate](const std::atomic<bool>& stopping) {
        BackgroundWorker::Completion none;
        if (stopping) return none;
        // The worker owns the clip until its completion moves it into the bank on the main thread.
        auto clip = std::make_shared<PcmClip>(SynthClips::Synthesize(path, rate).value_or(PcmClip{}));
        return BackgroundWorker::Completion([this, path, clip] {
            // Released while it was made: nobody wants it any more.
            if (_pending.erase(path) == 0) return;
            // If a path was released and requested again meanwhile, two jobs exist: the first to
            // complete clears the mark and stores its clip, the second stops at the check above.
            _clips.emplace(path, std::make_unique<const PcmClip>(std::move(*clip)));
        });
    });
}

void ClipBank::Release(std::string_view path) {
    if (auto it = _pending.find(path); it != _pending.end()) _pending.erase(it);
    if (auto it = _clips.find(path); it != _clips.end()) _clips.erase(it);
}

size_t ClipBank::Update() { return _worker.DeliverCompleted(); }

// The bank keeps ownership: the pointer is good until the path is released.
const PcmClip* ClipBank::Find(std::string_view path) const {
    auto it = _clips.find(path);
    return it == _clips.end() ? nullptr : it->second.get();
}

size_t ClipBank::pBytes() const {
    size_t bytes = 0;
    for (const auto& [path, clip] : _clips) bytes += clip->samples.size() * sizeof(int16_t);
    return bytes;
}

// Waiting alone stores nothing, so Update must follow it.
bool ClipBank::WaitReady(double seconds) {
    _worker.WaitIdle(seconds);
    Update();
    if (!pReady()) Log::WarningF("Audio: {0} clips still being made after {1} s", _pending.size(), seconds);
    return pReady();
}

}  // namespace Tolva::Platform
