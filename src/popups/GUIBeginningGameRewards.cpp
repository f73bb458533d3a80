/*
 * Presents granted rewards as a row of pooled items sliding across a band, then hands them to the
 * cannon and announces the end. A showing signal starts a detached coroutine, which spawns the
 * items, times their flights with real-time waits, grants, and returns the items to the pool.
 * Showings may overlap: each coroutine keeps its own list for its animation, while the shared
 * _items list tells when the canvas may go off. The install function wires the pool, the factory
 * and the banner together, leaving the cannon to be found when it is first needed.
 */
#include "popups/GUIBeginningGameRewards.h"

#include <memory>
#include <utility>

#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr float BAND_HEIGHT = 380;

}  // namespace

// Items are made once under the pool's container and start inactive. At SIZE 220 the icon is 176
// square, and the amount sits 99 below the centre.
GUIBeginningGameRewards_Item::GUIBeginningGameRewards_Item(Scene& scene, Transform* poolContainer)
    : SceneEntity(scene.CreateObject("GUIBeginningGameRewards_Item", poolContainer)), _poolContainer(poolContainer) {
    _rectTransform = &_root->AddComponent<RectTransform>();
    _rectTransform->SetAnchors(MIDDLE, MIDDLE);
    _rectTransform->SetSizeDelta({SIZE, SIZE});
    RectTransform& icon = CreateUiObject(scene, _root->transform(), "Icon", MIDDLE, MIDDLE, MIDDLE, {SIZE * 0.8f, SIZE * 0.8f},
                                         {0, 30});
    _iconImage = &icon.gameObject().AddComponent<Image>();
    _iconImage->SetRaycastTarget(false);
    RectTransform& amount = CreateUiObject(scene, _root->transform(), "Amount", MIDDLE, MIDDLE, MIDDLE, {SIZE, 90},
                                           {0, -SIZE * 0.45f});
    _amountText = &AddLabel(amount, "", 76, true, Color{1.0f, 0.92f, 0.40f, 1});
    _root->SetActive(false);
}

void GUIBeginningGameRewards_Item::Init(const std::string& icon, int amount) {
    if (!IsObjectAlive()) return;
    _iconImage->SetSprite(icon);
    _amountText->SetText(Format("+{0}", amount));
}

void GUIBeginningGameRewards_Item::Despawn() {
    // _pool is set on spawning and cleared in OnDespawned, so it doubles as the spawned flag:
    // calling this on an item already back in the pool does nothing.
    if (_pool) _pool->Despawn(*this);
}

void GUIBeginningGameRewards_Item::OnDespawned() {
    _pool = nullptr;
    // The object may have gone with its scene before the item is returned, so it is tested before
    // being switched off.
    if (IsObjectAlive()) _root->SetActive(false);
    Park(_poolContainer);
}

GUIBeginningGameRewards::GUIBeginningGameRewards(const Services& services) : _s(services) {
    GameObject& root = _s.scene.CreateObject("GUIBeginningGameRewards");
    _objects = root.pLifetime();
    _canvas = &root.AddComponent<Canvas>();
    _canvas->SetSortingLayerName("Loading");
    _canvas->SetSortingOrder(SORTING_ORDER);
    RectTransform& band =
        CreateUiObject(_s.scene, root.transform(), "_backgroundImage", {0, 0.5f}, {1, 0.5f}, MIDDLE, {0, BAND_HEIGHT}, {0, 80});
    _backgroundImage = &band.gameObject().AddComponent<Image>("rewards_band");
    _backgroundImage->SetRaycastTarget(false);
    _rewardContainer = &CreateUiObject(_s.scene, band.transform(), "_rewardContainer", MIDDLE, MIDDLE, MIDDLE, {}, {});
    _canvas->SetEnabled(false);
    // The handler does not wait for the presentation: Forget lets it run on by itself, and another
    // signal meanwhile starts a second one alongside.
    _shown = _s.signals.Subscribe<InGameRewards_Showing>(
        [this](const InGameRewards_Showing& rewards) { Present(rewards).Forget(); });
}

// The subscribed handler captures this, so it must be removed before the banner goes.
GUIBeginningGameRewards::~GUIBeginningGameRewards() { _s.signals.Unsubscribe(_shown); }

