/*
 * Queues one synthesis job per known path on a worker. Each job returns a completion, and Update()
 * delivers these into the map, so the map is filled on the calling thread while Find() reads it
 * there.
 */
#include "platform/audio/ClipBank.h"

#include "platform/log/Log.h"

namespace Tolva::Platform {

ClipBank::ClipBank(int sampleRate, std::vector<std::string> paths) : _sampleRate(sampleRate), _worker("audio clips") {
    for (std::string& path : paths) {
        // A skipped path must not raise _expected, or pReady() would wait for a clip nobody makes.
        if (!SynthClips::IsKnown(path)) continue;
        ++_expected;
        _worker.Run([this, path = std::move(path), rate = _sampleRate](const std::atomic<bool>& stopping) {
            BackgroundWorker::Completion none;
            if (stopping) return none;
            // The worker owns the clip until its completion moves it into the bank on the main thread.
            auto clip = std::make_shared<PcmClip>(SynthClips::Synthesize(path, rate).value_or(PcmClip{}));
            // When Synthesize() refuses the rate, the empty clip still joins the map and counts
            // towards pReady().
            return BackgroundWorker::Completion([this, path, clip] {
                _clips.emplace(path, std::make_unique<const PcmClip>(std::move(*clip)));
            });
        });
    }
}

size_t ClipBank::Update() { return _worker.DeliverCompleted(); }

const PcmClip* ClipBank::Find(std::string_view path) const {
    auto it = _clips.find(path);
    return it == _clips.end() ? nullptr : it->second.get();
}

bool ClipBank::WaitReady(double seconds) {
    _worker.WaitIdle(seconds);
    // Waiting alone adds nothing to the map; the finished clips join it here.
    Update();
    if (!pReady()) Log::WarningF("Audio: {0} of {1} clips made after {2} s", _clips.size(), _expected, seconds);
    return pReady();
}

}  // namespace Tolva::Platform
