// What the audio device is asked to play through the real game scene, headless: the project's
// sound controller over the headless backend's recording device, one scripted turn of a level
// (the shot, the pop of its group, the drop of what hung from it, the header's stars), the
// clips checked in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "bubbles/BubbleCollider.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/GlobalData.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/Preferences.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "services/sound/SoundController.h"
#include "services/sound/SoundInstaller.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;
using Kind = AudioRequest::Kind;

// A level without a lesson or a new obstacle to introduce: the turn is played at once.
constexpr int LEVEL = 9;

// A red stem from the roof with blue and green bubbles hanging off it, and a yellow column
// of its own: one red shot pops the stem and drops what hung from it, and the level goes on.
nlohmann::json StemLevel() {
    nlohmann::json cells = nlohmann::json::array();
    auto cell = [&cells](int x, int y, BubbleColor color) {
        cells.push_back({{"x", x}, {"y", y}, {"bubbleType", static_cast<int>(BubbleType::Color)},
                         {"bubbleColor", static_cast<int>(color)}, {"halfColorType", 0}, {"shieldType", 0}});
    };
    // Cells in a row lie two columns apart and odd rows are shifted by one, so the stem runs x =
    // 4, 5, 4, 5 and so on downwards. Its right-hand neighbour is stem + 2: (7, 1) blue, (6, 2)
    // green, (7, 3) blue.
    for (int y = 0; y < 6; ++y) {
        const int stem = 4 + y % 2;
        cell(stem, y, BubbleColor::Red);
        // Row 0 gets no side bubble, because there it would hold on to the roof by itself and keep
        // the others up when the stem is gone.
        if (y > 0) cell(stem + 2, y, y % 2 ? BubbleColor::Blue : BubbleColor::Green);
    }
    // The yellow pair keeps the board from being cleared, which would end the level as a win
    // instead of returning to WaitingForInput. (1, 1) hangs from (0, 0) and stands clear of the
    // stem.
    cell(0, 0, BubbleColor::Yellow);
    cell(1, 1, BubbleColor::Yellow);
    // Red comes first and second in the queue, so the loaded bubble matches the stem. The three
    // low goals are within reach of this one turn, which gives the test its three stars.
    return {{"columns", 11}, {"rows", 6}, {"bubbleQuantity", 10}, {"goals", {100, 200, 300}},
            {"colorInQueue", {static_cast<int>(BubbleColor::Red), static_cast<int>(BubbleColor::Red)}},
            {"bubbles", cells}};
}

class GameSound : public ::testing::Test {
protected:
    GameSound() {
        GlobalData::ResetForTests();
        char pattern[] = "/tmp/glimmer-sound-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the App can read it.
        std::ofstream(levels / ("level_" + std::to_string(LEVEL) + ".json")) << StemLevel().dump();
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 5, dir + "/assets");
        app = std::make_unique<App>(s, "");
        // Sound is installed in the project and before any scene is loaded, so it is there for the
        // music and the start sound of the level.
        InstallSound(app->pProject(), app->pScenes().pProjectScene());
        app->pScenes().Register(SceneIndices::GAME, "game",
                                [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
    }
    ~GameSound() override {
        // The App is destroyed before the files it works on are removed.
        app.reset();
        GlobalData::ResetForTests();
        fs::remove_all(dir);
    }

    void OpenLevel() {
        // Sets the selected level and raises the highest one if needed, so a test that changes
        // other preferences first keeps them.
        SelectLevelToTry(app->pProject().Resolve<IPreferences>(), LEVEL);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        ASSERT_TRUE(RunWhile([&] { return manager().CurrentState() != GameStates::WaitingForInput; }));
    }
    template <class Pred>
    bool RunWhile(Pred busy, int maxFrames = 3000) {
        // The predicate is asked before each frame and once more for the result, so it must be
        // free of side effects. It returns false when the frames run out with the work still going
        // on.
        for (int i = 0; i < maxFrames && busy(); ++i) app->pLoop().RunFrames(1);
        return !busy();
    }

    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    // The cast is to a reference, so a backend of another type throws here instead of yielding a
    // null pointer.
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(app->pBackend()); }
    NullAudioDevice& device() { return backend().pNullAudio(); }

