/*
 * Builds the star chest's icon and popups and the small UI helpers they use. The icon and popups
 * talk through signals: a press on the icon fires a showing record, and the popup subscribed to it
 * opens itself. All of them read the same StarChestController, which owns the state and the
 * rewards, so the labels here are copies refreshed on a change or on showing. The opening popup
 * runs in a fixed order: generate the rewards, open the chest, optionally double them by a video,
 * collect. Its steps that wait on a delay or a video check again afterwards that the popup is
 * still alive and open.
 */
#include "popups/StarChestPopups.h"

#include <string>
#include <utility>

#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"
#include "rewards/GUIRewarding.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// Used as anchor and pivot alike, so positions count from the parent's centre.
constexpr Vec2 MIDDLE{0.5f, 0.5f};
const Color CAPTION_BACK{0.10f, 0.12f, 0.32f, 0.85f};
const Color GOLD{0.99f, 0.86f, 0.36f, 1};
}  // namespace

// The second line's rect is final here: half the height, a quarter of it below the centre. With a
// height of 110 that is 55 high and 27.5 down. The first line's rect starts at full size and is
// reshaped by SetText.
TwoLineText::TwoLineText(Scene& scene, Transform& parent, const std::string& name, Vec2 position, Vec2 size,
                         float fontSize, Color color)
    : _position(position), _size(size) {
    _firstRect = &CreateUiObject(scene, parent, name, MIDDLE, MIDDLE, MIDDLE, size, position);
    _first = &AddLabel(*_firstRect, "", fontSize, true, color);
    _secondRect = &CreateUiObject(scene, parent, name + " 2", MIDDLE, MIDDLE, MIDDLE, {size.x, size.y * 0.5f},
                                  position - Vec2{0, size.y * 0.25f});
    _second = &AddLabel(*_secondRect, "", fontSize, true, color);
}

// Lengths are counted in bytes, so a character stored in several bytes counts more than once. The
// space at the split is dropped from both lines.
std::pair<std::string, std::string> TwoLineText::Split(const std::string& text) {
    if (text.size() <= ONE_LINE_CHARS) return {text, ""};
    // The longer line is what a text shrinks to fit: keep it short. A sentence's end is taken
    // over the most even split when it costs a few characters at most.
    constexpr size_t SENTENCE_ALLOWANCE = 6;
    // Length of the longer line if the text breaks at `at`. For 40 bytes and a space at 18, the
    // lines are 18 and 21 long, so the result is 21.
    auto longer = [&](size_t at) { return std::max(at, text.size() - at - 1); };
    size_t best = std::string::npos, bestSentence = std::string::npos;
    // The first and last positions are left out, so neither line can come out empty. On a tie the
    // strict comparisons below keep the earlier space.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ' ') continue;
        if (best == std::string::npos || longer(i) < longer(best)) best = i;
        const char before = text[i - 1];
        const bool sentence = before == '.' || before == '!' || before == '?';
        if (sentence && (bestSentence == std::string::npos || longer(i) < longer(bestSentence))) bestSentence = i;
    }
    // A long text without a usable space stays on one line.
    if (best == std::string::npos) return {text, ""};
    // With 40 bytes and the most even split at 19, the longer line is 20. A sentence ending before
    // a space at 13 gives 26, which is within 20 + 6 and wins; at 12 it gives 27 and loses.
    if (bestSentence != std::string::npos && longer(bestSentence) <= longer(best) + SENTENCE_ALLOWANCE) best = bestSentence;
    return {text.substr(0, best), text.substr(best + 1)};
}

// Keeps the unsplit text for GetText and lays the lines out anew on each call, so a short text may
// follow a long one and the other way round.
void TwoLineText::SetText(const std::string& text) {
    _text = text;
    auto [first, second] = Split(text);
    // One line stands in the middle of the rect, two share it.
    const bool two = !second.empty();
    _firstRect->SetSizeDelta({_size.x, two ? _size.y * 0.5f : _size.y});
    _firstRect->SetAnchoredPosition(two ? _position + Vec2{0, _size.y * 0.25f} : _position);
    _first->SetText(first);
    // Set even when empty, which clears a second line left by an earlier, longer text.
    _second->SetText(second);
}

