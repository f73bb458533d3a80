// The effects developer scene in the headless App: the tall board slides in from below (faster
// while the mouse is held) and comes to rest at its playing place; the buttons put effects on
// the board that the picture shows and score their points in the header.
#include <gtest/gtest.h>

#include "app/support/DevSceneApp.h"
#include "board/Board.h"
#include "composition/BoardStage.h"
#include "ingame/GUIHeader.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;

class EffectsSceneTest : public DevSceneApp {
protected:
    void OpenEffectsScene() {
        Tap("effects", 6);
        ASSERT_EQ(app->pScenes().pActiveBuildIndex(), EffectsScene::BUILD_INDEX);
        // The 28-row level loads five cells a frame.
        for (int i = 0; i < 200 && !stage().moving.pIsMoving(); ++i) app->pLoop().RunFrames(1);
        ASSERT_TRUE(stage().moving.pIsMoving()) << "the slide has started";
    }
    void WaitUntilInPlace() {
        for (int i = 0; i < 1200 && stage().moving.pIsMoving(); ++i) app->pLoop().RunFrames(1);
        ASSERT_FALSE(stage().moving.pIsMoving());
    }
    BoardStage& stage() { return scope().Resolve<BoardStage>(); }
    Board& board() { return scope().Resolve<Board>(); }
    float BoardY() { return stage().view.pPosition().y; }
};

TEST_F(EffectsSceneTest, TheTallBoardSlidesInFasterWhileTheMouseIsHeldAndRestsAtItsPlayingPlace) {
    OpenEffectsScene();
    EXPECT_EQ(board().pCurrentBoardRows(), 28);
    const Camera& camera = *scene().MainCamera();
    const float target = stage().moving.GetCorrectBoardPosition(28).y;
    ASSERT_GT(target - BoardY(), 2 * camera.GetOrthographicSize()) << "the board is taller than the screen";

    // Per frame: the slide is short, so each stretch is a few frames.
    float y = BoardY();
    app->pLoop().RunFrames(4);
    const float slow = (BoardY() - y) / 4;
    Picture("GLIMMER_KEEP_SLIDE_SCREENSHOT");
    EXPECT_GT(slow, 0.0f);
    // Held down on empty space (over the board, clear of the buttons).
    const int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().PressAt(frame + 1, ScreenOf({0, 0, 0}));
    app->pLoop().RunFrames(25);  // most of the half second the speed change takes
    y = BoardY();
    app->pLoop().RunFrames(2);
    const float fast = (BoardY() - y) / 2;
    EXPECT_GT(fast, 2 * slow) << "holding speeds the slide up (" << target - BoardY() << " left)";
    app->pHeadless()->pPointer().ReleaseAt(app->pTime().pFrameCount() + 1);

    WaitUntilInPlace();
    app->pLoop().RunFrames(1);
    Picture("GLIMMER_KEEP_PLACED_SCREENSHOT");
    EXPECT_EQ(BoardY(), target);
    for (BubbleCollider* roof : stage().bounds.pTopColliders()) EXPECT_TRUE(roof->pEnableCollider());
    // The lowest row stands rowsFromCannonToBoard rows above the cannon.
    const float lowest = board().GetWorldPosition(1, 27).y;
    const float cannon = stage().cannon.pCannonPosition().y;
    EXPECT_NEAR(lowest - cannon,
                Board::ROW_HEIGHT * (static_cast<float>(stage().properties.rowsFromCannonToBoard) + 0.5f) -
                    (Board::BUBBLE_RADIUS - 0.5f * Board::ROW_HEIGHT),
                1e-3f);
}

TEST_F(EffectsSceneTest, EveryButtonPutsItsEffectOnTheBoardAndThePictureShowsIt) {
    OpenEffectsScene();
    WaitUntilInPlace();
    app->pLoop().RunFrames(2);
    const size_t quiet = app->pHeadless()->pLastFrame()->items.size();
    for (const char* button : {"pops", "shields", "bomb", "lightning", "rainbow", "zapped", "burnt", "sniper", "drops"}) {
        SCOPED_TRACE(button);
        Tap(button, 6);
        EXPECT_GT(app->pHeadless()->pLastFrame()->items.size(), quiet + 2) << "the effect draws";
        // Every effect has returned to its pool by now, and the header has counted the points up
        // and lit any star they reached (its flight and burst take two seconds).
        app->pLoop().RunFrames(360);
        EXPECT_EQ(app->pHeadless()->pLastFrame()->items.size(), quiet) << "and is gone again";
    }
    // The pops scored 1560 points, past all three goals (500, 1000, 1500).
    const GUIHeader& header = scope().Resolve<GUIHeader>();
    EXPECT_EQ(header.pParts().scoreText->GetText(), "1560");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(header.pParts().stars[i]->GetSprite(), "star") << "star " << i + 1;
    Picture("GLIMMER_KEEP_HEADER_SCREENSHOT");

    // Where the bomb goes off (the middle of the lowest row) the picture lights up.
    const Vec3 cell = board().GetWorldPosition(11, 27);
    const Rgb before = PixelAt(*Picture(), cell + Vec3{0.6f, 0.6f, 0});
    Tap("bomb", 5);
    const Rgb during = PixelAt(*Picture("GLIMMER_KEEP_EFFECTS_SCREENSHOT"), cell + Vec3{0.6f, 0.6f, 0});
    EXPECT_GT(during.Sum(), before.Sum() + 60) << "before " << before.Sum() << ", during " << during.Sum();
}

TEST_F(EffectsSceneTest, AFlyingShotDragsItsTrailAndPopsWhereItLands) {
    OpenEffectsScene();
    WaitUntilInPlace();
    app->pLoop().RunFrames(2);
    const size_t quiet = app->pHeadless()->pLastFrame()->items.size();
    Tap("flight", 12);
    // The shot and a trail behind it: more than the shot's own sprites.
    EXPECT_GT(app->pHeadless()->pLastFrame()->items.size(), quiet + 4);
    app->pLoop().RunFrames(400);
    EXPECT_EQ(app->pHeadless()->pLastFrame()->items.size(), quiet) << "shot, trail and pop are gone";
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
