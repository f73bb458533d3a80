/*
 * Builds the settings panel in code, for the map or for a level, and runs it. It is constructed
 * closed and then toggled by the setting signal of its own screen; Show and Hide both go through
 * SetOpen, which holds the fade, the input and the open flag together. The switches change the
 * stored setting first and then redraw all three images from it, so the panel keeps no copy of the
 * settings. In a level, Replay and Map also close the panel before they hand over to the state
 * manager or the scene loader.
 */
#include "popups/SettingPopup.h"

#include <utility>

#include "bubbles/ColorLooks.h"
#include "contracts/Constants.h"
#include "contracts/SettingsSignals.h"
#include "play/GameStateManager.h"
#include "popups/TemporaryPanelParts.h"
#include "services/ads/AdOverlayCanvas.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr float PANEL_WIDTH = 820;
constexpr Color PANEL_TINT{0.20f, 0.24f, 0.42f, 0.97f};  // dark, so white words read on it
constexpr float ROW_HEIGHT = 150;
constexpr int MAP_SCENE = 1;  // the map by build index

// The ways out of the level (Replay, Map) look secondary, beside the primary green Resume.
Button& Secondary(Button& button) {
    // A button without an Image is returned with its look unchanged.
    if (Image* image = button.gameObject().GetComponent<Image>()) {
        image->SetSprite("panel");
        image->SetColor(TemporaryPanelLook::SECONDARY);
    }
    return button;
}

}  // namespace

