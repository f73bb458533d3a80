#pragma once
// The settings panel. On the map (SettingScreen::Map) it holds the switches: sound, music and
// colour-blind symbols. In a level (SettingScreen::InGame) it is the pause panel: the same
// switches, replay (behind the game-over interstitial rule) and back to the map.
//
// The panel starts invisible, not interactable and not blocking touches, with its close zone (the
// dimmed area around it) hidden. Each press signal of its form (MapSettingPressed on the map,
// InGameSettingPressed in a level) toggles it. Showing fades the contents in over 0.5 s, hiding
// fades them out over 0.2 s; both forms fire InGameSettingPopup_Show / InGameSettingPopup_Hide, on
// which the level pauses and resumes the player's input.
//
// Replay logs "replay_pause", awaits the PauseReplay interstitial only when the device is online
// and the ad manager's game-over rule allows one, hides the panel and (in a level) changes the
// game state to Replay. Back to the map logs "home_pause", hides the panel and loads scene 1 at
// once. Both events carry "level_name", the selected level.
//
// Colour-blind mode is kept under "prefs_colorblind_on" (0 or 1, default 0); switching it fires
// ColorBlindModeChanged so the bubbles on screen change their looks at once.
#include <functional>
#include <string>

#include "platform/app/SceneManager.h"
#include "platform/core/Lifetime.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateManager;

enum class SettingScreen : int { Map = 0, InGame = 1 };

class SettingPopup {
public:
    static constexpr float SHOW_SECONDS = 0.5f;
    static constexpr float HIDE_SECONDS = 0.2f;
    static constexpr int SORTING_ORDER = 600;  // over the level's HUD and popups
    static constexpr const char* SOUND_ON_SPRITE = "toggle_on";
    static constexpr const char* SOUND_OFF_SPRITE = "toggle_off";
    static constexpr const char* MUSIC_ON_SPRITE = "toggle_on";
    static constexpr const char* MUSIC_OFF_SPRITE = "toggle_off";
    static constexpr const char* COLORBLIND_ON_SPRITE = "toggle_on";
    static constexpr const char* COLORBLIND_OFF_SPRITE = "toggle_off";

    struct Services {
        Tolva::Platform::SignalBus& signals;
        ISoundController& sound;
        IAdManager& ads;
        Tolva::Platform::IPreferences& prefs;
        Tolva::Platform::TweenManager& tweens;
        const Tolva::Platform::IReachability& reachability;
        Tolva::Platform::SceneManager* scenes = nullptr;  // back to the map; none in some tests
        // The game state manager, resolved when replay needs it (it exists in the game scene only).
        std::function<GameStateManager*()> stateManager;
    };

    // Builds the panel under `parent` (a canvas or an object under one).
    SettingPopup(SettingScreen screen, Tolva::Platform::Transform& parent, const Services& services);
    ~SettingPopup();
    SettingPopup(const SettingPopup&) = delete;
    SettingPopup& operator=(const SettingPopup&) = delete;

    void Toggle();
    void Show();
    void Hide();
    void SwitchSound();
    void SwitchMusic();
    void SwitchColorBlind();
    // Starts the replay (it may wait for an interstitial); a second press meanwhile is ignored.
    void PressReplay();
    Tolva::Platform::Task<void> Replay();
    void BackToHome();

    SettingScreen pScreen() const { return _screenType; }
    bool pHasShown() const { return _hasShown; }
    bool pIsReplaying() const { return _replaying; }
    bool pIsColorBlindOn() const;
    Tolva::Platform::CanvasGroup& pContainer() const { return *_containerCanvasGroup; }
    Tolva::Platform::GameObject& pCloseZone() const { return *_closeButtonZoneObject; }
    Tolva::Platform::Image& pSoundImage() const { return *_soundImage; }
    Tolva::Platform::Image& pMusicImage() const { return *_musicImage; }
    Tolva::Platform::Image& pColorBlindImage() const { return *_colorBlindImage; }
    // The buttons by what they do: "Sound", "Music", "Colour-blind", "Replay", "Map", "Resume",
    // "Close" (the zone); nullptr for one this form lacks.
    Tolva::Platform::Button* pButton(const std::string& name) const;

private:
    void RefreshSwitches();
    void SetOpen(bool open, float fadeSeconds);
    std::string SelectedLevelName() const;
    bool Alive() const { return _objects.pIsAlive(); }

    SettingScreen _screenType;
    Services _s;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::CanvasGroup* _containerCanvasGroup = nullptr;
    Tolva::Platform::GameObject* _closeButtonZoneObject = nullptr;
    Tolva::Platform::Image* _soundImage = nullptr;
    Tolva::Platform::Image* _musicImage = nullptr;
    Tolva::Platform::Image* _colorBlindImage = nullptr;
    std::vector<std::pair<std::string, Tolva::Platform::Button*>> _buttons;
    Tolva::Platform::Tween _fade;
    Tolva::Platform::Subscription _pressed;
    bool _hasShown = false;
    bool _replaying = false;
};

}  // namespace Tolva::Glimmer
