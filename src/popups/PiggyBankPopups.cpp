/*
 * Shows the piggy bank as a map icon and as three popups: a description, the bank with its break
 * and video buttons, and the coin drop. The bank's numbers live in PiggyBankController, and the
 * icon and the bank popup read them again at each refresh. The coin drop instead keeps its own
 * shown values, because the bank is credited before the animation starts. Signals join the parts:
 * a showing record opens a popup, a hiding record reports that it has gone, and the bank popup's
 * hiding also refreshes the icon. Code that resumes after a wait checks that the scene objects
 * still exist before touching them.
 */
#include "popups/PiggyBankPopups.h"

#include <algorithm>
#include <string>
#include <utility>

#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// Used for both anchors and pivot, so positions given with it are offsets from the parent's
// centre.
constexpr Vec2 MIDDLE{0.5f, 0.5f};
const Color GOLD{0.99f, 0.86f, 0.36f, 1};
const Color BAR_BACK{0.07f, 0.10f, 0.30f, 0.9f};
const Color BAR_FILL{0.42f, 0.86f, 0.36f, 1};

std::string Progress(int collected, int capacity) { return Format("{0}/{1}", collected, capacity); }
// The filled part of the bar, from 0 to 1: 30 of 120 gives 0.25, and 150 of 120 is held at 1. A
// capacity of zero gives an empty bar instead of a division by zero.
float Share(int collected, int capacity) {
    return capacity > 0 ? std::clamp(static_cast<float>(collected) / static_cast<float>(capacity), 0.0f, 1.0f) : 0.0f;
}

// A bar of `size`: a dark back, a horizontal fill and its "{0}/{1}" over it.
struct Bar {
    Image* fill;
    Text* text;
};
// The fill is stretched over the back but 16 smaller both ways, so a 720 by 76 bar has a 704 by 60
// fill with an 8 wide rim. The text size follows the height, about 47 for that bar. The returned
// pointers belong to the scene's objects, so they may be used only while those live.
Bar AddBar(Scene& scene, Transform& parent, Vec2 position, Vec2 size) {
    RectTransform& back = CreateUiObject(scene, parent, "Progress", MIDDLE, MIDDLE, MIDDLE, size, position);
    Image& backImage = back.gameObject().AddComponent<Image>("panel");
    backImage.SetColor(BAR_BACK);
    backImage.SetRaycastTarget(false);
    RectTransform& fill = CreateUiObject(scene, back.transform(), "Progress Fill", {0, 0}, {1, 1}, MIDDLE, {-16, -16}, {});
    Image& fillImage = fill.gameObject().AddComponent<Image>("white");
    fillImage.SetColor(BAR_FILL);
    fillImage.SetFillMethod(FillMethod::Horizontal);
    fillImage.SetRaycastTarget(false);
    RectTransform& text = CreateUiObject(scene, back.transform(), "Progress Text", {0, 0}, {1, 1}, MIDDLE, {}, {});
    return Bar{&fillImage, &AddLabel(text, "", size.y * 0.62f, true, Color::White())};
}
}  // namespace

// ---- the map icon ---------------------------------------------------------------------------

GUIPiggyBankIcon::GUIPiggyBankIcon(Scene& scene, RectTransform& parent, Vec2 position, SignalBus& signals,
                                   ISoundController& sound, PiggyBankController& bank)
    : FeatureIcon(scene, parent, "GUIPiggyBankIcon", "piggy_bank", position,
                  [this] {
                      // The base class receives this callback before _sound and _signals are
                      // initialised. That works because the members are read when the icon is
                      // clicked, not when the lambda is made.
                      _sound.PlayClick();
                      _signals.Fire(GUIPiggyBankPopup_Showing{});
                  }),
      _signals(signals),
      _sound(sound),
      _bank(bank) {
    _subscriptions.push_back(_signals.Subscribe<GUIPiggyBankRemainingTime_Changed>(
        [this](const GUIPiggyBankRemainingTime_Changed& changed) {
            if (!Alive()) return;
            // While time is left the record brings its own text, so nothing else is read. At the
            // end the bank's state decides what the icon says, hence the full refresh.
            if (changed.isEnded)
                Refresh();
            else
                _message->SetText(changed.remainingTimeFormat);
        }));
    // The first break happens in a popup over the icon: it shows from then on.
    _subscriptions.push_back(_signals.Subscribe<GUIPiggyBankPopup_Hiding>(std::function<void()>([this] { Refresh(); })));
    Refresh();
}

