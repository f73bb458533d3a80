#pragma once
// The game's clips in memory, made once and off the main thread. Synthesising every clip
// takes far longer than a frame, so a bank hands the work to its own worker thread at
// construction, one clip a work item in the order it was given (the clips wanted first go
// first), and the first frame is drawn while the clips are made. Each clip joins the bank on
// the main thread, in Update(), as soon as it is done; before that Find() answers nullptr
// and the device plays silence (or, for music, starts the loop when it arrives).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SynthClips.h"
#include "platform/tasks/BackgroundWorker.h"

namespace Tolva::Platform {

class ClipBank {
public:
    // Starts making the clips at `paths` (unknown paths are skipped) at `sampleRate`.
    ClipBank(int sampleRate, std::vector<std::string> paths);
    // Stops the worker: a clip not finished yet is dropped.
    ~ClipBank() = default;
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    // Main thread, once a frame: takes in the clips finished since the last call; how many.
    size_t Update();
    // The clip at that path once it is made; nullptr before, and for a path the bank does not make.
    const PcmClip* Find(std::string_view path) const;
    // Every clip is made and taken in.
    bool pReady() const { return _clips.size() == _expected; }
    size_t pCount() const { return _clips.size(); }
    int pSampleRate() const { return _sampleRate; }
    // Blocks until every clip is made (or `seconds` pass) and takes them in; true when ready.
    // For tests and tools only: a frame never waits on the bank.
    bool WaitReady(double seconds);

private:
    int _sampleRate;
    size_t _expected = 0;
    std::map<std::string, std::unique_ptr<const PcmClip>, std::less<>> _clips;
    // Last: stopped and joined first when the bank goes, while what its completions touch exists.
    BackgroundWorker _worker;
};

}  // namespace Tolva::Platform