Canvas& CreateOverlayCanvas(Scene& scene, const std::string& name, int order) {
    Canvas& canvas = scene.CreateObject(name).AddComponent<Canvas>();
    canvas.SetSortingLayerName("Loading");
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(order);
    canvas.SetEnabled(false);
    return canvas;
}

// A button whose object carries no Image is left as it is.
void MakeSecondaryButton(Button& button) {
    if (Image* image = button.gameObject().GetComponent<Image>()) image->SetColor({0.40f, 0.52f, 0.92f, 1.0f});
}

// ---- the feature column's icons -------------------------------------------------------------

FeatureIcon::FeatureIcon(Scene& scene, RectTransform& parent, const std::string& name, const std::string& sprite,
                         Vec2 position, std::function<void()> onClick)
    : _scene(scene) {
    // Anchored to the parent's top edge, so a negative y moves the icon down the column.
    _rect = &CreateUiObject(scene, parent.transform(), name, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {SIZE, SIZE}, position);
    // Tied to the icon's own object: Alive() turns false once that object is gone, even if this
    // C++ object still exists.
    _objects = _rect->gameObject().pLifetime();
    // The whole square takes the tap: a faint round plate behind the picture.
    Image& plate = _rect->gameObject().AddComponent<Image>("button_round");
    plate.SetColor({1, 1, 1, 0.9f});
    _button = &_rect->gameObject().AddComponent<Button>();
    RectTransform& picture =
        CreateUiObject(scene, _rect->transform(), "Picture", MIDDLE, MIDDLE, MIDDLE, {SIZE * 0.8f, SIZE * 0.8f}, {0, 8});
    _picture = &picture.gameObject().AddComponent<Image>(sprite);
    // The picture and the caption's plate do not take raycasts, so a tap on them still reaches the
    // button's own plate.
    _picture->SetRaycastTarget(false);
    RectTransform& caption =
        CreateUiObject(scene, _rect->transform(), "Caption", {0.5f, 0}, {0.5f, 0}, MIDDLE, {SIZE + 30, 52}, {0, 6});
    Image& back = caption.gameObject().AddComponent<Image>("panel");
    back.SetColor(CAPTION_BACK);
    back.SetRaycastTarget(false);
    RectTransform& text = CreateUiObject(scene, caption.transform(), "Message", {0, 0}, {1, 1}, MIDDLE, {-12, 0}, {});
    _message = &AddLabel(text, "", 38, true, Color::White());
    // A click comes from the input stage with no scope of its own: it runs under the builder's.
    _button->AddListener([life = Lifetime::Current(), onClick = std::move(onClick)] {
        if (!life.pIsAlive()) return;
        LifetimeGuard owned(life);
        onClick();
    });
}

// The click handler captures `this` before the members below are set. That holds because it is
// only stored here and runs on a later click.
GUIStarChestIcon::GUIStarChestIcon(Scene& scene, RectTransform& parent, Vec2 position, SignalBus& signals,
                                   ISoundController& sound, StarChestController& chest)
    : FeatureIcon(scene, parent, "GUIStarChestIcon", "star_chest", position, [this] { Press(); }),
      _signals(signals),
      _sound(sound),
      _chest(chest) {
    _star = &CreateUiObject(scene, _rect->transform(), "Star Icon", {1, 1}, {1, 1}, MIDDLE, {62, 62}, {-22, -22});
    _star->gameObject().AddComponent<Image>("star").SetRaycastTarget(false);
    _changed = _signals.Subscribe<StarChest_OnStateChanged>(std::function<void()>([this] { Refresh(); }));
    // The subscription reports later changes only, so the present state is drawn once by hand.
    Refresh();
}

// The handler holds `this`, so it must leave the bus before the icon goes; the bus therefore has
// to outlive the icon.
GUIStarChestIcon::~GUIStarChestIcon() { _signals.Unsubscribe(_changed); }

