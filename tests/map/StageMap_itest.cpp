// The stage map as the game composes it (scene 1), headless on the virtual clock: the trail's
// layout around the selected level, the nodes' looks, the dead band of the relayout, the last
// section, the fit to the screen's shape, the finger's rules for drags, flicks and taps, the
// first visit's popup, the popups that hold the map still, and the header.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "popups/GUIPopupLevel.h"
#include "composition/support/FreshGlobals.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/StageGenerator.h"
#include "contracts/WatchedPopupSignals.h"
#include "ingame/LevelScoreHolder.h"
#include "map/MapInput.h"
#include "map/MapSettings.h"
#include "map/MapView.h"
#include "map/StageNode.h"
#include "map/StagePath.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Renderers.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/NoRewardPopups.h"
#include "rewards/CoinController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// What Open puts in place before it loads the map. The two levels are separate: selected goes to
// PREFS_LAST_LEVEL_ID and places the trail and the camera, unlocked goes to PREFS_CURRENT_LEVEL_ID
// and decides which stages can be tapped. With selected 100 and unlocked 120 the map opens around
// 100, while the stages up to 120 are open.
struct Progress {
    int selected = 1;
    int unlocked = 1;
    std::vector<std::pair<int, int>> stars;  // level, saved stars
    int width = 540, height = 960;
    int earlierVisits = 1;  // map visits earlier in the run (0: this is the first)
    bool levelPopupStaysOpen = false;  // a level popup that never answers instead of the level start popup
};

// Opens and stays open until the test closes it.
class OpenLevelPopup final : public IPopupShownBy<PopupLevel_Show> {};

// Runs the whole game App on a headless backend. A test calls Open first, then Ready if it needs
// the finger, then scripts the pointer for coming frames and runs them. The level popups asked for
// are recorded in popups, so a tap's result can be checked without looking at the popup itself.
class StageMapTest : public Testing::FreshGlobalsTest {
protected:
    // May be called several times in a test, once for each case; it replaces the App, so
    // references into the previous one are dead afterwards. A failed ASSERT in here leaves Open
    // but not the test that called it.
    void Open(const Progress& p) {
        // The old App goes first, since the new one is opened on the same data folder.
        app.reset();
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 5, GLIMMER_TEST_ASSET_ROOT);
        HeadlessOptions options;
        options.screen.width = p.width;
        options.screen.height = p.height;
        options.screen.safeArea = {0, 0, static_cast<float>(p.width), static_cast<float>(p.height)};
        AppParts parts;
        parts.backend = std::make_unique<HeadlessBackend>(options);
        app = std::make_unique<App>(s, "", std::move(parts));
        auto ads = SimulatedAdNetworksSettings::Parse("off");
        ASSERT_TRUE(ads);
        InstallGameApp(*app, SafeAreaInset{}, *ads, nullptr);
        // Takes the place of the level start popup for tests that only ask whether a tap opened
        // something. It is bound before Start and before the map scene is loaded.
        if (p.levelPopupStaysOpen)
            app->pProject().Bind<OpenLevelPopup>()
                .FromFactory([](Container&) { return std::make_unique<OpenLevelPopup>(); })
                .As<IPopupShownBy<PopupLevel_Show>>();
        // The data folder is shared by all the Opens of one test, so both levels are written again
        // here rather than left to defaults.
        app->pPreferences().SetInt(Constants::PREFS_LAST_LEVEL_ID, p.selected);
        app->pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, p.unlocked);
        app->Start();
        // The scores go through the game's own holder, after Start and before the map is loaded,
        // so the nodes find them when they are laid out. The score is just 100 points a star: {12,
        // 2} is saved as level 12 with 200 points and 2 stars.
        ILevelScoreHolder& scores = app->pProject().Resolve<ILevelScoreHolder>();
        for (auto [level, stars] : p.stars) scores.UpdateLevelData(level, 100 * stars, stars);
        // Set right before the load because the map reads it to tell a first visit from a later
        // one: 0 lets the level popup open by itself, and the default of 1 keeps it away from
        // tests that count popups.
        GlobalData::OpenedMapCountCurrentSession = p.earlierVisits;
        popups.clear();
        // Subscribed before the scene loads, so a popup the map opens by itself is recorded too.
        // The list is cleared first because the fixture outlives the App and may still hold the
        // previous case's levels.
        app->pProject().Resolve<SignalBus>().Subscribe<PopupLevel_Show>(
            [this](const PopupLevel_Show& shown) { popups.push_back(shown.selectedLevel); });
        app->pScenes().LoadSceneNow(SceneIndices::MAP);
        ASSERT_NE(Scene().TryResolve<StageGenerator>(), nullptr);
    }
    // This and the accessors below resolve anew at each call. Loading a scene or calling Open
    // replaces the active container, so a reference kept from before either one must not be used
    // after it.
    Container& Scene() { return *app->pScenes().pActiveContainer(); }
    bool OnMap() { return app->pScenes().pActiveBuildIndex() == SceneIndices::MAP; }
    StageGenerator& Generator() { return Scene().Resolve<StageGenerator>(); }
    MapView& View() { return Scene().Resolve<MapView>(); }
    CameraMapMoving& Camera() { return Scene().Resolve<CameraMapMoving>(); }
    HeadlessBackend& Backend() { return dynamic_cast<HeadlessBackend&>(app->pBackend()); }
    float CameraY() { return View().pCameraTransform().GetPosition().y; }
    // A frame is 1/60 s on the virtual clock: 25 frames are 0.42 s, and the 40 of Ready are 0.67
    // s.
    void Frames(int n) { app->pLoop().RunFrames(n); }
    // Past the 0.5 s after which the map takes the finger.
    void Ready() { Frames(40); }

    // The node that shows the level on the trail, or null when the level is outside the sections
    // laid out now. The index alone does not decide it: nodes are pooled, and one standing at the
    // pool position is not on the trail whatever index it carries.
    const StageNode* NodeOf(int level) {
        for (const StageNode* node : Generator().pStageNodePool())
            if (node->pStageIndex() == level && node->transform().GetLocalPosition().x != StageGenerator::POOL_POSITION.x)
                return node;
        return nullptr;
    }
    // Where to put the finger for that level with the camera as it stands now. Take it again after
    // the map has scrolled. A level off the trail fails the test and gives the screen's origin, so
    // the caller goes on without a null node.
    Vec2 ScreenOf(int level) {
        const StageNode* node = NodeOf(level);
        EXPECT_NE(node, nullptr) << "level " << level << " is not on the trail";
        return node ? View().pCamera().WorldToScreen(node->transform().GetPosition(), Backend().pScreen()) : Vec2{};
    }
    // A finger down at `from`, moved to each of `path` one frame after another, lifted in the
    // frame after the last move (or with it: `liftWithLastMove`).
    void Gesture(Vec2 from, const std::vector<Vec2>& path, bool liftWithLastMove = false) {
        // The script begins in the next frame, as the current one has already run. For a tap at
        // frame 100 the press is at 101, the one move at 102 and the release at 103; f ends at
        // 102, so 4 frames run, the last of them after the release.
        int64_t f = Backend().pFrame() + 1;
        Backend().pPointer().PressAt(f, from);
        for (Vec2 p : path) Backend().pPointer().MoveTo(++f, p);
        Backend().pPointer().ReleaseAt(liftWithLastMove ? f : f + 1);
        Frames(static_cast<int>(f - Backend().pFrame()) + 2);
    }
    // The move to the same spot gives the tap a frame in which the finger rests, so the last
    // movement before the release is zero.
    void Tap(Vec2 at) { Gesture(at, {at}); }

    Platform::Testing::TempFolder data;
    std::vector<int> popups;
};