    // An aim, from straight up outwards, at which the loaded bubble pops something.
    std::optional<Vec3> AimThatPops() {
        CannonAimHandler& aim = scope().Resolve<CannonAimHandler>();
        Board& board = scope().Resolve<Board>();
        const BubbleFacade* shot = scope().Resolve<CannonInventoryHandler>().pLoadedBubble();
        const Vec3 cannon = scope().Resolve<CannonView>().pCannonPosition();
        // The angles alternate around 90 degrees in growing steps: 90, 90.5, 89, 91.5, 88, out to
        // 149.5 and 30. The first hit is therefore close to the straightest shot that works.
        for (int step = 0; step <= 120; ++step) {
            const Vec3 towards = CannonAimHandler::PointTowards(cannon, 90 + ((step % 2) ? 0.5 : -0.5) * step, 6);
            // The call also leaves its trace in the aim handler, and pHittedPoint below reads
            // that. An angle without a path has no trace worth reading and is skipped.
            if (!aim.CalculatePath(towards, false, shot->pBubbleColor())) continue;
            const RaycastHit2D& hit = aim.pHittedPoint();
            const BubbleCollider* collider = hit.collider ? BubbleCollider::Of(*hit.collider) : nullptr;
            // A trace can end on something that is not a bubble. There is then no cell to land
            // next to, so the angle is passed over.
            if (!collider) continue;
            const Vec2 c = hit.collider->pWorldCenter();
            const int target =
                board.GetIndexAfterShooting(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0}, {c.x, c.y, 0});
            // This is a trial run on the real board: it fills the board's list of matching actions
            // as a shot would. The answer has to be read before the list is cleaned, and the
            // cleaning must happen before the next angle or the real shot.
            board.CalculatePoppingBubblesAfterShooting(shot->pId(), -1, BubbleType::Color, shot->pBubbleColor(), target);
            const bool pops = !board.pMatchingActions().empty();
            board.CleanTemporaryMatchingData();
            if (pops) return towards;
        }
        return std::nullopt;
    }

    void Fire(Vec3 world) {
        // The pointer is scripted in screen coordinates, while aims are worked out in world
        // coordinates.
        const Vec2 screen = scope().Resolve<BoardView>().pCamera().WorldToScreen(world, backend().pScreen());
        // Events are scheduled by absolute frame and have to lie ahead. At frame 100 the press
        // falls on 101 and the release on 105, and the five frames run here end exactly on the
        // release.
        const int64_t next = backend().pFrame() + 1;
        backend().pPointer().PressAt(next, screen);
        backend().pPointer().ReleaseAt(next + 4);
        app->pLoop().RunFrames(5);
    }

    std::string dir;
    std::unique_ptr<App> app;
};

TEST_F(GameSound, OneTurnAsksTheDeviceForTheShotThePopAndTheDropInThatOrder) {
    OpenLevel();
    // Taken as a copy, because the device's own list is cleared further down.
    const std::vector<AudioRequest> start = device().pRequests();
    ASSERT_EQ(start.size(), 2u) << "the level's start: its music and its start sound";
    EXPECT_EQ(start[0].kind, Kind::Music);
    // rfind with position 0 tests for a prefix, so whichever track is chosen passes.
    EXPECT_EQ(start[0].clip.rfind("Audio/Music/music_", 0), 0u) << start[0].clip;
    EXPECT_EQ(start[1], (AudioRequest{Kind::Effect, "Audio/Sfx/startGame"}));
    EXPECT_TRUE(device().pIsMusicPlaying()) << "the music loops on through the level";

    // Drops the two requests of the level's start, so the list compared below holds the turn
    // alone.
    device().ClearRequests();
    const std::optional<Vec3> aim = AimThatPops();
    ASSERT_TRUE(aim) << "no aim pops the red stem";
    Fire(*aim);
    // Fire has already run the release frame, so the state has left WaitingForInput. Asked any
    // earlier, this wait would end before the turn began.
    ASSERT_TRUE(RunWhile([&] { return manager().CurrentState() != GameStates::WaitingForInput; }));
    // The pop takes six stem bubbles and the shot, and five bubbles drop, yet one request is
    // expected for each group. The comparison is exact, so a sound per bubble would fail it.
    const std::vector<AudioRequest> expected = {
        {Kind::Effect, "Audio/Sfx/shooting"},
        {Kind::Effect, "Audio/Sfx/bubblePop"},
        {Kind::Effect, "Audio/Sfx/bubbleDrop"},
    };
    EXPECT_EQ(device().pRequests(), expected);

    // The header counts the score up after the turn: each of the three goals it passes is a star.
    app->pLoop().RunFrames(600);
    // A score of 300 means that all three goals were passed. Checked first, it separates a shot
    // that scored too little from a star sound that was not asked for.
    ASSERT_GE(scope().Resolve<ScoreController>().pCurrentScore(), 300);
    std::vector<AudioRequest> withStars = expected;
    withStars.insert(withStars.end(), 3, {Kind::Effect, "Audio/Sfx/inGameStar"});
    EXPECT_EQ(device().pRequests(), withStars);
}

TEST_F(GameSound, WithSoundOffTheTurnIsSilentButTheLevelsMusicPlays) {
    // Set before the level opens, so that the start sound is covered by the setting as well as the
    // sounds of the turn.
    app->pProject().Resolve<IPreferences>().SetInt(SoundController::PREFS_SOUND_ON, 0);
    OpenLevel();
    const std::optional<Vec3> aim = AimThatPops();
    ASSERT_TRUE(aim);
    Fire(*aim);
    ASSERT_TRUE(RunWhile([&] { return manager().CurrentState() != GameStates::WaitingForInput; }));
    EXPECT_TRUE(device().pPlayedEffects().empty());
    // The only request is the music. Effects are not passed to the device and muted there; with
    // sound off they are not requested at all.
    ASSERT_EQ(device().pRequests().size(), 1u);
    EXPECT_EQ(device().pRequests()[0].kind, Kind::Music);
    EXPECT_TRUE(device().pIsMusicPlaying());
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
