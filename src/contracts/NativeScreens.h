#pragma once
// Which full-screen overlay outside the game (an ad, a clicked ad) took the focus.
// Only the ad manager writes and reads it (through GlobalData::CurrentNativeScreen).
#include <cstdint>

namespace Tolva::Glimmer {

enum class NativeScreens : int32_t {
    NORMAL = 0,
    CLICKED_BANNER_ADS = 1,
    CLICKED_INTERSTITIAL_ADS = 2,
    SHOWN_INTERSTITIAL_ADS = 3,
    SHOWN_REWARDED_VIDEO_ADS = 4,
    SHOWN_APP_OPEN_ADS = 5,
    CLICKED_REWARDED_VIDEO_ADS = 6,
    CLICKED_APP_OPEN_ADS = 7,
};

}  // namespace Tolva::Glimmer