// ---- the layout ----------------------------------------------------------------------------

TEST_F(StageMapTest, WithOnlyLevelOneOpenItIsTheOneCurrentStageAndEveryOtherIsLocked) {
    // Section 0 is the first one above the preload section, and the index does not go below it:
    // level 1 lies in the preload section and still gives 0.
    Open({.selected = 1, .unlocked = 1});
    const StageGenerator& g = Generator();
    EXPECT_EQ(g.pCurrentLoopStagePathIndex(), 0);
    int laidOut = 0;
    for (const StageNode* node : g.pStageNodePool()) {
        if (node->transform().GetLocalPosition().x == StageGenerator::POOL_POSITION.x) continue;
        ++laidOut;
        SCOPED_TRACE(node->pStageIndex());
        const bool first = node->pStageIndex() == 1;
        EXPECT_EQ(node->pStageState(), first ? StageState::CurrentPlaying : StageState::NotPlayYet);
        EXPECT_EQ(node->pColliderEnabled(), first);
        for (const SpriteRenderer* star : node->pParts().stars) EXPECT_EQ(star->GetColor().a, 0) << "stars hide";
        EXPECT_EQ(node->pParts().currentMarker->pActiveSelf(), first);
    }
    // The preload section and all the loop sections are laid out together here: with 16 nodes in
    // each and three loop sections that is 16 + 3 * 16 = 64 nodes, which the pool must be able to
    // supply.
    EXPECT_EQ(laidOut, g.pPreloadPathNodeCount() + StageGenerator::LOOP_PATH_COUNT * g.pLoopPathNodeCount());
    EXPECT_LE(laidOut, StageGenerator::STAGE_NODE_COUNT);
}