// The signal can arrive after the icon's scene objects are gone, hence the check before touching
// them.
void GUIStarChestIcon::Refresh() {
    if (!Alive()) return;
    switch (_chest.pCurrentState()) {
        case StarChestController::State::Locked: _message->SetText("Star Chest"); break;
        case StarChestController::State::Collecting:
            // With 7 stars of 20 this reads "7/20".
            _message->SetText(Format("{0}/{1}", _chest.GetCollectedStars(), _chest.GetMaxCollectableStars()));
            break;
        case StarChestController::State::Full: _message->SetText("Open"); break;
    }
    // Set in every state, so the picture also goes back to the closed chest once the chest is no
    // longer full.
    _picture->SetSprite(_chest.pCurrentState() == StarChestController::State::Full ? "star_chest_open" : "star_chest");
}

// The state is read at the press, not taken from the caption, and only a signal is fired: the icon
// holds no reference to either popup.
void GUIStarChestIcon::Press() {
    _sound.PlayClick();
    if (_chest.pCurrentState() == StarChestController::State::Full)
        _signals.Fire(GUIStarChestOpenPopup_Showing{});
    else
        _signals.Fire(GUIStarChestDescriptionPopup_Showing{});
}

// ---- the description ------------------------------------------------------------------------

namespace {
GUIBasePopup::Look DescriptionLook(const char* name) {
    GUIBasePopup::Look look;
    look.name = name;
    // Lower than the opening popup's 430, so the description sorts beneath it.
    look.sortingOrder = 420;
    look.bodySize = {860, 640};
    return look;
}
}  // namespace

GUIStarChestDescriptionPopup::GUIStarChestDescriptionPopup(Scene& scene, const PopupServices& services,
                                                           SignalBus& signals, StarChestController& chest)
    : GUIBasePopup(scene, DescriptionLook("GUIStarChestDescriptionPopup"), services), _signals(signals), _chest(chest) {
    pHeaderTitle()->SetText("Star Chest");
    AddImage(pBody().transform(), "Chest", "star_chest", {0, 110}, {260, 260});
    // Left empty here because the wording depends on the chest's state, which Show reads each
    // time.
    _message = &AddText(pBody().transform(), "Message", "", {0, -100}, {760, 110}, 50, Color::White(), true);
    AddButton(pBody().transform(), "OK Button", "OK", {0, -230}, {320, 120}, [this] { Close(); });
    AddCloseButton([this] { Close(); });
    _showing = _signals.Subscribe<GUIStarChestDescriptionPopup_Showing>(std::function<void()>([this] { Show(); }));
}

GUIStarChestDescriptionPopup::~GUIStarChestDescriptionPopup() { _signals.Unsubscribe(_showing); }

// Checks that the objects are alive, then rewrites the message before showing, so a chest unlocked
// since the last time gets the right text.
void GUIStarChestDescriptionPopup::Show() {
    if (!Alive()) return;
    _message->SetText(_chest.IsActive() ? Format("Collect {0} stars to open STAR CHEST", _chest.GetMaxCollectableStars())
                                        : Format("Unlock at level {0}", StarChestController::ACTIVE_LEVEL));
    ShowStandard(DIM_ALPHA);
}

// Both the OK and the close button end here. The hiding record is handed over as a callback, so
// HideStandard decides when it fires.
void GUIStarChestDescriptionPopup::Close() {
    HideStandard([this] { _signals.Fire(GUIStarChestDescriptionPopup_Hiding{}); });
}

// ---- the opening popup ----------------------------------------------------------------------

namespace {
GUIBasePopup::Look OpenLook() {
    GUIBasePopup::Look look;
    look.name = "GUIStarChestOpenPopup";
    look.sortingOrder = 430;
    look.bodySize = {900, 1080};
    look.miniSize = {760, 330};
    look.miniPosition = {0, -170};
    return look;
}
// One height for all three buttons: Collect changes its x between layouts and must keep to this
// row.
constexpr float BUTTON_Y = -430;
}  // namespace

