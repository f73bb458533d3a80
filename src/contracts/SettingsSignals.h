#pragma once
// The pause (settings) panel and the small app notices.

namespace Tolva::Glimmer {

// The map's settings button was pressed: the map's panel opens, or closes when open.
struct MapSettingPressed {};
// The in-game pause button was pressed: the panel opens, or closes when open.
struct InGameSettingPressed {};
// The panel opened / closed (input is paused while it is open). Fired by both forms.
struct InGameSettingPopup_Show {};
struct InGameSettingPopup_Hide {};

// An action that needs the internet was tried without it.
struct GUINoInternetPopup_Showing {};
struct GUINoInternetPopup_Hiding {};

// A rewarded video was asked for and none could be had.
struct GUINotAvailableVideoPopupSignal_Showing {};
struct GUINotAvailableVideoPopupSignal_Hiding {};

}  // namespace Tolva::Glimmer
