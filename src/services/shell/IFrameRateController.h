#pragma once
// The frame-rate policy: a lower rate while little moves (loading, popups that cover the
// board), the screen's own rate while playing, each reached by a short ramp.
//
// NullFrameRateController stands in until the app shell's controller exists: the rate
// stays whatever the frame loop was started with.

namespace Tolva::Glimmer {

class IFrameRateController {
public:
    virtual ~IFrameRateController() = default;
    // 60 on screens faster than 60 Hz, else 30, over 1 s.
    virtual void SetBatterySavingFPS() = 0;
    // The screen's refresh rate, over 0.2 s.
    virtual void SetNormalFPS() = 0;
};

class NullFrameRateController final : public IFrameRateController {
public:
    void SetBatterySavingFPS() override {}
    void SetNormalFPS() override {}
};

}  // namespace Tolva::Glimmer
