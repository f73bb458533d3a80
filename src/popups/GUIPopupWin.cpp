/*
 * Builds the popup for a won level and runs its timed presentation. A PopupWin_Show signal stores
 * the level and starts AsyncShow, a coroutine that resets the parts and then awaits the stars, the
 * chest tutorials, the piggy bank, the bonus gift and the lucky wheel in turn. After each awaited
 * step it checks that the popup is alive, open and still on the same showing. Other popups are
 * reached through signals: a step fires a Showing signal and waits on a flag that a Hiding handler
 * clears. The exits unlock at the end of the sequence, and Hide passes the player's choice on in
 * PopupWin_Hide.
 */
#include "popups/GUIPopupWin.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{960, 1180};
// Children of the body are placed from its centre, so TOP is its upper edge and -TOP its lower
// one: 1180 / 2 = 590. That puts STAR_Y at 380 and GIFT_Y at -760, where the gift panel, 310 high,
// begins at -605, 15 units below the body.
constexpr float TOP = BODY.y / 2;
constexpr Color GOLD{1.0f, 0.86f, 0.32f, 1};
constexpr Color SOFT_TEXT{0.92f, 0.95f, 1.0f, 0.95f};
constexpr float STAR_Y = TOP - 210;
constexpr float EVENTS_Y = -120;
constexpr float CHEST_X = -280;
constexpr float WHEEL_X = 0;
constexpr float PIGGY_X = 280;
constexpr float GIFT_Y = -TOP - 170;
constexpr float TUTORIAL_FADE_SECONDS = 0.15f;
constexpr float SCORE_COUNT_SECONDS = 0.8f;

// One star's moments in the star sequence, in seconds from its start, and its sizes.
struct StarSteps {
    // For the first star: it appears at scale 3.0 at 0 s, shrinks towards 1.0 from 0.02, bursts at
    // 0.16, swells to 1.2 from 0.16 and settles back to 1.0 between 0.22 and 0.34. The trail
    // leaves as the settling begins.
    float start, shrinkFrom, land, bounceFrom, settleFrom, trail;
    float big, normal, bounce;
};
// The stars start 0.22 s apart, so each later one appears while the one before is settling. The
// last is at rest at 0.66 + 0.12 = 0.78 s, just before the score stops counting at 0.8 s. The
// middle star rests larger, at 1.2.
constexpr std::array<StarSteps, 3> STAR_STEPS{{
    {0.00f, 0.02f, 0.16f, 0.16f, 0.22f, 0.22f, 3.0f, 1.0f, 1.2f},
    {0.22f, 0.24f, 0.38f, 0.38f, 0.44f, 0.44f, 3.6f, 1.2f, 1.4f},
    {0.44f, 0.46f, 0.48f, 0.60f, 0.66f, 0.66f, 3.0f, 1.0f, 1.2f},
}};
constexpr float STAR_SHRINK_SECONDS = 0.16f;
constexpr float STAR_BOUNCE_SECONDS = 0.06f;
constexpr float STAR_SETTLE_SECONDS = 0.12f;

// Gives the trace line in AsyncAnimateStars a readable state. The return after the switch covers a
// value outside the three cases, which reads as "Locked".
const char* StateName(StarChestController::State state) {
    switch (state) {
    case StarChestController::State::Locked: return "Locked";
    case StarChestController::State::Collecting: return "Collecting";
    case StarChestController::State::Full: return "Full";
    }
    return "Locked";
}

// A free function because its result goes to the base class constructor, which runs before any
// member of GUIPopupWin exists.
GUIBasePopup::Look WinLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPopupWin";
    look.sortingOrder = GUIPopupWin::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {880, 330};
    look.miniPosition = {0, EVENTS_Y};
    return look;
}

}  // namespace

// The content is built before the subscription, because the handler leads into AsyncShow, which
// uses every group of widgets that BuildContent creates.
GUIPopupWin::GUIPopupWin(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, WinLook(), base), _s(services) {
    BuildContent();
    for (auto& bar : _completeGiftAnimations) bar->SetShown(false);
    _shown = _s.signals.Subscribe<PopupWin_Show>([this](const PopupWin_Show& shown) {
        // Stored before the coroutine starts: AsyncShow takes no argument and reads the level from
        // here for the theme, the title, the close button and the piggy bank lock.
        _currentLevel = shown.levelId;
        AsyncShow().Forget();
    });
}

// _shown is dropped here and not in StopFollowing, since it has to outlast each hide for the popup
// to open again. Tweens are touched only while the scene objects are alive.
GUIPopupWin::~GUIPopupWin() {
    _s.signals.Unsubscribe(_shown);
    StopFollowing();
    if (!Alive()) return;
    for (Tween* tween : {&_tutorialFade, &_bodyMove, &_giftScale, &_wheelFill, &_scoreCount, &_eventsFade, &_chestSlide})
        tween->Kill();
    // These animations have no handle in a member, so they are reached through the ids given when
    // they were made.
    for (const char* id : {STAR_SEQUENCE_ID, LIGHT_ROTATE_ID, ARROW_ID, HAND_ID}) _base.tweens.KillById(id);
}

// ---- the parts ----------------------------------------------------------------------------------