SettingPopup::SettingPopup(SettingScreen screen, Transform& parent, const Services& services)
    : _screenType(screen), _s(services) {
    const bool inGame = screen == SettingScreen::InGame;
    GameObject& root = AddStretched(parent.gameObject(), inGame ? "SettingPopup InGame" : "SettingPopup Map");
    _objects = root.pLifetime();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SORTING_ORDER);

    // The dimmed area around the panel: a tap there closes it.
    GameObject& zone = AddStretched(root, "Close Zone");
    zone.AddComponent<Image>("white").SetColor(Color{0, 0, 0, 0.55f});
    Button& close = zone.AddComponent<Button>();
    close.AddListener([this] {
        _s.sound.PlayClick();
        Hide();
    });
    // These names are the keys of pButton. "Close" is the dimmed zone, while the map's visible
    // button, though captioned Close, is filed as "Close Button".
    _buttons.emplace_back("Close", &close);
    _closeButtonZoneObject = &zone;

    // Three switches, the Replay and Map pair and Resume make 5 rows and a height of 1010; the map
    // has three switches and Close, so 4 rows and 860.
    const int rows = inGame ? 5 : 4;
    const float height = 260 + ROW_HEIGHT * static_cast<float>(rows);
    GameObject& panel = AddRect(root, "Container", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {PANEL_WIDTH, height});
    panel.AddComponent<Image>("panel").SetColor(PANEL_TINT);
    _containerCanvasGroup = &panel.AddComponent<CanvasGroup>();
    Text& title = AddLabel(panel, "Title", inGame ? "PAUSED" : "SETTINGS", 78, {0, height * 0.5f - 110},
                           Color::White());
    title.SetBold(true);

    // Centre of the first row, measured from the panel's middle. In a level it is 505 - 270 = 235,
    // and steps of 150 put Resume at -365, its lower edge 80 above the panel's bottom; the map's
    // Close ends with the same margin. A row added below needs the row count raised too.
    float y = height * 0.5f - 270;
    // The image comes in as a reference to the member pointer, so the call itself fills
    // _soundImage and its siblings, which RefreshSwitches needs.
    auto addSwitch = [&](const std::string& name, Image*& image, void (SettingPopup::*action)()) {
        AddLabel(panel, name + " Label", name, 52, {-140, y}, Color::White()).SetAlignment(TextAlign::Center);
        GameObject& toggle = AddRect(panel, name + " Switch", {0.5f, 0.5f}, {0.5f, 0.5f}, {230, y}, {200, 94});
        // A placeholder for every switch, the music and colour-blind ones included, until
        // RefreshSwitches sets the real sprite at the end of the constructor.
        image = &toggle.AddComponent<Image>(SOUND_OFF_SPRITE);
        Button& button = toggle.AddComponent<Button>();
        // Captures the action by value: the listener outlives this constructor, whose locals are
        // gone by the time of a tap.
        button.AddListener([this, action] {
            _s.sound.PlayClick();
            (this->*action)();
        });
        _buttons.emplace_back(name, &button);
        y -= ROW_HEIGHT;
    };
    addSwitch("Sound", _soundImage, &SettingPopup::SwitchSound);
    addSwitch("Music", _musicImage, &SettingPopup::SwitchMusic);
    addSwitch("Colour-blind", _colorBlindImage, &SettingPopup::SwitchColorBlind);
    if (inGame) {
        Button& replay = Secondary(AddLabelledButton(panel, "Replay", {-185, y}, {330, 120}));
        replay.AddListener([this] {
            _s.sound.PlayClick();
            PressReplay();
        });
        Button& home = Secondary(AddLabelledButton(panel, "Map", {185, y}, {330, 120}));
        home.AddListener([this] {
            _s.sound.PlayClick();
            BackToHome();
        });
        _buttons.emplace_back("Replay", &replay);
        _buttons.emplace_back("Map", &home);
        y -= ROW_HEIGHT;
        Button& resume = AddLabelledButton(panel, "Resume", {0, y}, {700, 120});
        resume.AddListener([this] {
            _s.sound.PlayClick();
            Hide();
        });
        _buttons.emplace_back("Resume", &resume);
    } else {
        // The map's panel has no Resume: a button says how to close it besides a tap around it.
        Button& done = AddLabelledButton(panel, "Close", {0, y}, {700, 120});
        done.AddListener([this] {
            _s.sound.PlayClick();
            Hide();
        });
        _buttons.emplace_back("Close Button", &done);
    }

    // The closed state is set directly, without SetOpen, so that no fade runs at construction. The
    // root stays active; alpha, input and the zone do the hiding.
    _containerCanvasGroup->SetAlpha(0);
    _containerCanvasGroup->SetInteractable(false);
    _containerCanvasGroup->SetBlocksRaycasts(false);
    _closeButtonZoneObject->SetActive(false);
    // Each screen listens to its own signal, so the map's setting button does not toggle a level's
    // panel.
    if (inGame)
        _pressed = _s.signals.Subscribe<InGameSettingPressed>(std::function<void()>([this] { Toggle(); }));
    else
        _pressed = _s.signals.Subscribe<MapSettingPressed>(std::function<void()>([this] { Toggle(); }));
    _hasShown = false;
    RefreshSwitches();
}

// The subscription captures this and has to go first; the fade is touched only while the scene
// objects live.
SettingPopup::~SettingPopup() {
    _s.signals.Unsubscribe(_pressed);
    if (Alive()) _fade.Kill();
}

// Returns null for a name this screen does not have, such as "Resume" on the map.
Button* SettingPopup::pButton(const std::string& name) const {
    for (const auto& [n, b] : _buttons)
        if (n == name) return b;
    return nullptr;
}

void SettingPopup::Toggle() {
    // The flag flips when a fade starts, not when it ends, so a press in the middle of a fade
    // turns it round.
    if (_hasShown) Hide();
    else Show();
}

void SettingPopup::Show() {
    if (!Alive()) return;
    SetOpen(true, SHOW_SECONDS);
    // The settings are read anew at each opening, since they may have changed while the panel was
    // closed.
    RefreshSwitches();
    _s.sound.PlayOpenPopup();
    // Fired for the map's panel as well, despite the signal's name.
    _s.signals.Fire(InGameSettingPopup_Show{});
}

