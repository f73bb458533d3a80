/*
 * Runs two popups that offer boosters during a level: one sells a chosen booster for coins or a
 * rewarded video, the other offers a free one for a video. Both are built once and wait for a
 * showing signal, whose handler Show resets the state of the last opening before the popup
 * appears. The buttons lead to Hide, which finishes in a callback given to HideStandard. Flags set
 * before Hide tell that callback what to do, so they must keep their values until it has run.
 */
#include "popups/GUIBuyBoosterPopup.h"

#include <functional>
#include <utility>

#include "contracts/Constants.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 BUY_BODY{900, 1100};
constexpr Vec2 FREE_BODY{900, 1000};
constexpr float ICON_SIZE = 260;
constexpr Color DESCRIPTION{0.95f, 0.92f, 0.85f, 1};
constexpr Color PRICE{1.0f, 0.86f, 0.35f, 1};
constexpr size_t MAX_LINE_CHARS = 32;

GUIBasePopup::Look LookOf(const char* name, int order, Vec2 body) {
    GUIBasePopup::Look look;
    look.name = name;
    look.sortingOrder = order;
    look.bodySize = body;
    return look;
}

// These words end up in stored counter keys and in analytics event names, so changing one would
// start a new counter from 0 and split the event.
const char* LowerNameOf(BubbleType type) {
    switch (type) {
        case BubbleType::Bomb: return "bomb";
        case BubbleType::Lightning: return "lightning";
        case BubbleType::Rainbow: return "rainbow";
        case BubbleType::Fireball: return "fireball";
        default: return "unknown";
    }
}

}  // namespace

// ---- the offer to buy a booster -----------------------------------------------------------------------

GUIBuyBoosterPopup::Settings GUIBuyBoosterPopup::Settings::Defaults() {
    Settings s;
    s.boosters = {
        {BubbleType::Bomb, "booster_bomb", "Bomb", "Blows up the bubbles around the spot where it lands."},
        {BubbleType::Lightning, "booster_lightning", "Lightning", "Clears the whole row it strikes, metal too."},
        {BubbleType::Rainbow, "booster_rainbow", "Rainbow", "Pops every bubble of each colour it touches."},
        {BubbleType::Fireball, "booster_fireball", "Fireball", "Burns straight through everything in its way."},
    };
    return s;
}

int GUIBuyBoosterPopup::PriceOf(BubbleType type) { return type == BubbleType::Fireball ? 400 : 300; }
std::string GUIBuyBoosterPopup::CounterKeyOf(BubbleType type) {
    return std::string("prefs_total_shown_rewarded_booster_") + LowerNameOf(type);
}
std::string GUIBuyBoosterPopup::EventOf(BubbleType type) { return std::string("ads_video_") + LowerNameOf(type); }

// Builds the body once with empty texts, which Show fills in. The settings are held by reference
// and _currentBooster points into their list, so they must outlive the popup and the list must not
// change while it is in use.
GUIBuyBoosterPopup::GUIBuyBoosterPopup(Scene& scene, const PopupServices& popup, Services services, const Settings& settings)
    : GUIBasePopup(scene, LookOf("GUIBuyBoosterPopup", SORTING_ORDER, BUY_BODY), popup), _s(services), _settings(settings) {
    Transform& body = pBody().transform();
    _titleText = pHeaderTitle();
    _obstacleImage = &AddImage(body, "_obstacleImage", "", {0, 220}, {ICON_SIZE, ICON_SIZE});
    _messageText = &AddText(body, "_messageText", "", {0, 80}, {BUY_BODY.x - 120, 80}, 46, DESCRIPTION);
    _messageText2 = &AddText(body, "_messageText2", "", {0, 10}, {BUY_BODY.x - 120, 80}, 46, DESCRIPTION);
    AddText(body, "Amount", Format("x{0}", AMOUNT_BOUGHT), {0, -140}, {400, 90}, 72, Color::White(), true);
    Button& buy = AddButton(body, "Buy", "", {-200, -350}, {340, 150}, [this] { Buy(); });
    _costText = &AddText(buy.transform(), "_costText", "", {30, 0}, {240, 100}, 58, PRICE, true);
    AddImage(buy.transform(), "Coin", "coin", {-110, 0}, {80, 80}).SetRaycastTarget(false);
    AddButton(body, "Watch", "Free", {200, -350}, {340, 150}, [this] { Watch(); });
    AddCloseButton([this] { Close(); });
    _showing = _s.signals.Subscribe<GUIBuyBoosterPopup_Showing>(
        [this](const GUIBuyBoosterPopup_Showing& s) { Show(s.boosterType); });
}

