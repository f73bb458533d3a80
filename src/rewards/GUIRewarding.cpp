/*
 * Stores a reward and then plays it on screen: icons rise from a glow and fly to the counters,
 * which count up as they land. The signal reaches OnShowing, which writes the reward, or works out
 * the earlier balances if it was stored before, and starts Animate with that Credit. Animate
 * launches pooled fly effects one after another; each ends in a pooled burst and calls back to
 * move a counter. Animate itself only displays values and never writes the balance. Presentations
 * can overlap, so they share one canvas and a running count that decides when it hides.
 */
#include "rewards/GUIRewarding.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr float PI = 3.14159265358979f;

// Turns v clockwise on screen (y up) by `degrees`.
Vec3 TurnClockwise(Vec3 v, float degrees) {
    // Turning (1, 0) by 90 degrees gives (0, -1), which is to the right turning down; z stays as
    // it was.
    const float a = degrees * PI / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.y * s, -v.x * s + v.y * c, v.z};
}

int BoosterIndex(BubbleType booster) {
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i)
        if (REWARD_BOOSTERS[i] == booster) return static_cast<int>(i);
    // A type outside REWARD_BOOSTERS has no counter, and callers must test for -1 before they use
    // the result as an index.
    return -1;
}

template <class G>
G& Quiet(G& graphic) {
    // Decoration must not catch touches. The same graphic is returned, so the call can wrap
    // AddComponent and be chained.
    graphic.SetRaycastTarget(false);
    return graphic;
}

constexpr Color GOLD{1.0f, 0.86f, 0.35f, 1.0f};
constexpr Color COUNTER_PANEL{0.09f, 0.11f, 0.24f, 0.95f};

}  // namespace

// ---- arc flight ---------------------------------------------------------------------------

ArcFlightPath ArcFlightPath::Of(Vec3 start, Vec3 end, float bendDegrees) {
    // Each control point lies half the distance from its own end, turned away from the straight
    // line by the bend. From (0, 0) to (2, 0) with 90 degrees they are (0, -1) and (2, -1), so the
    // arc hangs below the line; -90 mirrors it above. With 0 both fall on the midpoint and the
    // path is straight.
    const Vec3 half{(end.x - start.x) / 2, (end.y - start.y) / 2, (end.z - start.z) / 2};
    const float sign = bendDegrees > 0 ? 1.0f : -1.0f;
    const Vec3 a = TurnClockwise(half, bendDegrees);
    const Vec3 b = TurnClockwise(half, sign * 180.0f - bendDegrees);
    return {start, {start.x + a.x, start.y + a.y, start.z + a.z}, {end.x + b.x, end.y + b.y, end.z + b.z}, end};
}

Vec3 ArcFlightPath::At(float t) const {
    const float u = 1 - t;
    // The weights of a cubic Bezier curve add up to 1, so t = 0 gives exactly the start and t = 1
    // exactly the end. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * start.x + w1 * control1.x + w2 * control2.x + w3 * end.x,
            w0 * start.y + w1 * control1.y + w2 * control2.y + w3 * end.y,
            w0 * start.z + w1 * control1.z + w2 * control2.z + w3 * end.z};
}

// ---- received effect ----------------------------------------------------------------------

