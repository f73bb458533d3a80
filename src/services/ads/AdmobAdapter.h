#pragma once
// The adapter of the Admob network: the ad manager's requests become calls on the Admob SDK, and
// the SDK's events become the manager's handler calls. Log tag "ADMOB".
//
// The SDK's initialisation completion is taken to the main thread here; its other events are
// passed on from whatever thread the SDK uses. SDK objects are only touched on the main thread:
// what an event does to them (a tapped banner destroys itself) is handed there first.
#include <memory>

#include "services/ads/IAdController.h"
#include "services/ads/SimulatedAdmobSdk.h"

namespace Tolva::Glimmer {

class AdmobAdapter final : public IAdController {
public:
    static constexpr const char* TAG = "ADMOB";

    explicit AdmobAdapter(SimulatedAdmobSdk& sdk);
    ~AdmobAdapter() override;

    void Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) override;
    bool pIsInitialized() const override;
    bool pCanInitialize() const override { return _sdk.pNetwork().pCanInitialize(); }
    void SetIsInitialized(bool initialized) override;

    void RequestBanner(BannerType type, BannerPosition position) override;
    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner(bool destroy) override;
    void SetBannerPosition(BannerPosition position) override;

    void RequestInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void RequestRewardedVideo() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;

    void OnApplicationPause(bool) override {}
    void Dispose() override {}

    struct State;

private:
    SimulatedAdmobSdk& _sdk;
    std::shared_ptr<State> _state;  // shared with the SDK's event handlers, which hold it weakly
};

}  // namespace Tolva::Glimmer
