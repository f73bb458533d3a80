#pragma once
// The game's clips in memory, made once and off the main thread. Synthesising every clip
// takes far longer than a frame, so a bank hands the work to its own worker thread, one clip a
// work item: the clips given at construction at once, in the order given (the clips wanted first
// go first), and a clip asked for later (Request: a music loop, wanted only once it is played)
// when it is asked for. The first frame is drawn while the clips are made. Each clip joins the
// bank on the main thread, in Update(), as soon as it is done; before that Find() answers nullptr
// and the device plays silence (or, for music, starts the loop when it arrives). A clip no longer
// wanted is let go (Release), so a bank holds only what may still be played.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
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

    // Makes the clip at `path` too, after the work queued before it, unless it is made or on its
    // way (an unknown path is skipped).
    void Request(const std::string& path);
    // Lets go of the clip at `path`, made or on its way (one on its way is dropped when it is
    // done). Its samples are freed: nothing may still play them.
    void Release(std::string_view path);
    // Main thread, once a frame: takes in the clips finished since the last call; how many.
    size_t Update();
    // The clip at that path once it is made; nullptr before, and for a path the bank does not make.
    const PcmClip* Find(std::string_view path) const;
    // Every clip asked for is made and taken in.
    bool pReady() const { return _pending.empty(); }
    size_t pCount() const { return _clips.size(); }
    // Bytes of samples held.
    size_t pBytes() const;
    int pSampleRate() const { return _sampleRate; }
    // Blocks until every clip is made (or `seconds` pass) and takes them in; true when ready.
    // For tests and tools only: a frame never waits on the bank.
    bool WaitReady(double seconds);

private:
    int _sampleRate;
    std::set<std::string, std::less<>> _pending;  // asked for and not yet taken in
    std::map<std::string, std::unique_ptr<const PcmClip>, std::less<>> _clips;
    // Last: stopped and joined first when the bank goes, while what its completions touch exists.
    BackgroundWorker _worker;
};

}  // namespace Tolva::Platform