// Both callbacks capture this, so they are taken off before the popup goes.
GUIBuyBoosterPopup::~GUIBuyBoosterPopup() {
    _s.signals.Unsubscribe(_showing);
    _s.ads.onWatchVideoReward().Remove(_videoHandler);
}

void GUIBuyBoosterPopup::Show(BubbleType type) {
    if (!Alive() || pIsOpen()) return;
    // Cleared before the search, so a type that the settings lack leaves the pointer null and the
    // popup closed.
    _currentBooster = nullptr;
    _shouldRewardBooster = false;
    for (const BoosterData& b : _settings.boosters)
        if (b.boosterType == type) {
            _currentBooster = &b;
            break;
        }
    if (!_currentBooster) return;
    // Kept for Buy, which charges this same figure: the price paid is the price shown.
    _boosterCost = PriceOf(type);
    _titleText->SetText(_currentBooster->name);
    const auto [first, rest] = SplitInTwoLines(_currentBooster->description, MAX_LINE_CHARS);
    _messageText->SetText(first);
    _messageText2->SetText(rest);
    _obstacleImage->SetSprite(_currentBooster->icon);
    _costText->SetText(std::to_string(_boosterCost));
    ApplyTheme(false, ALL);
    ShowStandard(DIM_ALPHA);
}

void GUIBuyBoosterPopup::Buy() {
    if (!pIsOpen() || !_currentBooster) return;
    _base.sound.PlayClick();
    // A balance equal to the price is enough: 300 coins buy a booster at 300, while with 299 the
    // popup stays open and nothing changes.
    if (_s.coins.GetTotalCoins() < _boosterCost) return;
    const BubbleType type = _currentBooster->boosterType;
    // The coins and the stock in one write: a crash leaves both or neither.
    _s.prefs.Batch([&] {
        _s.coins.PayCoins(_boosterCost);
        _s.stocks.ChangeBoosterQuantity(type, AMOUNT_BOUGHT);
    });
    // Set before Hide, whose callback reads it to load one of the boosters just bought.
    _shouldRewardBooster = true;
    Hide();
}

void GUIBuyBoosterPopup::Watch() {
    if (!pIsOpen() || !_currentBooster) return;
    _base.sound.PlayClick();
    if (!_s.ads.IsVideoLoaded()) {
        _s.signals.Fire(GUINotAvailableVideoPopupSignal_Showing{});
        return;
    }
    // The handler of an earlier try goes first, so two tries cannot leave two handlers that both
    // reward one video.
    _s.ads.onWatchVideoReward().Remove(_videoHandler);
    _videoHandler = _s.ads.onWatchVideoReward().Add([this](bool succeed) { HandleWatchingRewardedVideo(succeed); });
    _s.ads.ShowRewardedVideo();
}

void GUIBuyBoosterPopup::HandleWatchingRewardedVideo(bool succeed) {
    _s.ads.onWatchVideoReward().Remove(_videoHandler);
    if (!succeed || !_currentBooster || !pIsOpen()) return;
    const BubbleType type = _currentBooster->boosterType;
    // The reward is given here and _shouldRewardBooster stays false, so the callback in Hide does
    // not use another booster from the stock.
    _s.inventory.RewardBooster(type, true);
    const std::string key = CounterKeyOf(type);
    // The count includes this video: with nothing stored, 0 + 1 gives 1, and that number is both
    // stored and logged.
    const int shown = _s.prefs.GetInt(key, 0) + 1;
    _s.prefs.SetInt(key, shown);
    AnalyticsHelper::LogEvent(EventOf(type),
                              {{"total_show", static_cast<int64_t>(shown)},
                               {"level_name", std::to_string(_s.prefs.GetInt(std::string(Constants::PREFS_LAST_LEVEL_ID), 1))}});
    Hide();
}

void GUIBuyBoosterPopup::Close() {
    if (!pIsOpen()) return;
    _shouldRewardBooster = false;
    Hide();
}

// The callback reads the flag and _currentBooster when it runs, not when Hide is called, so
// neither may be cleared in between. It then clears the flag, so one purchase loads one booster.
void GUIBuyBoosterPopup::Hide() {
    _s.signals.Fire(GUIBuyBoosterPopup_Hiding{});
    HideStandard([this] {
        // What was bought is in the stock already: the cannon takes one now.
        if (_shouldRewardBooster && _currentBooster) _s.inventory.UseBooster(_currentBooster->boosterType);
        _shouldRewardBooster = false;
    });
}