bool GUIBeginningGameRewards::pIsShown() const { return _objects.pIsAlive() && _canvas->pEnabled(); }

// Lays the row out from the left, counting one gap per item less 1. For 3 items 220 wide the total
// is 660 + 120 - 1 = 779, so the places are -279.5, -19.5 and 240.5, each 260 after the one
// before.
float GUIBeginningGameRewards::TargetX(int index, int count, float width) {
    const float total = width * static_cast<float>(count) + GAP * static_cast<float>(count) - 1;
    const float i = static_cast<float>(index);
    return width / 2 + width * i + GAP * i - total / 2;
}

// The rewards are taken by value because the coroutine outlives the signal call whose reference it
// was given, and it reads them again at the grant.
Task<void> GUIBeginningGameRewards::Present(InGameRewards_Showing rewards) {
    if (!_objects.pIsAlive()) co_return;
    _s.sound.PlayRewardingMessage();
    _canvas->SetWorldCamera(_s.scene.MainCamera());
    _canvas->SetEnabled(true);
    _backgroundImage->SetColor(Color{1, 1, 1, 0});

    // This order is the order on screen from left to right. The sprites are pointers to the
    // banner's own strings, so nothing is copied.
    const std::pair<int, const std::string*> amounts[] = {
        {rewards.bubbleAmount, &_bubblesSprite},          {rewards.swap3BoosterAmount, &_swap3BoosterSprite},
        {rewards.bombBoosterAmount, &_bombBoosterSprite}, {rewards.lightningBoosterAmount, &_lightningBoosterSprite},
        {rewards.rainbowBoosterAmount, &_rainbowBoosterSprite}, {rewards.fireballBoosterAmount, &_fireballBoosterSprite},
    };
    std::vector<GUIBeginningGameRewards_Item*> shown;
    for (const auto& [amount, sprite] : amounts) {
        // Kinds with no amount get no item, so the row closes up and the indices below count shown
        // items, not reward kinds.
        if (amount <= 0) continue;
        GUIBeginningGameRewards_Item& item = _s.items.Create();
        GameObject& object = *item.pGameObject();
        object.transform().SetParent(&_rewardContainer->transform(), false);
        object.transform().SetLocalScale(1.0f);
        // A pooled item may carry the transform of its last use, so scale and position are reset
        // before it is placed at the start.
        object.transform().SetLocalPosition({});
        item.Init(*sprite, amount);
        item.pRectTransform().SetAnchoredPosition({START_X, 0});
        shown.push_back(&item);
        // Also entered in the shared list, which keeps the canvas on while any presentation still
        // has items out.
        _items.push_back(&item);
    }
    _s.tweens.Fade(*_backgroundImage, 1, BAND_IN_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear);

    const int n = static_cast<int>(shown.size());
    // With nothing to show no wait is reached: the method goes straight on to the grant, which
    // then gives nothing, and still fires the hiding record.
    if (n > 0) {
        // The first item's width stands for the whole row, which holds because the items are built
        // to one size.
        const float width = shown[0]->pRectTransform().pRectWidth();
        Tween last;
        // The rightmost item starts first, so those behind it do not have to pass it. With 3 items
        // the starts are at 0, 0.25 and 0.5 s, and the row is complete at 1.0 s.
        for (int i = n - 1; i >= 0; --i) {
            last = _s.tweens.AnchoredMoveX(shown[static_cast<size_t>(i)]->pRectTransform(), TargetX(i, n, width), MOVE_SECONDS)
                       .SetEase(Ease::OutCirc)
                       .SetTimeBase(TimeBase::Real);
            if (i > 0) co_await Delay(BETWEEN_SECONDS, TimeBase::Real);
        }
        // The loop ended on item 0, so last is the tween that started latest; with equal
        // durations, its end means the row is in place.
        co_await WaitForTween(last);
        co_await Delay(STAND_SECONDS, TimeBase::Real);
        for (int i = n - 1; i >= 0; --i) {
            Tween out = _s.tweens.AnchoredMoveX(shown[static_cast<size_t>(i)]->pRectTransform(), END_X, MOVE_SECONDS)
                            .SetEase(Ease::InCirc)
                            .SetTimeBase(TimeBase::Real);
            // Items other than item 0 only wait out the spacing. Item 0 leaves last and takes the
            // band with it, both in 0.5 s. With 3 items the exit runs from 2.0 to 3.0 s.
            if (i > 0) {
                co_await Delay(BETWEEN_SECONDS, TimeBase::Real);
                continue;
            }
            _s.tweens.Fade(*_backgroundImage, 0, MOVE_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear);
            co_await WaitForTween(out);
        }
    }

    // Granted before the hiding record fires, so its listeners find the rewards already with the
    // cannon.
    Grant(rewards);
    for (GUIBeginningGameRewards_Item* item : shown) {
        // Removes just this presentation's items. If another still has some in the list, the
        // canvas stays on, but the hiding record below fires for each presentation.
        std::erase(_items, item);
        item->Despawn();
    }
    if (_items.empty()) _canvas->SetEnabled(false);
    _s.signals.Fire(InGameRewards_Hiding{});
}