GUIStarChestOpenPopup::GUIStarChestOpenPopup(Scene& scene, const PopupServices& popup, const Services& services)
    : GUIBasePopup(scene, OpenLook(), popup), _s(services) {
    pHeaderTitle()->SetText("Star Chest");
    _chestImage = &AddImage(pBody().transform(), "Chest", "star_chest", {0, 200}, {400, 400});
    // The number of slots is fixed here, and FillSlots fills no more than these two; a third
    // reward would not be displayed.
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -170.0f : 170.0f;
        Slot slot;
        slot.icon = &AddImage(pBody().transform(), "Reward Icon " + std::to_string(i), "coin", {x, -130}, {170, 170});
        slot.amount = &AddText(pBody().transform(), "Reward Amount " + std::to_string(i), "", {x, -270}, {300, 80}, 64,
                               GOLD, true);
        _slots.push_back(slot);
    }
    _open = &AddButton(pBody().transform(), "Open Button", "Open", {0, BUTTON_Y}, {420, 150}, [this] { OpenChest(); });
    // Double and Collect are 380 wide with centres 420 apart, which leaves a gap of 40 between
    // them. They stay hidden until AfterOpen brings them in.
    _double = &AddButton(pBody().transform(), "Double Button", "Double", {-210, BUTTON_Y}, {380, 150},
                         [this] { DoubleRewards(); }, "panel");
    MakeSecondaryButton(*_double);
    _collect = &AddButton(pBody().transform(), "Collect Button", "Collect", {210, BUTTON_Y}, {380, 150},
                          [this] { Collect(); });
    _double->gameObject().SetActive(false);
    _collect->gameObject().SetActive(false);
    _showing = _s.signals.Subscribe<GUIStarChestOpenPopup_Showing>(std::function<void()>([this] { Show(); }));
}

// Unsubscribing comes first and is unconditional, as the handler holds `this`. The tweens are
// killed only while the scene objects they move still exist.
GUIStarChestOpenPopup::~GUIStarChestOpenPopup() {
    _s.signals.Unsubscribe(_showing);
    if (!Alive()) return;
    for (Tween& t : _running) t.Kill();
}

// An index past the last slot gives "". A slot that is hidden keeps the text of its last filling.
std::string GUIStarChestOpenPopup::pSlotText(size_t slot) const {
    return slot < _slots.size() ? _slots[slot].amount->GetText() : "";
}

void GUIStarChestOpenPopup::Show() {
    // A second showing record while the popup is open is ignored; otherwise it would generate new
    // rewards over those on display.
    if (!Alive() || pIsOpen()) return;
    // Only a full chest opens: a showing record from elsewhere must not hand out a free reward.
    if (_s.chest.pCurrentState() != StarChestController::State::Full) return;
    // Tweens left from an earlier opening would go on changing the scales that are reset below.
    // The resets undo what AfterOpen leaves behind: the open chest picture and an Open button
    // shrunk to 0 and switched off.
    for (Tween& t : _running) t.Kill();
    _running.clear();
    _watching = false;
    _chestImage->SetSprite("star_chest");
    _chestImage->transform().SetLocalScale(1.0f);
    _open->gameObject().SetActive(true);
    _open->transform().SetLocalScale(1.0f);
    _open->SetInteractable(true);
    _double->gameObject().SetActive(false);
    _collect->gameObject().SetActive(false);
    // Must come before FillSlots, which reads the rewards from the controller.
    _s.chest.GenerateRewards();
    FillSlots();
    ShowStandard(DIM_ALPHA);
}

// Runs on showing and again after doubling, so the amounts follow the controller's list. Slots
// beyond the end of the list are hidden.
void GUIStarChestOpenPopup::FillSlots() {
    const auto& rewards = _s.chest.pRewards();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        const bool shown = i < rewards.size();
        slot.icon->gameObject().SetActive(shown);
        slot.amount->gameObject().SetActive(shown);
        if (!shown) continue;
        const StarChestController::RewardDatum& r = rewards[i];
        // A reward without a booster amount counts as coins: amount 0 with 10 coins shows the coin
        // and "10", while amount 1 shows the booster's sprite and "1".
        const bool coins = r.boosterAmount <= 0;
        slot.icon->SetSprite(coins ? "coin" : GUIRewarding::BoosterSprite(r.booster));
        slot.amount->SetText(std::to_string(coins ? r.coins : r.boosterAmount));
    }
}