TEST_F(StageMapTest, EachNodeShowsItsStateItsDiscItsStarsAndTheHardMarker) {
    // Level 38 is hard on the default list; 20 is current with a score, above the preload section.
    Open({.selected = 30, .unlocked = 40, .stars = {{12, 2}, {13, 3}, {40, 1}}});
    // The expected sprite names are read from the scene's own settings, so a change of artwork
    // does not break this test.
    const MapSettings& settings = Scene().Resolve<MapSettings>();
    struct Case {
        int level;
        StageState state;
        int normalStars;
        float starAlpha;
        bool hard;
    } cases[] = {
        {12, StageState::Played, 2, 1, false},
        {13, StageState::Played, 3, 1, false},
        {14, StageState::Played, 0, 1, false},
        {38, StageState::Played, 0, 1, true},
        {40, StageState::Played, 1, 1, false},  // current, but already played: above the preload
        {41, StageState::NotPlayYet, 0, 0, false},
    };
    // Level 14 is unlocked without a score, so it counts as played and its stars are visible but
    // all gray. Level 41 is locked and its stars are transparent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const StageNode* node = NodeOf(c.level);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->pStageState(), c.state);
        const StageNode::Parts& parts = node->pParts();
        EXPECT_EQ(parts.hardMarker->pEnabled(), c.hard);
        // The hard marker takes the place of the number, so level 38 has an empty text.
        EXPECT_EQ(parts.number->GetText(), c.hard ? "" : std::to_string(c.level));
        const std::vector<std::string>& played = settings.playedStageSpriteArray;
        // The discs of played stages repeat in the order of the array: level 1 takes the first
        // sprite, and the level after the array's last sprite starts over.
        EXPECT_EQ(parts.disc->GetSprite(), c.state == StageState::NotPlayYet
                                               ? settings.notPlayYetStageSprite
                                               : played[static_cast<size_t>((c.level - 1) % played.size())]);
        // Counts the stars with the normal sprite; the others must be gray. Level 12 with 2 saved
        // stars gives 2 normal ones and the rest gray.
        int normal = 0;
        for (const SpriteRenderer* star : parts.stars) {
            EXPECT_EQ(star->GetColor().a, c.starAlpha);
            normal += star->GetSprite() == settings.stageStarNormal;
            EXPECT_TRUE(star->GetSprite() == settings.stageStarNormal || star->GetSprite() == settings.stageStarGray);
        }
        EXPECT_EQ(normal, c.normalStars);
        EXPECT_EQ(node->pColliderEnabled(), c.state != StageState::NotPlayYet);
    }
}

TEST_F(StageMapTest, TheCurrentLevelInThePreloadSectionIsCurrentEvenWithAScore) {
    // The counterpart of level 40 in the test above: also the highest unlocked level with a saved
    // score, but inside the preload section, where the score does not turn it into a played stage.
    Open({.selected = 5, .unlocked = 5, .stars = {{5, 2}}});
    EXPECT_EQ(NodeOf(5)->pStageState(), StageState::CurrentPlaying);
    EXPECT_TRUE(NodeOf(5)->pParts().currentMarker->pActiveSelf());
}

TEST_F(StageMapTest, LevelsLieOnTheirSectionsAnchorsAndTheCameraOpensAtTheSelectedOne) {
    Open({.selected = 100, .unlocked = 120});
    StageGenerator& g = Generator();
    const int P = g.pPreloadPathNodeCount(), L = g.pLoopPathNodeCount();
    const float H = g.pLoopPathBoundHeight(), top = g.GetPreloadPathBoundMaxY();
    // With 16 nodes in both kinds of section, (100 - 16) / 16 = 5.25, so section 5 is the current
    // one. The level is used here without the - 1 that the positions below need, so by this
    // formula the last level of a section already counts for the next: 112 gives 6, though its
    // node lies in section 5.
    ASSERT_EQ(g.pCurrentLoopStagePathIndex(), static_cast<int>(static_cast<float>(100 - P) / L));
    EXPECT_EQ(NodeOf(P + (g.pCurrentLoopStagePathIndex() - 1) * L), nullptr) << "below the three sections";
    const int c = g.pCurrentLoopStagePathIndex();
    // Three sections are on the trail, the current one with one below and one above: for c = 5
    // that is levels 81 to 128. Level 80, checked just before, is the first one missing
    // underneath.
    for (int level = P + (c - 1) * L + 1; level <= P + (c + 2) * L; ++level) {
        SCOPED_TRACE(level);
        const StageNode* node = NodeOf(level);
        ASSERT_NE(node, nullptr);
        // Levels count from 1 and anchors from 0. Level 100 gives 99 - 16 = 83, so it is in
        // section 5 at anchor 3.
        const int k = (level - 1 - P) / L, j = (level - 1 - P) % L;
        const StagePath* path = nullptr;
        // The order of the pool does not tell which path holds which section, so the path is found
        // by its centre, half a section height above the section's lower edge.
        for (const StagePath* p : g.pStagePathPool())
            if (std::fabs(p->transform().GetPosition().y - (top + (k + 0.5f) * H)) < 1e-3f) path = p;
        ASSERT_NE(path, nullptr) << "section " << k << " is laid out";
        EXPECT_NEAR(Vec3::Distance(node->transform().GetPosition(), path->GetWorldNodePositionByIndex(j)), 0, 1e-4f);
    }
    const int m = 100 - 1 - P;
    // The camera height comes from the level's share of the section, not from its anchor: for
    // level 100 it is 5 + 3/16 section heights above the preload section.
    EXPECT_FLOAT_EQ(g.GetLastStagePosY(), top + H * (m / L) + H * (static_cast<float>(m % L) / L));
    EXPECT_FLOAT_EQ(CameraY(), g.GetLastStagePosY());
    // In the preload section the camera opens on the anchor itself, but not below the map's bottom.
    Open({.selected = 9, .unlocked = 9});
    // The second Open has replaced the App, so g from the top of the test is dead here and the
    // generator is resolved again. Level 9 is anchor 8.
    EXPECT_FLOAT_EQ(Generator().GetLastStagePosY(), Generator().pPreloadStagePath()->GetWorldNodePositionByIndex(8).y);
    // The camera's position is the middle of its view, so its lowest place is half a view height
    // above the bottom of the map.
    EXPECT_FLOAT_EQ(CameraY(), std::max(Generator().GetLastStagePosY(), Generator().pScreenBoundMinY() +
                                                                            View().pCamera().GetOrthographicSize()));
}