void GUIBeginningGameRewards::Grant(const InGameRewards_Showing& rewards) {
    CannonInventoryHandler& cannon = *_s.cannon;
    if (rewards.bubbleAmount > 0) cannon.RewardBubbles(rewards.bubbleAmount);
    // The amount only decides whether the triple swap is used: any positive number uses it once,
    // whereas bubbles are given by number.
    if (rewards.swap3BoosterAmount > 0) cannon.UseBoosterTripleSwap();
    const std::pair<BubbleType, int> boosters[] = {
        {BubbleType::Bomb, rewards.bombBoosterAmount},
        {BubbleType::Lightning, rewards.lightningBoosterAmount},
        {BubbleType::Rainbow, rewards.rainbowBoosterAmount},
        {BubbleType::Fireball, rewards.fireballBoosterAmount},
    };
    for (const auto& [type, amount] : boosters) {
        if (amount <= 0) continue;
        // A bomb amount of 2 from a video makes one RewardBooster call, and the number is not
        // passed on. Otherwise 2 bombs are added to the inventory first and then one use is asked
        // for, so there is stock to draw on.
        if (rewards.hasRewardedByVideo) {
            cannon.RewardBooster(type, false);
        } else {
            cannon.AddBooster(type, amount);
            cannon.UseBooster(type);
        }
    }
}

void InstallBeginningGameRewards(Container& c) {
    // Resolved at once, not in a factory, so the scene must be bound before this install runs.
    Scene& scene = c.Resolve<Scene>();
    Transform* pool = &scene.CreateObject("Beginning Rewards Pool").transform();
    // The container is inactive, so items parked under it are not drawn. The pool's factory keeps
    // this raw pointer, and each item returns to it.
    pool->gameObject().SetActive(false);
    // Six slots match the six reward kinds, the most items one presentation can take.
    c.BindPool<GUIBeginningGameRewards_Item>(GUIBeginningGameRewards::POOL_SIZE, [pool](Container& owner) {
        return std::make_unique<GUIBeginningGameRewards_Item>(owner.Resolve<Scene>(), pool);
    });
    c.Bind<GUIBeginningGameRewards_Item::Factory>().FromFactory([](Container& c) {
        return std::make_unique<GUIBeginningGameRewards_Item::Factory>(c.Resolve<MemoryPool<GUIBeginningGameRewards_Item>>());
    });
    // The banner subscribes in its constructor, so a showing fired before it has been made is not
    // presented.
    c.Bind<GUIBeginningGameRewards>()
        .FromFactory([](Container& c) {
            return std::make_unique<GUIBeginningGameRewards>(GUIBeginningGameRewards::Services{
                .scene = c.Resolve<Scene>(),
                .signals = c.Resolve<SignalBus>(),
                .tweens = c.Resolve<TweenManager>(),
                .items = c.Resolve<GUIBeginningGameRewards_Item::Factory>(),
                .cannon = c.ResolveLazy<CannonInventoryHandler>(),
                .sound = c.Resolve<ISoundController>(),
            });
        })
        .As<IPopupShownBy<InGameRewards_Showing>>();
}

}  // namespace Tolva::Glimmer
