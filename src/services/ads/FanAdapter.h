#pragma once
// The adapter of the Audience Network: the ad manager's requests become calls on its SDK, and the
// SDK's events become the manager's handler calls. Log tag "FAN".
//
// Its SDK reports on a thread of its own: the events are passed on from there (the manager only
// sets flags on that thread), and what they do to SDK objects (showing a loaded banner, disposing
// a closed ad) is handed to the main thread first. Its ads register with the AdView's object.
#include <memory>

#include "services/ads/IAdController.h"
#include "services/ads/SimulatedFanSdk.h"

namespace Tolva::Glimmer {

class FanAdapter final : public IAdController {
public:
    static constexpr const char* TAG = "FAN";

    explicit FanAdapter(SimulatedFanSdk& sdk);
    ~FanAdapter() override;

    void Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) override;
    // Asks the SDK; writing it changes nothing.
    bool pIsInitialized() const override;
    bool pCanInitialize() const override { return _sdk.pNetwork().pCanInitialize(); }
    void SetIsInitialized(bool) override {}

    void RequestBanner(BannerType type, BannerPosition position) override;
    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner(bool destroy) override;
    void SetBannerPosition(BannerPosition) override {}

    void RequestInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void RequestRewardedVideo() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;

    void OnApplicationPause(bool) override {}
    void Dispose() override;

    struct State;

private:
    SimulatedFanSdk& _sdk;
    std::shared_ptr<State> _state;
};

}  // namespace Tolva::Glimmer