// ---- the free random booster ------------------------------------------------------------------------

GUIFreeRandomBoosterPopup::GUIFreeRandomBoosterPopup(Scene& scene, const PopupServices& popup, Services services)
    : GUIBasePopup(scene, LookOf("GUIFreeRandomBoosterPopup", SORTING_ORDER, FREE_BODY), popup), _s(services) {
    Transform& body = pBody().transform();
    if (Text* title = pHeaderTitle()) title->SetText("Try again!");
    const auto [first, rest] = SplitInTwoLines("Watch a video and get a random booster for this try!", MAX_LINE_CHARS);
    AddText(body, "Message", first, {0, 190}, {FREE_BODY.x - 120, 80}, 50, DESCRIPTION);
    AddText(body, "Message 2", rest, {0, 120}, {FREE_BODY.x - 120, 80}, 50, DESCRIPTION);
    // The glow shares its centre with the 440 by 150 button and reaches 40 past it on the left and
    // right and 75 above and below, so it must let touches through.
    _effectObject = &AddImage(body, "_effectObject", "button_glow", {0, -120}, {520, 300});
    _effectObject->SetRaycastTarget(false);
    AddButton(body, "WatchVideo", "Free booster", {0, -120}, {440, 150}, [this] { WatchVideo(); });
    _noThanks = &AddButton(body, "NoThanks", "No thanks", {0, -360}, {340, 110}, [this] { Close(); }, "popup_mini");
    _showing = _s.signals.Subscribe<GUIFreeRandomBoosterPopup_Showing>(std::function<void()>([this] { Show(); }));
}

GUIFreeRandomBoosterPopup::~GUIFreeRandomBoosterPopup() {
    _s.signals.Unsubscribe(_showing);
    _delayShowingNoThankCTS.Cancel();
}

bool GUIFreeRandomBoosterPopup::pNoThanksShown() const { return _noThanks->gameObject().pActiveSelf(); }
bool GUIFreeRandomBoosterPopup::pGlowOn() const { return _effectObject->gameObject().pActiveSelf(); }

void GUIFreeRandomBoosterPopup::Show() {
    if (!Alive() || pIsOpen()) return;
    _hasRewarded = false;
    _watching = false;
    _effectObject->gameObject().SetActive(true);
    _noThanks->gameObject().SetActive(false);
    ApplyTheme(false, ALL);
    ShowStandard(DIM_ALPHA);
    // This opening gets its own token, which Hide cancels, so that a wait begun in one opening
    // does not bring up the button in the next.
    _delayShowingNoThankCTS.Replace();
    ShowNoThanksLater(_delayShowingNoThankCTS.Token()).Forget();
}

Task<void> GUIFreeRandomBoosterPopup::ShowNoThanksLater(CancellationToken token) {
    co_await Delay(NO_THANKS_DELAY_SECONDS, TimeBase::Real, token);
    // The scene objects may have gone during the wait, so they are checked before the button is
    // touched.
    if (Alive()) _noThanks->gameObject().SetActive(true);
}

void GUIFreeRandomBoosterPopup::WatchVideo() {
    // _watching turns away a second tap while a video is still awaited.
    if (!pIsOpen() || _watching) return;
    _base.sound.PlayClick();
    if (!_s.reachability.pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    PlayVideo().Forget();
}

Task<void> GUIFreeRandomBoosterPopup::PlayVideo() {
    _watching = true;
    const bool watched = co_await _s.ads.AsyncShowRewardedVideo();
    // Cleared whatever the result, so a video that failed or was broken off can be tried again.
    // The popup may also have closed during the wait, hence the new check of pIsOpen.
    _watching = false;
    if (!watched || !pIsOpen()) co_return;  // the popup stays for another try
    _hasRewarded = true;
    Hide();
}

void GUIFreeRandomBoosterPopup::Close() {
    // A request to close is ignored until the delayed button has appeared, even when it does not
    // come from that button.
    if (!pIsOpen() || !pNoThanksShown()) return;
    _hasRewarded = false;
    Hide();
}

void GUIFreeRandomBoosterPopup::Hide() {
    _effectObject->gameObject().SetActive(false);
    _delayShowingNoThankCTS.Cancel();
    // Here the signal goes out from the callback, not before the hiding starts as in the buying
    // popup. It reads _hasRewarded at that moment, so the callers set the flag before Hide.
    HideStandard([this] { _s.signals.Fire(GUIFreeRandomBoosterPopup_Hiding{.hasRewarded = _hasRewarded}); });
}

}  // namespace Tolva::Glimmer
