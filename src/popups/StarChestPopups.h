#pragma once
// The star chest's scene objects: its icon (on the map's feature column, and in the win popup
// to come), the opening popup and the description popup. The star trail that fills the chest
// is rewards/GUIStarChestStarTrail.h.
#include <functional>

#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "contracts/RewardSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "rewards/StarChestController.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

// A message on two centred lines (a text draws on one line, smaller when it is too wide): split
// after the sentence nearest the middle, else at the space nearest it; a short one stays whole.
class TwoLineText {
public:
    static constexpr size_t ONE_LINE_CHARS = 32;  // longer texts take two lines
    TwoLineText() = default;
    TwoLineText(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, const std::string& name,
                Tolva::Platform::Vec2 position, Tolva::Platform::Vec2 size, float fontSize, Tolva::Platform::Color color);
    void SetText(const std::string& text);
    const std::string& GetText() const { return _text; }
    // The two lines as shown ("" for a second line not needed).
    static std::pair<std::string, std::string> Split(const std::string& text);

private:
    std::string _text;
    Tolva::Platform::Vec2 _position, _size;
    Tolva::Platform::RectTransform* _firstRect = nullptr;
    Tolva::Platform::RectTransform* _secondRect = nullptr;
    Tolva::Platform::Text* _first = nullptr;
    Tolva::Platform::Text* _second = nullptr;
};

// A root canvas of its own on the "Loading" layer at `order`, disabled until it shows.
Tolva::Platform::Canvas& CreateOverlayCanvas(Tolva::Platform::Scene& scene, const std::string& name, int order);

// The blue look of a popup's second way on (a video to watch), over the "panel" sprite.
void MakeSecondaryButton(Tolva::Platform::Button& button);

// A square button of the feature column: the feature's picture, a caption under it, and the
// click owned by the scope that built it. The star chest's and the piggy bank's icons are one.
class FeatureIcon {
public:
    static constexpr float SIZE = 170;
    FeatureIcon(Tolva::Platform::Scene& scene, Tolva::Platform::RectTransform& parent, const std::string& name,
                const std::string& sprite, Tolva::Platform::Vec2 position, std::function<void()> onClick);
    Tolva::Platform::RectTransform& pRectTransform() const { return *_rect; }
    Tolva::Platform::Text& pMessageText() const { return *_message; }
    Tolva::Platform::Button& pButton() const { return *_button; }
    Tolva::Platform::Image& pPicture() const { return *_picture; }
    bool Alive() const { return _objects.pIsAlive(); }

protected:
    Tolva::Platform::Scene& _scene;
    Tolva::Platform::RectTransform* _rect = nullptr;
    Tolva::Platform::Image* _picture = nullptr;
    Tolva::Platform::Text* _message = nullptr;
    Tolva::Platform::Button* _button = nullptr;
    Tolva::Platform::Lifetime _objects;
};

// The chest's icon: "Star Chest" while locked, "{0}/{1}" while collecting, "Open" when full.
// Pressed on a full chest it opens the opening popup, otherwise the description.
class GUIStarChestIcon final : public FeatureIcon {
public:
    GUIStarChestIcon(Tolva::Platform::Scene& scene, Tolva::Platform::RectTransform& parent, Tolva::Platform::Vec2 position,
                     Tolva::Platform::SignalBus& signals, ISoundController& sound, StarChestController& chest);
    ~GUIStarChestIcon();
    GUIStarChestIcon(const GUIStarChestIcon&) = delete;
    GUIStarChestIcon& operator=(const GUIStarChestIcon&) = delete;

    // The little star inside the icon, where star trails land.
    Tolva::Platform::RectTransform& pStarIconRectTransform() const { return *_star; }
    void Refresh();
    void Press();

private:
    Tolva::Platform::SignalBus& _signals;
    ISoundController& _sound;
    StarChestController& _chest;
    Tolva::Platform::RectTransform* _star = nullptr;
    Tolva::Platform::Subscription _changed;
};

// "Collect {0} stars to open STAR CHEST" (or "Unlock at level {0}" while locked) and a close
// button. While it shows the map neither scrolls nor takes taps.
class GUIStarChestDescriptionPopup final : public GUIBasePopup,
                                           public IPopupShownBy<GUIStarChestDescriptionPopup_Showing> {
public:
    static constexpr float DIM_ALPHA = 0.8f;
    GUIStarChestDescriptionPopup(Tolva::Platform::Scene& scene, const PopupServices& services,
                                 Tolva::Platform::SignalBus& signals, StarChestController& chest);
    ~GUIStarChestDescriptionPopup() override;
    void Show();
    void Close();
    Tolva::Platform::Text& pMessageText() const { return *_message; }

private:
    Tolva::Platform::SignalBus& _signals;
    StarChestController& _chest;
    Tolva::Platform::Text* _message = nullptr;
    Tolva::Platform::Subscription _showing;
};

// The full chest: the closed chest and its rewards (coins, one booster) with "Open"; opened, it
// offers "Collect" and, when the settings allow it, doubling the rewards once by a video.
class GUIStarChestOpenPopup final : public GUIBasePopup, public IPopupShownBy<GUIStarChestOpenPopup_Showing> {
public:
    static constexpr float DIM_ALPHA = 0.8f;
    static constexpr double BUTTONS_AFTER_SECONDS = 0.6;
    static constexpr float BUTTON_SECONDS = 0.25f;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        StarChestController& chest;
        IAdManager& ads;
        const Tolva::Platform::IReachability* reachability;  // null: always online
        Tolva::Platform::IPreferences& prefs;
    };
    GUIStarChestOpenPopup(Tolva::Platform::Scene& scene, const PopupServices& popup, const Services& services);
    ~GUIStarChestOpenPopup() override;

    void Show();
    void OpenChest();
    void DoubleRewards();
    void Collect();

    Tolva::Platform::Button& pOpenButton() const { return *_open; }
    Tolva::Platform::Button& pDoubleButton() const { return *_double; }
    Tolva::Platform::Button& pCollectButton() const { return *_collect; }
    Tolva::Platform::Image& pChest() const { return *_chestImage; }
    // The reward slots' amounts as shown ("10", "1").
    std::string pSlotText(size_t slot) const;

private:
    struct Slot {
        Tolva::Platform::Image* icon = nullptr;
        Tolva::Platform::Text* amount = nullptr;
    };
    void FillSlots();
    void ShowButton(Tolva::Platform::Button& button);
    Tolva::Platform::Task<void> AfterOpen();
    Tolva::Platform::Task<void> WatchVideo();

    Services _s;
    Tolva::Platform::Image* _chestImage = nullptr;
    std::vector<Slot> _slots;
    Tolva::Platform::Button* _open = nullptr;
    Tolva::Platform::Button* _double = nullptr;
    Tolva::Platform::Button* _collect = nullptr;
    std::vector<Tolva::Platform::Tween> _running;
    bool _watching = false;
    Tolva::Platform::Subscription _showing;
};

}  // namespace Tolva::Glimmer