TEST_F(StageMapTest, TheRelayoutWaitsUntilTheCameraLeavesTheDeadBandAroundTheSectionsLowerEdge) {
    Open({.selected = 100, .unlocked = 100});
    StageGenerator& g = Generator();
    const int c = g.pCurrentLoopStagePathIndex();
    // The band reaches half a section height to both sides of this edge. Leaving it is not enough
    // for a new layout; the camera must also be in another section.
    const float H = g.pLoopPathBoundHeight(), edge = g.GetPreloadPathBoundMaxY() + static_cast<float>(c) * H;
    struct Case {
        float y;
        int section;  // c after the step
    } cases[] = {
        {edge - H / 2 + 0.05f, c},      // below the edge, inside the band: nothing
        {edge + H / 2 - 0.05f, c},      // above it, still inside
        {edge + H - 0.05f, c},          // out of the band but still in the same section
        {edge + H + 0.05f, c + 1},      // into the next section
        {edge + H / 2 + 0.05f, c + 1},  // back down, inside the new section's band
        {edge - 0.05f, c - 1},          // two sections down at once
    };
    // The order of the cases matters, as each starts from the section the one before left. After
    // the fourth the edge has moved up by H, so edge + H/2 + 0.05 is just inside the new band, and
    // edge - 0.05 is far outside it and two sections lower.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y - edge);
        const int before = g.pLayoutCount(), was = g.pCurrentLoopStagePathIndex();
        Camera().Show(k.y);
        // Ticked directly instead of running a frame, so exactly one relayout step follows the
        // camera's move and the finger and glide play no part.
        g.Tick();
        EXPECT_EQ(g.pCurrentLoopStagePathIndex(), k.section);
        EXPECT_EQ(g.pLayoutCount(), before + (k.section != was ? 1 : 0));
    }
}

TEST_F(StageMapTest, TheLastSectionEndsAtTheLastStageAndTheNodesBeyondItAreParked) {
    Open({.selected = StageGenerator::MAX_STAGE_COUNT, .unlocked = StageGenerator::MAX_STAGE_COUNT});
    StageGenerator& g = Generator();
    const int P = g.pPreloadPathNodeCount(), L = g.pLoopPathNodeCount();
    int highest = 0, parked = 0, laidOut = 0;
    for (const StageNode* node : g.pStageNodePool()) {
        const Vec3 local = node->transform().GetLocalPosition();
        // The whole position is compared here, so a parked node must stand exactly at the pool
        // position and not merely share its x.
        if (local.x == StageGenerator::POOL_POSITION.x && local.y == StageGenerator::POOL_POSITION.y &&
            local.z == StageGenerator::POOL_POSITION.z) {
            ++parked;
            continue;
        }
        ++laidOut;
        highest = std::max(highest, node->pStageIndex());
    }
    EXPECT_EQ(highest, StageGenerator::MAX_STAGE_COUNT);
    const int c = g.pCurrentLoopStagePathIndex();
    // With 16 nodes in a section and 2500 stages, c is 155 and 2500 - (16 + 154 * 16) = 20 nodes
    // remain: 16 in section 154 and 4 in section 155. There is no section above them.
    const int expected = StageGenerator::MAX_STAGE_COUNT - (P + (c - 1) * L);  // sections c - 1 and c, cut at 2500
    EXPECT_EQ(laidOut, expected);
    EXPECT_EQ(parked, StageGenerator::STAGE_NODE_COUNT - expected);
    const int m = StageGenerator::MAX_STAGE_COUNT - P;
    const float H = g.pLoopPathBoundHeight();
    // The top of the map is cut in the same proportion: 2484 levels above the preload section are
    // 155 sections and 4/16 of another.
    EXPECT_FLOAT_EQ(g.pScreenBoundMaxY(),
                    g.GetPreloadPathBoundMaxY() + H * (m / L) + H * (static_cast<float>(m % L) / L));
    // The coming-soon clouds stand over the top, as wide as the screen.
    const float s = View().pCamera().GetOrthographicSize();
    // The camera's middle may go up to the map's top, where its view ends half a view height
    // higher; that is the height the clouds stand at.
    EXPECT_FLOAT_EQ(View().pComingSoonTransform().GetPosition().y, g.pScreenBoundMaxY() + s);
    EXPECT_NEAR(View().pComingSoonTransform().pLossyScale().x * View().pComingSoonWorldWidth(),
                2 * s * View().pCamera().GetAspect(), 1e-4f);
}