void GUIPopupWin::BuildContent() {
    Transform& body = pBody().transform();
    _titleText = pHeaderTitle();

    // The light turns behind the stars.
    _light = &CreateUiObject(_scene, body, "Light", MIDDLE, MIDDLE, MIDDLE, {1400, 1400}, {0, STAR_Y});
    _light->gameObject().AddComponent<Image>("popup_light").SetRaycastTarget(false);
    _light->transform().SetAsFirstSibling();

    static constexpr const char* STAR_NAMES[] = {"Star 1", "Star 2", "Star 3"};
    for (size_t i = 0; i < _stars.size(); ++i) {
        // The index gives x = -250, 0 and 250, and the middle star sits 40 higher than its
        // neighbours.
        const float x = (static_cast<float>(i) - 1) * 250;
        const float y = STAR_Y + (i == 1 ? 40.0f : 0.0f);
        // The slot is drawn at its final size, 170 * 1.2 = 204 for the middle one, while the star
        // image stays 170 because the sequence scales it. Changing a star's normal scale in
        // STAR_STEPS therefore moves both together.
        const float size = 170;
        AddImage(body, std::string(STAR_NAMES[i]) + " Slot", "star_empty", {x, y},
                 {size * STAR_STEPS[i].normal, size * STAR_STEPS[i].normal});
        RectTransform& effect = CreateUiObject(_scene, body, std::string(STAR_NAMES[i]) + " Effect", MIDDLE, MIDDLE,
                                               MIDDLE, {380, 380}, {x, y});
        Image& ring = effect.gameObject().AddComponent<Image>("fx_ring");
        ring.SetColor(GOLD);
        ring.SetRaycastTarget(false);
        for (int k = 0; k < 6; ++k) {
            // A step of 1.0472 radians is 60 degrees, so six twinkles spread evenly round a circle
            // of radius 150. The 0.3 turns the whole ring a little, off the horizontal axis.
            const float angle = static_cast<float>(k) * 1.0472f + 0.3f;
            AddImage(effect.transform(), Format("Twinkle {0}", k + 1), "fx_twinkle",
                     {std::cos(angle) * 150, std::sin(angle) * 150}, {70, 70});
        }
        _starEffects[i] = &effect.gameObject();
        _starEffects[i]->SetActive(false);
        _stars[i] = &AddImage(body, STAR_NAMES[i], "star", {x, y}, {size, size}).pRectTransform();
    }

    AddText(body, "Score Label", "SCORE", {0, TOP - 400}, {600, 60}, 44, SOFT_TEXT, true);
    _scoreText = &AddText(body, "_scoreText", "0", {0, TOP - 475}, {800, 110}, 96, GOLD, true);

    // The events panel: the star chest, the lucky wheel and the piggy bank.
    _eventContainerImage = pMiniBackground();
    Transform& events = _eventContainerImage->gameObject().transform();
    // The place is a separate holder and is made even without a chest service, because AsyncShow
    // slides it in either case. The icon inside needs the service, so code that uses
    // _starChestIcon has to check it for null.
    _starChestPlace = &CreateUiObject(_scene, events, "_starChestPlace", MIDDLE, MIDDLE, MIDDLE,
                                      {FeatureIcon::SIZE, FeatureIcon::SIZE}, {CHEST_X, 10});
    if (_s.chest)
        _starChestIcon = std::make_unique<GUIStarChestIcon>(_scene, *_starChestPlace, Vec2{0, 0}, _s.signals,
                                                            _base.sound, *_s.chest);

    _luckyWheelIconRectTrans = &CreateUiObject(_scene, events, "_luckyWheelIconRectTrans", MIDDLE, MIDDLE, MIDDLE,
                                               {220, 220}, {WHEEL_X, 10});
    // The dark track and the green ring share one picture, place and size. The track stays whole
    // while the ring above it is filled radially from 0 to 1, so the track shows what is still to
    // be won.
    Image& track = AddImage(_luckyWheelIconRectTrans->transform(), "Progress Track", "win_wheel_ring", {0, 8}, {190, 190});
    track.SetColor({0.1f, 0.05f, 0.25f, 0.6f});
    _luckyWheelProgressImage =
        &AddImage(_luckyWheelIconRectTrans->transform(), "_luckyWheelProgressImage", "win_wheel_ring", {0, 8}, {190, 190});
    _luckyWheelProgressImage->SetColor({0.4f, 1.0f, 0.45f, 1});
    _luckyWheelProgressImage->SetFillMethod(FillMethod::Radial360);
    _luckyWheelProgressImage->SetFillAmount(0);
    _luckyWheelIcon = std::make_unique<GUILuckyWheelIcon>(
        _scene, *_luckyWheelIconRectTrans, Vec2{0, 0},
        GUILuckyWheelIcon::Services{.signals = _s.signals, .sound = _base.sound, .tweens = _base.tweens,
                                    .prefs = _s.prefs, .clock = _s.clock});
    Image& badge = AddImage(_luckyWheelIconRectTrans->transform(), "Progress Badge", "panel", {0, 135}, {140, 50});
    badge.SetColor({0.2f, 0.1f, 0.36f, 0.95f});
    _luckyWheelProgressText =
        &AddText(badge.gameObject().transform(), "_luckyWheelProgressText", "0/10", {0, 0}, {140, 50}, 34, Color::White(), true);

    RectTransform& piggy = CreateUiObject(_scene, events, "_piggyBankGroup", MIDDLE, MIDDLE, MIDDLE, {220, 260}, {PIGGY_X, 10});
    _piggyBankGroup = &piggy.gameObject();
    AddButton(piggy.transform(), "OpenPiggyBankPopup", "", {0, 10}, {170, 170}, [this] { OpenPiggyBankPopup(); },
              "piggy_bank");
    AddButton(piggy.transform(), "OpenPiggyBankDescriptionPopup", "", {85, 85}, {64, 64},
              [this] { OpenPiggyBankDescriptionPopup(); }, "icon_help");
    _piggyBankCollectedCoinText =
        &AddText(piggy.transform(), "_piggyBankCollectedCoinText", "0/0", {0, -100}, {240, 56}, 36, GOLD, true);
    RectTransform& remaining = CreateUiObject(_scene, piggy.transform(), "_piggyBankRemainingTimeGroup", MIDDLE, MIDDLE,
                                              MIDDLE, {200, 50}, {0, 128});
    _piggyBankRemainingTimeGroup = &remaining.gameObject();
    Image& pill = remaining.gameObject().AddComponent<Image>("panel");
    pill.SetColor({0.85f, 0.2f, 0.3f, 0.95f});
    pill.SetRaycastTarget(false);
    _piggyBankRemainingTimeText =
        &AddText(remaining.transform(), "_piggyBankRemainingTimeText", "", {0, 0}, {200, 50}, 32, Color::White(), true);

    // The lock group takes exactly the same place as the piggy group. SetupPiggyBankInformation
    // switches one on and the other off, so the two are not seen together.
    RectTransform& lock = CreateUiObject(_scene, events, "_lockGroup", MIDDLE, MIDDLE, MIDDLE, {220, 260}, {PIGGY_X, 10});
    _lockGroup = &lock.gameObject();
    Image& lockedPiggy = AddImage(lock.transform(), "Locked Piggy Bank", "piggy_bank", {0, 10}, {170, 170});
    lockedPiggy.SetColor({0.45f, 0.45f, 0.55f, 0.8f});
    AddImage(lock.transform(), "Lock", "icon_lock", {0, 10}, {90, 90});
    AddText(lock.transform(), "Lock Text", Format("Level {0}", PIGGY_BANK_LEVEL), {0, -100}, {240, 56}, 34, SOFT_TEXT, true);

    // The exits.
    _replayButton = &AddButton(body, "Replay", "Replay", {-250, -TOP + 130}, {330, 160}, [this] { Replay(); });
    MakeSecondaryButton(*_replayButton);
    _nextButton = &AddButton(body, "ActionPressed", "Next", {170, -TOP + 130}, {460, 170}, [this] { ActionPressed(); });
    // The caption changes with the level, so the text is looked up once and kept. The lookup
    // depends on AddButton naming its text child "Label".
    _actionButtonText = _nextButton->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
    _closeButton = &AddCloseButton([this] { Close(); });

    // The complete gift hangs under the body and moves with it.
    _completeGiftContainer =
        &CreateUiObject(_scene, body, "_completeGiftContainer", MIDDLE, MIDDLE, MIDDLE, {940, 310}, {0, GIFT_Y});
    Image& giftPanel = _completeGiftContainer->gameObject().AddComponent<Image>("popup_mini");
    giftPanel.SetRaycastTarget(false);
    Transform& gift = _completeGiftContainer->transform();
    AddText(gift, "Gift Title", "BONUS GIFT!", {0, 118}, {700, 56}, 44, GOLD, true);
    static constexpr float LAPS[] = {2.4f, 1.9f, 1.5f};
    for (size_t i = 0; i < _completeGiftAnimations.size(); ++i)
        _completeGiftAnimations[i] = std::make_unique<GUICompleteGiftAnimation>(
            _scene, gift, Format("_completeGiftAnimation{0}", i + 1), Vec2{0, 40}, LAPS[i], _base.tweens);
    // Both button groups lie in the same spot and SetupCompleteGift turns on one of them. They
    // differ in picture and caption, "Claim" on the first and "Stop!" on the second, but both lead
    // to WatchVideoCompleteGift.
    for (size_t g = 0; g < _completeGiftButtonGroups.size(); ++g) {
        RectTransform& group = CreateUiObject(_scene, gift, Format("_completeGiftButtonGroup{0}", g + 1), MIDDLE, MIDDLE,
                                              MIDDLE, {600, 130}, {0, -88});
        _completeGiftButtonGroups[g] = &group.gameObject();
        const bool video = g == 0;
        Button& button = AddButton(group.transform(), "WatchVideoCompleteGift", "", {}, {600, 130},
                                   [this] { WatchVideoCompleteGift(); }, video ? "button_video" : "button");
        _giftButtons[g] = &button;
        Transform& b = button.gameObject().transform();
        AddImage(b, "Video Icon", "icon_video", {-225, 0}, {86, 86});
        AddText(b, "Claim", video ? "Claim" : "Stop!", {-70, 0}, {220, 90}, 48, Color::White(), true);
        AddImage(b, "Coin", "coin", {80, 0}, {70, 70});
        _completeGiftAmountTexts[g] = &AddText(b, Format("_completeGiftAmountText{0}", g + 1), "15", {190, 0},
                                               {160, 90}, 54, GOLD, true);
    }

    // The tutorial layer over the whole popup, the star trails over everything of the popup.
    Transform& root = pCanvas().gameObject().transform();
    // Anchors from {0, 0} to {1, 1} with no extra size stretch the layer over its whole parent,
    // here the canvas root and not the body, so it stays put when the body moves for the gift.
    RectTransform& tutorial = CreateUiObject(_scene, root, "_tutorialCanvasGroup", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _tutorialLayer = &tutorial.gameObject();
    _tutorialCanvasGroup = &tutorial.gameObject().AddComponent<CanvasGroup>();
    Image& shade = tutorial.gameObject().AddComponent<Image>("white");
    shade.SetColor({0, 0, 0, 0.72f});
    // The whole shade is the button, so a tap anywhere on it counts. The message panel, the arrow
    // and the hand are no raycast targets, which keeps their pictures from catching the tap.
    tutorial.gameObject().AddComponent<Button>().AddListener(Owned([this] { Ins_TutorialScreenOnPressed(); }));
    RectTransform& message = CreateUiObject(_scene, tutorial.transform(), "_tutorialMessagePopup", MIDDLE, MIDDLE,
                                            MIDDLE, {820, 200}, {0, 420});
    _tutorialMessagePopup = &message.gameObject();
    message.gameObject().AddComponent<Image>("popup_mini").SetRaycastTarget(false);
    _tutorialMessageText =
        &AddText(message.transform(), "_tutorialMessageText", "", {0, 0}, {760, 160}, 46, Color::White(), true);
    _tutorialArrowRectTransform = &CreateUiObject(_scene, tutorial.transform(), "_tutorialArrowRectTransform", MIDDLE,
                                                  MIDDLE, MIDDLE, {130, 130}, {});
    _tutorialArrowRectTransform->gameObject().AddComponent<Image>("icon_hand").SetRaycastTarget(false);
    // The arrow is the hand picture turned by 90 degrees, so that it can point sideways at the
    // chest.
    _tutorialArrowRectTransform->transform().SetLocalRotationZ(90);
    _tutorialHandRectTransform = &CreateUiObject(_scene, tutorial.transform(), "_tutorialHandRectTransform", MIDDLE,
                                                 MIDDLE, MIDDLE, {150, 150}, {});
    _tutorialHandRectTransform->gameObject().AddComponent<Image>("icon_hand").SetRaycastTarget(false);
    _tutorialLayer->SetActive(false);

    _starChestStarTrailContainer =
        &CreateUiObject(_scene, root, "_starChestStarTrailContainer", {0, 0}, {1, 1}, MIDDLE, {}, {});
}

// ---- the opening sequence -----------------------------------------------------------------------

Task<void> GUIPopupWin::AsyncShow() {
    // Each showing takes its own number. If the popup opens again while an older run is still
    // waiting, the older one holds 1 while _showing is 2, so its next check of current() fails and
    // it ends without touching the new showing.
    const int showing = ++_showing;
    auto current = [this, showing] { return Alive() && showing == _showing && pIsOpen(); };
    // 1. The parts reset.
    _showFinished = false;
    _giftUsed = false;
    _shouldPlayNextLevel = false;
    SetExitButtonsInteractable(false);
    // A gift that was offered but not used leaves the body raised by GIFT_BODY_HEIGHT, so a new
    // showing puts it back to zero first.
    pBody().SetAnchoredPosition({0, 0});
    _tutorialLayer->SetActive(false);
    _tutorialCanvasGroup->SetAlpha(0);
    _closeButton->gameObject().SetActive(_currentLevel > CLOSE_ABOVE_LEVEL);
    // 2. The theme.
    ApplyTheme(_currentLevel, ALL);
    // 3. The stars, the score and the texts.
    for (RectTransform* star : _stars) star->transform().SetLocalScale(0.0f);
    for (GameObject* effect : _starEffects) effect->SetActive(false);
    _scoreText->SetText("0");
    _titleText->SetText(Format("Level {0}", _currentLevel));
    _actionButtonText->SetText(_currentLevel < LAST_LEVEL ? "Next" : "Back To Map");
    // 4. The wheel's progress and countdown, the piggy bank.
    ShowLuckyWheelProgress(LuckyWheelProgress());
    SetupLuckyWheelTime();
    SetupPiggyBankInformation();
    // Drops what an earlier showing may have left, so the subscription below does not replace one
    // that is still active.
    StopFollowing();
    _remainingTime = _s.signals.Subscribe<GUIPiggyBankRemainingTime_Changed>(
        [this](const GUIPiggyBankRemainingTime_Changed& changed) {
            if (changed.isEnded) _piggyBankRemainingTimeGroup->SetActive(false);
            else _piggyBankRemainingTimeText->SetText(changed.remainingTimeFormat);
        });
    // 5. The gift hidden, the events panel transparent.
    _completeGiftContainer->transform().SetLocalScale(0.0f);
    for (auto& bar : _completeGiftAnimations) bar->SetShown(false);
    // With no current bar, WatchVideoCompleteGift ignores presses until SetupCompleteGift has
    // chosen one.
    _currentCompleteGiftAnimation = nullptr;
    _eventContainerImage->SetColor({1, 1, 1, 0});
    _eventContainerImage->gameObject().SetActive(false);

    // The rotation loops without end, so the previous one is stopped before another starts on the
    // same light. A relative turn of -360 ends at the angle where it began, which hides the jump
    // when the loop restarts.
    _base.tweens.KillById(LIGHT_ROTATE_ID);
    _light->transform().SetLocalRotationZ(0);
    _base.tweens.RotateZ(_light->transform(), -360, 10)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(LIGHT_ROTATE_ID);

    // 6. The scale-in.
    Tween scaleIn = ShowStandard(DIM_ALPHA);
    co_await WaitForTween(scaleIn);
    if (!current()) co_return;
    // The settle to BODY_SCALE is not awaited and runs beside the panel's entrance. The cast to
    // void further down merely marks the handle as used.
    Tween settle = _base.tweens.ScaleTo(pBody().transform(), BODY_SCALE, 0.1f).SetTimeBase(TimeBase::Real);
    // 7. The events panel fades in while the chest icon slides in from the right.
    _eventContainerImage->gameObject().SetActive(true);
    _eventsFade = _base.tweens.Fade(*_eventContainerImage, 1, 0.3f).SetTimeBase(TimeBase::Real);
    // The holder is first moved CHEST_SLIDE to the right of its resting place and then slides back
    // to CHEST_X. Only this slide is awaited; the fade started just before it lasts the same 0.3
    // s.
    _starChestPlace->SetAnchoredPosition({CHEST_X + CHEST_SLIDE, 10});
    _chestSlide = _base.tweens.AnchoredMoveX(*_starChestPlace, CHEST_X, 0.3f).SetEase(Ease::OutCubic).SetTimeBase(TimeBase::Real);
    co_await WaitForTween(_chestSlide);
    if (!current()) co_return;
    (void)settle;
    // 8. The stars.
    co_await AsyncAnimateStars();
    if (!current()) co_return;
    // 9, 10. The chest's first-time tutorials.
    co_await AsyncShowStarChestDescriptionTutorial();
    if (!current()) co_return;
    co_await AsyncShowStarChestOpeningTutorial();
    if (!current()) co_return;
    // 11. The piggy bank.
    co_await AsyncShowPiggyBank();
    if (!current()) co_return;
    // 12 ... 15. The gift and the wheel; the wheel first when this win fills it.
    const bool wheelFirst = GlobalData::IsPlayingHighestLevel && LuckyWheelProgress() == LUCKY_WHEEL_WINS - 1;
    if (!wheelFirst) {
        co_await AsyncShowCompleteGift();
        if (!current()) co_return;
    }
    co_await AsyncProgressLuckyWheel();
    if (!current()) co_return;
    if (wheelFirst) {
        co_await AsyncShowCompleteGift();
        if (!current()) co_return;
    }
    // 16. The exits.
    SetExitButtonsInteractable(true);
    // A second lock beside the buttons' interactable state: ActionPressed, Replay and Close each
    // return early while this is false.
    _showFinished = true;
}

// Runs the score count and the star sequence side by side, then holds AsyncShow until the launched
// trails have reached the chest and a short pause has passed.
Task<void> GUIPopupWin::AsyncAnimateStars() {
    // The clamp keeps the count within the three entries of _stars, _starEffects and STAR_STEPS,
    // which the loop below indexes.
    const int stars = std::clamp(_s.score.GetGoalAmountReached(), 0, 3);
    // Trails fly on a win at the highest level, and only with an active chest, a source of trails
    // and an icon to land on. LaunchTrail relies on the last two.
    const bool trails = GlobalData::IsPlayingHighestLevel && _s.chest && _s.chest->IsActive() && _s.trails &&
                        _starChestIcon;
    if (_s.chest) Log::Trace(std::string("Current Star Chest State ") + StateName(_s.chest->pCurrentState()));
    // The score counts up while the stars land.
    const int score = _s.score.pCurrentScore();
    auto getScore = [this] { return static_cast<float>(std::atoi(_scoreText->GetText().c_str())); };
    auto setScore = [this](float value) { _scoreText->SetText(Format("{0}", static_cast<int>(value))); };
    // The tween reads its starting value from the label, which AsyncShow has set to "0", and
    // writes whole numbers back. The final text comes from the integer itself, since a float
    // cannot hold every large one: 16777217 would become 16777216.
    _scoreCount = _base.tweens.Float(getScore, setScore, static_cast<float>(score), SCORE_COUNT_SECONDS)
                      .SetEase(Ease::OutCubic)
                      .SetTimeBase(TimeBase::Real)
                      .OnComplete([this, score] { _scoreText->SetText(Format("{0}", score)); });
    if (stars > 0) {
        // Each step is inserted at an absolute time instead of being appended, which is what lets
        // the animations of neighbouring stars overlap.
        Sequence sequence = _base.tweens.CreateSequence();
        for (int i = 0; i < stars; ++i) {
            const StarSteps& step = STAR_STEPS[static_cast<size_t>(i)];
            Transform& star = _stars[static_cast<size_t>(i)]->transform();
            GameObject& effect = *_starEffects[static_cast<size_t>(i)];
            // The star is at scale 0 until now, so this jump to its big size is also what makes it
            // visible. The steps are captured by value and the transform by reference.
            sequence.InsertCallback(step.start, [&star, step] { star.SetLocalScale(step.big); });
            sequence.Insert(step.shrinkFrom, _base.tweens.ScaleTo(star, step.normal, STAR_SHRINK_SECONDS).SetEase(Ease::InQuad));
            // The effect is switched on before its tweens are made. These tweens are created
            // inside the callback, so they are not part of the sequence: the ring fades until 0.3
            // + 0.8 = 1.1 s after landing, while the sequence may already be over.
            sequence.InsertCallback(step.land, [this, &effect] {
                effect.SetActive(true);
                effect.transform().SetLocalScale(0.4f);
                _base.tweens.ScaleTo(effect.transform(), 1.0f, 0.35f).SetEase(Ease::OutCubic).SetTimeBase(TimeBase::Real);
                // The burst's ring flashes, then settles to a soft glow behind the star.
                if (Image* ring = effect.GetComponent<Image>()) {
                    ring->SetAlpha(1);
                    _base.tweens.Fade(*ring, 0.3f, 0.8f).SetDelay(0.3f).SetTimeBase(TimeBase::Real);
                }
                _base.sound.PlayWinStar();
            });
            sequence.Insert(step.bounceFrom, _base.tweens.ScaleTo(star, step.bounce, STAR_BOUNCE_SECONDS));
            sequence.Insert(step.settleFrom, _base.tweens.ScaleTo(star, step.normal, STAR_SETTLE_SECONDS));
            // The callbacks run within the sequence, the last at 0.66 s of 0.78, so every trail
            // has been counted by the time the code below starts waiting for them.
            if (trails) sequence.InsertCallback(step.trail, [this, i] { LaunchTrail(i); });
        }
        sequence.SetId(STAR_SEQUENCE_ID).SetTimeBase(TimeBase::Real);
        co_await WaitForTween(sequence);
        if (!Alive()) co_return;
    }
    // _trailsFlying is raised by LaunchTrail and lowered by FlyTrail. Without trails it is 0 and
    // there is nothing to wait for.
    auto landed = [this] { return _trailsFlying == 0; };
    co_await WaitUntil(std::move(landed));
    co_await Delay(STARS_LINGER_SECONDS, TimeBase::Real);
}

void GUIPopupWin::LaunchTrail(int star) {
    if (!Alive() || !_s.trails || !_starChestIcon) return;
    // Counted before the flight is started, so the wait in AsyncAnimateStars cannot see zero while
    // a trail is about to leave.
    ++_trailsFlying;
    const Vec3 start = _stars[static_cast<size_t>(star)]->transform().GetPosition();
    FlyTrail(_s.trails->Create(), start).Forget();
}

// Awaits one flight from the star to the chest's star icon and then takes back the count that
// LaunchTrail added, one for one.
Task<void> GUIPopupWin::FlyTrail(GUIStarChestStarTrail& trail, Vec3 start) {
    co_await trail.AsyncShow(_starChestStarTrailContainer->transform(), start,
                             _starChestIcon->pStarIconRectTransform().transform());
    --_trailsFlying;
}

// Fades the whole tutorial layer to the given alpha and returns when the fade is over. An earlier
// fade is killed first, so that two tweens do not pull at the same alpha.
Task<void> GUIPopupWin::AsyncFadeTutorial(float to) {
    _tutorialFade.Kill();
    _tutorialFade = _base.tweens.Fade(*_tutorialCanvasGroup, to, TUTORIAL_FADE_SECONDS).SetTimeBase(TimeBase::Real);
    co_await WaitForTween(_tutorialFade);
}

// Gives the object its own sorting within the popup's layer, at the popup's order plus the given
// step. The tutorials use 1 to lift the chest above the shade and 2 to put the hand above the
// chest. An existing Canvas is reused, so repeated calls do not add another.
void GUIPopupWin::SetOwnLayer(GameObject& object, int above) {
    Canvas* layer = object.GetComponent<Canvas>();
    if (!layer) layer = &object.AddComponent<Canvas>();
    layer->SetOverrideSorting(true);
    layer->SetSortingLayerName(pCanvas().GetSortingLayerName());
    layer->SetSortingOrder(pCanvas().GetSortingOrder() + above);
}

// Turns the override off but keeps the Canvas, ready for the next SetOwnLayer.
void GUIPopupWin::DropOwnLayer(GameObject& object) {
    if (Canvas* layer = object.GetComponent<Canvas>()) layer->SetOverrideSorting(false);
}

// Explains the chest with an arrow and a message, and waits for a tap on the shade. It returns at
// once without an active chest or when the tutorial has already been confirmed.
Task<void> GUIPopupWin::AsyncShowStarChestDescriptionTutorial() {
    if (!_s.chest || !_starChestIcon || !_s.chest->IsActive() || _s.chest->HasShownTutorial()) co_return;
    _hasJustPressedTutorialScreen = false;
    _tutorialMessageText->SetText(Format("Collect {0} stars to open STAR CHEST", _s.chest->GetMaxCollectableStars()));
    _tutorialCanvasGroup->SetAlpha(0);
    _tutorialLayer->SetActive(true);
    _tutorialMessagePopup->SetActive(true);
    _tutorialArrowRectTransform->gameObject().SetActive(true);
    _tutorialHandRectTransform->gameObject().SetActive(false);
    // The arrow points at the chest from its right, in the tutorial layer's units.
    const Vec3 icon = _starChestIcon->pRectTransform().transform().GetPosition();
    const float unit = FeatureIcon::SIZE;
    // Setting the world position and reading the anchored one back converts the chest's place into
    // the tutorial layer's units. The arrow then starts 1.1 icon sizes to the right and swings
    // between there and 0.8.
    _tutorialArrowRectTransform->transform().SetPosition(icon);
    const Vec2 at = _tutorialArrowRectTransform->GetAnchoredPosition();
    _tutorialArrowRectTransform->SetAnchoredPosition({at.x + unit * 1.1f, at.y});
    GameObject& chest = _starChestIcon->pRectTransform().gameObject();
    SetOwnLayer(chest, 1);
    co_await AsyncFadeTutorial(1);
    if (!Alive()) co_return;
    _base.tweens.AnchoredMoveX(*_tutorialArrowRectTransform, at.x + unit * 0.8f, 1)
        .SetEase(Ease::OutQuad)
        .SetLoops(INFINITE_LOOPS, LoopType::Yoyo)
        .SetTimeBase(TimeBase::Real)
        .SetId(ARROW_ID);
    co_await Delay(0.5, TimeBase::Real);
    // Cleared a second time after the fade and the half second, so a tap made during that time
    // does not close the message before it can be read.
    _hasJustPressedTutorialScreen = false;
    // The wait also ends when the popup is no longer alive; the check after it then leaves before
    // any member object is used.
    auto tapped = [this] { return !Alive() || _hasJustPressedTutorialScreen; };
    co_await WaitUntil(std::move(tapped));
    if (!Alive()) co_return;
    co_await AsyncFadeTutorial(0);
    if (!Alive()) co_return;
    // The chest keeps its raised order until the shade has faded out, so it does not darken
    // halfway through.
    DropOwnLayer(chest);
    co_await NextFrame();
    if (!Alive()) co_return;
    _tutorialLayer->SetActive(false);
    // Confirmed only after the tap and the fade, so a run that is cut short earlier does not mark
    // the tutorial as shown.
    _s.chest->ConfirmShownTutorial();
    _base.tweens.KillById(ARROW_ID);
}

// Leads the player to open the first full chest. It waits twice: for the chest's opening popup to
// show, which removes the hand, and then for the rewards to hide, which removes the shade.
Task<void> GUIPopupWin::AsyncShowStarChestOpeningTutorial() {
    if (!_s.chest || !_starChestIcon || !_s.chest->IsActive() || _s.chest->DidOpenFirstStarChest() ||
        _s.chest->pCurrentState() != StarChestController::State::Full)
        co_return;
    // Both flags are raised before the subscriptions exist, so a signal that clears one cannot be
    // overwritten here.
    _waitingForStarChestOpenPopupShow = true;
    _waitingForRewardingHided = true;
    _rewardingHidden = _s.signals.Subscribe<GUIRewarding_Hiding>(
        std::function<void()>([this] { _waitingForRewardingHided = false; }));
    _chestOpenShowing = _s.signals.Subscribe<GUIStarChestOpenPopup_Showing>(
        std::function<void()>([this] { _waitingForStarChestOpenPopupShow = false; }));
    _tutorialCanvasGroup->SetAlpha(0);
    _tutorialLayer->SetActive(true);
    _tutorialMessagePopup->SetActive(false);
    _tutorialArrowRectTransform->gameObject().SetActive(false);
    _tutorialHandRectTransform->gameObject().SetActive(true);
    GameObject& chest = _starChestIcon->pRectTransform().gameObject();
    SetOwnLayer(chest, 1);
    SetOwnLayer(_tutorialHandRectTransform->gameObject(), 2);
    // The shade lets taps through to the chest: only the chest opens the way on.
    _tutorialCanvasGroup->SetBlocksRaycasts(false);
    co_await AsyncFadeTutorial(1);
    if (!Alive()) co_return;
    const float unit = FeatureIcon::SIZE / 2;
    // The same conversion through the world position as in the description tutorial. Here unit is
    // half an icon, so the hand starts half an icon to the right of the chest and three quarters
    // of one below it.
    _tutorialHandRectTransform->transform().SetPosition(_starChestIcon->pRectTransform().transform().GetPosition());
    const Vec2 icon = _tutorialHandRectTransform->GetAnchoredPosition();
    const Vec2 start{icon.x + unit, icon.y - unit * 1.5f};
    _tutorialHandRectTransform->SetAnchoredPosition(start);
    Transform& hand = _tutorialHandRectTransform->transform();
    hand.SetLocalScale(1.0f);
    // One lap lasts 3.0 s: the hand moves in until 0.8, presses by shrinking to 0.8 and growing
    // back between 1.0 and 2.0, and returns from 2.2 to 3.0. It ends at the place and scale where
    // it began, so the restart is not seen.
    _base.tweens.CreateSequence()
        .Insert(0, _base.tweens.AnchoredMoveTo(*_tutorialHandRectTransform, {icon.x + unit * 0.6f, icon.y - unit * 0.5f}, 0.8f))
        .Insert(1, _base.tweens.ScaleTo(hand, 0.8f, 0.5f))
        .Insert(1.5f, _base.tweens.ScaleTo(hand, 1.0f, 0.5f))
        .Insert(2.2f, _base.tweens.AnchoredMoveTo(*_tutorialHandRectTransform, start, 0.8f))
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(HAND_ID);
    auto opened = [this] { return !Alive() || !_waitingForStarChestOpenPopupShow; };
    co_await WaitUntil(std::move(opened));
    if (!Alive()) co_return;
    _base.tweens.KillById(HAND_ID);
    _tutorialHandRectTransform->gameObject().SetActive(false);
    auto rewarded = [this] { return !Alive() || !_waitingForRewardingHided; };
    co_await WaitUntil(std::move(rewarded));
    if (!Alive()) co_return;
    co_await AsyncFadeTutorial(0);
    if (!Alive()) co_return;
    DropOwnLayer(chest);
    DropOwnLayer(_tutorialHandRectTransform->gameObject());
    co_await NextFrame();
    if (!Alive()) co_return;
    // Blocking is restored because the description tutorial needs its taps to land on this same
    // layer.
    _tutorialCanvasGroup->SetBlocksRaycasts(true);
    _tutorialLayer->SetActive(false);
    _s.chest->ConfirmShownTutorial();
    // The exchange leaves the slot empty, so a later StopFollowing does not unsubscribe the same
    // handler again. If the popup hides before this point, StopFollowing drops both.
    if (_rewardingHidden) _s.signals.Unsubscribe(*std::exchange(_rewardingHidden, std::nullopt));
    if (_chestOpenShowing) _s.signals.Unsubscribe(*std::exchange(_chestOpenShowing, std::nullopt));
}

// Opens the piggy bank popup by itself on a highest-level win, from PIGGY_BANK_LEVEL on, if its
// tutorial has not been shown or the bank has just become full. The sequence stands still until
// that popup hides.
Task<void> GUIPopupWin::AsyncShowPiggyBank() {
    if (!_s.piggyBank || !GlobalData::IsPlayingHighestLevel || _currentLevel < PIGGY_BANK_LEVEL) co_return;
    if (_s.piggyBank->DidShowTutorial() && !_s.piggyBank->pJustGotFullCoins) co_return;
    // The mark is used up here, so the same filling does not open the popup again after the next
    // win.
    _s.piggyBank->pJustGotFullCoins = false;
    _showingPiggyBank = true;
    if (_piggyBankHidden) _s.signals.Unsubscribe(*_piggyBankHidden);
    // Subscribed before the Showing signal is fired, so that even an immediate hide is noticed.
    // The panel is then refreshed, since the coins may have changed in the meantime.
    _piggyBankHidden = _s.signals.Subscribe<GUIPiggyBankPopup_Hiding>(std::function<void()>([this] {
        _showingPiggyBank = false;
        SetupPiggyBankInformation();
    }));
    _s.signals.Fire(GUIPiggyBankPopup_Showing{});
    auto hidden = [this] { return !Alive() || !_showingPiggyBank; };
    co_await WaitUntil(std::move(hidden));
    if (_piggyBankHidden) _s.signals.Unsubscribe(*std::exchange(_piggyBankHidden, std::nullopt));
}

// Without a remote service, the default values of a fresh CompleteGiftRemoteData decide. The level
// limit is inclusive: a gift active from level 5 is offered on level 5.
bool GUIPopupWin::CompleteGiftOffered() const {
    const bool enabled = _s.remote ? _s.remote->CanCompleteGiftUseRewardedVideo() : CompleteGiftRemoteData{}.enabledRewardedVideo;
    const int active = _s.remote ? _s.remote->GetActiveLevelForCompleteGift() : CompleteGiftRemoteData{}.activeLevel;
    return enabled && _currentLevel >= active;
}

// Raises the body to make room and scales up the gift that hangs below it. It waits for the
// entrance and not for the player, so the offer stays open while the later steps run and the exits
// unlock.
Task<void> GUIPopupWin::AsyncShowCompleteGift() {
    if (!CompleteGiftOffered()) co_return;
    SetupCompleteGift();
    _bodyMove.Kill();
    _bodyMove = _base.tweens.AnchoredMoveY(pBody(), GIFT_BODY_HEIGHT, 0.3f).SetTimeBase(TimeBase::Real);
    _giftScale.Kill();
    _giftScale = _base.tweens.ScaleTo(_completeGiftContainer->transform(), 1.0f, 0.3f)
                     .SetEase(Ease::OutBack)
                     .SetTimeBase(TimeBase::Real);
    co_await WaitForTween(_giftScale);
}

// Picks one of the three bars at random and makes both button groups fit it. The index must be 0,
// 1 or 2; the first two use the "Claim" group and the third uses "Stop!".
void GUIPopupWin::SetupCompleteGift() {
    const int k = _s.random.Range(0, 3);
    _currentCompleteGiftAnimation = _completeGiftAnimations[static_cast<size_t>(k)].get();
    const size_t group = k == 2 ? 1 : 0;
    for (size_t g = 0; g < _completeGiftButtonGroups.size(); ++g) _completeGiftButtonGroups[g]->SetActive(g == group);
    for (Button* button : _giftButtons) button->SetInteractable(true);
    for (auto& bar : _completeGiftAnimations) bar->SetShown(bar.get() == _currentCompleteGiftAnimation);
    // Earlier listeners are cleared before this one is added, so a bar picked again in a later
    // showing does not carry the old handler as well.
    _currentCompleteGiftAnimation->ResetEvents();
    _currentCompleteGiftAnimation->onMultiplyFactorChanged.push_back(
        [this](float factor) { HandleCompleteGiftFactorChanged(factor); });
    _currentCompleteGiftAnimation->YieldPlay().Forget();
}

// The cast drops any fraction. With 10 coins per factor, 1.5 shows 15. AsyncWatchVideoCompleteGift
// uses the same formula for the payment, so the two have to change together. Both texts are set,
// whichever group is visible.
void GUIPopupWin::HandleCompleteGiftFactorChanged(float factor) {
    const std::string amount = Format("{0}", static_cast<int>(factor * GIFT_COINS_PER_FACTOR));
    for (Text* text : _completeGiftAmountTexts) text->SetText(amount);
}

void GUIPopupWin::WatchVideoCompleteGift() {
    _base.sound.PlayClick();
    if (!pIsOpen() || !_currentCompleteGiftAnimation || _giftUsed) return;
    AsyncWatchVideoCompleteGift().Forget();
}

// Stops the bar, plays the video and pays if it was watched. The factor is copied after the pause
// and before the ad, so the payment matches the value at which the player stopped the bar.
Task<void> GUIPopupWin::AsyncWatchVideoCompleteGift() {
    GUICompleteGiftAnimation& bar = *_currentCompleteGiftAnimation;
    bar.Pause();
    const float factor = bar.pCurrentMultiplyFactor();
    Log::Trace(Format("Pause gift with factor {0}", factor));
    // Without a reachability service the ad is tried anyway. When the network is known to be away,
    // the method leaves before _giftUsed is set, so the gift can still be claimed.
    if (_s.reachability && !_s.reachability->pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        co_return;
    }
    // Set before the ad is awaited, because a further press could arrive while this coroutine is
    // suspended and would start a second ad.
    _giftUsed = true;
    for (Button* button : _giftButtons) button->SetInteractable(false);
    const bool watched = co_await _s.ads.AsyncShowRewardedVideo();
    if (!Alive()) co_return;
    if (watched) {
        const int coins = static_cast<int>(factor * GIFT_COINS_PER_FACTOR);
        const int total = _s.prefs.GetInt(PREFS_TOTAL_SHOWN_REWARDED_COMPLETE_GIFT, 0) + 1;
        // The coins and the count in one committed write, before the presentation shows them.
        auto writes = [&] {
            _s.prefs.SetInt(PREFS_TOTAL_SHOWN_REWARDED_COMPLETE_GIFT, total);
            _s.coins.AddCoin(coins);
        };
        _s.prefs.Batch(writes);
        AnalyticsHelper::LogEvent("ads_video_completegift", {{"total_show", std::to_string(total)}});
        _s.signals.Fire(GUIRewarding_Showing{.coinAmount = coins, .boosterRewards = {}, .alreadyStored = true});
    }
    // The gift closes even if the video was not watched to the end. _giftUsed stays true until the
    // next showing, so there is one attempt for each win once the ad has started.
    CloseCompleteGift();
}

// Undoes AsyncShowCompleteGift through the same two tween handles. Killing them first means that
// closing during the entrance starts from wherever the parts are now.
void GUIPopupWin::CloseCompleteGift() {
    _giftScale.Kill();
    _giftScale = _base.tweens.ScaleTo(_completeGiftContainer->transform(), 0.0f, 0.5f).SetTimeBase(TimeBase::Real);
    _bodyMove.Kill();
    _bodyMove = _base.tweens.AnchoredMoveY(pBody(), 0, 0.5f).SetTimeBase(TimeBase::Real);
}

// The clamp protects the fill and the text from a stored value outside the range, such as one kept
// from a time when more wins were needed.
int GUIPopupWin::LuckyWheelProgress() const {
    return std::clamp(_s.prefs.GetInt(Constants::PREFS_LW_WIN_LEVELS_CURRENT_SESSION, 0), 0, LUCKY_WHEEL_WINS);
}

void GUIPopupWin::ShowLuckyWheelProgress(int progress) {
    _wheelFill.Kill();
    // One side has to be a float, otherwise 3 / 10 would be an integer division and give 0 instead
    // of 0.3.
    _luckyWheelProgressImage->SetFillAmount(static_cast<float>(progress) / LUCKY_WHEEL_WINS);
    _luckyWheelProgressText->SetText(Format("{0}/{1}", progress, LUCKY_WHEEL_WINS));
}

// Adds this win to the wheel and, when that fills it, opens the wheel popup and waits for it to
// hide. If 10 wins are needed, 4 becomes 5 and stays stored as 5, while 9 becomes 10, is shown as
// 10/10 and is stored as 0. Wins on replayed levels do not count.
Task<void> GUIPopupWin::AsyncProgressLuckyWheel() {
    if (!GlobalData::IsPlayingHighestLevel) co_return;
    const int before = LuckyWheelProgress();
    const int after = std::clamp(before + 1, 0, LUCKY_WHEEL_WINS);
    // Written before the animation, so leaving the popup during the fill does not lose the win.
    // Storing 0 for a full wheel starts the next round, while the local after still holds the full
    // count for the display.
    _s.prefs.SetInt(Constants::PREFS_LW_WIN_LEVELS_CURRENT_SESSION, after == LUCKY_WHEEL_WINS ? 0 : after);
    _luckyWheelProgressImage->SetFillAmount(static_cast<float>(before) / LUCKY_WHEEL_WINS);
    _wheelFill.Kill();
    _wheelFill = _base.tweens.FillTo(*_luckyWheelProgressImage, static_cast<float>(after) / LUCKY_WHEEL_WINS,
                                     WHEEL_FILL_SECONDS)
                     .SetEase(Ease::OutCubic)
                     .SetTimeBase(TimeBase::Real);
    co_await WaitForTween(_wheelFill);
    if (!Alive()) co_return;
    _luckyWheelProgressText->SetText(Format("{0}/{1}", after, LUCKY_WHEEL_WINS));
    if (after != LUCKY_WHEEL_WINS) co_return;
    _showingLuckyWheel = true;
    if (_wheelHidden) _s.signals.Unsubscribe(*_wheelHidden);
    _wheelHidden = _s.signals.Subscribe<GUILuckyWheelPopup_Hiding>(std::function<void()>([this] {
        if (_wheelHidden) _s.signals.Unsubscribe(*std::exchange(_wheelHidden, std::nullopt));
        _showingLuckyWheel = false;
        // Redraws from the stored count, which was set back to 0 before the animation, so the full
        // ring is empty again when the wheel popup closes.
        ShowLuckyWheelProgress(LuckyWheelProgress());
    }));
    _s.signals.Fire(GUILuckyWheelPopup_Showing{.spinRightAway = true});
    auto closed = [this] { return !Alive() || !_showingLuckyWheel; };
    co_await WaitUntil(std::move(closed));
}

void GUIPopupWin::SetupLuckyWheelTime() { _luckyWheelIcon->SetUp(); }

// Shows either the bank or its lock. A missing service counts as locked, and the early return
// keeps the service from being used in that case. The countdown appears for a full bank, and its
// first text is read directly because the signal brings only later changes.
void GUIPopupWin::SetupPiggyBankInformation() {
    const bool open = _s.piggyBank && _currentLevel >= PIGGY_BANK_LEVEL;
    _piggyBankGroup->SetActive(open);
    _lockGroup->SetActive(!open);
    if (!open) return;
    const bool full = _s.piggyBank->IsFullCoins();
    _piggyBankRemainingTimeGroup->SetActive(full);
    if (full) _piggyBankRemainingTimeText->SetText(_s.piggyBank->GetRemainingTime());
    _piggyBankCollectedCoinText->SetText(Format("{0}/{1}", _s.piggyBank->GetCollectedCoins(), _s.piggyBank->GetMaxCoins()));
}

// ---- the buttons --------------------------------------------------------------------------------

void GUIPopupWin::SetExitButtonsInteractable(bool on) {
    for (Button* button : {_closeButton, _replayButton, _nextButton}) button->SetInteractable(on);
}

// The click sounds even when the press is ignored. The event names the level before the stored
// one: with 8 stored, it logs 7. On the last level the popup closes without asking for another
// level.
void GUIPopupWin::ActionPressed() {
    _base.sound.PlayClick();
    if (!pIsOpen() || !_showFinished) return;
    if (_currentLevel < LAST_LEVEL) {
        const int won = _s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1) - 1;
        AnalyticsHelper::LogEvent("next_win", {{"level_name", std::to_string(won)}});
        _shouldPlayNextLevel = true;
    } else {
        _shouldPlayNextLevel = false;
    }
    Hide();
}

