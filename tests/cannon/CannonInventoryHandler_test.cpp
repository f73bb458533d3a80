/*
 * Drives the cannon's queue of two or three bubbles through reloads, swaps, boosters, shots,
 * resets and the win's throw, and checks both the order of the bubbles and how they stand on
 * screen. Reloads and swaps animate, so a test starts one, steps frames by hand and looks either
 * midway or after it has settled. The search that picks a fitting colour for a new bubble is read
 * through its candidates and scores and through the signal sent at each reload. Remote texts are
 * parsed on their own first and then taken from stored preferences at a level load. Tests with
 * several cases start the level again for each, so no queue carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "bubbles/BubbleViews.h"
#include "cannon/support/InventoryFixture.h"
#include "contracts/Constants.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::InventoryFixture;

class Inventory : public InventoryFixture {};

// ---- the queue's look ---------------------------------------------------------------------------

TEST_F(Inventory, AFullReloadPutsTwoBubblesOnTheirCircleDrawnOverEverythingWithoutColliders) {
    Start(Testing::RedBottomRow(), 4);
    const Vec3 centre = cannonView.pCenterPosition();
    const Vec3 slot0 = cannonView.pSlotPosition(0);
    EXPECT_LT((slot0 - stage.cannon.pCannonPosition()).Length(), 1e-5f) << "slot 0 is where shots leave";
    // Slots 1 and 2 sit on the circle through slot 0, turned by the settings' angles about its centre.
    const float radius = (slot0 - centre).Length();
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        // The second angle counts on from slot 1, so slot 2 needs the sum of both: 55 degrees for
        // slot 1 and 55 + 38 = 93 for slot 2.
        const float turned = slot == 1 ? inventory.angleBetweenMainAndSecondBubble
                                       : inventory.angleBetweenMainAndSecondBubble + inventory.angleBetweenSecondAndThirdBubble;
        EXPECT_LT((cannonView.pSlotPosition(slot) - (centre + RotateZ(slot0 - centre, turned))).Length(), 1e-4f);
        EXPECT_NEAR((cannonView.pSlotPosition(slot) - centre).Length(), radius, 1e-4f);
    }
    // Slot 2 has a position but no bubble yet; the queue grows to three only when the triple swap
    // is used.
    ASSERT_EQ(cannon->pBubbleQueue().size(), 2u);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        BubbleFacade& b = *cannon->pBubbleQueue()[static_cast<size_t>(slot)];
        EXPECT_EQ(b.pTransform().pParent(), &cannonView.pInventoryContainer());
        EXPECT_LT((b.pTransform().GetPosition() - cannonView.pSlotPosition(slot)).Length(), 1e-5f);
        EXPECT_FLOAT_EQ(b.pTransform().GetLocalScale().x, inventory.bubbleScaleArray[static_cast<size_t>(slot)]);
        EXPECT_EQ(b.pView().pRenderer().GetSortingOrder(), CannonInventoryHandler::QUEUE_SORTING_ORDER);
        EXPECT_FALSE(b.pView().pIsColliderEnabled());
        EXPECT_EQ(b.pBubbleType(), BubbleType::Color);
    }
    EXPECT_EQ(cannon->pLoadedBubble(), cannon->pBubbleQueue()[0]);
    // The counter includes the bubbles already in the queue, so filling two slots leaves it at 30.
    EXPECT_EQ(cannonView.pBubbleQuantityText(), "30");
    EXPECT_TRUE(cannonView.pBoosterContainerShown());
    EXPECT_FALSE(cannonView.pCancelButtonShown());
}

TEST_F(Inventory, TheCannonsButtonsAreTappedNeverAimedAt) {
    Start(Testing::RedBottomRow(), 4);
    std::vector<GameObject*> buttons;
    for (int slot : {0, 1}) buttons.push_back(cannonView.pSpawnerPoint(slot).gameObject().FindChild("Swap Button"));
    buttons.push_back(&cannonView.pObjects().cancelButton->gameObject());
    for (GameObject* button : buttons) {
        ASSERT_NE(button, nullptr);
        // Each bit of the mask stands for one layer; shifting by the button's layer brings its bit
        // to the lowest place, and 0 there means aiming passes the button by.
        EXPECT_EQ((settings.interactableMask >> button->pLayer()) & 1u, 0u) << button->pPath();
        // A tap still has to hit something, so the button keeps its collider although its layer is
        // left out of aiming.
        EXPECT_NE(button->GetComponent<Collider2D>(), nullptr) << button->pPath();
    }
    EXPECT_EQ(buttons[0]->pTag(), inputSettings.swapButtonTag);
    EXPECT_EQ(buttons[1]->pTag(), inputSettings.swapButtonTag);
    EXPECT_EQ(buttons[2]->pTag(), inputSettings.cancelBoosterButtonTag);
}

TEST_F(Inventory, NewBubblesTakeTheScriptedColoursFirstThenOnlyColoursOfTheBoard) {
    const BubbleColor rows[] = {BubbleColor::Blue, BubbleColor::Green, BubbleColor::Yellow, BubbleColor::Red};
    const std::vector<BubbleColor> scripted = {BubbleColor::Yellow, BubbleColor::Green, BubbleColor::Yellow};
    // Each row has one colour, so the board holds exactly the four in the list and a draw from
    // outside them shows up.
    Start(Testing::FullRows(4, [&rows](int, int y) { return rows[y]; }), 4, 30, scripted);
    EXPECT_EQ(cannon->pBubbleQueue()[0]->pBubbleColor(), scripted[0]);
    EXPECT_EQ(cannon->pBubbleQueue()[1]->pBubbleColor(), scripted[1]);
    std::vector<BubbleColor> fired;
    for (int i = 0; i < 20; ++i) fired.push_back(ShootAndReload());
    // Two scripted colours fill the first queue and the first reload takes the third, so they are
    // fired as shots 1 to 3 in their written order.
    EXPECT_EQ(std::vector<BubbleColor>(fired.begin(), fired.begin() + 3), scripted);
    const std::set<BubbleColor> later(fired.begin() + 3, fired.end());
    for (BubbleColor c : later)
        EXPECT_NE(std::find(std::begin(rows), std::end(rows), c), std::end(rows)) << ToText(c) << " is not on the board";
    // Seventeen draws follow the scripted three. Seeing three or more of the four colours rules
    // out a draw that sticks to one or two.
    EXPECT_GE(later.size(), 3u) << "drawn among the board's colours";
}

// The board lists its colours in the order its map walks the cells, which the aim's previews
// reorder; the same board and the same seed must still give the same colours.
TEST_F(Inventory, TheColoursDrawnDependOnTheBoardsColoursNotOnTheOrderItListsThemIn) {
    const BubbleColor rows[] = {BubbleColor::Blue, BubbleColor::Green, BubbleColor::Yellow, BubbleColor::Red};
    std::vector<BoardData_Bubble> cells = Testing::FullRows(4, [&rows](int, int y) { return rows[y]; });
    std::vector<std::vector<BubbleColor>> listed, drawn;
    for (bool reversed : {false, true}) {
        if (reversed) std::reverse(cells.begin(), cells.end());
        // The cannon of the first pass is shut down before Start puts a new one in its place.
        if (cannon) cannon->Dispose();
        // The seed is set before Start, because filling the first queue already draws colours.
        inventoryRandom.Reseed(11);
        Start(cells, 4);
        listed.push_back(board.pColorsInBoard());
        std::vector<BubbleColor> fired;
        for (int i = 0; i < 12; ++i) fired.push_back(ShootAndReload());
        drawn.push_back(fired);
    }
    // Guards the test itself: if both boards listed their colours alike, equal draws would prove
    // nothing.
    ASSERT_NE(listed[0], listed[1]) << "the two boards must list their colours in different orders";
    EXPECT_EQ(drawn[0], drawn[1]);
}

// With 3, 2 and 1 bubbles before a shot (the triple swap in use), the reload shows what is left.
TEST_F(Inventory, TheDisplayRuleShowsOnlyTheSlotsOfTheBubblesLeft) {
    for (int left : {2, 1, 0}) {
        SCOPED_TRACE(left);
        // One more than the row needs, since the shot below uses one up. For left = 2 the level
        // starts with 3, and afterwards slots 0 and 1 show while slot 2 has scale 0.
        Start(Testing::RedBottomRow(), 4, left + 1);
        cannon->UseBoosterTripleSwap();
        ShootAndReload();
        ASSERT_EQ(cannon->pBubbleQuantity(), left);
        // A slot without a bubble to show is hidden by its scale; the queue itself stays three
        // long.
        ASSERT_EQ(cannon->pBubbleQueue().size(), 3u);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_FLOAT_EQ(ScaleOf(slot), slot < left ? inventory.bubbleScaleArray[static_cast<size_t>(slot)] : 0.0f)
                << "slot " << slot;
        EXPECT_EQ(cannonView.pBubbleQuantityText(), std::to_string(left));
    }
    // Three more bubbles bring the hidden slots back.
    cannon->RewardBubbles(3);
    // The last pass ended with none left, so the count goes from 0 to 3, just enough for all three
    // slots, and they come back without a reload.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FLOAT_EQ(ScaleOf(slot), inventory.bubbleScaleArray[static_cast<size_t>(slot)]);
}

TEST_F(Inventory, AColourTheBoardLostIsReplacedAtTheEndOfTheReload) {
    // Green is scripted on an all-red board. After one shot both slots would be green, the second
    // scripted bubble moved up and the third just made, so both have to be replaced.
    Start(Testing::RedBottomRow(), 4, 30, {BubbleColor::Green, BubbleColor::Green, BubbleColor::Green});
    ShootAndReload();
    for (const BubbleFacade* b : cannon->pBubbleQueue()) {
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->pBubbleColor(), BubbleColor::Green) << "no green on the board";
    }
}

// ---- swap ---------------------------------------------------------------------------------------

TEST_F(Inventory, ASwapTradesTheFirstTwoSlotsAndWithTheTripleSwapSendsTheLoadedOneToTheBack) {
    Start(Testing::RedBottomRow(), 4);
    std::vector<int64_t> ids = QueueIds();
    cannon->Swap();
    // A running swap reports itself as a reload, so callers have one flag to wait on.
    EXPECT_TRUE(cannon->pIsReloading());
    Frames(30);
    EXPECT_EQ(QueueIds(), (std::vector<int64_t>{ids[1], ids[0]}));
    EXPECT_EQ(sound.swaps, 1);
    EXPECT_FALSE(cannon->pIsReloading());
    EXPECT_FLOAT_EQ(ScaleOf(0), inventory.bubbleScaleArray[0]);
    EXPECT_LT((cannon->pBubbleQueue()[1]->pTransform().GetPosition() - cannonView.pSlotPosition(1)).Length(), 1e-5f);

    cannon->UseBoosterTripleSwap();
    // Read again because the triple swap has added a third bubble to the queue.
    ids = QueueIds();
    cannon->Swap();
    Frames(30);
    // Each bubble moves one slot forward and the loaded one goes last: a, b, c becomes b, c, a.
    EXPECT_EQ(QueueIds(), (std::vector<int64_t>{ids[1], ids[2], ids[0]}));
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FLOAT_EQ(ScaleOf(slot), inventory.bubbleScaleArray[static_cast<size_t>(slot)]);
        EXPECT_LT((cannon->pBubbleQueue()[static_cast<size_t>(slot)]->pTransform().GetPosition() -
                   cannonView.pSlotPosition(slot))
                      .Length(),
                  1e-5f);
    }
}

// Where each bubble flies while a swap runs, frame by frame, not only where it snaps at the end:
// the loaded one shrinks, jumps to the back slot and grows there to that slot's size; the others
// turn about the cannon's centre from their slot to the one in front, changing size on the way.
TEST_F(Inventory, EveryBubbleOfASwapFliesToItsNewSlotBeforeItSnapsThere) {
    struct Flight {
        int from;
        int to;
    };
    struct Case {
        const char* what;
        bool triple;
        std::vector<Flight> flights;  // the first is the loaded bubble's jump
    };
    // Each pair is the old slot and the new one. A plain swap uses slots 0 and 1 only, while the
    // triple one sends 0 to 2 and moves the other two up.
    const Case cases[] = {{"a swap", false, {{0, 1}, {1, 0}}}, {"a triple swap", true, {{0, 2}, {1, 0}, {2, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(Testing::RedBottomRow(), 4);
        if (c.triple) cannon->UseBoosterTripleSwap();
        const Vec3 centre = cannonView.pCenterPosition();
        // A point's turn about the centre from slot 0, in degrees; the slots sit at 0, 55 and 93.
        auto turn = [&](Vec3 p) {
            // The cross product over the dot product gives a signed angle, so a quarter turn
            // counterclockwise reads as 90 and a clockwise one as -90.
            const Vec3 a = cannonView.pSlotPosition(0) - centre, b = p - centre;
            return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 180.0f / std::numbers::pi_v<float>;
        };
        std::vector<BubbleFacade*> bubbles;
        std::vector<float> done(c.flights.size(), 0.0f);  // how far along its turn each one was
        // The bubbles are remembered by pointer before the swap, as the queue changes its order
        // when the swap ends.
        for (const Flight& f : c.flights) bubbles.push_back(cannon->pBubbleQueue()[static_cast<size_t>(f.from)]);
        cannon->Swap();
        int frames = 0;
        for (; frames < 60; ++frames) {
            Frames(1);
            // The frame that ends the swap is not measured, since by then the bubbles have been
            // put exactly into their slots and would hide a jump.
            if (!cannon->pIsReloading()) break;  // snapped into place this frame
            for (size_t k = 0; k < c.flights.size(); ++k) {
                const Flight f = c.flights[k];
                SCOPED_TRACE("frame " + std::to_string(frames) + ", the bubble from slot " + std::to_string(f.from));
                const Vec3 at = bubbles[k]->pTransform().GetPosition();
                const float from = turn(cannonView.pSlotPosition(f.from)), to = turn(cannonView.pSlotPosition(f.to));
                // Runs from 0 at the old slot to 1 at the new one, whichever way the bubble turns.
                // For a bubble going from 55 degrees to 0 and now at 22 it is (22 - 55) / (0 - 55)
                // = 0.6.
                const float along = (turn(at) - from) / (to - from);
                EXPECT_NEAR((at - centre).Length(), (cannonView.pSlotPosition(0) - centre).Length(), 1e-3f)
                    << "on the slots' circle";
                EXPECT_GE(along, done[k] - 1e-4f) << "never back";
                EXPECT_LE(along, 1.0f + 1e-4f) << "never past its slot";
                done[k] = along;
                const float scale = bubbles[k]->pTransform().GetLocalScale().x;
                const float fromScale = inventory.bubbleScaleArray[static_cast<size_t>(f.from)];
                const float toScale = inventory.bubbleScaleArray[static_cast<size_t>(f.to)];
                // The loaded bubble jumps instead of turning, so its progress is near 0 or near 1
                // and the halfway mark tells which slot's size limits it.
                if (k == 0) {
                    // Shrinking where it was, or grown at most to the back slot's size once there.
                    if (along < 0.5f)
                        EXPECT_LE(scale, fromScale + 1e-5f);
                    else
                        EXPECT_LE(scale, toScale + 1e-5f);
                } else {
                    // The next slot may be larger or smaller, so the bounds are sorted first; on
                    // the way the size must stay between the two.
                    EXPECT_GE(scale, std::min(fromScale, toScale) - 1e-5f);
                    EXPECT_LE(scale, std::max(fromScale, toScale) + 1e-5f);
                }
            }
        }
        // Reaching 60 means the loop ran out without the swap ever ending.
        ASSERT_LT(frames, 60) << "the swap ended";
        EXPECT_GT(frames, 5) << "it animated";
        EXPECT_FLOAT_EQ(done[0], 1.0f) << "the loaded bubble sat in its new slot before the swap ended";
        // The last measured frame lies before the snap, so a turning bubble need not have arrived;
        // three quarters of the way is enough to show that it really flew.
        for (size_t k = 1; k < done.size(); ++k) EXPECT_GT(done[k], 0.75f) << "the bubble from slot " << c.flights[k].from;
        for (size_t k = 0; k < c.flights.size(); ++k)
            EXPECT_EQ(cannon->pBubbleQueue()[static_cast<size_t>(c.flights[k].to)], bubbles[k]);
    }
}

TEST_F(Inventory, SwapIsRefusedWithOneBubbleLeftDuringAReloadOrASwapAndWithABoosterLoaded) {
    enum class Before { Nothing, Reload, Swap, Booster };
    struct Case {
        const char* what;
        int bubbles;
        Before before;
    };
    const Case cases[] = {{"one bubble left", 1, Before::Nothing},
                          {"during a reload", 10, Before::Reload},
                          {"during a swap", 10, Before::Swap},
                          {"a booster loaded", 10, Before::Booster}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(Testing::RedBottomRow(), 4, c.bubbles);
        // The shot is reloaded at once, so the queue is already moving when the swap is asked for.
        if (c.before == Before::Reload) cannon->Reload(cannon->Shoot()->pId());
        if (c.before == Before::Swap) cannon->Swap();
        if (c.before == Before::Booster) {
            ASSERT_TRUE(cannon->LoadBooster(BubbleType::Bomb));
        }
        // Far enough for the earlier action to be under way, yet too early for a running swap to
        // have rotated the queue.
        Frames(3);
        // A reload that was running has shifted the queue already.
        const std::vector<int64_t> ids = QueueIds();
        // The swap already running has its own sound, so the count is compared with this value and
        // not with zero.
        const int swaps = sound.swaps;
        cannon->Swap();
        EXPECT_EQ(sound.swaps, swaps) << "no swap started";
        // Long enough for the earlier action to finish, so a second swap that was wrongly queued
        // behind it would show in the order.
        Frames(40);
        // The swap that was running rotates the queue once, never twice.
        const std::vector<int64_t> expected = c.before == Before::Swap ? std::vector<int64_t>{ids[1], ids[0]} : ids;
        EXPECT_EQ(QueueIds(), expected);
    }
}

// ---- cut short ----------------------------------------------------------------------------------

TEST_F(Inventory, AReloadCutShortByAShotLeavesTheQueueConsistent) {
    Start(Testing::RedBottomRow(), 4, 10);
    const std::vector<int64_t> start = QueueIds();
    BubbleFacade* first = cannon->Shoot();
    ASSERT_EQ(first->pId(), start[0]);
    cannon->Reload(first->pId());
    Frames(4);
    ASSERT_TRUE(cannon->pIsReloading()) << "still animating";
    // The new bubble enters the queue when the reload begins, not when its animation ends, so its
    // id can be read midway.
    const int64_t added = QueueIds()[1];
    BubbleFacade* second = cannon->Shoot();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pId(), start[1]) << "the bubble on its way to slot 0 is the next shot";
    // It was still growing on its way to slot 0; the shot must leave at full size all the same.
    EXPECT_FLOAT_EQ(second->pTransform().GetLocalScale().x, inventory.bubbleScaleArray[0]);
    cannon->Reload(second->pId());
    Frames(3);
    // A finished reload ends the shooting state. If the first one still ran on in the background,
    // it would end the state of the second shot too early.
    EXPECT_TRUE(cannon->pIsShooting()) << "the cut-short reload let go of the queue";
    EXPECT_TRUE(cannon->pIsReloading());
    ASSERT_TRUE(RunUntilReloaded());
    Frames(30);  // the cut-short reload's moves would have ended by now

    // Ten bubbles less two shots; cutting a reload short must neither lose a count nor take one
    // twice.
    EXPECT_EQ(cannon->pBubbleQuantity(), 8);
    EXPECT_FALSE(cannon->pIsReloading());
    const std::vector<int64_t> ids = QueueIds();
    // With a and b at the start, the first reload makes b, c and the second makes c, d. So c, the
    // added one, has to stand in slot 0.
    EXPECT_EQ(ids[0], added) << "the first reload's new bubble moved up";
    EXPECT_NE(ids[1], added);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        BubbleFacade* b = cannon->pBubbleQueue()[static_cast<size_t>(slot)];
        ASSERT_NE(b, nullptr);
        // Asking the spawner by id shows that the queue does not point at a bubble that has been
        // handed back.
        EXPECT_EQ(spawner().TryGetBubble(b->pId()), b) << "a live bubble the spawner holds";
        EXPECT_NE(b, first);
        EXPECT_NE(b, second);
        EXPECT_LT((b->pTransform().GetPosition() - cannonView.pSlotPosition(slot)).Length(), 1e-5f);
        EXPECT_FLOAT_EQ(b->pTransform().GetLocalScale().x, inventory.bubbleScaleArray[static_cast<size_t>(slot)]);
    }
}

TEST_F(Inventory, ASwapCutShortByAShotKeepsTheOrder) {
    Start(Testing::RedBottomRow(), 4, 10);
    const std::vector<int64_t> start = QueueIds();
    cannon->Swap();
    // Stops the swap midway. The order changes only at its end, so the shot still takes the bubble
    // that was loaded before the swap.
    Frames(4);
    BubbleFacade* shot = cannon->Shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pId(), start[0]) << "not rotated";
    cannon->Reload(shot->pId());
    Frames(3);
    EXPECT_TRUE(cannon->pIsShooting()) << "the cut-short swap let go of the queue";
    ASSERT_TRUE(RunUntilReloaded());
    // Gives leftover moves of the stopped swap time to do harm, such as dragging a bubble out of
    // its slot.
    Frames(30);
    EXPECT_EQ(QueueIds()[0], start[1]);
    EXPECT_FLOAT_EQ(ScaleOf(0), inventory.bubbleScaleArray[0]);
    EXPECT_LT((cannon->pBubbleQueue()[0]->pTransform().GetPosition() - cannonView.pSlotPosition(0)).Length(), 1e-5f);
    EXPECT_FALSE(cannon->pIsShooting());
    EXPECT_FALSE(cannon->pIsReloading());
    // And the queue takes a swap again.
    cannon->Swap();
    // A flag left behind by the stopped swap would make the cannon refuse this one.
    EXPECT_TRUE(cannon->pIsReloading());
}

// ---- shots, boosters and errors --------------------------------------------------------------------

TEST_F(Inventory, ABoosterShotUsesUpTheLoadedBubbleAndPutsTheCannonsButtonsBack) {
    Start(Testing::RedBottomRow(), 4, 10);
    const std::vector<int64_t> ids = QueueIds();
    ASSERT_FALSE(cannon->LoadBooster(BubbleType::Color)) << "only a booster loads";
    ASSERT_TRUE(cannon->LoadBooster(BubbleType::Lightning));
    EXPECT_TRUE(cannonView.pCancelButtonShown());
    EXPECT_FALSE(cannonView.pBoosterContainerShown());
    EXPECT_FALSE(cannonView.pBubbleQuantityTextShown());
    // While a booster is loaded the queue's bubbles are hidden by scale 0, but they keep their
    // slots.
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(1), 0.0f);
    BubbleFacade* shot = cannon->Shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pBubbleType(), BubbleType::Lightning);
    EXPECT_EQ(cannon->pLoadedBooster(), nullptr);
    // The slot is left empty at the shot, and the reload fills it by moving the next bubble up,
    // just as after a normal shot.
    EXPECT_EQ(cannon->pBubbleQueue()[0], nullptr);
    EXPECT_EQ(spawner().TryGetBubble(ids[0]), nullptr) << "the loaded bubble went with the booster";
    EXPECT_FALSE(cannonView.pCancelButtonShown());
    EXPECT_TRUE(cannonView.pBoosterContainerShown());
    EXPECT_TRUE(cannonView.pBubbleQuantityTextShown());
    cannon->Reload(shot->pId());
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_EQ(QueueIds()[0], ids[1]);
    // The booster shot costs one of the level's bubbles, 10 to 9, on top of the booster itself.
    EXPECT_EQ(cannon->pBubbleQuantity(), 9);
}

TEST_F(Inventory, ShootingBeforeAnyLevelIsABrokenInvariant) {
    Load(Testing::RedBottomRow(), 4);
    // Built by hand on the fixture's parts, with neither LoadLevel nor FullReload called, so its
    // queue has nothing in it.
    CannonInventoryHandler fresh({.spawner = spawner(),
                                  .cannonView = cannonView,
                                  .board = board,
                                  .boardView = boardView,
                                  .boardMoving = stage.moving,
                                  .signals = signals,
                                  .aim = *aim,
                                  .score = score,
                                  .sound = sound,
                                  .random = inventoryRandom},
                                 inventory, settings);
    try {
        fresh.Shoot();
        FAIL() << "no error";
    } catch (const InventoryError& e) {
        // The whole text is compared, so rewording it in the handler means changing it here too.
        EXPECT_STREQ(e.what(),
                     "Inventory error: somehow we have empty inventory. So there are no bubble for shooting!");
    }
}

// ---- the fit search ---------------------------------------------------------------------------------

TEST_F(Inventory, TheFitSearchRunsEveryThirdShotButNeverWhileScriptedColoursRemain) {
    struct Case {
        const char* what;
        std::vector<BubbleColor> preload;
        std::set<int> searched;  // the shots after which it ran
    };
    const std::vector<BubbleColor> five(5, BubbleColor::Blue);
    // The count goes on while scripted colours remain. With five of them the turn at shot 3 is
    // skipped and not made up at shot 4; the next search is at shot 6.
    const std::vector<Case> cases = {
        {"no scripted colours", {}, {3, 6, 9}},
        // Two go into the first queue, one per reload after: the last is taken by the 3rd shot's.
        {"five scripted colours", five, {6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before Start, so that entry number n belongs to shot n of this case.
        fits.clear();
        Start(Testing::RedBottomRow(), 4, 30, c.preload);
        for (int shot = 1; shot <= 10; ++shot) {
            ShootAndReload();
            ASSERT_EQ(fits.size(), static_cast<size_t>(shot)) << "one decision per reload";
            const GUIDebugSignal_SpawningBubbleFit& s = fits.back();
            EXPECT_EQ(s.justSpawnedBubbleFit, c.searched.count(shot) == 1) << "shot " << shot;
            if (!s.justSpawnedBubbleFit) {
                // A reload without a search still sends its signal, with nothing matched.
                EXPECT_EQ(s.matchingBubbleCount, 0);
                continue;
            }
            // The red bottom row is the fit, and the bubble the reload made has its colour.
            EXPECT_EQ(s.bubbleFitColor, BubbleColor::Red);
            EXPECT_GE(s.matchingBubbleCount, 3);
            EXPECT_EQ(s.fitAtRowFromBottom, 0) << "under the board: row 4 of 4";
            // The bubble a reload makes goes to the back of the queue, so the chosen colour is
            // looked for there and not in the loaded slot.
            EXPECT_EQ(cannon->pBubbleQueue().back()->pBubbleColor(), BubbleColor::Red);
        }
    }
}

TEST_F(Inventory, ASearchWithNoPositiveScoreLeavesTheColourToChance) {
    Start(Testing::NoMatchAnywhere(), 5);
    // Two plain shots first, as the search falls due with the third.
    for (int shot = 0; shot < 2; ++shot) ShootAndReload();
    BubbleFacade* shot = cannon->Shoot();
    cannon->Reload(shot->pId());
    Frames(2);  // the search has run, its signal and colour not yet
    const BubbleFitSearch& search = cannon->pFitSearch();
    ASSERT_FALSE(search.pCandidates().empty()) << "the search traced its candidates";
    // Every candidate scored 0, which counts as no fit; only a score above zero lets the search
    // choose a colour.
    EXPECT_EQ(*std::max_element(search.pScores().begin(), search.pScores().end()), 0);
    ASSERT_TRUE(RunUntilReloaded());
    ASSERT_EQ(fits.size(), 3u);
    EXPECT_FALSE(fits[2].justSpawnedBubbleFit);
    EXPECT_EQ(fits[2].matchingBubbleCount, 0);
    EXPECT_EQ(fits[2].fitAtColumn, -1) << "no cell";
    // The colour field always holds some value, here Blue. It means something only when
    // justSpawnedBubbleFit is true.
    EXPECT_EQ(fits[2].bubbleFitColor, BubbleColor::Blue);
    EXPECT_TRUE(cannon->pPreloadColors().empty()) << "no colour queued";
}

TEST_F(Inventory, TheFitTracesFromWhereTheCannonWillStandOnceTheBoardHasScrolled) {
    Start(Testing::RedBottomRow(), 4);
    // The argument is the id of the bubble just shot; -1 asks for a search with no shot to take
    // into account.
    cannon->SearchFit(-1);
    const std::vector<BubbleFitData> placed = cannon->pFitSearch().pCandidates();
    ASSERT_FALSE(placed.empty());
    // The board a few rows off its place, as before a scroll: the same candidates.
    boardView.SetPosition(boardView.pPosition() + Vec3{0, 3 * Board::ROW_HEIGHT, 0});
    cannon->SearchFit(-1);
    // The candidates must be the same although the board was moved by three rows, so the trace
    // works from the settled place and not from the current one.
    EXPECT_EQ(cannon->pFitSearch().pCandidates(), placed);
}

TEST_F(Inventory, TheSearchPassesWhereTheShotsBubblesWillBeGoneAndStopsOnAnUnknownOne) {
    // Red bottom row with a chained red in it: a red shot under it pops the row and breaks the chain.
    std::vector<BoardData_Bubble> cells = Testing::RedBottomRow();
    for (BoardData_Bubble& c : cells)
        if (c.x == 9 && c.y == 3) c.shieldType = ShieldType::Chains;
    Start(cells, 4);
    BubbleFacade& shot = spawner().SpawnBubble(BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
    // A cell's index is its column plus 21 for each row, so column 10 in row 4 is 10 + 84 = 94,
    // the row just under the board's four.
    const int target = 10 + 4 * 21;
    // This only works out and records the actions; the bubbles are still there, and the search has
    // to look past them.
    board.CalculatePoppingBubblesAfterShooting(shot.pId(), spawner().SpawnCollider().pId(), BubbleType::Color,
                                               BubbleColor::Red, target);
    ASSERT_GE(board.pMatchingActions().size(), 3u);
    cannon->SearchFit(shot.pId());
    for (const MatchingAction& a : board.pMatchingActions()) {
        SCOPED_TRACE(a.bubbleIndexInBoard);
        // Breaking a shield takes the chain and leaves the bubble on the board, so that one must
        // still stop a traced shot. The others will be gone and lose their collider.
        const bool kept = a.type == MatchingActionType::BreakShield;
        EXPECT_EQ(spawner().TryGetBubble(a.bubbleId)->pView().pIsColliderEnabled(), kept);
    }

    // An action naming a bubble the spawner does not hold: the search stops there, said on the log,
    // and the cannon still reloads.
    board.CalculatePoppingBubblesAfterShooting(9999, -1, BubbleType::Color, BubbleColor::Red, target);
    try {
        cannon->SearchFit(9999);
        FAIL() << "no error";
    } catch (const InventoryError& e) {
        // Finding the text at position 0 makes this a check of the beginning only; what follows
        // depends on the action's type.
        EXPECT_EQ(std::string(e.what()).rfind("GameStateMatching: can not find bubble id: 9999 | actionType: ", 0), 0u)
            << e.what();
    }
    ScopedLogCapture capture;
    // The third shot is the one whose reload runs the search. There the same error is logged
    // instead of thrown, and the reload must still complete.
    for (int i = 0; i < 3; ++i) {
        BubbleFacade* fired = cannon->Shoot();
        cannon->Reload(fired->pId());
        ASSERT_TRUE(RunUntilReloaded()) << "shot " << i + 1;
    }
    EXPECT_TRUE(capture->Contains("GameStateMatching: can not find bubble id: 9999", LogLevel::Error));
    EXPECT_NE(cannon->pBubbleQueue()[0], nullptr);
}

TEST_F(Inventory, ParallelEvaluationChoosesWhatASerialPassChooses) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Random colours(seed);
        // Twenty rows give many candidates, so a parallel pass has real work to split. The seed
        // makes every board repeatable.
        std::vector<BoardData_Bubble> cells =
            Testing::FullRows(20, [&colours](int, int) { return static_cast<BubbleColor>(colours.Range(0, 6)); });
        // A ragged bottom: the last row only partly filled.
        std::erase_if(cells, [&colours](const BoardData_Bubble& c) { return c.y == 19 && colours.Range(0, 3) == 0; });
        Start(std::move(cells), 20);
        cannon->SetParallelFitEvaluation(false);
        const BubbleFitChoice serial = cannon->SearchFit(-1);
        // Scores and candidates are copied, since the second search writes its results into the
        // same object.
        const std::vector<int> serialScores = cannon->pFitSearch().pScores();
        const std::vector<BubbleFitData> candidates = cannon->pFitSearch().pCandidates();
        cannon->SetParallelFitEvaluation(true);
        const BubbleFitChoice parallel = cannon->SearchFit(-1);
        EXPECT_EQ(parallel, serial);
        EXPECT_EQ(cannon->pFitSearch().pScores(), serialScores);
        EXPECT_EQ(cannon->pFitSearch().pCandidates(), candidates);
        // The choice is the earliest of the highest scores.
        ASSERT_FALSE(serialScores.empty());
        const auto best = std::max_element(serialScores.begin(), serialScores.end());
        // The standard max_element returns the first of equal maxima, so scores of 0, 4, 2, 4 mean
        // candidate 1. When all are zero there is no choice and the index is -1.
        EXPECT_EQ(serial.candidate, *best > 0 ? best - serialScores.begin() : -1);
    }
}

TEST_F(Inventory, ResetEmptiesTheQueueAndStopsASearchStillRunningForIt) {
    Start(Testing::RedBottomRow(), 4);
    ShootAndReload();
    ShootAndReload();
    BubbleFacade* third = cannon->Shoot();
    cannon->Reload(third->pId());  // the fit search is due
    // One frame lets the reload begin, so the reset comes while its search is still unfinished.
    Frames(1);
    cannon->Reset();
    Frames(40);
    // An id of -1 marks an empty slot; the queue keeps its two slots and loses only the bubbles.
    EXPECT_EQ(QueueIds(), (std::vector<int64_t>{-1, -1}));
    EXPECT_EQ(cannon->pShootedBubbleCount(), 0);
    EXPECT_TRUE(cannon->pPreloadColors().empty()) << "the stopped search queued no colour";
    // Two signals came from the first two reloads; the third reload was stopped before sending its
    // own.
    EXPECT_EQ(fits.size(), 2u) << "nor said anything";
    EXPECT_FALSE(cannon->pIsReloading());
    // The next level starts clean.
    cannon->LoadLevel({BubbleColor::Blue}, 10);
    // The scripted Blue must be the first colour taken. A colour left over from the stopped search
    // would stand in front of it.
    cannon->FullReload();
    EXPECT_EQ(cannon->pBubbleQueue()[0]->pBubbleColor(), BubbleColor::Blue);
    EXPECT_FALSE(cannon->pIsShooting());
}

// ---- rewards and the win's throw --------------------------------------------------------------------

TEST_F(Inventory, AtAWinTheCannonThrowsWhatIsLeftAndOneNewBubblePerBubbleLeft) {
    struct Case {
        int bubbles;
        bool triple;
        int thrown;  // n, plus each slot holding a bubble with index < n
    };
    // With 5 bubbles and two filled slots it is 5 + 2 = 7, with three slots 5 + 3 = 8. With 1
    // bubble just slot 0 counts, 1 + 1 = 2, and with 2 bubbles in three slots 2 + 2 = 4.
    const Case cases[] = {{5, false, 7}, {1, false, 2}, {0, false, 0}, {5, true, 8}, {2, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bubbles) + (c.triple ? " with the triple swap" : ""));
        Start(Testing::RedBottomRow(), 4, c.bubbles);
        if (c.triple) cannon->UseBoosterTripleSwap();
        score.clearings = 0;
        effects.effects.clear();
        Task<void> throwing = cannon->AsyncCleanInventory();
        // The limit makes a throw that never ends fail the test instead of hanging it.
        for (int i = 0; i < 600 && !throwing.pIsDone(); ++i) Frames(1);
        ASSERT_TRUE(throwing.pIsDone());
        throwing.Result();
        EXPECT_EQ(score.clearings, c.thrown);
        EXPECT_EQ(std::count_if(effects.effects.begin(), effects.effects.end(),
                                [](const Testing::RecordedEffect& e) { return e.kind == "color"; }),
                  c.thrown)
            << "each throw ends with its pop";
        EXPECT_EQ(cannon->pBubbleQuantity(), 0);
        EXPECT_EQ(QueueIds(), (std::vector<int64_t>{-1, -1}));
        // Only the board's own bubbles may remain in the spawner, so a thrown or queued bubble
        // that was not handed back shows up as a surplus.
        EXPECT_EQ(spawner().pBubbleCount(), board.pCurrentBoardDict().Count()) << "every bubble went back";
    }
}

// A win empties the board of colours before the cannon throws out its bubbles: the new ones, and
// the queue's reload after the winning shot, take the colours the board had last, not any of six.
TEST_F(Inventory, TheWinsThrowAndTheLastReloadTakeTheColoursTheLevelHadLeft) {
    const BubbleColor rows[] = {BubbleColor::Red, BubbleColor::Green};
    Start(Testing::FullRows(2, [&rows](int, int y) { return rows[y]; }), 2, 20);
    // Emptied after Start, so the cannon has already seen red and green; the reload below then
    // finds no colour on the board.
    board.Reset();  // the winning shot took the last colour
    ShootAndReload();
    // Drops whatever the shot and its reload recorded, so only the pops of the throw are looked
    // at.
    effects.effects.clear();
    Task<void> throwing = cannon->AsyncCleanInventory();
    for (int i = 0; i < 900 && !throwing.pIsDone(); ++i) Frames(1);
    ASSERT_TRUE(throwing.pIsDone());
    throwing.Result();
    std::set<BubbleColor> thrown;
    for (const Testing::RecordedEffect& e : effects.effects)
        if (e.kind == "color") thrown.insert(static_cast<BubbleColor>(e.value));
    // With nothing thrown the loop below would pass without checking anything.
    ASSERT_GE(thrown.size(), 1u);
    for (BubbleColor c : thrown)
        EXPECT_TRUE(c == BubbleColor::Red || c == BubbleColor::Green) << ToText(c) << " was never on the board";
}

// ---- remote payloads ---------------------------------------------------------------------------------

TEST(InventoryPayloads, EmptyTextIsTheDefaultsAndBrokenTextTheDefaultsWithAnErrorLine) {
    struct Case {
        const char* text;
        bool enable;
        int every;
        bool logs;
    };
    // Zero is accepted and means the search never runs, while a negative number is refused. One
    // bad field discards the whole text, so "yes" for enable also brings back the default of 3.
    const Case fits[] = {
        {"", true, 3, false},
        {R"({"id": 4, "enable": false, "afterShootingBubbleCount": 5})", false, 5, false},
        {R"({"afterShootingBubbleCount": 0})", true, 0, false},
        {R"({"afterShootingBubbleCount": -2})", true, 3, true},
        {R"({"enable": "yes"})", true, 3, true},
        {"{not json", true, 3, true},
    };
    for (const Case& c : fits) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each row, so the counts below are those of this text alone.
        ScopedLogCapture capture;
        const BubbleFitConditionRemote r = BubbleFitConditionRemote::FromJson(c.text, BubbleFitConditionRemote::PREFS_KEY);
        EXPECT_EQ(r.enable, c.enable);
        EXPECT_EQ(r.afterShootingBubbleCount, c.every);
        EXPECT_EQ(capture->Count("using the defaults"), c.logs ? 1u : 0u);
        EXPECT_EQ(capture->Contains("prefs_spawning_bubble_fit_condition", LogLevel::Error), c.logs);
    }
    EXPECT_FALSE((BubbleFitConditionRemote{0, true, 0}).RunsAfterShot(3)) << "0 never runs";
    EXPECT_FALSE((BubbleFitConditionRemote{0, false, 3}).RunsAfterShot(3));
    // The search runs after every multiple of the count, and 6 is twice 3.
    EXPECT_TRUE((BubbleFitConditionRemote{0, true, 3}).RunsAfterShot(6));

    struct Quantities {
        const char* text;
        std::unordered_map<int, int> byLevel;
        bool logs;
    };
    // When a level is listed twice the later entry wins, so level 2 gets 35 and not 40. An amount
    // of 0, a missing amount, or data that is not a list rejects the whole text and leaves no
    // level with its own count.
    const Quantities quantities[] = {
        {"", {}, false},
        {R"({"data": [{"level": 2, "amount": 40}, {"level": 5, "amount": 12}, {"level": 2, "amount": 35}]})",
         {{2, 35}, {5, 12}}, false},
        {R"({"data": [{"level": 2, "amount": 0}]})", {}, true},
        {R"({"data": [{"level": 2}]})", {}, true},
        {R"({"data": {"level": 2, "amount": 4}})", {}, true},
        {"[]", {}, true},
    };
    for (const Quantities& c : quantities) {
        SCOPED_TRACE(c.text);
        ScopedLogCapture capture;
        EXPECT_EQ(QuantityByLevelSettings::FromJson(c.text, QuantityByLevelSettings::PREFS_KEY).ByLevel(), c.byLevel);
        EXPECT_EQ(capture->Count("using the defaults"), c.logs ? 1u : 0u);
    }
}

TEST_F(Inventory, TheStoredPayloadsSetTheLevelsBubblesAndHowOftenTheSearchRuns) {
    auto prefs = SqlitePreferences::OpenInMemory();
    prefs->SetString(QuantityByLevelSettings::PREFS_KEY, R"({"data": [{"level": 4, "amount": 9}]})");
    prefs->SetString(BubbleFitConditionRemote::PREFS_KEY, R"({"afterShootingBubbleCount": 2})");
    // The level id must match the payload's entry before Start, since the load looks the count up
    // by it.
    prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 4);
    Start(Testing::RedBottomRow(), 4, 30, {}, prefs.get());
    // Start asks for 30, but the stored entry for the current level takes precedence.
    EXPECT_EQ(cannon->pBubbleQuantity(), 9) << "level 4's own count";
    for (int i = 0; i < 4; ++i) ShootAndReload();
    // With a count of 2 the search is due after shots 2 and 4, which are entries 1 and 3 here.
    ASSERT_EQ(fits.size(), 4u);
    EXPECT_FALSE(fits[0].justSpawnedBubbleFit);
    EXPECT_TRUE(fits[1].justSpawnedBubbleFit);
    EXPECT_FALSE(fits[2].justSpawnedBubbleFit);
    EXPECT_TRUE(fits[3].justSpawnedBubbleFit);
    // Another level has no override.
    prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 5);
    // The id was changed before this load, so the lookup finds nothing for level 5 and the 30
    // passed in stands.
    cannon->LoadLevel({}, 30);
    EXPECT_EQ(cannon->pBubbleQuantity(), 30);
}

}  // namespace
}  // namespace Tolva::Glimmer
