/*
 * Exercises pooled bubble objects end to end: pools hand objects out and take them back, the
 * spawner numbers them and looks them up by id, and overlays such as shields follow their bubble.
 * GoogleTest builds a new fixture for each test, so ids begin at 0 and pools at their initial
 * sizes, and no test depends on another. Results are read from pool counts, ids, sprites, sorting
 * orders and recorded effects. Tests that need time to pass move it themselves, by running frames
 * or updating the tween manager, so fades and flights stop exactly where an expectation wants to
 * look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bubbles/support/EntityScene.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EntityScene;

class BubblePools : public EntityScene {};

TEST_F(BubblePools, StartFilledWithTheirInitialSizesAllIdleAndInactive) {
    // Generic because each pool is a different type. The expectations are non-fatal, so one wrong
    // size still lets the remaining pools be checked.
    auto check = [](const char* name, auto& pool, size_t size) {
        EXPECT_EQ(pool.pTotalCount(), size) << name;
        EXPECT_EQ(pool.pActiveCount(), 0u) << name;
    };
    check("collider", PoolOf<BubbleCollider>(), 10);
    check("color", PoolOf<BubbleColorFacade>(), 10);
    check("metal", PoolOf<BubbleMetalFacade>(), 2);
    check("diamond", PoolOf<BubbleDiamondFacade>(), 2);
    check("black hole", PoolOf<BubbleBlackHoleFacade>(), 2);
    check("sniper", PoolOf<BubbleSniperFacade>(), 2);
    check("lightning", PoolOf<BubbleLightningFacade>(), 1);
    check("bomb", PoolOf<BubbleBombFacade>(), 1);
    check("rainbow", PoolOf<BubbleRainbowFacade>(), 1);
    check("fireball", PoolOf<BubbleFireballFacade>(), 1);
    check("half colour", PoolOf<BubbleHalfColorFacade>(), 20);
    check("chains", PoolOf<ShieldChainFacade>(), 1);
    check("double chains", PoolOf<ShieldDoubleChainsFacade>(), 1);
    check("slime", PoolOf<ShieldSlimeFacade>(), 1);
    check("water", PoolOf<ShieldWaterFacade>(), 1);
    check("ice", PoolOf<ShieldIceFacade>(), 1);
    // Every idle object waits inactive under the pool container.
    for (int i = 0; i < poolObject.pChildCount(); ++i) EXPECT_FALSE(poolObject.GetChild(i)->pActiveSelf()) << i;
    // The sum follows the checks above: 10 colliders, 10 colour bubbles, 2 each of four kinds, 1
    // each of four boosters, 20 half colours and 5 shields, 57 in total. A new pool or a changed
    // initial size under this container must be reflected here too.
    EXPECT_EQ(poolObject.pChildCount(), 10 + 10 + 2 * 4 + 4 + 20 + 5);
}

TEST_F(BubblePools, GrowOnDemandAndTakeASecondDespawnHarmlessly) {
    std::vector<BubbleFacade*> bubbles;
    // Thirteen is three more than the initial ten, so the pool has to grow; it ends at exactly 13
    // objects, with no spare ones left idle.
    for (int i = 0; i < 13; ++i) bubbles.push_back(&Spawn(BubbleType::Color, BubbleColor::Red));
    auto& pool = PoolOf<BubbleColorFacade>();
    EXPECT_EQ(pool.pTotalCount(), 13u);
    EXPECT_EQ(pool.pActiveCount(), 13u);
    bubbles[0]->Despawn();
    // The second call must change nothing. If it put the object on the idle list again, the counts
    // would read 11 active and 2 idle, and two later spawns would share one object.
    bubbles[0]->Despawn();
    EXPECT_EQ(pool.pActiveCount(), 12u);
    EXPECT_EQ(pool.pIdleCount(), 1u);
    // The next spawn reuses it once, not twice.
    BubbleFacade& again = Spawn(BubbleType::Color, BubbleColor::Blue);
    EXPECT_EQ(&again, bubbles[0]);
    // The only idle object has just been taken, so this spawn has to create the fourteenth.
    BubbleFacade& fresh = Spawn(BubbleType::Color, BubbleColor::Blue);
    EXPECT_NE(&fresh, bubbles[0]);
    EXPECT_EQ(pool.pTotalCount(), 14u);
}

TEST_F(BubblePools, IdleBubblesAndCollidersAreInvisibleToRayCasts) {
    std::vector<RaycastHit2D> hits;
    // The ray runs along y = 0 from x = -5 to x = 5, which covers the positions x = 0 and x = 2
    // used below. The hits list is shared between casts, so its entries must be read before the
    // next cast.
    auto cast = [&](uint32_t mask) {
        return PhysicsWorld::For(scene).RaycastAll({-5, 0}, {1, 0}, 10, mask, hits);
    };
    EXPECT_EQ(cast(PhysicsWorld::ALL_LAYERS), 0) << "the pools were filled with nothing on the ray";

    BubbleFacade& bubble = Spawn(BubbleType::Metal);
    bubble.pTransform().SetPosition({0, 0, 0});
    bubble.EnableCollider(true);
    BubbleCollider& cell = spawner().SpawnCollider();
    cell.pTransform().SetPosition({2, 0, 0});
    cell.SetEnableCollider(true);
    // Both objects lie on the ray at this point, yet each masked cast finds exactly one, which
    // shows that bubbles and cell colliders sit on separate layers.
    ASSERT_EQ(cast(1u << BubbleLayers::BUBBLE), 1);
    EXPECT_EQ(&hits[0].collider->gameObject(), &bubble.pView().gameObject());
    ASSERT_EQ(cast(1u << BubbleLayers::CELL_COLLIDER), 1);
    EXPECT_EQ(hits[0].collider, cell.pCollider());

    // Despawning returns the objects to their pools without destroying them, so the two references
    // can still be read below.
    spawner().TryDespawnBubble(bubble.pId());
    spawner().TryDespawnCollider(cell.pId());
    EXPECT_EQ(cast(PhysicsWorld::ALL_LAYERS), 0);
    // Parked under the pool container, where they were before they were spawned.
    EXPECT_EQ(bubble.pTransform().pParent(), &poolObject.transform());
    EXPECT_EQ(cell.pTransform().pParent(), &poolObject.transform());
}

TEST_F(BubblePools, RoofCollidersComeFromTheColliderPoolWithoutTheSpawnersNumbers) {
    // The roof takes one collider per odd column straight from the pool, indexed by minus the column.
    auto& pool = PoolOf<BubbleCollider>();
    std::vector<BubbleCollider*> roof;
    // Columns 1, 3, ... 19 give ten colliders, the whole initial pool, with indices from -1 to
    // -19.
    for (int column = 1; column < 21; column += 2) {
        BubbleCollider& c = pool.Spawn();
        c.SetIndexInBoard(-column);
        c.SetEnableCollider(true);
        roof.push_back(&c);
    }
    EXPECT_EQ(roof.size(), 10u);
    EXPECT_EQ(roof.front()->pId(), -1);
    EXPECT_EQ(roof.back()->pIndexInBoard(), -19);
    // This is the eleventh collider out of the pool but the first one the spawner numbers, so it
    // gets id 0. It is also the only one the Reset below may take back, which leaves the roof's
    // ten active.
    EXPECT_EQ(spawner().SpawnCollider().pId(), 0) << "the roof took no ids";
    spawner().Reset();
    EXPECT_EQ(pool.pActiveCount(), 10u) << "the spawner's Reset leaves the roof alone";
    for (BubbleCollider* c : roof) c->Despawn();
    EXPECT_EQ(pool.pActiveCount(), 0u);
    // Going back to the pool clears the negative index, so the next user of the object does not
    // inherit a roof position.
    EXPECT_EQ(roof.front()->pIndexInBoard(), BubbleCollider::NOT_A_CELL);
}

class BubbleSpawnerTest : public EntityScene {};

TEST_F(BubbleSpawnerTest, IdsAreTwoSequencesThatRestartAtZeroAfterReset) {
    EXPECT_EQ(Spawn(BubbleType::Color, BubbleColor::Red).pId(), 0);
    // Boosters draw from the same sequence as ordinary bubbles, hence 1 after the red bubble's 0,
    // while colliders count from 0 on their own.
    EXPECT_EQ(spawner().SpawnBoosterBomb().pId(), 1);
    EXPECT_EQ(spawner().SpawnCollider().pId(), 0);
    EXPECT_EQ(spawner().SpawnCollider().pId(), 1);
    spawner().Reset();
    EXPECT_EQ(spawner().pBubbleCount(), 0u);
    EXPECT_EQ(spawner().pColliderCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleBombFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), 0u);
    EXPECT_EQ(Spawn(BubbleType::Diamond).pId(), 0);
    EXPECT_EQ(spawner().SpawnCollider().pId(), 0);
}

TEST_F(BubbleSpawnerTest, LookUpsAndDespawnsOfUnknownIdsReturnFalse) {
    BubbleFacade& bubble = Spawn(BubbleType::Color, BubbleColor::Green);
    BubbleCollider& collider = spawner().SpawnCollider();
    EXPECT_EQ(spawner().TryGetBubble(bubble.pId()), &bubble);
    EXPECT_EQ(spawner().TryGetCollider(collider.pId()), &collider);
    EXPECT_TRUE(spawner().TryDespawnBubble(bubble.pId()));
    // The first despawn also forgets the id, so repeating it is reported as false, just like an id
    // that was never given out.
    EXPECT_FALSE(spawner().TryDespawnBubble(bubble.pId()));
    EXPECT_TRUE(spawner().TryDespawnCollider(collider.pId()));
    EXPECT_FALSE(spawner().TryDespawnCollider(collider.pId()));
    EXPECT_EQ(spawner().TryGetBubble(bubble.pId()), nullptr);
    EXPECT_EQ(spawner().TryGetBubble(99), nullptr);
    EXPECT_FALSE(spawner().TryDespawnCollider(99));
}

TEST_F(BubbleSpawnerTest, BoostersAndUnknownTypesAreRefusedByNameWithoutLeakingAnObject) {
    // The boosters have spawn methods of their own, and 77 stands for a value outside the known
    // types; all three must fail the same way.
    for (BubbleType type : {BubbleType::Bomb, BubbleType::Fireball, static_cast<BubbleType>(77)}) {
        try {
            Spawn(type);
            // ADD_FAILURE records the failure and lets the loop go on to the next type, where FAIL
            // would leave the test.
            ADD_FAILURE() << ToText(type) << " was spawned";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unsupported bubble type: " + ToText(type));
        }
    }
    // A refused spawn must not use up an id: after three refusals the next bubble would still be
    // number 0.
    EXPECT_EQ(spawner().pNextBubbleId(), 0);
    EXPECT_EQ(PoolOf<BubbleBombFacade>().pActiveCount(), 0u);
}

TEST_F(BubbleSpawnerTest, OnlyColourBubblesWearHalfColoursAndShieldsOfShieldKinds) {
    BubbleFacade& dressed = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::Blue, ShieldType::Ice);
    // Fatal checks, because the lines below dereference both overlays.
    ASSERT_NE(dressed.pHalfColorFacade(), nullptr);
    ASSERT_NE(dressed.pShieldFacade(), nullptr);
    EXPECT_EQ(dressed.pHalfColorFacade()->pRenderer().GetSprite(), "half_blue");
    EXPECT_EQ(dressed.pShieldFacade()->pRenderer().GetSprite(), "shield_ice");
    // The overlays hang under the bubble's renderer transform rather than its root, so they follow
    // whatever moves the renderer.
    EXPECT_EQ(dressed.pHalfColorFacade()->pTransform().pParent(), &dressed.pView().pRendererTransform());
    EXPECT_EQ(dressed.pShieldFacade()->pTransform().pParent(), &dressed.pView().pRendererTransform());
    EXPECT_TRUE(static_cast<ShieldIceFacade*>(dressed.pShieldFacade())->pIdleEffect().pIsPlaying());

    BubbleFacade& plain = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::Half_Blue);
    EXPECT_EQ(plain.pShieldFacade(), nullptr) << "a shield value without a shield kind";
    // Both overlays are asked for with valid values, so it is the metal type alone that rules them
    // out. The pool count below shows that no chain object was taken and left behind.
    BubbleFacade& metal = Spawn(BubbleType::Metal, BubbleColor::None, HalfColorType::Red, ShieldType::Chains);
    EXPECT_EQ(metal.pHalfColorFacade(), nullptr);
    EXPECT_EQ(metal.pShieldFacade(), nullptr);
    EXPECT_EQ(PoolOf<ShieldChainFacade>().pActiveCount(), 0u);

    // The overlays go back with their bubble.
    spawner().TryDespawnBubble(dressed.pId());
    EXPECT_EQ(PoolOf<BubbleHalfColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<ShieldIceFacade>().pActiveCount(), 0u);
    EXPECT_EQ(dressed.pHalfColorFacade(), nullptr);
}

TEST_F(BubbleSpawnerTest, AnEntityThatWentBackByItselfIsNeitherReachedNorTakenFromItsNextUserByItsOldId) {
    // Two fireballs fly off and go back to their pool by themselves; the next two spawns reuse them.
    BubbleFacade& first = spawner().SpawnBoosterFireball();
    // The fireballs receive ids 0 and 1. The pool starts with one fireball, so it now holds
    // exactly these two and both must be reused later, in whichever order.
    BubbleFacade& second = spawner().SpawnBoosterFireball();
    for (BubbleFacade* fireball : {&first, &second}) {
        fireball->pTransform().SetPosition({0, 0, 0});
        fireball->MoveToTargetAndDespawn({0, 1, 0}, 10);
    }
    Frames(12);
    EXPECT_FALSE(first.pIsSpawned());
    EXPECT_EQ(spawner().TryGetBubble(0), &first) << "it stays known until the next Reset";
    BubbleFacade& reusedA = spawner().SpawnBoosterFireball();
    BubbleFacade& reusedB = spawner().SpawnBoosterFireball();
    // Compared as sets because the order in which the pool hands the two objects back does not
    // matter here.
    ASSERT_EQ(std::set<BubbleFacade*>({&reusedA, &reusedB}), std::set<BubbleFacade*>({&first, &second}));
    EXPECT_EQ(reusedA.pId(), 2);

    // A look-up by an old id finds nothing (and forgets the id)...
    BubbleFacade& servingFirst = first.pId() == 2 ? reusedA : reusedB;
    EXPECT_EQ(spawner().TryGetBubble(0), nullptr) << "the old id no longer reaches the object";
    EXPECT_EQ(spawner().TryGetBubble(first.pId()), &servingFirst);
    EXPECT_FALSE(spawner().TryDespawnBubble(0)) << "the look-up forgot it";
    // ...and a despawn by an old id forgets it without despawning the newer bubble.
    EXPECT_TRUE(spawner().TryDespawnBubble(1));
    EXPECT_TRUE(second.pIsSpawned()) << "the old id no longer despawns the object";
    // The entries for 0 and 1 are gone, which leaves 2 and 3.
    EXPECT_EQ(spawner().pBubbleCount(), 2u);
    spawner().Reset();
    EXPECT_FALSE(first.pIsSpawned());
    EXPECT_FALSE(second.pIsSpawned());

    // The same for a cell collider sent back to its pool without the spawner.
    BubbleCollider& collider = spawner().SpawnCollider();
    // Copied before the despawn, since the object takes a new id when it is spawned again.
    const int64_t oldId = collider.pId();
    collider.Despawn();
    BubbleCollider& next = spawner().SpawnCollider();
    // The pool still has other idle colliders, so getting this same object back relies on the last
    // one returned being the first one reused. Without that the checks below would not test a
    // stale id.
    ASSERT_EQ(&next, &collider);
    EXPECT_EQ(spawner().TryGetCollider(oldId), nullptr);
    EXPECT_EQ(spawner().TryGetCollider(next.pId()), &next);
    EXPECT_FALSE(spawner().TryDespawnCollider(oldId));
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), 1u) << "the newer collider stays out";
}

// ---- shields and sorting orders --------------------------------------------------------

class BubbleOverlays : public EntityScene {};

// Each case breaks one shield once and checks what is left on the bubble and which effect was
// asked for. Double chains come down to plain chains, which are a new overlay and must take over
// the parent and sorting order of the old one; the other shields leave nothing.
TEST_F(BubbleOverlays, BreakingAShieldLeavesChainsOnlyAfterDoubleChains) {
    struct Case {
        ShieldType shield;
        bool chainsLeft;
        bool breakEffect;
    };
    for (Case c : std::vector<Case>{{ShieldType::DoubleChains, true, true},
                                    {ShieldType::Chains, false, true},
                                    {ShieldType::Water, false, true},
                                    {ShieldType::Ice, false, true},
                                    {ShieldType::Slime, false, false}}) {
        // The recorder keeps its entries for the whole test, so it is emptied before each case to
        // let the count below cover a single break.
        effects.effects.clear();
        BubbleFacade& bubble = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::None, c.shield);
        bubble.SetSortingOrder(50);
        bubble.BreakShield();
        if (c.chainsLeft) {
            ASSERT_NE(bubble.pShieldFacade(), nullptr) << ToText(c.shield);
            EXPECT_EQ(bubble.pShieldFacade()->pShieldType(), ShieldType::Chains);
            // The bubble was put at 50 before the break, and the replacement chains still land two
            // above it.
            EXPECT_EQ(bubble.pShieldFacade()->pRenderer().GetSortingOrder(), 52);
            EXPECT_EQ(bubble.pShieldFacade()->pTransform().pParent(), &bubble.pView().pRendererTransform());
        } else {
            EXPECT_EQ(bubble.pShieldFacade(), nullptr) << ToText(c.shield);
        }
        // Slime asks for no break effect; it fades out instead.
        ASSERT_EQ(effects.effects.size(), c.breakEffect ? 1u : 0u) << ToText(c.shield);
        if (c.breakEffect) {
            // The effect names the shield that was broken, so double chains report themselves and
            // not the chains that remain.
            EXPECT_EQ(effects.effects[0].value, int(c.shield));
        }
        // Takes the leftover chains back with the bubble, which the zero counts after the loop
        // depend on.
        spawner().TryDespawnBubble(bubble.pId());
    }
    EXPECT_EQ(PoolOf<ShieldDoubleChainsFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<ShieldChainFacade>().pActiveCount(), 0u);
}

TEST_F(BubbleOverlays, BreakingWithoutAShieldIsABrokenInvariantNamingTheBubble) {
    // Uses up id 0, so the 1 in the expected message can only come from the bubble that failed.
    Spawn(BubbleType::Color, BubbleColor::Red);
    BubbleFacade& bubble = Spawn(BubbleType::Color, BubbleColor::Red);
    try {
        bubble.BreakShield();
        FAIL();
    } catch (const BubbleEntityError& e) {
        EXPECT_STREQ(e.what(), "BubbleFacade Error when breaking shield, missing shield reference! bubbleId: 1");
    }
}

TEST_F(BubbleOverlays, SlimeFadesOutBeforeItGoesBack) {
    BubbleFacade& bubble = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::Slime);
    // Kept in a pointer because the bubble lets go of its shield as soon as it is broken, while
    // the slime object stays spawned until the fade ends.
    ShieldFacade* slime = bubble.pShieldFacade();
    bubble.BreakShield();
    EXPECT_TRUE(slime->pIsSpawned());
    tweens.Update(0, 0);  // the fade reads its start
    // Lands inside the fade; together with the 0.2 further on, 0.35 seconds have passed and the
    // fade must be over.
    tweens.Update(0.15f, 0.15f);
    EXPECT_GT(slime->pRenderer().GetAlpha(), 0.0f);
    EXPECT_LT(slime->pRenderer().GetAlpha(), 1.0f);
    EXPECT_TRUE(slime->pIsSpawned()) << "still fading";
    tweens.Update(0.2f, 0.2f);
    EXPECT_FALSE(slime->pIsSpawned());
    EXPECT_EQ(PoolOf<ShieldSlimeFacade>().pActiveCount(), 0u);
    // Taken again, it is opaque.
    BubbleFacade& next = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::Slime);
    // The slime pool starts with one object, so this is the one that has just faded to nothing,
    // and its alpha has to be restored on reuse.
    EXPECT_FLOAT_EQ(next.pShieldFacade()->pRenderer().GetAlpha(), 1.0f);
}

// An ordinary bubble draws at the order it is given, its half colour one above and its shield two
// above. A sniper adds five to the order first, so 50 puts its body at 55, its eye at 56 and a
// shield at 57.
TEST_F(BubbleOverlays, SortingOrdersKeepOverlaysAboveTheirBubbleAndSnipersAboveTheRest) {
    BubbleFacade& color = Spawn(BubbleType::Color, BubbleColor::Red, HalfColorType::Green, ShieldType::Water);
    color.SetSortingOrder(100);
    EXPECT_EQ(color.pView().pRenderer().GetSortingOrder(), 100);
    EXPECT_EQ(color.pHalfColorFacade()->pRenderer().GetSortingOrder(), 101);
    EXPECT_EQ(color.pShieldFacade()->pRenderer().GetSortingOrder(), 102);

    auto& sniper = static_cast<BubbleSniperFacade&>(Spawn(BubbleType::Sniper_Green));
    sniper.SetSortingOrder(50);
    EXPECT_EQ(sniper.pView().pRenderer().GetSortingOrder(), 55);
    EXPECT_EQ(sniper.pView()._eyeRenderer->GetSortingOrder(), 56);
    // Spreading puts the new shield two above the renderer.
    sniper.SpreadShield(ShieldType::Ice);
    ASSERT_NE(sniper.pShieldFacade(), nullptr);
    EXPECT_EQ(sniper.pShieldFacade()->pRenderer().GetSortingOrder(), 57);
    // The shield added by spreading must follow later changes as well: 60 gives a body at 65 and
    // the shield at 67.
    sniper.SetSortingOrder(60);
    EXPECT_EQ(sniper.pShieldFacade()->pRenderer().GetSortingOrder(), 67);
}

TEST_F(BubbleOverlays, SnipersShowTheirColourAndAimTheirShot) {
    auto& sniper = static_cast<BubbleSniperFacade&>(Spawn(BubbleType::Sniper_Red));
    const BubbleSniperSettings& s = container.Resolve<BubbleSniperSettings>();
    // The table of looks is indexed by colour, and the assertion below confirms that the red slot
    // really belongs to the red sniper before its sprite and zone colour are compared.
    const BubbleSniperLook& red = s.looks.at(static_cast<size_t>(BubbleColor::Red));
    ASSERT_EQ(red.sniper, BubbleType::Sniper_Red);
    EXPECT_EQ(sniper.pView()._eyeRenderer->GetSprite(), red.eyeSprite);
    EXPECT_EQ(sniper.pView()._zoneEffect->GetStartColor(), red.zoneColor);
    EXPECT_TRUE(sniper.pView()._zoneEffect->pIsPlaying());
    sniper.pTransform().SetPosition({0, 0, 0});
    sniper.Shoot({3, 0, 0});
    // Rotation 0 points up and turning clockwise is negative, so a target to the right gives -90
    // and one straight above gives 0.
    EXPECT_NEAR(sniper.pView()._shootFXTransform->GetRotationZ(), -90.0f, 1e-4);
    sniper.Shoot({0, 3, 0});
    EXPECT_NEAR(sniper.pView()._shootFXTransform->GetRotationZ(), 0.0f, 1e-4);
    EXPECT_EQ(sniper.pView()._animator->pCurrentState(), "sniper_shoot");
    sniper.Drop();
    EXPECT_FALSE(sniper.pView()._zoneEffect->pIsPlaying());
    EXPECT_FALSE(sniper.pView()._zoneEffect->gameObject().pActiveSelf());
}

TEST_F(BubbleOverlays, BoosterIdleEffectsPlayOnlyWhileReadyInTheCannon) {
    struct Kind {
        const char* name;
        // A pointer to member function lets one loop body drive the four spawn methods.
        BubbleFacade& (BubbleSpawner::*spawn)();
    };
    for (Kind k : {Kind{"lightning", &BubbleSpawner::SpawnBoosterLightning}, Kind{"bomb", &BubbleSpawner::SpawnBoosterBomb},
                   Kind{"rainbow", &BubbleSpawner::SpawnBoosterRainbow},
                   Kind{"fireball", &BubbleSpawner::SpawnBoosterFireball}}) {
        BubbleFacade& booster = (spawner().*k.spawn)();
        // An unchecked cast: each booster in the list must have a view derived from
        // BubbleIdleEffectView.
        auto& effect = static_cast<BubbleIdleEffectView&>(booster.pView()).pIdleEffect();
        EXPECT_FALSE(effect.pIsPlaying()) << k.name;
        booster.OnStateReadyShooting();
        EXPECT_TRUE(effect.pIsPlaying()) << k.name;
        booster.OnStateShooting();
        EXPECT_FALSE(effect.pIsPlaying()) << k.name;
        // Started again so that the despawn is what has to stop it; otherwise the last check would
        // pass on an effect that was already off.
        booster.OnStateReadyShooting();
        booster.Despawn();
        EXPECT_FALSE(effect.pIsPlaying()) << k.name;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
