#pragma once
// A service told when the app gains or loses the focus (the ad manager is one). The app's focus
// forwarding calls every bound handler.

namespace Tolva::Glimmer {

class IApplicationFocusHandler {
public:
    virtual ~IApplicationFocusHandler() = default;
    virtual void OnGainedFocus() = 0;
    virtual void OnLostFocus() = 0;
};

}  // namespace Tolva::Glimmer