// Moves the stored level back by one, but not below 1: 8 becomes 7 and 1 stays 1. It sets the same
// flag as the Next button, so the stored level is what turns "play next" into a replay.
void GUIPopupWin::Replay() {
    _base.sound.PlayClick();
    if (!pIsOpen() || !_showFinished) return;
    int level = _s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    if (level > 1) --level;
    _s.prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
    AnalyticsHelper::LogEvent("replay_win", {{"level_name", std::to_string(level)}});
    _shouldPlayNextLevel = true;
    Hide();
}

void GUIPopupWin::Close() {
    if (!pIsOpen() || !_showFinished) return;
    _shouldPlayNextLevel = false;
    Hide();
}

void GUIPopupWin::OnPressedLuckyWheel() { _luckyWheelIcon->OnPressed(); }

// Opens the bank on a press, without anything waiting here. It shares _piggyBankHidden with
// AsyncShowPiggyBank and may replace that handler, so this one clears _showingPiggyBank too;
// otherwise the wait over there would not end.
void GUIPopupWin::OpenPiggyBankPopup() {
    _base.sound.PlayClick();
    if (!pIsOpen()) return;
    if (_piggyBankHidden) _s.signals.Unsubscribe(*_piggyBankHidden);
    _piggyBankHidden = _s.signals.Subscribe<GUIPiggyBankPopup_Hiding>(std::function<void()>([this] {
        if (_piggyBankHidden) _s.signals.Unsubscribe(*std::exchange(_piggyBankHidden, std::nullopt));
        _showingPiggyBank = false;
        SetupPiggyBankInformation();
    }));
    _s.signals.Fire(GUIPiggyBankPopup_Showing{});
}