TEST_F(StageMapTest, TheMapIsFittedToTheScreensWidthUpTo10By16AndTo9By16OfTheHeightBeyond) {
    struct Case {
        int width, height;
        float scale;
    } cases[] = {{540, 1080, 0.9f}, {540, 960, 1.0f}, {720, 960, 1.0f}, {960, 960, 1.0f}};
    // At 540 x 1080 the aspect is 0.5, against 0.5625 at 540 x 960: the ratio is 0.889, and the
    // expected scale is 0.9. From 10:16 on the width no longer counts, so 720 x 960 and 960 x 960
    // both give 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        Open({.selected = 50, .unlocked = 50, .width = c.width, .height = c.height});
        StageGenerator& g = Generator();
        EXPECT_FLOAT_EQ(g.pWorldScale(), c.scale);
        EXPECT_FLOAT_EQ(View().pRoot().GetLocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(g.pLoopPathBoundHeight(), c.scale * g.pStagePathPool().front()->pBound().height);
        const float s = View().pCamera().GetOrthographicSize(), a = View().pCamera().GetAspect();
        const float fitted = a < 0.625f ? 2 * s * a : 2 * s * 9 / 16;
        // The scale has one decimal, so the trail's width meets the fitted width only roughly; 6
        // percent leaves room for that rounding.
        EXPECT_NEAR(g.pWorldScale() * g.pStagePathPool().front()->pBound().width, fitted, 0.06f * fitted);
        // The background fills the view's height, the mask the whole view.
        const Vec3 mask = View().pMaskTransform().pLossyScale();
        EXPECT_NEAR(mask.x * View().pMaskSpriteSize().x, 2 * s * a, 1e-3f);
        EXPECT_NEAR(mask.y * View().pMaskSpriteSize().y, 2 * s, 1e-3f);
        EXPECT_NEAR(View().pBackgroundTransform().pLossyScale().y * View().pBackgroundSpriteSize().y, 2 * s, 1e-3f);
    }
}

TEST_F(StageMapTest, TheTrailRepeatsFromSectionToSectionWithoutASeam) {
    Open({.selected = 1, .unlocked = 1});
    const StageGenerator& g = Generator();
    const int L = g.pLoopPathNodeCount();
    ASSERT_EQ(g.pPreloadPathNodeCount(), L) << "the start's section is laid out like the others";
    const int laidOut = g.pPreloadPathNodeCount() + StageGenerator::LOOP_PATH_COUNT * L;
    // Looks up the node without a null check, so it may be asked only for levels from 1 to
    // laidOut.
    auto at = [&](int level) { return NodeOf(level)->transform().GetPosition(); };
    for (int level = 2; level <= laidOut; ++level) {
        SCOPED_TRACE(level);
        const float step = Vec3::Distance(at(level), at(level - 1));
        EXPECT_GT(step, 0.9f) << "discs 0.8 across never touch";
        EXPECT_GT(at(level).y, at(level - 1).y) << "the trail only climbs";
        // The step into a section (level 17, 33, 49) is the step at the same place in the one below.
        if (level > L + 1) {
            // Skipped up to level 17, whose counterpart would need a level 0. The first comparison
            // is step 17 to 18 against step 1 to 2.
            EXPECT_NEAR(step, Vec3::Distance(at(level - L), at(level - L - 1)), 1e-3f);
        }
    }
    // And the step over the edge (16 to 17) is in line with its neighbours inside the sections.
    auto step = [&](int level) { return Vec3::Distance(at(level), at(level - 1)); };
    // A seam would show as one step longer or shorter than the mean of the steps before and after
    // it.
    EXPECT_NEAR(step(L + 1), (step(L) + step(L + 2)) / 2, 0.05f);
}