void SettingPopup::Hide() {
    if (!Alive()) return;
    SetOpen(false, HIDE_SECONDS);
    _s.sound.PlayClosePopup();
    _s.signals.Fire(InGameSettingPopup_Hide{});
}

void SettingPopup::SetOpen(bool open, float fadeSeconds) {
    // An opening and a closing fade must not both drive the alpha. The new one runs on real time,
    // independent of the game's time scale.
    _fade.Kill();
    _fade = _s.tweens.Fade(*_containerCanvasGroup, open ? 1.0f : 0.0f, fadeSeconds).SetTimeBase(TimeBase::Real);
    // Input follows at once, ahead of the fade: a panel fading out takes no more taps, and one
    // fading in can already be used.
    _containerCanvasGroup->SetInteractable(open);
    _containerCanvasGroup->SetBlocksRaycasts(open);
    _closeButtonZoneObject->SetActive(open);
    _hasShown = open;
}

bool SettingPopup::pIsColorBlindOn() const { return ColorLooks::IsStoredOn(_s.prefs); }

void SettingPopup::RefreshSwitches() {
    if (!Alive()) return;
    _soundImage->SetSprite(_s.sound.IsSoundOn() ? SOUND_ON_SPRITE : SOUND_OFF_SPRITE);
    _musicImage->SetSprite(_s.sound.IsMusicOn() ? MUSIC_ON_SPRITE : MUSIC_OFF_SPRITE);
    _colorBlindImage->SetSprite(pIsColorBlindOn() ? COLORBLIND_ON_SPRITE : COLORBLIND_OFF_SPRITE);
}

void SettingPopup::SwitchSound() {
    _s.sound.SwitchSound();
    RefreshSwitches();
}

void SettingPopup::SwitchMusic() {
    _s.sound.SwitchMusic();
    RefreshSwitches();
}

void SettingPopup::SwitchColorBlind() {
    const bool on = !pIsColorBlindOn();
    // Stored before the refresh, which reads the preference back, and before the signal, so that a
    // listener reading the preference finds the new value.
    _s.prefs.SetInt(ColorLooks::PREFS_COLORBLIND_ON, on ? 1 : 0);
    RefreshSwitches();
    _s.signals.Fire(ColorBlindModeChanged{on});
}

std::string SettingPopup::SelectedLevelName() const {
    // With no level stored yet, the default gives "1".
    return std::to_string(_s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1));
}

void SettingPopup::PressReplay() {
    // Drops further presses while an interstitial is up, so one replay cannot start another.
    if (_replaying) return;
    Replay().Forget();
}

Task<void> SettingPopup::Replay() {
    _replaying = true;
    AnalyticsHelper::LogEvent("replay_pause", {{"level_name", SelectedLevelName()}});
    // The panel stays open until the interstitial is over; offline, or when the ad manager does
    // not allow one, the replay goes on without a wait.
    if (_s.reachability.pIsReachable() && _s.ads.CanShowGameOverInterstitial())
        co_await _s.ads.AsyncShowInterstitial(InterstitialType::PauseReplay);
    _replaying = false;
    Hide();
    // Only a level has a state to replay, so on the map this ends with the panel closed.
    if (_screenType != SettingScreen::InGame) co_return;
    // Looked up after the ad rather than before it, so the manager used is the one current at that
    // moment; with none, nothing more happens.
    GameStateManager* manager = _s.stateManager ? _s.stateManager() : nullptr;
    if (manager) manager->ChangeState(GameStates::Replay);
}

void SettingPopup::BackToHome() {
    AnalyticsHelper::LogEvent("home_pause", {{"level_name", SelectedLevelName()}});
    // Hidden before the scene changes, so the hide signal goes out ahead of the load. Without a
    // scene loader the press just closes the panel.
    Hide();
    if (_s.scenes) _s.scenes->LoadScene(MAP_SCENE);
}

}  // namespace Tolva::Glimmer