void GUIPopupWin::OpenPiggyBankDescriptionPopup() {
    _base.sound.PlayClick();
    if (pIsOpen()) _s.signals.Fire(GUIPiggyBankDescriptionPopup_Showing{});
}

// Drops the subscriptions that belong to a single showing. Each slot is emptied as it is used, so
// repeated calls are harmless; AsyncShow, Hide and the destructor all rely on that.
void GUIPopupWin::StopFollowing() {
    for (std::optional<Subscription>* sub : {&_remainingTime, &_rewardingHidden, &_chestOpenShowing})
        if (*sub) _s.signals.Unsubscribe(*std::exchange(*sub, std::nullopt));
}

// Stops the animations and subscriptions of this showing before the closing starts. PopupWin_Hide
// is fired from the callback given to HideStandard, so _shouldPlayNextLevel has to be set before
// Hide is called, as all three exits do.
void GUIPopupWin::Hide() {
    if (!Alive()) return;
    _base.tweens.KillById(STAR_SEQUENCE_ID);
    _base.tweens.KillById(LIGHT_ROTATE_ID);
    StopFollowing();
    for (GameObject* effect : _starEffects) effect->SetActive(false);
    for (auto& bar : _completeGiftAnimations) bar->SetShown(false);
    HideStandard([this] { _s.signals.Fire(PopupWin_Hide{.shouldPlayNextLevel = _shouldPlayNextLevel}); });
}

}  // namespace Tolva::Glimmer