// The button's interactable flag doubles as the once-only guard: it is cleared before the chest
// opens, so another press returns at the first line until Show sets it again.
void GUIStarChestOpenPopup::OpenChest() {
    if (!Alive() || !pIsOpen() || !_open->pInteractable()) return;
    _base.sound.PlayClick();
    _open->SetInteractable(false);
    _s.chest.OpenChest();
    AfterOpen().Forget();
}

// Grows the button from nothing in real time, independent of the game's time scale. The tween is
// kept in `_running` so that Show or the destructor can stop it.
void GUIStarChestOpenPopup::ShowButton(Button& button) {
    button.gameObject().SetActive(true);
    button.transform().SetLocalScale(0.0f);
    _running.push_back(_base.tweens.ScaleTo(button.transform(), 1.0f, BUTTON_SECONDS).SetTimeBase(TimeBase::Real));
}

Task<void> GUIStarChestOpenPopup::AfterOpen() {
    // The lid flies open with a little bounce, and the open button shrinks away.
    _chestImage->SetSprite("star_chest_open");
    _chestImage->transform().SetLocalScale(0.85f);
    _running.push_back(_base.tweens.ScaleTo(_chestImage->transform(), 1.0f, 0.4f)
                           .SetTimeBase(TimeBase::Real)
                           .SetEase(Ease::OutBack));
    _running.push_back(_base.tweens.ScaleTo(_open->transform(), 0.0f, BUTTON_SECONDS).SetTimeBase(TimeBase::Real));
    // Both tweens above, 0.4 s and 0.25 s, have run out by the end of this 0.6 s wait, so Open can
    // be switched off without a visible jump.
    co_await Delay(BUTTONS_AFTER_SECONDS, TimeBase::Real);
    // The popup may have been closed, or its objects destroyed, during the wait.
    if (!Alive() || !pIsOpen()) co_return;
    _open->gameObject().SetActive(false);
    const bool video = _s.chest.CanUseRewardedVideo();
    // Collect moves right to leave room for Double only when a video may be offered; otherwise it
    // stands in the middle.
    _collect->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({video ? 210.0f : 0.0f, BUTTON_Y});
    ShowButton(*_collect);
    if (video) ShowButton(*_double);
}

// When offline, the no-internet popup is requested and this one stays as it was, so the player can
// press Double again or collect.
void GUIStarChestOpenPopup::DoubleRewards() {
    if (!Alive() || !pIsOpen() || _watching) return;
    _base.sound.PlayClick();
    if (_s.reachability && !_s.reachability->pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    WatchVideo().Forget();
}

Task<void> GUIStarChestOpenPopup::WatchVideo() {
    // While set, it blocks both a second video and Collect, which would otherwise take the rewards
    // before they are doubled.
    _watching = true;
    const bool watched = co_await _s.ads.AsyncShowRewardedVideo();
    // Cleared before the checks, so a video that was not watched to its end gives both buttons
    // back.
    _watching = false;
    if (!watched || !Alive() || !pIsOpen() || _s.chest.pRewards().empty()) co_return;
    // The count is kept in the preferences across openings and starts from 0, so the first watched
    // video is logged as "1".
    const int shown = _s.prefs.GetInt(AdPrefs::TOTAL_SHOWN_REWARDED_STAR_CHEST, 0) + 1;
    _s.prefs.SetInt(AdPrefs::TOTAL_SHOWN_REWARDED_STAR_CHEST, shown);
    AnalyticsHelper::LogEvent("ads_video_star_chest", {{"total_show", std::to_string(shown)}});
    _s.chest.DoubleRewards();
    FillSlots();
    // Taking Double away limits the doubling to once per opening; Show hides it again and
    // AfterOpen decides afresh. Collect moves to the middle of the row.
    _double->gameObject().SetActive(false);
    _collect->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, BUTTON_Y});
}

void GUIStarChestOpenPopup::Collect() {
    if (!Alive() || !pIsOpen() || _watching) return;
    _base.sound.PlayClick();
    // The controller collects before hiding starts, so the rewards do not depend on the hide
    // running to its end.
    _s.chest.Collect();
    HideStandard([this] {
        _s.signals.Fire(GUIStarChestOpenPopup_Hiding{});
    });
}

}  // namespace Tolva::Glimmer
