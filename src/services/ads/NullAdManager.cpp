/*
 * Answers ad requests without a network; neither coroutine awaits anything, so no caller is kept
 * waiting.
 */
#include "services/ads/NullAdManager.h"

#include "contracts/SettingsSignals.h"
#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Log;
using Tolva::Platform::Task;

Task<bool> NullAdManager::AsyncShowRewardedVideo() {
    Log::Trace("No ad network: no rewarded video to show");
    _signalBus.Fire(GUINotAvailableVideoPopupSignal_Showing{});
    co_return false;
}

Task<void> NullAdManager::AsyncShowInterstitial(InterstitialType) {
    Log::Trace("No ad network: no interstitial to show");
    co_return;
}

AdsRequestingState NullAdManager::RequestInterstitial() {
    // The refusal is reported before this call returns, so a handler must be attached before the
    // request.
    _onInterstitialLoaded.Invoke(false);
    return AdsRequestingState::DO_NOT_ALLOW;
}

}  // namespace Tolva::Glimmer