// The handlers capture this, so they must be gone from the bus before the icon is.
GUIPiggyBankIcon::~GUIPiggyBankIcon() {
    for (Subscription& s : _subscriptions) _signals.Unsubscribe(s);
}

// Asks for activity in the hierarchy, so an icon under an inactive parent counts as not shown even
// if it is active itself.
bool GUIPiggyBankIcon::pIsShown() const { return Alive() && _rect->gameObject().pActiveInHierarchy(); }

// The icon stays hidden until the first break has been confirmed. Its text is the remaining time
// for a full bank and the collected amount over the capacity for one still filling.
void GUIPiggyBankIcon::Refresh() {
    if (!Alive()) return;
    _rect->gameObject().SetActive(_bank.DidShowTutorial());
    _message->SetText(_bank.IsFullCoins() ? _bank.GetRemainingTime()
                                          : Progress(_bank.GetCollectedCoins(), _bank.GetMaxCoins()));
}

// ---- the description ------------------------------------------------------------------------

namespace {
GUIBasePopup::Look PiggyDescriptionLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPiggyBankDescriptionPopup";
    look.sortingOrder = 420;
    look.bodySize = {860, 700};
    return look;
}
}  // namespace

GUIPiggyBankDescriptionPopup::GUIPiggyBankDescriptionPopup(Scene& scene, const PopupServices& services, SignalBus& signals)
    : GUIBasePopup(scene, PiggyDescriptionLook(), services), _signals(signals) {
    pHeaderTitle()->SetText("Piggy Bank");
    AddImage(pBody().transform(), "Pig", "piggy_bank", {0, 130}, {260, 260});
    // The amount comes from the constant that the coin drop also uses, so the text and the coins
    // given per star change together.
    TwoLineText(scene, pBody().transform(), "Message", {0, -90}, {780, 140}, 44, Color::White())
        .SetText(Format("Every star you win drops {0} coins into the Piggy Bank. Break it when it is full!",
                        PiggyBankController::COINS_PER_STAR));
    AddButton(pBody().transform(), "OK Button", "OK", {0, -260}, {320, 120}, [this] { Close(); });
    AddCloseButton([this] { Close(); });
    _showing = _signals.Subscribe<GUIPiggyBankDescriptionPopup_Showing>(
        std::function<void()>([this] { ShowStandard(DIM_ALPHA); }));
}

GUIPiggyBankDescriptionPopup::~GUIPiggyBankDescriptionPopup() { _signals.Unsubscribe(_showing); }

// Both the OK and the close button come here. The hiding record is fired from the callback given
// to HideStandard, not beside the call, so that listeners hear of the end through the hide itself.
void GUIPiggyBankDescriptionPopup::Close() {
    HideStandard([this] { _signals.Fire(GUIPiggyBankDescriptionPopup_Hiding{}); });
}

// ---- the popup ------------------------------------------------------------------------------

namespace {
GUIBasePopup::Look PiggyLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPiggyBankPopup";
    look.sortingOrder = 430;
    look.bodySize = {900, 1200};
    return look;
}
constexpr Vec2 BUTTON_AT{0, -470};
constexpr Vec2 BUTTON_SIZE{420, 150};
constexpr const char* BREAK_ON = "Piggy Bank break on ";
}  // namespace

