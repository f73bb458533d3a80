// A run recorded through several turns of level 1 and replayed from its file: the replay, on
// the recorded frame times and pointer, ends on the same board, score and state. The recording
// run's frames are of uneven length, so the replay only matches when it plays the recorded times
// rather than a fixed frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cannon/CannonAimHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "composition/GameDigest.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/GlobalData.h"
#include "platform/app/App.h"
#include "platform/app/FrameRecording.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "play/GameStateManager.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// Frames of 1/60 s and 1/30 s in turn, as a busy window gives them.
class UnevenClock final : public IFrameClock {
public:
    double NextFrame() override {
        // Frames 1 and 2 last 1/60 s and frame 3 lasts 1/30 s, and so on, so every three frames
        // add 4/60 s to _now. No wall clock is read, so the recording run gets the same steps each
        // time.
        const double dt = (++_frames % 3 == 0) ? 1.0 / 30.0 : 1.0 / 60.0;
        _now += dt;
        return dt;
    }
    double RealNow() const override { return _now; }
    void SetTargetFrameRate(int fps) override { _target = fps; }
    int pTargetFrameRate() const override { return _target; }

private:
    int64_t _frames = 0;
    double _now = 0;
    int _target = 0;
};

// Record() and Replay() each build, run and destroy an App of their own. The two share the asset
// folder and the static GlobalData, but not the data folder.
class RecordReplay : public ::testing::Test {
protected:
    RecordReplay() {
        GlobalData::ResetForTests();
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/glimmer-replay-test-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        fs::copy_file(fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_1.json", levels / "level_1.json");
        recordPath = dir + "/run.rec";
    }
    ~RecordReplay() override {
        GlobalData::ResetForTests();
        fs::remove_all(dir);
    }

    // Each run names its own data folder, so the replay does not begin with preferences the
    // recorded run left behind.
    AppSettings Settings(const std::string& data) const {
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = dir + "/" + data;
        s.assetRoot = dir + "/assets";
        s.logLevel = "error";
        s.level = 1;
        return s;
    }

    // Both runs open the level through this, so they take the same steps before the first frame.
    // The scene's lambda holds app by reference, so app must stay alive while the scene can load.
    static void OpenLevel(App& app) {
        app.pScenes().Register(SceneIndices::GAME, "game",
                               [&app](SceneContext& ctx) { InstallGameScene(ctx, app.pBackend()); });
        SelectLevelToTry(app.pProject().Resolve<IPreferences>(), 1);
        app.pScenes().LoadSceneNow(SceneIndices::GAME);
        app.Start();
    }

    static Container& Scope(App& app) { return *app.pScenes().pActiveContainer(); }
    static GameStates State(App& app) { return Scope(app).Resolve<GameStateManager>().CurrentState(); }

    // With waiting true it runs until the game leaves WaitingForInput, with false until it gets
    // there. It returns true as soon as that is seen, and false when maxFrames runs out.
    static bool RunWhile(App& app, bool waiting, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if ((State(app) == GameStates::WaitingForInput) != waiting) return true;
            app.pLoop().RunFrames(1);
        }
        return false;
    }

    // Records level 1 through `angles` turns, each pressed, held and released as a finger.
    GameDigest Record(const std::vector<double>& angles) {
        AppSettings s = Settings("record");
        s.recordFile = recordPath;  // and no seed: the drawn one goes into the file
        AppParts parts;
        parts.frameClock = std::make_unique<UnevenClock>();
        App app(s, "", std::move(parts));
        EXPECT_EQ(app.pRecordingError(), "");
        OpenLevel(app);
        EXPECT_TRUE(RunWhile(app, false));
        auto& backend = dynamic_cast<HeadlessBackend&>(app.pBackend());
        for (double angle : angles) {
            if (State(app) != GameStates::WaitingForInput) break;
            const Vec3 world = CannonAimHandler::PointTowards(
                Scope(app).Resolve<CannonView>().pCannonPosition(), angle, 6);
            const Vec2 screen = Scope(app).Resolve<BoardView>().pCamera().WorldToScreen(world, backend.pScreen());
            // The gesture is scheduled ahead, from the next frame on. With pFrame() at 100 the
            // press falls on 101, a nudge of 3 pixels on 103, the way back on 104 and the release
            // on 106; the six frames run below cover 101 to 106. The pointer is back on its first
            // point before the release, so the shot keeps its angle.
            const int64_t next = backend.pFrame() + 1;
            backend.pPointer().PressAt(next, screen);
            backend.pPointer().MoveTo(next + 2, {screen.x + 3, screen.y});
            backend.pPointer().MoveTo(next + 3, screen);
            backend.pPointer().ReleaseAt(next + 5);
            app.pLoop().RunFrames(6);
            // The order of the two waits matters: until the shot leaves, the state is still
            // WaitingForInput, and the second wait alone would return at once with the turn not
            // yet played.
            EXPECT_TRUE(RunWhile(app, true)) << "the shot at " << angle << " never left";
            EXPECT_TRUE(RunWhile(app, false)) << "the turn at " << angle << " never ended";
        }
        app.pLoop().RunFrames(30);
        // Read while the app lives; it is destroyed on return, before the test opens the recording
        // file.
        recordedFrames = app.pTime().pFrameCount();
        return DigestOfGame(Scope(app));
    }

    GameDigest Replay(const FrameRecording& recording) {
        // The recorded run took place in this same process, so the static state it left is cleared
        // before the game starts again.
        GlobalData::ResetForTests();
        AppSettings s = Settings("replay");
        s.seed = recording.seed;
        s.level = recording.level;
        AppParts parts;
        // Only a pointer is handed over, so the recording must outlive the App.
        parts.replay = &recording;
        App app(s, "", std::move(parts));
        OpenLevel(app);
        // Runs exactly as many frames as were recorded, so both digests are taken at the same
        // point of the game.
        app.Run(static_cast<int64_t>(recording.frames.size()));
        return DigestOfGame(Scope(app));
    }

    std::string dir, recordPath;
    int64_t recordedFrames = 0;
};

TEST_F(RecordReplay, AReplayEndsOnTheRecordedBoardScoreAndState) {
    const GameDigest recorded = Record({80, 95, 110, 70, 100});
    auto recording = ReadFrameRecording(recordPath);
    ASSERT_TRUE(recording) << recording.ErrorMessage();
    EXPECT_EQ(static_cast<int64_t>(recording->frames.size()), recordedFrames);
    EXPECT_EQ(recording->level, 1);
    EXPECT_GT(recorded.score, 0) << "the recorded turns popped nothing: the test proves little";

    const GameDigest replayed = Replay(*recording);
    EXPECT_EQ(replayed.ToLine(), recorded.ToLine());
}

TEST_F(RecordReplay, AReplayWithOtherInputEndsElsewhere) {
    const GameDigest recorded = Record({80, 95, 110});
    auto recording = ReadFrameRecording(recordPath);
    ASSERT_TRUE(recording) << recording.ErrorMessage();

    // Every pointer sample moved: the shots go elsewhere.
    FrameRecording moved = *recording;
    // Seed, level and frame times stay as recorded, so a different ending can come only from the
    // pointer.
    for (RecordedFrame& f : moved.frames) f.pointer.position.x += 60;
    EXPECT_NE(Replay(moved).hash, recorded.hash) << "the recorded pointer does not drive the replay";
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