TEST_F(StageMapTest, EverySpriteOnTheMapIsOneOfTheGamesRecipesInEveryLandscape) {
    // The start, then a section of each landscape: meadow, autumn wood, snow, desert (three sections each).
    for (int level : {1, 16 + 3 * 16 + 8, 16 + 6 * 16 + 8, 16 + 9 * 16 + 8, StageGenerator::MAX_STAGE_COUNT}) {
        SCOPED_TRACE(level);
        Open({.selected = level, .unlocked = level, .stars = {{level - 1, 2}}});
        int sprites = 0;
        for (const WorldRenderer* renderer : app->pScenes().pActiveScene()->pWorldRenderers()) {
            const auto* sprite = dynamic_cast<const SpriteRenderer*>(renderer);
            if (!sprite || sprite->GetSprite().empty()) continue;
            ++sprites;
            EXPECT_NE(SpriteRecipes::Shared().Find(sprite->GetSprite()), nullptr) << sprite->GetSprite();
        }
        // Keeps the loop above from passing on a map that drew hardly anything.
        EXPECT_GT(sprites, 300);
    }
}

TEST(StageGeneratorRounding, OneDecimalTiesGoToTheEvenDigit) {
    struct Case {
        float in, out;
    } cases[] = {{0.25f, 0.2f}, {0.75f, 0.8f}, {1.25f, 1.2f}, {0.893f, 0.9f}, {1.0045f, 1.0f}, {0.96f, 1.0f}};
    // 0.25, 0.75 and 1.25 are exact in binary, so they are true ties: 2.5 goes to 2, 7.5 to 8 and
    // 12.5 to 12. The other values are plain rounding.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(StageGenerator::RoundToOneDecimal(c.in), c.out) << c.in;
}

// ---- the finger ---------------------------------------------------------------------------

TEST_F(StageMapTest, TapsOnPlayedAndCurrentStagesOpenTheirLevelAndLockedOnesNothing) {
    struct Case {
        int level;
        bool opens;
    } cases[] = {{7, true}, {10, true}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Open({.selected = 10, .unlocked = 10});
        Ready();
        Tap(ScreenOf(c.level));
        EXPECT_EQ(popups, c.opens ? std::vector<int>{c.level} : std::vector<int>{});
        Frames(40);
        // Play in the level start popup the tap opened: the tapped level in the game scene, or
        // still the map.
        if (c.opens) Scene().Resolve<GUIPopupLevel>().Play();
        // These frames run for the locked stage too, so a scene change that came late would still
        // be seen.
        Frames(60);
        EXPECT_EQ(app->pScenes().pActiveBuildIndex(), c.opens ? SceneIndices::GAME : SceneIndices::MAP);
        EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID), c.opens ? c.level : 10);
    }
}

