#pragma once
// The level start popup: the level's number and stars, the two pre-level boosters (extra bubbles,
// triple swap) to switch on for this attempt, a rewarded video for one free booster, a help button
// and the play button. Opened by PopupLevel_Show (the map's stage, the win's next level); it ends
// with PopupLevel_Hide {shouldPlayGame} after its hide, played or closed.
//
// The stock stays honest: a booster paid for from the stock when it was switched on is given back
// when the popup closes without "play" (a pack bought in the shop stays bought), the used counters
// drop back by the uses counted in this showing, and the level-start flags are written false, as
// no attempt follows. With "play" the flags tell the level start which boosters to hand over.
#include <array>
#include <memory>
#include <optional>

#include "contracts/PopupSignals.h"
#include "ingame/BoosterInventories.h"
#include "ingame/LevelScoreHolder.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "play/LevelLoader.h"
#include "popups/GUIBasePopup.h"
#include "popups/GUISelectBoosterItem.h"
#include "popups/NoRewardPopups.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class GUIPopupLevel final : public IPopupShownBy<PopupLevel_Show>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 300;
    static constexpr int LOCKED_BELOW_LEVEL = 5;   // both slots locked below it
    static constexpr int TUTORIAL_LEVEL = 5;       // the boosters explained, both free
    static constexpr int VIDEO_ABOVE_LEVEL = 5;    // the video offer from the next level on
    static constexpr float DIM_ALPHA = 0.7f;
    static constexpr float VIDEO_BODY_HEIGHT = 125;  // the body's anchored y while the video offer shows
    static constexpr float VIDEO_GROUP_HIDE_SECONDS = 0.2f;
    static constexpr float TUTORIAL_SHADOW_ALPHA = 0.8f;
    static constexpr float TUTORIAL_SHADOW_SECONDS = 0.2f;
    static constexpr float LIGHT_TURN_SECONDS = 4;
    static constexpr double VIDEO_WAIT_SECONDS = 4;
    static constexpr const char* LIGHT_ROTATION_ID = "popup_level_light_rotation";
    static constexpr const char* LOADING_ROTATION_ID = "popup_level_loading_icon_rotation";
    static constexpr std::string_view PREFS_TOTAL_SHOWN_REWARDED = "prefs_total_shown_rewarded_select_booster";

    struct Services {
        Tolva::Platform::SignalBus& signals;
        const LevelLoader& levels;
        const ILevelScoreHolder& scores;
        IAdManager& ads;
        SelectBoosterInventoryController& boosters;
        Tolva::Platform::IPreferences& prefs;
        const Tolva::Platform::IReachability& reachability;
        const Tolva::Platform::FrameTime& time;
        Tolva::Platform::Random& random;
    };

    GUIPopupLevel(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUIPopupLevel() override;

    // The buttons.
    void Play();
    void Close();
    void OnPressedBoosterExtraBubbles() { PressedBooster(SelectBoostersType::ExtraBubbles); }
    void OnPressedBoosterTripleSwap() { PressedBooster(SelectBoostersType::TripleSwap); }
    void OnPressedWatchVideo();
    void OnPressedTutorialContinue();
    void OnPressedDescriptionPopup();

    int pSelectedLevel() const { return _selectedLevel; }
    bool pIsAvailableLevel() const { return _isAvailableLevel; }
    bool pShowingTutorial() const { return _showingTutorial; }
    bool pVideoWaitPending() const { return _lazyShowRewardedVideoCTS.has_value(); }
    GUISelectBooster_Item& pExtraBubbles() const { return *_extraBubbleBoosterItem; }
    GUISelectBooster_Item& pTripleSwap() const { return *_tripleSwapBoosterItem; }
    Tolva::Platform::Text& pTitle() const { return *_titleText; }
    Tolva::Platform::Button& pPlayButton() const { return *_playButton; }
    Tolva::Platform::Button& pWatchVideoButton() const { return *_watchVideoButton; }
    Tolva::Platform::Text& pWatchVideoText() const { return *_watchVideoButtonText; }
    Tolva::Platform::RectTransform& pLoadingIcon() const { return *_loadingIconRectTrans; }
    Tolva::Platform::RectTransform& pLight() const { return *_lightRectTrans; }
    Tolva::Platform::RectTransform& pVideoGroup() const { return *_videoGroupRectTrans; }
    Tolva::Platform::GameObject& pTutorialGroup() const { return *_tutorialGroupObject; }
    Tolva::Platform::Image& pTutorialShadow() const { return *_tutorialShadowImage; }
    Tolva::Platform::Image& pStar(int i) const { return *_starArray[static_cast<size_t>(i)]; }
    Tolva::Platform::Button& pTutorialContinueButton() const { return *_tutorialContinueButton; }
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }

private:
    struct Slot {
        GUISelectBooster_Item* item = nullptr;
        bool paidFromStock = false;  // taken from the stock in this showing
        int usesCounted = 0;         // added to the used counter in this showing
    };

    Tolva::Platform::Task<void> AsyncShow();
    Tolva::Platform::Task<void> AsyncLazyShowRewardedVideo(Tolva::Platform::CancellationToken token);
    void HandleWatchingRewardedVideo(bool succeed);
    void RandomRewardBooster();
    void PressedBooster(SelectBoostersType type);
    void OnShopHiding(const GUISelectBoostersShopPopup_Hiding& hidden);
    void Hide();
    void ActivateFree(SelectBoostersType type);
    void LogUse(SelectBoostersType type);
    void ChangeStock(SelectBoostersType type, int delta);
    int StockOf(SelectBoostersType type) const;
    void HideVideoGroupIfBothActivated();
    void CancelVideoWait();
    void SetVideoLoading(bool loading);
    Slot& SlotOf(SelectBoostersType type) { return _slots[static_cast<size_t>(type)]; }
    bool Activated(SelectBoostersType type) {
        return SlotOf(type).item->pCurrentState() == GUISelectBooster_Item::StateEnums::Activated;
    }
    void BuildContent();

    Services _s;
    Tolva::Platform::Text* _titleText = nullptr;
    Tolva::Platform::Button* _playButton = nullptr;
    std::array<Tolva::Platform::Image*, 3> _starArray{};
    std::unique_ptr<GUISelectBooster_Item> _extraBubbleBoosterItem;
    std::unique_ptr<GUISelectBooster_Item> _tripleSwapBoosterItem;
    Tolva::Platform::Button* _watchVideoButton = nullptr;
    Tolva::Platform::Text* _watchVideoButtonText = nullptr;
    Tolva::Platform::RectTransform* _loadingIconRectTrans = nullptr;
    Tolva::Platform::RectTransform* _lightRectTrans = nullptr;
    Tolva::Platform::RectTransform* _videoGroupRectTrans = nullptr;
    Tolva::Platform::GameObject* _tutorialGroupObject = nullptr;
    Tolva::Platform::Image* _tutorialShadowImage = nullptr;
    Tolva::Platform::Button* _tutorialContinueButton = nullptr;
    Tolva::Platform::Button* _closeButton = nullptr;
    Tolva::Platform::Button* _helpButton = nullptr;

    std::array<Slot, 2> _slots{};
    int _selectedLevel = 0;
    bool _isAvailableLevel = false;
    bool _showingTutorial = false;
    bool _shouldPlayGame = false;
    int _showing = 0;  // counts the shows, so a scale-in awaited by an older show ends it quietly
    std::optional<Tolva::Platform::CancellationTokenSource> _lazyShowRewardedVideoCTS;
    AdCallback<bool>::HandlerId _videoHandler = 0;
    Tolva::Platform::Subscription _shown;
    std::optional<Tolva::Platform::Subscription> _shopHidden;
    Tolva::Platform::Tween _videoGroupScale, _bodyMove, _tutorialFade;
};

}  // namespace Tolva::Glimmer