GUIPiggyBankPopup::GUIPiggyBankPopup(Scene& scene, const PopupServices& popup, const Services& services)
    : GUIBasePopup(scene, PiggyLook(), popup), _s(services) {
    // The order of creation is also the drawing order among siblings. The shade comes after the
    // pig, the texts and the bar, so it dims them; the buttons come after the shade and stay
    // bright; the hand comes last and lies over the buttons. Moving one of these blocks changes
    // what the tutorial highlights.
    Transform& body = pBody().transform();
    pHeaderTitle()->SetText("Piggy Bank");
    AddImage(body, "Pig", "piggy_bank", {0, 330}, {320, 320});
    _capacity = &AddText(body, "Capacity", "", {0, 150}, {700, 70}, 56, GOLD, true);
    const Bar bar = AddBar(scene, body, {0, 60}, {720, 76});
    _progressFill = bar.fill;
    _progressText = bar.text;
    _message = TwoLineText(scene, body, "Message", {0, -70}, {820, 130}, 42, Color::White());
    RectTransform& countdown = CreateUiObject(scene, body, "Countdown", MIDDLE, MIDDLE, MIDDLE, {760, 64}, {0, -190});
    _countdownGroup = &countdown.gameObject();
    _countdown = &AddLabel(countdown, "", 40, true, GOLD);
    RectTransform& videos = CreateUiObject(scene, body, "Videos", MIDDLE, MIDDLE, MIDDLE, {760, 120}, {0, -300});
    _videoGroup = &videos.gameObject();
    _videoCount = &AddText(videos.transform(), "Video Count", "", {-250, 0}, {200, 70}, 44, Color::White(), true);
    _videosToUnlock = &AddText(videos.transform(), "Videos To Unlock", "", {100, 0}, {480, 70}, 44, Color::White(), true);
    // The shade dims the popup round the break button while the first break is guided.
    RectTransform& shade = CreateUiObject(scene, body, "Tutorial Shade", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _tutorialShade = &shade.gameObject().AddComponent<Image>("white");
    _tutorialShade->SetColor({0, 0, 0, 0.55f});
    // The shade covers the whole body, so it must not take touches or it could stand in the way of
    // what lies under it.
    _tutorialShade->SetRaycastTarget(false);
    // Continue, Break and Watch share one place and size. Refresh keeps their conditions
    // exclusive, so two of them are not active together.
    _continue = &AddButton(body, "Continue Button", "Continue", BUTTON_AT, BUTTON_SIZE, [this] { Hide(); });
    _break = &AddButton(body, "Break Button", "Break", BUTTON_AT, BUTTON_SIZE, [this] { Break(); });
    // The label is fetched as the button's first child, since Refresh changes its wording. A
    // change in how AddButton orders its children would break this.
    _breakLabel = _break->transform().GetChild(0)->gameObject().GetComponent<Text>();
    _watch = &AddButton(body, "Watch Button", "Watch", BUTTON_AT, BUTTON_SIZE, [this] { Watch(); }, "panel");
    MakeSecondaryButton(*_watch);
    RectTransform& hand = CreateUiObject(scene, body, "Tutorial Hand", MIDDLE, MIDDLE, {0.3f, 0.9f}, {170, 170},
                                         BUTTON_AT + Vec2{150, -40});
    hand.gameObject().AddComponent<Image>("icon_hand").SetRaycastTarget(false);
    _hand = &hand.transform();
    _hand->SetLocalScale(0.0f);
    AddCloseButton([this] { Hide(); });
    shade.gameObject().SetActive(false);
    _showing = _s.signals.Subscribe<GUIPiggyBankPopup_Showing>(std::function<void()>([this] { Show(); }));
    _remaining = _s.signals.Subscribe<GUIPiggyBankRemainingTime_Changed>([this](const GUIPiggyBankRemainingTime_Changed& c) {
        // A closed popup can skip the update, because ShowTask refreshes everything before the
        // next show.
        if (!Alive() || !pIsOpen()) return;
        if (c.isEnded)
            Refresh();
        else
            _countdown->SetText(BREAK_ON + c.remainingTimeFormat);
    });
}

GUIPiggyBankPopup::~GUIPiggyBankPopup() {
    _s.signals.Unsubscribe(_showing);
    _s.signals.Unsubscribe(_remaining);
    // The hand's tween loops without end, so it has to be stopped here. If the scene objects have
    // already gone, it is left alone.
    if (Alive()) _handLoop.Kill();
}

// The hand is hidden by scale 0 and not by deactivation. While tapping it swings between 1 and
// 0.8, well above the 0.01 limit.
bool GUIPiggyBankPopup::pHandShown() const { return Alive() && _hand->GetLocalScale().x > 0.01f; }

void GUIPiggyBankPopup::Show() {
    if (!Alive() || pIsOpen()) return;
    ShowTask().Forget();
}

// Clears what an earlier guided show may have left, then refreshes before the popup appears so
// that old numbers are not seen. The guide waits for the show to finish and starts only for a full
// bank whose first break is still to come.
Task<void> GUIPiggyBankPopup::ShowTask() {
    _tutorialShade->gameObject().SetActive(false);
    _handLoop.Kill();
    _hand->SetLocalScale(0.0f);
    Refresh();
    Tween in = ShowStandard(DIM_ALPHA);
    co_await WaitForTween(in);
    // The popup may have been closed or destroyed during the show, and a loop started then would
    // run on a hidden or missing hand.
    if (!Alive() || !pIsOpen()) co_return;
    if (_s.bank.IsFullCoins() && !_s.bank.DidShowTutorial()) {
        _tutorialShade->gameObject().SetActive(true);
        // The hand taps at the break button, again and again.
        _hand->SetLocalScale(1.0f);
        // Goes from 1 to 0.8 in 0.45 seconds and back in the same time, so a tap takes 0.9
        // seconds.
        _handLoop = _base.tweens.ScaleTo(*_hand, 0.8f, 0.45f)
                        .SetTimeBase(TimeBase::Real)
                        .SetEase(Ease::InOutSine)
                        .SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
    }
}

// Redraws the whole popup from the bank, so it can be called after any change without knowing what
// changed. It leaves the shade and the hand alone; ShowTask and Break look after those.
void GUIPiggyBankPopup::Refresh() {
    if (!Alive()) return;
    PiggyBankController& bank = _s.bank;
    const bool full = bank.IsFullCoins();
    const int collected = bank.GetCollectedCoins(), capacity = bank.GetMaxCoins();
    const int watched = bank.GetWatchedVideoCount(), needed = bank.GetNumberVideosNeedToWatch();
    _countdownGroup->SetActive(full);
    if (full) _countdown->SetText(BREAK_ON + bank.GetRemainingTime());
    _message.SetText(full ? "The Piggy Bank is Full. Break Piggy Bank to get all coins you collected!"
                           : "Beat levels to earn coins! Fill the Piggy Bank to break it");
    _capacity->SetText(Format("{0} coins", capacity));
    _progressText->SetText(Progress(collected, capacity));
    _progressFill->SetFillAmount(Share(collected, capacity));
    _videoCount->SetText(Format("{0}/{1}", watched, needed));
    // Held at zero so that extra videos do not give a negative count: 1 watched of 3 leaves 2, and
    // 4 of 3 leaves 0.
    _videosToUnlock->SetText(Format("{0} videos to unlock", std::max(0, needed - watched)));

    // True while the first break is still to come, which is the opposite of the bank's flag. That
    // break needs no videos.
    const bool tutorial = !bank.DidShowTutorial();
    const bool enough = watched >= needed;
    // With a full bank and 1 of 3 videos watched, the first break shows "Break Free". Later the
    // same numbers show Watch, and 3 of 3 shows "Break". If videos are needed but rewarded video
    // may not be used, none of the three buttons is active and the close button remains.
    const bool showBreak = full && (enough || tutorial);
    const bool showWatch = full && !enough && !tutorial && bank.CanUseRewardedVideo();
    _continue->gameObject().SetActive(!full);
    _break->gameObject().SetActive(showBreak);
    _breakLabel->SetText(full && !enough && tutorial ? "Break Free" : "Break");
    _watch->gameObject().SetActive(showWatch);
    // The videos only count once the first, free break is done.
    _videoGroup->SetActive(full && !tutorial);
}

// The full check is repeated because the bank can change between the last refresh and the tap. The
// video condition is kept by Refresh, through when the button is active. The popup stays open
// afterwards and shows the bank's new state.
void GUIPiggyBankPopup::Break() {
    if (!Alive() || !pIsOpen() || !_s.bank.IsFullCoins()) return;
    _base.sound.PlayClick();
    _s.bank.Break();
    // The first break is confirmed after the bank was broken, so Break still runs with the flag
    // unset. The final Refresh then sees it set and no longer offers a free break.
    if (!_s.bank.DidShowTutorial()) {
        _s.bank.ConfirmShownTutorial();
        _tutorialShade->gameObject().SetActive(false);
        _handLoop.Kill();
        _hand->SetLocalScale(0.0f);
    }
    Refresh();
}

// A second tap is ignored while a video is running. Reachability is optional: with no such service
// the video is tried directly, and with one that reports no connection the no-internet popup is
// asked for instead.
void GUIPiggyBankPopup::Watch() {
    if (!Alive() || !pIsOpen() || _watching) return;
    _base.sound.PlayClick();
    if (_s.reachability && !_s.reachability->pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    WatchVideo().Forget();
}

Task<void> GUIPiggyBankPopup::WatchVideo() {
    // While this is set, Watch ignores taps and Hide refuses to close, so the popup is still there
    // when the result comes. It is cleared before the result is examined, so a declined or failed
    // video does not leave the popup locked.
    _watching = true;
    const bool watched = co_await _s.ads.AsyncShowRewardedVideo();
    _watching = false;
    // The bank is asked again because it may have stopped being full while the video played. In
    // that case the video is neither counted nor logged.
    if (!watched || !Alive() || !_s.bank.IsFullCoins()) co_return;
    const int shown = _s.prefs.GetInt(AdPrefs::TOTAL_SHOWN_REWARDED_PIGGY_BANK, 0) + 1;
    _s.prefs.SetInt(AdPrefs::TOTAL_SHOWN_REWARDED_PIGGY_BANK, shown);
    AnalyticsHelper::LogEvent("ads_video_piggybank", {{"total_show", std::to_string(shown)}});
    _s.bank.ConfirmWatchedVideo();
    // The count is read after this video was confirmed, so the one that completes the set breaks
    // the bank without another tap: with 3 needed, the third does it.
    if (_s.bank.GetWatchedVideoCount() >= _s.bank.GetNumberVideosNeedToWatch()) _s.bank.Break();
    Refresh();
}

void GUIPiggyBankPopup::Hide() {
    if (!Alive() || _watching) return;
    _handLoop.Kill();
    HideStandard([this] { _s.signals.Fire(GUIPiggyBankPopup_Hiding{}); });
}

// ---- the coin drop --------------------------------------------------------------------------

GUIPiggyBankCollectCoin::GUIPiggyBankCollectCoin(Scene& scene, const Services& services)
    : _scene(scene), _s(services) {
    _canvas = &CreateOverlayCanvas(scene, "GUIPiggyBankCollectCoin", SORTING_ORDER);
    GameObject& root = _canvas->gameObject();
    // This class does not derive from GUIBasePopup, so it keeps the root object's lifetime handle
    // to learn whether its scene objects still exist.
    _objects = root.pLifetime();
    root.AddComponent<UIBlocker>();
    RectTransform& shadow = CreateUiObject(scene, root.transform(), "Shadow", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _shadow = &shadow.gameObject().AddComponent<Image>("white");
    _shadow->SetColor(Color{0.03f, 0.04f, 0.14f, 0});

    _info = &CreateUiObject(scene, root.transform(), "Info", MIDDLE, MIDDLE, MIDDLE, {900, 420}, {0, 520});
    Image& panel = _info->gameObject().AddComponent<Image>("popup_mini");
    panel.SetRaycastTarget(false);
    _message = &AddLabel(CreateUiObject(scene, _info->transform(), "Message", MIDDLE, MIDDLE, MIDDLE, {820, 90}, {0, 120}),
                         "", 50, true, Color::White());
    const Bar bar = AddBar(scene, _info->transform(), {0, 0}, {720, 80});
    _progressFill = bar.fill;
    _progressText = bar.text;
    RectTransform& reward = CreateUiObject(scene, _info->transform(), "Reward", MIDDLE, MIDDLE, MIDDLE, {400, 90}, {40, -120});
    _rewardText = &AddLabel(reward, "", 64, true, GOLD);
    RectTransform& coin = CreateUiObject(scene, _info->transform(), "Reward Coin", MIDDLE, MIDDLE, MIDDLE, {90, 90}, {-150, -120});
    coin.gameObject().AddComponent<Image>("coin").SetRaycastTarget(false);

    _pig = &CreateUiObject(scene, root.transform(), "Pig", MIDDLE, MIDDLE, MIDDLE, {520, 520}, {0, -180});
    _pig->gameObject().AddComponent<Image>("piggy_bank").SetRaycastTarget(false);
    // Everything is built once and kept with the canvas disabled. Run enables it for a drop and
    // disables it at the end, which is also what pIsShown reports.
    _canvas->SetEnabled(false);
    _showing = _s.signals.Subscribe<GUIPiggyBankCollectCoin_Showing>([this](const GUIPiggyBankCollectCoin_Showing& s) {
        if (_busy || !_objects.pIsAlive()) {
            // A drop already running answers for both.
            return;
        }
        Run(s.collectedStars).Forget();
    });
}

GUIPiggyBankCollectCoin::~GUIPiggyBankCollectCoin() {
    _s.signals.Unsubscribe(_showing);
    if (!_objects.pIsAlive()) return;
    // Covers a drop cut short: the list holds the tweens of the current run, which would otherwise
    // go on after their owner.
    for (Tween& t : _running) t.Kill();
}

bool GUIPiggyBankCollectCoin::pIsShown() const { return _objects.pIsAlive() && _canvas->pEnabled(); }

// Grows the pool up to the index and hands out the coin there, so asking for index 2 of an empty
// pool makes three. New coins start inactive, and later drops use them again. Being created after
// the pig, they are drawn over it.
Image& GUIPiggyBankCollectCoin::Coin(size_t index) {
    while (_coins.size() <= index) {
        RectTransform& coin = CreateUiObject(_scene, _canvas->transform(), "Coin " + std::to_string(_coins.size()), MIDDLE,
                                             MIDDLE, MIDDLE, {130, 130}, {});
        Image& image = coin.gameObject().AddComponent<Image>("coin");
        image.SetRaycastTarget(false);
        coin.gameObject().SetActive(false);
        _coins.push_back(&image);
    }
    return *_coins[index];
}

// The text jumps to the new amount at once while the bar takes half a second to follow. The values
// are remembered so that the next landing coin can count on from them.
void GUIPiggyBankCollectCoin::ShowProgress(int collected, int capacity) {
    _shownCollected = collected;
    _shownCapacity = capacity;
    _progressText->SetText(Progress(collected, capacity));
    _running.push_back(_s.tweens.FillTo(*_progressFill, Share(collected, capacity), 0.5f).SetTimeBase(TimeBase::Real));
    _message->SetText(collected >= capacity ? "Break it to collect your coins!" : "Beat levels to earn coins!");
}

Task<void> GUIPiggyBankCollectCoin::Run(int stars) {
    _busy = true;
    // A negative count is treated as zero. With no stars the panel still opens and closes and the
    // hiding record is still fired, so whoever waits for it goes on.
    stars = std::max(0, stars);
    PiggyBankController& bank = _s.bank;
    // Stored first, in one write: the first drop sets the first bank's size, and the coins go in.
    int c0 = 0, m0 = 0;
    // The order inside matters. The first bank's size is set before the capacity is read, and the
    // collected amount is read before the new coins are added, so c0 and m0 describe the bank as
    // the animation must begin. Storing first also means that an interrupted animation does not
    // cost the player the coins.
    _s.prefs.Batch([&] {
        if (!bank.DidShowTutorial()) bank.SetTutorialMaxCoin(PiggyBankController::COINS_PER_STAR * stars);
        c0 = bank.GetCollectedCoins();
        m0 = bank.GetMaxCoins();
        bank.CollectCoin(PiggyBankController::COINS_PER_STAR * stars);
    });
    _succeeded = 0;
    _failed = 0;
    _ended = 0;
    std::vector<bool> succeeds;
    for (int i = 0; i < stars; ++i) {
        // A coin goes in if there was any room before it, even for part of its worth. Suppose a
        // star gives 10 coins and the bank holds 85 of 100: the tests are 85, 95 and 105 below
        // 100, so two coins land and the third bounces off.
        const bool ok = c0 + PiggyBankController::COINS_PER_STAR * i < m0;
        succeeds.push_back(ok);
        ++(ok ? _succeeded : _failed);
    }

    _s.sound.PlayRewardingMessage();
    _canvas->SetWorldCamera(_scene.MainCamera());
    _canvas->SetEnabled(true);
    _pig->transform().SetLocalScale(0.0f);
    _info->transform().SetLocalScale(0.0f);
    _running.push_back(_s.tweens.ScaleTo(_pig->transform(), 1.0f, 0.4f).SetTimeBase(TimeBase::Real).SetEase(Ease::OutBack));
    _running.push_back(_s.tweens.ScaleTo(_info->transform(), 1.0f, 0.3f).SetTimeBase(TimeBase::Real).SetEase(Ease::OutCubic));
    // Set directly and from the earlier amounts, because the bank already holds the new total and
    // reading it now would give away the end.
    _progressFill->SetFillAmount(Share(c0, m0));
    _shownCollected = c0;
    _shownCapacity = m0;
    _progressText->SetText(Progress(c0, m0));
    _message->SetText(c0 >= m0 ? "Break it to collect your coins!" : "Beat levels to earn coins!");
    _rewardText->SetText(std::to_string(PiggyBankController::COINS_PER_STAR * stars));
    _shadow->SetAlpha(0);
    Tween dim = _s.tweens.Fade(*_shadow, SHADOW_ALPHA * 0.85f, SHADOW_IN_SECONDS).SetTimeBase(TimeBase::Real);
    _running.push_back(dim);
    co_await WaitForTween(dim);

    for (int i = 0; i < stars; ++i) {
        if (!_objects.pIsAlive()) co_return;
        // Not awaited, so the next coin starts after the interval even if this one is still
        // falling.
        DropCoin(i, succeeds[static_cast<size_t>(i)]).Forget();
        co_await Delay(COIN_INTERVAL_SECONDS, TimeBase::Real);
    }
    // Landed and rejected coins both count as ended, so this waits for the last of either kind.
    // Zero stars satisfy it at once.
    auto allEnded = [this, stars] { return _ended >= stars; };
    co_await WaitUntil(std::move(allEnded));
    co_await Delay(END_WAIT_SECONDS, TimeBase::Real);
    if (!_objects.pIsAlive()) co_return;

    _running.push_back(_s.tweens.ScaleTo(_pig->transform(), 0.0f, 0.3f).SetTimeBase(TimeBase::Real));
    _running.push_back(_s.tweens.ScaleTo(_info->transform(), 0.0f, 0.3f).SetTimeBase(TimeBase::Real));
    // The coins go back to the pool inactive, ready for the next drop.
    for (Image* coin : _coins) coin->gameObject().SetActive(false);
    Tween out = _s.tweens.Fade(*_shadow, 0, SHADOW_OUT_SECONDS).SetTimeBase(TimeBase::Real);
    _running.push_back(out);
    co_await WaitForTween(out);
    if (!_objects.pIsAlive()) co_return;
    _canvas->SetEnabled(false);
    _canvas->SetWorldCamera(nullptr);
    for (Tween& t : _running) t.Kill();
    _running.clear();
    // Cleared after the canvas is put away but before the record is fired, so a listener that asks
    // for another drop in answer is not turned away as busy.
    _busy = false;
    _s.signals.Fire(GUIPiggyBankCollectCoin_Hiding{});
}

Task<void> GUIPiggyBankCollectCoin::DropCoin(int index, bool succeeds) {
    Image& coin = Coin(static_cast<size_t>(index));
    RectTransform& rect = *coin.gameObject().GetComponent<RectTransform>();
    // Spreads the coins over three columns at -50, 0 and 50, and the fourth starts at -50 again.
    // The fall narrows them to -15, 0 and 15 at the slot.
    const float x = static_cast<float>((index % 3) - 1) * 50.0f;
    rect.SetAnchoredPosition({x, 330});
    // A pooled coin may have ended its last drop shrunk to nothing or faded out, so scale and
    // alpha are restored before it is shown.
    rect.transform().SetLocalScale(1.0f);
    coin.SetAlpha(1);
    coin.gameObject().SetActive(true);
    // Into the slot on the pig's back, or off its back and away when the bank is full.
    Tween fall = _s.tweens.AnchoredMoveTo(rect, {x * 0.3f, -40}, COIN_FALL_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::InQuad);
    _running.push_back(fall);
    co_await WaitForTween(fall);
    if (!_objects.pIsAlive()) co_return;
    if (succeeds) {
        _s.sound.PlayPiggyBankCollectedCoin();
        _running.push_back(_s.tweens.ScaleTo(rect.transform(), 0.0f, 0.15f).SetTimeBase(TimeBase::Real));
        // The pig takes the coin with a little jump.
        _pig->transform().SetLocalScale(1.12f);
        _running.push_back(_s.tweens.ScaleTo(_pig->transform(), 1.0f, 0.25f).SetTimeBase(TimeBase::Real));
        // Counts on from the shown amount, not the bank's, so the bar rises coin by coin. The
        // capacity caps the last step: from 95 of 100, a coin worth 10 shows 100.
        ShowProgress(std::min(_shownCollected + PiggyBankController::COINS_PER_STAR, _shownCapacity), _shownCapacity);
    } else {
        _s.sound.PlayPiggyBankCollectCoinFailed();
        // Rejected coins alternate sides: even indexes fly right, odd ones left.
        const float away = index % 2 == 0 ? 380.0f : -380.0f;
        _running.push_back(_s.tweens.AnchoredMoveTo(rect, {away, 120}, 0.45f).SetTimeBase(TimeBase::Real).SetEase(Ease::OutQuad));
        Tween fade = _s.tweens.Fade(coin, 0, 0.45f).SetTimeBase(TimeBase::Real);
        _running.push_back(fade);
        // The move away takes the same 0.45 seconds, so waiting for the fade covers both.
        co_await WaitForTween(fade);
    }
    // Outlasts the 0.15 second shrink of a coin that went in. The count is raised last, so Run
    // does not start closing while a coin is still visibly moving.
    co_await Delay(0.2f, TimeBase::Real);
    ++_ended;
}

}  // namespace Tolva::Glimmer