TEST_F(StageMapTest, ATapOpensNothingWhenItsLastFrameMovedOrItEndsOnAnotherStageOrItTouchedTheUI) {
    struct Case {
        const char* name;
        int slipPixels;  // down, in the frame of the release: the map follows, the stage stays under the finger
        bool endsOnAnotherStage;
        bool opens;
    } cases[] = {
        {"a still tap", 0, false, true},
        {"a 3 px slip (0.031 world units)", 3, false, true},
        {"a 5 px slip (0.052 world units)", 5, false, false},
        {"press on one, release on another", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({.selected = 1, .unlocked = 12, .levelPopupStaysOpen = true});
        Ready();
        // At the bottom of the map a finger going up cannot scroll it further, so it can reach
        // another stage, or the header, and come back.
        Camera().Show(-1000);
        Frames(1);
        // Pins the scale the case names rely on: 10 world units over 960 pixels, so 3 px are 0.031
        // and 5 px are 0.052 units. The limit for a tap lies between the two.
        ASSERT_NEAR(Scene().Resolve<MapInput>().pUnitPerPixel(), 10.0f / 960, 1e-6f);
        const Vec2 from = ScreenOf(2);
        std::vector<Vec2> path = {from};
        // The finger rests on the other stage for a frame before it lifts, so the last frame has
        // no movement and the change of stage is what rejects the tap.
        if (c.endsOnAnotherStage) path = {ScreenOf(3), ScreenOf(3)};
        const float camera = CameraY();
        if (c.slipPixels > 0) {
            // The slip and the release share a frame. Lifting one frame later would make the last
            // movement zero and turn the 5 px slip into a still tap.
            path.push_back(path.back() - Vec2{0, static_cast<float>(c.slipPixels)});
            Gesture(from, path, true);
            if (!c.opens) {
                EXPECT_GT(CameraY(), camera) << "the slip scrolled";
            }
        } else {
            Gesture(from, path);
            EXPECT_EQ(CameraY(), camera);
        }
        EXPECT_EQ(popups, c.opens ? std::vector<int>{2} : std::vector<int>{});
    }
}

TEST_F(StageMapTest, AHoldThatPassedOverTheHeaderNeverOpensAStage) {
    // Both runs make the same kind of gesture and differ in where the finger turns back, so the
    // different results come from the header and not from the sideways movement.
    for (bool overTheHeader : {false, true}) {
        SCOPED_TRACE(overTheHeader ? "over the header and back" : "the same hold beside it");
        Open({.selected = 1, .unlocked = 12, .levelPopupStaysOpen = true});
        Ready();
        // A stage far to one side, brought to the height of the current-level button: the finger
        // goes sideways onto the button and back, which scrolls nothing.
        int level = 0;
        // Picks the stage farthest from the middle among unlocked ones, to leave room between it
        // and the button.
        for (int l = 6; l <= 12; ++l)
            if (!level || std::fabs(NodeOf(l)->transform().GetPosition().x) > std::fabs(NodeOf(level)->transform().GetPosition().x))
                level = l;
        const float buttonAbove = View().pCurrentLevelButton().transform().GetPosition().y - CameraY();
        // The button moves with the camera at a fixed distance, so this camera height puts it
        // level with the stage.
        Camera().Show(NodeOf(level)->transform().GetPosition().y - buttonAbove);
        Frames(1);
        const Vec2 from = ScreenOf(level);
        const Vec2 button = View().pCamera().WorldToScreen(View().pCurrentLevelButton().transform().GetPosition(),
                                                           Backend().pScreen());
        ASSERT_NEAR(button.y, from.y, 1.0f);
        // The control run turns back near the halfway point, shifted 60 px towards the stage to
        // stay off the button.
        const Vec2 aside{overTheHeader ? button.x : (from.x + button.x) / 2 + (from.x > button.x ? 60.0f : -60.0f),
                         from.y};
        // The finger returns and rests on the stage it pressed, so by its start, its end and its
        // last movement this is a proper tap.
        Gesture(from, {aside, aside, from, from});
        EXPECT_EQ(popups, overTheHeader ? std::vector<int>{} : std::vector<int>{level});
    }
}

TEST_F(StageMapTest, ADragFollowsTheFingerAndAFlickGlidesToAStop) {
    Open({.selected = 300, .unlocked = 300});
    Ready();
    const float start = CameraY();
    const float unit = Scene().Resolve<MapInput>().pUnitPerPixel();
    // Up by 60 px in steps: the camera goes down as far, frame by frame.
    int64_t f = Backend().pFrame() + 1;
    Backend().pPointer().PressAt(f, {270, 300});
    for (int i = 1; i <= 6; ++i) Backend().pPointer().MoveTo(f + i, {270, 300.0f + 10.0f * static_cast<float>(i)});
    Frames(8);
    // 60 px at 10/960 units each are 0.625 world units.
    EXPECT_NEAR(CameraY(), start - 60 * unit, 1e-4f);
    Frames(10);
    EXPECT_NEAR(CameraY(), start - 60 * unit, 1e-4f) << "a resting finger holds the map";
    // A fast last move with the release: the map glides on the same way, slower and slower, and stops.
    f = Backend().pFrame() + 1;
    // The finger has rested at 360, so this is a single jump of 20 px, and that last movement is
    // what the glide starts from.
    Backend().pPointer().MoveTo(f, {270, 380});
    Backend().pPointer().ReleaseAt(f);
    Frames(2);
    std::vector<float> ys{CameraY()};
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        ys.push_back(CameraY());
    }
    EXPECT_LT(ys[1], ys[0]);
    EXPECT_GT(ys[0] - ys[1], ys[20] - ys[21]) << "slowing down";
    EXPECT_EQ(ys[199], ys[198]) << "stopped";
    EXPECT_EQ(Camera().pMovingDistance(), 0);
}

TEST_F(StageMapTest, AFlickPastEitherEndStopsAtTheLimits) {
    struct Case {
        int level;
        float pixelsPerFrame;  // upwards: the camera goes down
    } cases[] = {{StageGenerator::MAX_STAGE_COUNT - 3, -80}, {4, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Open({.selected = c.level, .unlocked = c.level});
        Ready();
        const float s = View().pCamera().GetOrthographicSize();
        // The limits are not symmetrical: at the bottom the view's lower edge stops at the map's
        // bound, at the top the camera's middle does, which leaves the upper half of the view for
        // the clouds.
        const float lo = Generator().pScreenBoundMinY() + s, hi = Generator().pScreenBoundMaxY();
        int64_t f = Backend().pFrame() + 1;
        Backend().pPointer().PressAt(f, {270, 480});
        Backend().pPointer().MoveTo(f + 1, {270, 480 + c.pixelsPerFrame});
        Backend().pPointer().MoveTo(f + 2, {270, 480 + 2 * c.pixelsPerFrame});
        Backend().pPointer().ReleaseAt(f + 2);
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            // Checked in every frame, since a glide that overshot and sprang back would pass a
            // check at the end alone.
            ASSERT_GE(CameraY(), lo);
            ASSERT_LE(CameraY(), hi);
        }
        EXPECT_FLOAT_EQ(CameraY(), c.pixelsPerFrame < 0 ? hi : lo);
    }
}

