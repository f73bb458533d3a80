#pragma once
// The adapter of Unity Ads: the ad manager's requests become calls on its SDK, and the SDK's
// listener callbacks (each naming its placement) become the manager's handler calls. Callbacks
// for a placement other than the interstitial's and the rewarded video's are ignored. Log tag
// "UnityAds".
#include <memory>

#include "services/ads/IAdController.h"
#include "services/ads/SimulatedUnitySdk.h"

namespace Tolva::Glimmer {

class UnityAdsAdapter final : public IAdController {
public:
    static constexpr const char* TAG = "UnityAds";

    explicit UnityAdsAdapter(SimulatedUnitySdk& sdk);
    ~UnityAdsAdapter() override;

    void Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) override;
    bool pIsInitialized() const override;
    bool pCanInitialize() const override { return _sdk.pNetwork().pCanInitialize(); }
    void SetIsInitialized(bool initialized) override;

    void RequestBanner(BannerType type, BannerPosition position) override;
    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner(bool destroy) override;
    // The SDK's banner always stands at the bottom centre.
    void SetBannerPosition(BannerPosition position) override;

    void RequestInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void RequestRewardedVideo() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;

    void OnApplicationPause(bool) override {}
    void Dispose() override {}

    class Listener;

private:
    SimulatedUnitySdk& _sdk;
    std::shared_ptr<Listener> _listener;  // the SDK holds it weakly
};

}  // namespace Tolva::Glimmer