GUIRewarding_ItemReceivedEffect::GUIRewarding_ItemReceivedEffect(Scene& scene, TweenManager& tweens,
                                                                 Transform* poolContainer)
    : _tweens(tweens), _poolContainer(poolContainer) {
    RectTransform& root =
        CreateUiObject(scene, *poolContainer, "Reward Received", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {});
    _root = &root.gameObject();
    _rootLifetime = _root->pLifetime();
    RectTransform& ring =
        CreateUiObject(scene, root.transform(), "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {});
    _ring = &Quiet(ring.gameObject().AddComponent<Image>("fx_ring"));
    _ring->SetColor(GOLD);
    for (int i = 0; i < 6; ++i) {
        RectTransform& sparkle = CreateUiObject(scene, root.transform(), "Sparkle " + std::to_string(i), {0.5f, 0.5f},
                                                {0.5f, 0.5f}, {0.5f, 0.5f}, {48, 48}, {});
        _sparkles.push_back(&Quiet(sparkle.gameObject().AddComponent<Image>("fx_twinkle")));
    }
    _root->SetActive(false);
}

void GUIRewarding_ItemReceivedEffect::PlaceAt(Transform& layer, Vec3 position) {
    if (!IsObjectAlive()) return;
    _root->transform().SetParent(&layer, false);
    _root->transform().SetPosition(position);
}

void GUIRewarding_ItemReceivedEffect::OnSpawned(MemoryPool<GUIRewarding_ItemReceivedEffect>& pool) {
    _pool = &pool;
    // Numbers this use of the pooled object, so that the timer started below can tell it from a
    // later use.
    const uint64_t spawn = ++_spawns;
    if (IsObjectAlive()) {
        Transform& ring = _ring->transform();
        // The last use left the ring large and transparent, so scale and alpha are set back before
        // the tweens start.
        ring.SetLocalScale(0.4f);
        _ring->SetAlpha(1);
        _running.push_back(_tweens.ScaleTo(ring, 1.8f, 0.6f).SetEase(Ease::OutCubic));
        _running.push_back(_tweens.Fade(*_ring, 0, 0.6f).SetEase(Ease::InQuad));
        for (size_t i = 0; i < _sparkles.size(); ++i) {
            Image& sparkle = *_sparkles[i];
            RectTransform& rect = *sparkle.gameObject().GetComponent<RectTransform>();
            rect.SetAnchoredPosition({});
            sparkle.SetAlpha(1);
            // Six sparkles, 60 degrees apart, move out to a circle of radius 120. The second one,
            // for example, ends near (60, 104).
            const float angle = static_cast<float>(i) * 60.0f * PI / 180.0f;
            _running.push_back(
                _tweens.AnchoredMoveTo(rect, {std::cos(angle) * 120, std::sin(angle) * 120}, 0.7f).SetEase(Ease::OutCubic));
            _running.push_back(_tweens.Fade(sparkle, 0, 0.7f).SetEase(Ease::InQuad));
        }
    }
    // Started even when the scene objects are gone, so that the effect still goes back to its
    // pool.
    ReturnLater(spawn).Forget();
}

Task<void> GUIRewarding_ItemReceivedEffect::ReturnLater(uint64_t spawn) {
    co_await Delay(LIFE_SECONDS);
    // If use 1 was returned early and use 2 has begun, the timer of use 1 finds _spawns at 2 and
    // leaves the object alone.
    if (_pool && _spawns == spawn) _pool->Despawn(*this);
}

void GUIRewarding_ItemReceivedEffect::OnDespawned() {
    _pool = nullptr;
    // The tweens must stop here; one still running would go on changing the ring and sparkles
    // during the next use.
    for (Tween& t : _running) t.Kill();
    _running.clear();
    Park(_poolContainer);
}

// ---- fly effect ---------------------------------------------------------------------------

// Fading copies of the icon at the places it passed a few frames ago.
class GUIRewarding_ItemFlyEffect::TrailFollower final : public Component {
public:
    // With these two values the copies stand 2, 4, 6 and 8 frames behind the icon.
    static constexpr int COPIES = 4;
    static constexpr int FRAMES_APART = 2;

    TrailFollower() { WantUpdates(); }
    void SetCopies(std::vector<Image*> copies) { _copies = std::move(copies); }
    void SetOn(bool on) {
        _on = on;
        // Clearing the history on each switch keeps a new flight from drawing its trail at the
        // places of the last one.
        _history.clear();
        for (Image* copy : _copies) copy->gameObject().SetActive(false);
    }
    void SetSprite(const std::string& sprite) {
        for (Image* copy : _copies) copy->SetSprite(sprite);
    }
    void Update(float) override {
        if (!_on) return;
        // The newest position is at index 0, so an index is also the age in frames.
        _history.insert(_history.begin(), transform().GetPosition());
        // 4 * 2 + 1 is 9 positions: the current one and the eight before it, which is as far back
        // as the last copy looks.
        const size_t keep = static_cast<size_t>(COPIES * FRAMES_APART + 1);
        if (_history.size() > keep) _history.resize(keep);
        for (size_t k = 0; k < _copies.size(); ++k) {
            const size_t at = (k + 1) * FRAMES_APART;
            Image& copy = *_copies[k];
            // In the first frames the history is too short for this copy, so it stays hidden. The
            // first copy appears at the third update, when index 2 exists.
            if (at >= _history.size()) {
                copy.gameObject().SetActive(false);
                continue;
            }
            copy.gameObject().SetActive(true);
            // The copies are children of the moving root, so their position is written again at
            // each update to hold them back on the path.
            copy.transform().SetPosition(_history[at]);
            // The alphas run 0.5, 0.375, 0.25 and 0.125, and the scales 0.85, 0.7, 0.55 and 0.4,
            // so the trail thins out towards its end.
            copy.SetAlpha(0.5f * (1.0f - static_cast<float>(k) / COPIES));
            copy.transform().SetLocalScale(1.0f - 0.15f * static_cast<float>(k + 1));
        }
    }

private:
    bool _on = false;
    std::vector<Image*> _copies;
    std::vector<Vec3> _history;
};

GUIRewarding_ItemFlyEffect::GUIRewarding_ItemFlyEffect(const Services& services, Transform* poolContainer)
    : _services(services), _poolContainer(poolContainer) {
    Scene& scene = services.scene;
    RectTransform& root = CreateUiObject(scene, *poolContainer, "Reward Flight", {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {SIZE, SIZE}, {});
    _root = &root.gameObject();
    _rootLifetime = _root->pLifetime();
    std::vector<Image*> copies;
    for (int k = 0; k < TrailFollower::COPIES; ++k) {
        RectTransform& copy = CreateUiObject(scene, root.transform(), "Trail " + std::to_string(k), {0.5f, 0.5f},
                                             {0.5f, 0.5f}, {0.5f, 0.5f}, {SIZE, SIZE}, {});
        copies.push_back(&Quiet(copy.gameObject().AddComponent<Image>()));
    }
    // The icon after its trail, so it draws over it.
    RectTransform& icon =
        CreateUiObject(scene, root.transform(), "Icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    _icon = &Quiet(icon.gameObject().AddComponent<Image>());
    _trail = &icon.gameObject().AddComponent<TrailFollower>();
    _trail->SetCopies(std::move(copies));
    _trail->SetOn(false);
    _root->SetActive(false);
}

void GUIRewarding_ItemFlyEffect::SetTrail(bool on) {
    _trailOn = on;
    if (IsObjectAlive()) _trail->SetOn(on);
}

void GUIRewarding_ItemFlyEffect::OnSpawned(MemoryPool<GUIRewarding_ItemFlyEffect>& pool) {
    _pool = &pool;
    SetTrail(false);
}

void GUIRewarding_ItemFlyEffect::OnDespawned() {
    _pool = nullptr;
    // Movement left over from this flight would otherwise pull the object about after it is parked
    // or used again.
    for (Tween& t : _running) t.Kill();
    _running.clear();
    SetTrail(false);
    Park(_poolContainer);
}

Task<void> GUIRewarding_ItemFlyEffect::AsyncShow(Transform& layer, std::string icon, Vec3 start,
                                                 const Transform& target, std::function<void()> onArrived) {
    // With the scene objects gone the task ends at once and onArrived is not called.
    if (!IsObjectAlive()) co_return;
    Transform& self = _root->transform();
    self.SetParent(&layer, false);
    _icon->SetSprite(icon);
    // Without an icon name nothing is drawn and no trail starts, but the flight still runs and
    // reports its landing.
    _icon->SetEnabled(!icon.empty());
    _trail->SetSprite(icon);
    _services.sound.PlayCoin();
    // The icon begins START_DROP below its place and at scale 0; the next tweens lift it to
    // start.y while it grows.
    self.SetPosition({start.x, start.y - START_DROP, start.z});
    self.SetLocalScale(0.0f);

    co_await NextFrame();
    SetTrail(!icon.empty());

    _running.push_back(_services.tweens.MoveY(self, start.y, RISE_SECONDS));
    Tween grow = _services.tweens.ScaleTo(self, GROWN_SCALE, RISE_SECONDS).SetEase(Ease::InCubic);
    _running.push_back(grow);
    // The rise and the growth last equally long, so waiting for one covers both.
    co_await WaitForTween(grow);
    co_await Delay(HOLD_SECONDS);

    // Not waited for: the icon shrinks back to its normal size while it is already flying.
    _running.push_back(_services.tweens.ScaleTo(self, 1.0f, 0.5f));
    // The path is fixed at this moment, from where the icon is now; a target that moves later is
    // not followed. The random bend sends icons from the same glow along different arcs, to either
    // side of the straight line.
    const ArcFlightPath path =
        ArcFlightPath::Of(self.GetPosition(), target.GetPosition(), _services.random.Range(-BEND_DEGREES, BEND_DEGREES));
    Tween flight = _services.tweens.BezierPath(self, path.start, path.control1, path.control2, path.end, FLIGHT_SECONDS)
                       .SetEase(Ease::OutSine);
    _running.push_back(flight);
    co_await WaitForTween(flight);

    SetTrail(false);
    co_await NextFrame();
    // Only the picture goes away here. The object stays in use until its burst has played.
    _icon->SetSprite("");
    _icon->SetEnabled(false);
    GUIRewarding_ItemReceivedEffect& burst = _services.received.Create();
    burst.PlaceAt(layer, self.GetPosition());
    // Called before the last wait, so the counter changes as the icon lands and not when the burst
    // is over.
    if (onArrived) onArrived();

    // This keeps the task open for the length of the burst, so a caller that waits for the flight
    // waits for its burst too.
    co_await Delay(GUIRewarding_ItemReceivedEffect::LIFE_SECONDS);
    if (_pool) _pool->Despawn(*this);
}

// ---- the scene objects --------------------------------------------------------------------

GUIRewardingParts BuildGUIRewardingParts(Scene& scene, Camera* camera) {
    GUIRewardingParts parts;
    GameObject& rootObject = scene.CreateObject("GUIRewarding");
    Canvas& canvas = rootObject.AddComponent<Canvas>();
    canvas.SetWorldCamera(camera);
    canvas.SetSortingLayerName("Loading");
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(GUIRewarding::SORTING_ORDER);
    // The dimmed screen takes every touch while the presentation shows.
    rootObject.AddComponent<UIBlocker>();
    parts.canvas = &canvas;
    Transform& root = rootObject.transform();

    // Made before the counters and the flight layer, so it lies behind them. It starts
    // transparent, and OnShowing fades it in.
    RectTransform& shadow = CreateUiObject(scene, root, "Shadow", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    parts.shadow = &shadow.gameObject().AddComponent<Image>();
    parts.shadow->SetColor({0, 0, 0, 0});

    // The glow every icon starts from, in the middle of the screen.
    RectTransform& glow =
        CreateUiObject(scene, root, "Glow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 520}, {0, 120});
    Quiet(glow.gameObject().AddComponent<Image>("highlight")).SetColor(GOLD);
    parts.glow = &glow.gameObject();

    // The balance: a coin and its count at the top left.
    RectTransform& coinPanel =
        CreateUiObject(scene, root, "Coin Counter", {0, 1}, {0, 1}, {0, 1}, {360, 120}, {30, -40});
    Quiet(coinPanel.gameObject().AddComponent<Image>("panel")).SetColor(COUNTER_PANEL);
    RectTransform& coinIcon = CreateUiObject(scene, coinPanel.transform(), "Coin Collect Point", {0, 0.5f}, {0, 0.5f},
                                             {0.5f, 0.5f}, {100, 100}, {65, 0});
    Quiet(coinIcon.gameObject().AddComponent<Image>("coin"));
    parts.coinCollectPoint = &coinIcon.transform();
    // The label fills the 360-wide panel less 130, moved 60 to the right, so it spans 125 to 355.
    // The coin ends at 115, which leaves 10 between them.
    parts.coinAmountText = &AddLabel(CreateUiObject(scene, coinPanel.transform(), "Coin Amount", {0, 0}, {1, 1},
                                                    {0.5f, 0.5f}, {-130, 0}, {60, 0}),
                                     "0", 64, true, Color::White());
    parts.plusCoinRect = &CreateUiObject(scene, coinPanel.transform(), "Plus Coins", {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {300, 90}, GUIRewarding::PLUS_TEXT_START);
    parts.plusCoinText = &AddLabel(*parts.plusCoinRect, "", 72, true, GOLD);
    parts.plusCoinText->SetAlpha(0);

    // The boosters: four icons with their stocks at the top right, and the total under them.
    RectTransform& boosterPanel =
        CreateUiObject(scene, root, "Booster Counter", {1, 1}, {1, 1}, {1, 1}, {600, 230}, {-30, -40});
    Quiet(boosterPanel.gameObject().AddComponent<Image>("panel")).SetColor(COUNTER_PANEL);
    // All boosters fly to this one point in the middle of the icon row, not to their own icons.
    RectTransform& boosterPoint = CreateUiObject(scene, boosterPanel.transform(), "Booster Collect Point", {0.5f, 0.5f},
                                                 {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 40});
    parts.boosterCollectPoint = &boosterPoint.transform();
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i) {
        // The four icons stand at -210, -70, 70 and 210, which leaves 40 units between icons 100
        // wide.
        const float x = (static_cast<float>(i) - 1.5f) * 140;
        RectTransform& icon = CreateUiObject(scene, boosterPanel.transform(), ToText(REWARD_BOOSTERS[i]) + " Icon",
                                             {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {x, 40});
        Quiet(icon.gameObject().AddComponent<Image>(GUIRewarding::BoosterSprite(REWARD_BOOSTERS[i])));
        parts.boosterAmountTexts[i] =
            &AddLabel(CreateUiObject(scene, boosterPanel.transform(), ToText(REWARD_BOOSTERS[i]) + " Amount",
                                     {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {130, 60}, {x, -35}),
                      "0", 46, true, Color::White());
    }
    parts.totalBoosterAmountText =
        &AddLabel(CreateUiObject(scene, boosterPanel.transform(), "Total Booster Amount", {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {560, 44}, {0, -88}),
                  "", 32, false, Color{0.62f, 0.70f, 0.92f, 1.0f});

    // The icons fly over everything else on the canvas.
    parts.flightLayer = &CreateUiObject(scene, root, "Flights", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}).transform();

    glow.gameObject().SetActive(false);
    rootObject.SetActive(false);
    return parts;
}

// ---- the presentation ---------------------------------------------------------------------

std::string GUIRewarding::BoosterSprite(BubbleType booster) {
    // A type added to REWARD_BOOSTERS needs a case here, because both its counter icon and its
    // flying icon take their sprite from this result.
    switch (booster) {
        case BubbleType::Bomb: return "booster_bomb";
        case BubbleType::Lightning: return "booster_lightning";
        case BubbleType::Rainbow: return "booster_rainbow";
        case BubbleType::Fireball: return "booster_fireball";
        default: return "";
    }
}

GUIRewarding::GUIRewarding(const Services& services, GUIRewardingParts parts)
    : _services(services), _parts(parts) {
    _shown = _services.signals.Subscribe<GUIRewarding_Showing>(
        [this](const GUIRewarding_Showing& reward) { OnShowing(reward); });
    // The canvas and glow are used straight away, so the parts must be built before they are
    // passed in.
    _parts.canvas->gameObject().SetActive(false);
    _parts.glow->SetActive(false);
}

GUIRewarding::~GUIRewarding() { Dispose(); }

void GUIRewarding::Dispose() { _services.signals.Unsubscribe(_shown); }

GUIRewarding::Credit GUIRewarding::CreditReward(IPreferences& prefs, CoinController& coins,
                                                IBoosterInventoryController& boosters,
                                                const GUIRewarding_Showing& reward) {
    Credit credit;
    // The old values have to be read before the writes below, since the counters start from them.
    credit.coinsBefore = coins.GetTotalCoins();
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i)
        credit.stockBefore[i] = boosters.GetBoosterQuantity(REWARD_BOOSTERS[i]);
    credit.totalBefore = boosters.GetTotalBoosterQuantity();
    // One committed write: a crash at any moment leaves all of the reward stored or none of it.
    auto writes = [&] {
        // AddCoin fires its change signal from inside this batch, so listeners elsewhere do not
        // wait for the flying icons.
        coins.AddCoin(reward.coinAmount);
        for (const RewardEntry& entry : reward.boosterRewards) boosters.ChangeBoosterQuantity(entry.booster, entry.amount);
    };
    prefs.Batch(writes);
    // Read back instead of computed: AddCoin limits the balance, so the result can differ from the
    // old value plus the reward.
    credit.coinsAfter = coins.GetTotalCoins();
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i)
        credit.stockAfter[i] = boosters.GetBoosterQuantity(REWARD_BOOSTERS[i]);
    credit.totalAfter = boosters.GetTotalBoosterQuantity();
    return credit;
}

GUIRewarding::Credit GUIRewarding::StoredCredit(const CoinController& coins, const IBoosterInventoryController& boosters,
                                                const GUIRewarding_Showing& reward) {
    Credit credit;
    credit.coinsAfter = coins.GetTotalCoins();
    // Works backwards from the stored balance. With 120 coins and a reward of 50 the counter
    // starts at 70; if coins were spent since and only 30 are left, it starts at 0 and not at -20.
    credit.coinsBefore = static_cast<int>(std::max<long long>(0, static_cast<long long>(credit.coinsAfter) - reward.coinAmount));
    credit.totalAfter = boosters.GetTotalBoosterQuantity();
    credit.totalBefore = credit.totalAfter;
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i) {
        credit.stockAfter[i] = boosters.GetBoosterQuantity(REWARD_BOOSTERS[i]);
        // A booster can appear in several entries, so its amounts are summed first. Entries of 2
        // and 1 with a stock of 5 give a starting stock of 2.
        int given = 0;
        for (const RewardEntry& entry : reward.boosterRewards)
            if (entry.booster == REWARD_BOOSTERS[i]) given += entry.amount;
        credit.stockBefore[i] = std::max(0, credit.stockAfter[i] - given);
        // Takes off the difference after the limit at 0, so the total changes by exactly what the
        // single counters will gain.
        credit.totalBefore -= credit.stockAfter[i] - credit.stockBefore[i];
    }
    return credit;
}

void GUIRewarding::ShowCounters(int coins, const std::array<int, 4>& stocks) {
    _shownCoins = coins;
    _shownStocks = stocks;
    _parts.coinAmountText->SetText(std::to_string(coins));
    for (size_t i = 0; i < stocks.size(); ++i) _parts.boosterAmountTexts[i]->SetText(std::to_string(stocks[i]));
}

void GUIRewarding::OnShowing(const GUIRewarding_Showing& reward) {
    // Stored before anything shows, so nothing that happens during the presentation can lose it.
    const Credit credit = reward.alreadyStored
                              ? StoredCredit(_services.coins, _services.boosters, reward)
                              : CreditReward(_services.prefs, _services.coins, _services.boosters, reward);
    Log::InfoF("Reward {0}: {1} coins (balance {2}), {3} booster entries; presenting it",
               reward.alreadyStored ? "stored earlier" : "stored", reward.coinAmount, credit.coinsAfter,
               reward.boosterRewards.size());

    // One icon flies for each booster type, in order of first appearance, however many entries
    // name it.
    std::vector<BubbleType> types;
    for (const RewardEntry& entry : reward.boosterRewards)
        if (std::find(types.begin(), types.end(), entry.booster) == types.end()) types.push_back(entry.booster);

    // Counts this presentation as running; Animate takes it off again at its end.
    ++_running;
    _parts.canvas->gameObject().SetActive(true);
    _parts.shadow->SetColor({0, 0, 0, 0});
    _services.tweens.Fade(*_parts.shadow, SHADOW_ALPHA, SHADOW_SECONDS);
    _parts.plusCoinText->SetAlpha(0);
    // The store already holds the new values, but the counters start at the old ones so that the
    // landing icons can raise them.
    ShowCounters(credit.coinsBefore, credit.stockBefore);
    _parts.totalBoosterAmountText->SetText("Boosters " + std::to_string(credit.totalBefore));
    Animate(reward.coinAmount, std::move(types), credit).Forget();
}

namespace {
// What one presentation's counters have reached as its icons land.
struct Landing {
    int coinsLanded = 0;
    int total = 0;
};
}  // namespace

// The list and the credit are taken by value, because this task goes on after the signal's handler
// has returned and the reward it refers to may be gone.
Task<void> GUIRewarding::Animate(int coinAmount, std::vector<BubbleType> types, Credit credit) {
    _parts.glow->SetActive(true);
    const Vec3 start = _parts.glow->transform().GetPosition();
    const Transform& coinTarget = *_parts.coinCollectPoint;
    const Transform& boosterTarget = *_parts.boosterCollectPoint;
    // Shared by the landing callbacks, so that each one continues from the count the others have
    // reached.
    auto landing = std::make_shared<Landing>();
    landing->total = credit.totalBefore;

    std::vector<Task<void>> flights;
    bool first = true;
    if (coinAmount > 0) {
        for (int i = 0; i < COIN_FLIGHTS; ++i) {
            // The pause falls between launches and not before the first. The flag carries over to
            // the boosters, so a reward without coins sends its first booster at once.
            if (!first) co_await Delay(FLIGHT_INTERVAL);
            first = false;
            // Each landing coin moves the balance on by its share, the last one onto the stored value.
            auto landed = [this, landing, credit] {
                const int n = ++landing->coinsLanded;
                // The span is held in a wider type so that multiplying it by n cannot overflow.
                // Multiplying before dividing keeps the rounding from adding up: a gain of 10 over
                // 4 flights would show 2, 5, 7 and 10.
                const long long span = static_cast<long long>(credit.coinsAfter) - credit.coinsBefore;
                const int coins = static_cast<int>(credit.coinsBefore + span * n / COIN_FLIGHTS);
                _shownCoins = coins;
                _parts.coinAmountText->SetText(std::to_string(coins));
            };
            flights.push_back(_services.flights.Create().AsyncShow(*_parts.flightLayer, "coin", start, coinTarget,
                                                                   std::move(landed)));
        }
    }
    for (BubbleType type : types) {
        if (!first) co_await Delay(FLIGHT_INTERVAL);
        first = false;
        const int index = BoosterIndex(type);
        auto landed = [this, landing, credit, index] {
            if (index < 0) return;
            // The one icon brings the whole change of its type, so the total moves on by the full
            // difference in stock.
            landing->total += credit.stockAfter[index] - credit.stockBefore[index];
            _shownStocks[index] = credit.stockAfter[index];
            _parts.boosterAmountTexts[index]->SetText(std::to_string(credit.stockAfter[index]));
            _parts.totalBoosterAmountText->SetText("Boosters " + std::to_string(landing->total));
        };
        flights.push_back(_services.flights.Create().AsyncShow(*_parts.flightLayer, BoosterSprite(type), start,
                                                               boosterTarget, std::move(landed)));
    }
    // Waits for the slowest flight and its burst before the final values are set.
    co_await WhenAll(std::move(flights));

    if (coinAmount > 0) ShowPlusCoins(coinAmount);
    _parts.glow->SetActive(false);
    // The stored values, whatever another presentation showed meanwhile.
    std::array<int, 4> stocks{};
    for (size_t i = 0; i < REWARD_BOOSTERS.size(); ++i) stocks[i] = _services.boosters.GetBoosterQuantity(REWARD_BOOSTERS[i]);
    ShowCounters(_services.coins.GetTotalCoins(), stocks);
    _parts.totalBoosterAmountText->SetText("Boosters " + std::to_string(_services.boosters.GetTotalBoosterQuantity()));

    co_await Delay(END_WAIT_SECONDS);
    _services.signals.Fire(GUIRewarding_Hiding{});
    // With two presentations running, the first to finish lowers the count to 1 and the canvas
    // stays; the last one hides it. The hiding signal goes out for each of them.
    if (--_running == 0) _parts.canvas->gameObject().SetActive(false);
}

void GUIRewarding::ShowPlusCoins(int amount) {
    RectTransform& rect = *_parts.plusCoinRect;
    Text& text = *_parts.plusCoinText;
    text.SetText(std::to_string(amount));
    // The same text is used for every reward, so its place and alpha are reset before the tweens
    // start.
    rect.SetAnchoredPosition(PLUS_TEXT_START);
    text.SetAlpha(0);
    _services.tweens.AnchoredMoveY(rect, PLUS_TEXT_END_Y, 0.25f);
    _services.tweens.Fade(text, 1, 0.2f);
    // The delay of 0.25 s is longer than the 0.2 s fade-in, so the two fades do not overlap. The
    // text has risen fully when it begins to fade, and it is gone after one second.
    _services.tweens.Fade(text, 0, 0.75f).SetDelay(0.25f);
}

}  // namespace Tolva::Glimmer
