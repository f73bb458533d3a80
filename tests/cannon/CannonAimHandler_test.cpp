/*
 * Checks how an aim is traced from the cannon across a loaded board: which collider ends the shot,
 * how the path bounces off the walls, which cell the bubble would land in, and how the path is
 * drawn as dots. The tests load a few cells, ask for a path towards an angle and then read the
 * legs, waypoints and hit that the aim object keeps from that last call. A refused aim must leave
 * these results empty. The final test covers reading the remote settings of the aim line and needs
 * no board.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cannon/support/AimFixture.h"
#include "platform/log/Log.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::Cell;

constexpr float EPS = 1e-3f;

class AimTrace : public Testing::AimFixture {
protected:
    // The columns are half a unit apart and start at x -5, so column 10 is the centre line at 0
    // and column 20 lies at 5.
    float ColumnX(int c) const { return -5.0f + 0.5f * static_cast<float>(c); }
    // Needs a hit from the last trace, so the path must have been calculated successfully first.
    const std::string& HitTag() const { return aim->pHittedPoint().collider->tag(); }
};

TEST_F(AimTrace, AStraightShotEndsOnTheBubbleAboveWithItsCellBelowIt) {
    Load({Cell(10, 0), Cell(6, 2)});
    ASSERT_TRUE(aim->CalculatePath(Towards(90), false, BubbleColor::Red));
    ASSERT_EQ(aim->pAimSections().size(), 1u);
    EXPECT_EQ(HitTag(), "BubbleCollider");
    const AimSection& leg = aim->pAimSections()[0];
    EXPECT_NEAR(leg.rootPosition.x, 0, EPS);
    // The shot comes from straight below, so it meets the cell collider one radius under the
    // cell's centre.
    EXPECT_NEAR(leg.targetPosition.y, board.GetWorldPosition(10, 0).y - Board::BUBBLE_RADIUS, 2 * EPS)
        << "the contact point on the cell collider";
    EXPECT_EQ(HitIndex(), 10);
    // The bubble's centre rests half a radius short of the contact point.
    ASSERT_EQ(aim->pWayPoints().size(), 2u);
    EXPECT_NEAR(aim->pWayPoints()[1].point.y, leg.targetPosition.y - Board::BUBBLE_RADIUS, EPS);
    // Dead centre from below is 270 degrees around the hit cell, where the bottom-right cell comes first.
    EXPECT_EQ(LandingCell(), 11 + 21);
}

TEST_F(AimTrace, ShotsBounceOffTheWallsByMirrorReflection) {
    struct Case {
        float degrees;
        size_t walls;
    };
    for (Case c : std::vector<Case>{{120, 1}, {60, 1}, {35, 2}}) {
        SCOPED_TRACE(c.degrees);
        // Fills row 0 from side to side, one bubble per unit, so that the shot ends on a bubble
        // wherever its bounces take it.
        Load({Cell(0, 0), Cell(2, 0), Cell(4, 0), Cell(6, 0), Cell(8, 0), Cell(10, 0), Cell(12, 0), Cell(14, 0),
              Cell(16, 0), Cell(18, 0), Cell(20, 0)});
        ASSERT_TRUE(aim->CalculatePath(Towards(c.degrees), false, BubbleColor::Red));
        const auto& legs = aim->pAimSections();
        ASSERT_EQ(legs.size(), c.walls + 1);
        EXPECT_EQ(HitTag(), "BubbleCollider");
        float travelled = 0;
        for (size_t i = 0; i < legs.size(); ++i) {
            travelled += legs[i].length;
            EXPECT_NEAR(legs[i].lengthFromRoot, travelled, EPS);
            // The first leg has no leg before it to be compared with, so only its running length
            // is checked.
            if (i == 0) continue;
            // The walls are vertical, so a bounce flips the x direction and leaves y as it was.
            EXPECT_NEAR(legs[i].direction.x, -legs[i - 1].direction.x, EPS);
            EXPECT_NEAR(legs[i].direction.y, legs[i - 1].direction.y, EPS);
            // The legs turn at x 5 or -5, which are the centres of the outermost columns 20 and 0.
            EXPECT_NEAR(std::abs(legs[i].rootPosition.x), 5.0f, EPS) << "bounces where the bubble touches the side";
            EXPECT_EQ(aim->pWayPoints()[i].pointObject->pTag(), "Wall");
        }
        // The first wall is on the side aimed at.
        EXPECT_EQ(legs[0].targetPosition.x < 0, c.degrees > 90);
    }
}

TEST_F(AimTrace, AShotGrazingBetweenTwoBubblesReachesTheRoofAndTakesARowZeroCell) {
    Load({Cell(8, 0), Cell(12, 0)});
    // Straight up just inside the gap: past the right bubble's edge, onto the roof above column 11.
    ASSERT_TRUE(aim->CalculatePath({0.45f, 0, 0}, false, BubbleColor::Red, true, {0.45f, Cannon().y, 0}));
    ASSERT_EQ(aim->pAimSections().size(), 1u);
    EXPECT_GT(aim->pAimSections()[0].targetPosition.y, board.GetWorldPosition(12, 0).y) << "passed the bubbles";
    // Roof pieces are reported as the negative of their column. The shot at x 0.45 is nearest to
    // column 11 at 0.5, which gives -11, and it lands in cell 10 of row 0.
    EXPECT_EQ(HitIndex(), -11);
    EXPECT_EQ(LandingCell(), 10);
}

TEST_F(AimTrace, AnEmptyColumnEndsOnTheRoof) {
    Load({Cell(0, 0)});
    ASSERT_TRUE(aim->CalculatePath(Towards(90), false, BubbleColor::Red));
    int roof = HitIndex();
    // The centre line at x 0 falls right between the roof pieces of column 9 at -0.5 and column 11
    // at 0.5, so either one is a correct answer.
    EXPECT_TRUE(roof == -9 || roof == -11) << roof;
    int landing = LandingCell();
    // Indexes 0 to 20 make up row 0.
    EXPECT_TRUE(landing >= 0 && landing < 21) << landing;
}

TEST_F(AimTrace, CaptureZonesTakeTheShotOnlyWhenTheyShould) {
    struct Case {
        BubbleType special;
        BubbleColor shot;
        bool booster;
        const char* endsOn;
    };
    // A sniper zone takes a shot of its own colour only, and a black hole takes both colours tried
    // here. A booster shot passes through both kinds of zone and ends on the cell collider.
    const std::vector<Case> cases = {
        {BubbleType::Sniper_Red, BubbleColor::Red, false, "SniperZone"},
        {BubbleType::Sniper_Red, BubbleColor::Blue, false, "BubbleCollider"},
        {BubbleType::Sniper_Blue, BubbleColor::Blue, false, "SniperZone"},
        {BubbleType::Sniper_Red, BubbleColor::Red, true, "BubbleCollider"},
        {BubbleType::BlackHole, BubbleColor::Green, false, "BlackHoleZone"},
        {BubbleType::BlackHole, BubbleColor::Violet, false, "BlackHoleZone"},
        {BubbleType::BlackHole, BubbleColor::Green, true, "BubbleCollider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.special) + " shot " + ToText(c.shot) + (c.booster ? " booster" : ""));
        Load({Cell(10, 3, c.special)});
        ASSERT_TRUE(aim->CalculatePath(Towards(90), c.booster, c.shot));
        EXPECT_EQ(HitTag(), c.endsOn);
        ASSERT_EQ(aim->pAimSections().size(), 1u);
        float centre = board.GetWorldPosition(10, 3).y;
        // The expected height depends on which collider stopped the shot, since the zones and the
        // cell each have their own radius around the same centre.
        float expected = std::string(c.endsOn) == "SniperZone"      ? centre - ZoneRadii::SNIPER
                         : std::string(c.endsOn) == "BlackHoleZone" ? centre - ZoneRadii::BLACK_HOLE
                                                                    : centre - Board::BUBBLE_RADIUS;
        EXPECT_NEAR(aim->pAimSections()[0].targetPosition.y, expected, 2 * EPS);
        spawner().Reset();
        board.Reset();
    }
}

TEST_F(AimTrace, WhatTheEntitiesAndBoundsAreMadeOfIsWhatTheAimLooksFor) {
    // The shipped aim settings against the objects the game builds: every collider the aim must meet
    // is on a layer of its mask with the tag it looks for, and a bubble's own body is not.
    Load({Cell(10, 3, BubbleType::Sniper_Red), Cell(14, 3, BubbleType::BlackHole), Cell(6, 3)});
    // Default settings are used here instead of the fixture's copy, so a change to the defaults
    // that no longer fits the objects makes this fail.
    const CannonAimHandlerSettings shipped;
    // Shifts the bit of the object's layer down to the lowest place and keeps only that bit. With
    // a mask of binary 1010, layer 3 gives 1 and is seen, while layer 2 gives 0 and is not.
    auto sees = [&](const GameObject& object) { return (shipped.interactableMask >> object.pLayer()) & 1u; };
    struct Expect {
        const GameObject* object;
        const std::string* tag;  // nullptr: the aim must not see it
    };
    std::vector<Expect> expects;
    for (auto [index, cell] : board.pCurrentBoardDict()) {
        expects.push_back({&board.GetCollider(index).pCollider()->gameObject(), &shipped.bubbleColliderTag});
        BubbleFacade& bubble = board.GetBubble(index);
        expects.push_back({&bubble.pView().gameObject(), nullptr});
        // An ordinary bubble has no zone child and adds nothing here. A special bubble that lost
        // its zone would be skipped as well, which is why the total is asserted further down.
        if (GameObject* zone = bubble.pView().gameObject().FindChild("Zone"))
            expects.push_back({zone, cell.bubbleType == BubbleType::BlackHole ? &shipped.blackholeZoneColliderTag
                                                                               : &shipped.sniperZoneColliderTag});
    }
    for (BubbleCollider* roof : stage.bounds.pTopColliders())
        expects.push_back({&roof->pCollider()->gameObject(), &shipped.bubbleColliderTag});
    for (const char* wall : {"Left Bound", "Right Bound"})
        expects.push_back({scene.FindObject(wall), &shipped.wallColliderTag});
    expects.push_back({scene.FindObject("Ground Bound"), &shipped.groundColliderTag});
    // Three cells give a collider and a body each, two of them add a zone, and the two walls and
    // the ground make the last three. A new kind of cell or bound in this test changes the sum.
    ASSERT_EQ(expects.size(), 3u * 2 + 2 + stage.bounds.pTopColliders().size() + 3);
    for (const Expect& e : expects) {
        // The walls and the ground are looked up by name and may come back as null, so this has to
        // stop the test before the path is read.
        ASSERT_NE(e.object, nullptr);
        SCOPED_TRACE(e.object->pPath());
        EXPECT_EQ(sees(*e.object), e.tag != nullptr);
        if (e.tag) {
            EXPECT_EQ(e.object->pTag(), *e.tag);
        }
    }
}

TEST_F(AimTrace, TheFireballCollectsTheBubblesOfItsBandAndFliesStraightOn) {
    // Columns 9 and 11 straddle the centre line; column 13 is outside the band.
    Load({Cell(9, 5), Cell(11, 5), Cell(13, 5), Cell(10, 0)});
    // Without this earlier trace, the empty hit checked below would prove nothing: the fireball
    // has to clear what an ordinary shot left.
    ASSERT_TRUE(aim->CalculatePath(Towards(90), false, BubbleColor::Red));  // leaves a hit behind
    ASSERT_TRUE(aim->CalculatePathByFireball(Towards(90)));
    ASSERT_EQ(aim->pAimSections().size(), 1u);
    EXPECT_NEAR(aim->pAimSections()[0].length, 20, EPS);
    EXPECT_FALSE(aim->pHittedPoint());
    std::vector<float> xs;
    for (const RaycastHit2D& hit : aim->pHittedResultsByFireball()) xs.push_back(hit.collider->pWorldCenter().x);
    ASSERT_EQ(xs.size(), 2u) << "row 0 is out of range";
    // The hits are expected from left to right, at x -0.5 and 0.5. Column 13 lies at 1.5, outside
    // the band.
    EXPECT_NEAR(xs[0], ColumnX(9), EPS);
    EXPECT_NEAR(xs[1], ColumnX(11), EPS);
    // Ten degrees is flatter than an aim may be, and the refusal must also remove the legs of the
    // previous fireball path.
    EXPECT_FALSE(aim->CalculatePathByFireball(Towards(10)));
    EXPECT_TRUE(aim->pAimSections().empty());
}

TEST_F(AimTrace, APathThatRunsOutOfLegsOnAWallIsAnInvalidAim) {
    settings.hitCountLimit = 2;
    Load({Cell(10, 0)});
    // At this flat angle the shot is still bouncing between the walls when its two allowed hits
    // are used up, so no partial path may be kept.
    EXPECT_FALSE(aim->CalculatePath(Towards(25), false, BubbleColor::Red));
    EXPECT_TRUE(aim->pAimSections().empty());
    EXPECT_FALSE(aim->pHittedPoint());
    // The shipped limit never bites on a real board, even at the flattest aim.
    settings.hitCountLimit = CannonAimHandlerSettings{}.hitCountLimit;
    Load({Cell(10, 0)}, 30);
    EXPECT_TRUE(aim->CalculatePath(Towards(20), false, BubbleColor::Red));
    // Asks for less than half of the limit, so there is room to spare before a real aim could run
    // into it.
    EXPECT_LT(static_cast<int>(aim->pAimSections().size()), settings.hitCountLimit / 2);
}

TEST_F(AimTrace, AimsFlatterThanTwentyDegreesOrBelowTheCannonAreRefused) {
    struct Case {
        float degrees;
        bool valid;
    };
    Load({Cell(10, 0)});
    // The accepted range is symmetric about straight up, from 20 to 160 degrees. The static check
    // and the full calculation must agree on each angle, and -90 points straight down.
    for (Case c : std::vector<Case>{{19, false}, {20.01f, true}, {159.99f, true}, {161, false}, {-90, false}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(CannonAimHandler::CheckIfValidAimAngle(Cannon(), Towards(c.degrees)), c.valid);
        EXPECT_EQ(aim->CalculatePath(Towards(c.degrees), false, BubbleColor::Red), c.valid);
        EXPECT_EQ(aim->pAimSections().empty(), !c.valid);
    }
}

class AimDots : public Testing::AimFixture {};

TEST_F(AimDots, DotsLieOnThePathInTheLoadedColourAndHideAgain) {
    Load({Cell(0, 0), Cell(2, 0), Cell(4, 0), Cell(6, 0), Cell(8, 0), Cell(10, 0), Cell(12, 0), Cell(14, 0),
          Cell(16, 0), Cell(18, 0), Cell(20, 0)});
    BubbleFacade& red = Spawn(BubbleType::Color, BubbleColor::Red);
    loadout.bubble = &red;
    ASSERT_TRUE(aim->CalculatePath(Towards(60), false, BubbleColor::Red));
    ASSERT_EQ(aim->pAimSections().size(), 2u);
    Frames(1);
    aim->DisplayPaths();
    // One dot per full spacing along the whole path, with the remainder dropped: a path of 7.9
    // with a spacing of 0.5 would give 15 dots, not 16.
    const int n = static_cast<int>(aim->pAimSections().back().lengthFromRoot / settings.sectionLength);
    EXPECT_EQ(aim->pShownDotCount(), n);
    int on = 0;
    for (AimDot* dot : aim->pDots()) {
        if (!dot->pEnable()) continue;
        ++on;
        EXPECT_EQ(dot->pRenderer().GetSprite(), "bubble_red");
        Vec3 p = dot->pPosition();
        bool onALeg = false;
        for (const AimSection& leg : aim->pAimSections()) {
            // Splits the dot's offset from the start of the leg into a distance along the
            // direction and a distance to its side. For a direction of (0.6, 0.8), the point (3,
            // 4) gives 5 along and 0 to the side. A dot may sit on either leg, so one match is
            // enough.
            Vec2 rel = Vec2{p.x, p.y} - leg.rootPosition;
            float along = Vec2::Dot(rel, leg.direction);
            float off = std::abs(rel.x * leg.direction.y - rel.y * leg.direction.x);
            onALeg |= off < 1e-2f && along >= -1e-3f && along <= leg.length + 1e-3f;
        }
        EXPECT_TRUE(onALeg) << p.x << "," << p.y;
    }
    // Counts the enabled dots themselves, so the reported number and the visible ones cannot drift
    // apart.
    EXPECT_EQ(on, n);
    aim->HidePath();
    for (AimDot* dot : aim->pDots()) EXPECT_FALSE(dot->pEnable());
    // The short line shows the first leg and three spacings past the bounce.
    aim->ApplyRemoteData();
    loadout.bubble = nullptr;
    // The dots take their colour from the loaded bubble, so with none loaded the call throws.
    EXPECT_THROW(aim->DisplayPaths(), AimDisplayError);
}

TEST(RemoteAimLineSettings, EmptyOrBrokenTextGivesTheDefaultsWithALogLine) {
    struct Case {
        const char* text;
        bool enableInfinity;
        int id;
        bool logs;
    };
    // Empty text counts as "no settings" and logs nothing. A wrong type in one field discards the
    // whole record: in the last case enableInfinity stays true although the text says false.
    for (Case c : std::vector<Case>{{"", true, 0, false},
                                    {R"({"id": 4, "enableInfinity": false})", false, 4, false},
                                    {"{not json", true, 0, true},
                                    {R"({"id": "four", "enableInfinity": false})", true, 0, true}}) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so an error line from one case cannot satisfy the next.
        ScopedLogCapture capture;
        RemoteAimLineSettings s = RemoteAimLineSettings::FromJson(c.text, "prefs_aim_line_settings");
        EXPECT_EQ(s.enableInfinity, c.enableInfinity);
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(capture->Contains("prefs_aim_line_settings", LogLevel::Error), c.logs);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