TEST_F(StageMapTest, TheFirstVisitOfARunOpensTheCurrentLevelAfterHalfASecondAndLaterVisitsDoNot) {
    Open({.selected = 3, .unlocked = 6, .earlierVisits = 0});
    Frames(25);  // 0.42 s
    EXPECT_TRUE(popups.empty());
    EXPECT_FALSE(Scene().Resolve<MapInput>().pEnabled()) << "the finger waits too";
    Frames(10);
    // It is the highest unlocked level, 6, and not the selected 3.
    EXPECT_EQ(popups, std::vector<int>{6});
    EXPECT_EQ(GlobalData::OpenedMapCountCurrentSession, 1);
    // Back on the map in the same run: nothing opens by itself.
    app->pScenes().LoadSceneNow(SceneIndices::MAP);
    // Empties the list of the first visit's popup, so what the next 120 frames add belongs to the
    // second visit.
    popups.clear();
    Frames(120);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(OnMap());
    EXPECT_EQ(GlobalData::OpenedMapCountCurrentSession, 2);
}

TEST_F(StageMapTest, WhileALevelPopupLuckyWheelChestOrPiggyBankPopupIsOpenTheMapNeitherScrollsNorTakesTaps) {
    SignalBus* bus = nullptr;
    using Fire = void (*)(SignalBus&);
    struct Case {
        const char* name;
        Fire show, hide;
    } cases[] = {
        {"lucky wheel", [](SignalBus& b) { b.Fire(GUILuckyWheelPopup_Showing{}); },
         [](SignalBus& b) { b.Fire(GUILuckyWheelPopup_Hiding{}); }},
        {"star chest description", [](SignalBus& b) { b.Fire(GUIStarChestDescriptionPopup_Showing{}); },
         [](SignalBus& b) { b.Fire(GUIStarChestDescriptionPopup_Hiding{}); }},
        {"star chest opening", [](SignalBus& b) { b.Fire(GUIStarChestOpenPopup_Showing{}); },
         [](SignalBus& b) { b.Fire(GUIStarChestOpenPopup_Hiding{}); }},
        {"piggy bank", [](SignalBus& b) { b.Fire(GUIPiggyBankPopup_Showing{}); },
         [](SignalBus& b) { b.Fire(GUIPiggyBankPopup_Hiding{}); }},
        {"level popup", [](SignalBus& b) { b.Fire(PopupLevel_Show{.selectedLevel = 2}); },
         [](SignalBus& b) { b.Fire(PopupLevel_Hide{.shouldPlayGame = false}); }},
        {"settings", [](SignalBus& b) { b.Fire(InGameSettingPopup_Show{}); },
         [](SignalBus& b) { b.Fire(InGameSettingPopup_Hide{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({.selected = 200, .unlocked = 200, .levelPopupStaysOpen = true});
        // Fetched again in each case, because Open has just replaced the App that owned the last
        // one.
        bus = &app->pProject().Resolve<SignalBus>();
        Ready();
        // A drag under way when it opens stops at once.
        int64_t f = Backend().pFrame() + 1;
        Backend().pPointer().PressAt(f, {270, 300});
        Backend().pPointer().MoveTo(f + 1, {270, 320});
        Frames(2);
        c.show(*bus);
        // The level popup case fires PopupLevel_Show itself, and the fixture records it; without
        // this the check after the tap would count it.
        popups.clear();
        const float held = CameraY();
        // The finger was last at 320 and now goes on to 430 without lifting, so a map that still
        // followed it would clearly have moved. The 30 frames also run past the release, so a
        // glide would show as well.
        for (int i = 2; i < 12; ++i) Backend().pPointer().MoveTo(f + i, {270, 320.0f + 10.0f * static_cast<float>(i)});
        Backend().pPointer().ReleaseAt(f + 12);
        Frames(30);
        EXPECT_EQ(CameraY(), held);
        Tap(ScreenOf(199));
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(CameraY(), held);
        c.hide(*bus);
        // A fresh press after the popup has closed; 20 px of movement are enough to see the camera
        // leave the held height.
        Gesture({270, 300}, {{270, 310}, {270, 320}});
        EXPECT_NE(CameraY(), held) << "the map follows the finger again once it closes";
    }
}

// ---- the header ---------------------------------------------------------------------------

TEST_F(StageMapTest, TheHeaderShowsTheHighestUnlockedLevelAndFollowsTheCoinBalance) {
    Open({.selected = 4, .unlocked = 17});
    EXPECT_EQ(View().pCurrentLevelText().GetText(), "Level 17");
    EXPECT_EQ(View().pTotalCoinText().GetText(), "0");
    // The text is read again without running a frame, so the counter must follow the balance at
    // once.
    app->pProject().Resolve<CoinController>().AddCoin(35);
    EXPECT_EQ(View().pTotalCoinText().GetText(), "35");
    Ready();
    // The button opens the popup for the highest unlocked level, not the selected one.
    Tap(View().pCamera().WorldToScreen(View().pCurrentLevelButton().transform().GetPosition(), Backend().pScreen()));
    EXPECT_EQ(popups, std::vector<int>{17});
}

}  // namespace
}  // namespace Tolva::Glimmer
