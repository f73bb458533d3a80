// A new player's plain offline session in the game as it is composed, headless on the virtual clock:
// the start (loading screen, no internet, no interstitial), level 1 won, level 2 lost and replayed,
// the pause panel's way to the map. Every condition met on the way is expected — offline, no ad loaded, a star still in
// flight when a level ends — so none of it may be logged as an error: an [error] line means a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "composition/support/GameFinger.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "contracts/GlobalData.h"
#include "popups/GUIPopupLose.h"
#include "popups/GUIPopupOutOfMoves.h"
#include "popups/GUIPopupWin.h"
#include "popups/SettingPopup.h"
#include "services/ads/AdRecords.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

constexpr double STRAIGHT_UP = 90;  // pops the stem level's bottom and drops the rest

// The fixture lays out a small asset tree in a temporary folder and runs the whole game on it. The
// app is made by Launch() rather than by the constructor, so a test can open its log capture
// first.
class QuietSession : public ::testing::Test {
protected:
    QuietSession() {
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        const fs::path source = GLIMMER_TEST_ASSET_ROOT;
        // Making Data/Levels also makes Data, which must exist before the next copy: fs::copy
        // creates only the last directory of its target path. Without a recursive option it takes
        // the files directly in Data/Remote and none of its subfolders.
        fs::create_directories(Levels());
        fs::copy(source / "Data/Remote", Assets() / "Data/Remote");
        // Level 1 is won by one straight shot; level 2, with a single bubble that cannot clear it,
        // is lost.
        fs::copy_file(source / "../tests/tools/sim/level_play_stem.json", Levels() / "level_1.json");
        nlohmann::json lost = nlohmann::json::parse(std::ifstream(source / "Data/Levels/level_1.json"));
        lost["bubbleQuantity"] = 1;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game reads it.
        std::ofstream(Levels() / "level_2.json") << lost.dump();
    }
    ~QuietSession() override {
        // The app goes first, so whatever its teardown still touches in the static state is
        // cleared by the resets after it.
        app.reset();
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
    }

    fs::path Assets() const { return fs::path(folder.pPath()) / "assets"; }
    fs::path Levels() const { return Assets() / "Data/Levels"; }

    // The game as `glimmer` composes it on a fresh install, offline, from its loading scene.
    void Launch() {
        AppSettings s = Platform::Testing::HeadlessSettings((fs::path(folder.pPath()) / "data").string(), 5,
                                                            Assets().string());
        s.logLevel = "info";
        s.network = "offline";
        app = std::make_unique<App>(s, "");
        auto networks = SimulatedAdNetworksSettings::Parse("");
        ASSERT_TRUE(networks);
        InstallGlobalSettings(app->pProject());
        InstallGlobal(app->pProject(), app->pScenes().pProjectScene(),
                      {app->pSettings(), app->pDataDirectory(), *networks, 5});
        IPreferences* prefs = &app->pPreferences();
        // The start scene is chosen inside a callback, so the preferences are read when it is
        // called, not at registration. prefs points into app and must not outlive it.
        app->pScenes().Register(SceneIndices::LOADING, "loading", [this, prefs](SceneContext& ctx) {
            InstallLoadingScene(ctx, app->pBackend(), [prefs] { return ChooseStartScene(*prefs, 0); });
        });
        app->pScenes().Register(SceneIndices::GAME, "game",
                                [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
        app->pScenes().Register(SceneIndices::MAP, "map",
                                [this](SceneContext& ctx) { InstallMapScene(ctx, app->pBackend()); });
        app->pScenes().LoadSceneNow(SceneIndices::LOADING);
        app->Start();
    }

    // Tests done() before each frame, so a condition that already holds costs no frame, and once
    // more after the last one. With maxFrames 3 it is tested after 0, 1, 2 and 3 frames. False
    // means the limit ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app->pLoop().RunFrames(1);
        }
        return done();
    }
    bool InGame() { return app->pScenes().pActiveBuildIndex() == SceneIndices::GAME; }
    // Looks up the active scene's container on every call, so the conditions passed to RunUntil
    // follow a change of scene. There must be an active scene.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStates State() { return scope().Resolve<GameStateManager>().CurrentState(); }
    bool ReadyToShoot() {
        // The scene is checked first: the || stops there, so GameStateManager is not asked of the
        // loading scene's or the map's container.
        if (!InGame() || State() != GameStates::WaitingForInput) return false;
        const CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
        return !cannon.pIsReloading() && !cannon.pIsShooting();
    }
    void Tap(Vec3 world, int holdFrames = 4) {
        Testing::PressHoldRelease(*app, scope().Resolve<BoardView>().pCamera(), world, holdFrames);
    }
    void Shoot() {
        Tap(CannonAimHandler::PointTowards(scope().Resolve<CannonView>().pCannonPosition(), STRAIGHT_UP, 6));
    }
    void TapButton(const Button& button) { Tap(button.gameObject().transform().GetPosition(), 1); }

    // Declared before app and so destroyed after it: the folder is still there while the app shuts
    // down.
    Platform::Testing::TempFolder folder;
    std::unique_ptr<App> app;
};

TEST_F(QuietSession, APlainOfflineSessionLogsNoError) {
    // Opened before Launch(), so errors logged while the game is composed and started count too.
    ScopedLogCapture capture;
    ASSERT_NO_FATAL_FAILURE(Launch());

    ASSERT_TRUE(RunUntil([&] { return ReadyToShoot(); })) << "level 1 opens on a fresh install";
    Shoot();
    ASSERT_TRUE(RunUntil([&] { return scope().Resolve<GUIPopupWin>().pShowFinished(); })) << "won";
    Tap(scope().Resolve<GUIPopupWin>().pNextButton().pRectTransform().transform().GetPosition(), 1);

    ASSERT_TRUE(RunUntil([&] { return ReadyToShoot(); })) << "level 2 opens";
    Shoot();
    ASSERT_TRUE(RunUntil([&] { return scope().Resolve<GUIPopupOutOfMoves>().pIsShown(); }));
    // The win popup was awaited by pShowFinished, this one only by pIsShown, so 30 more frames run
    // before its button is tapped.
    app->pLoop().RunFrames(30);
    TapButton(scope().Resolve<GUIPopupOutOfMoves>().pCloseButton());
    ASSERT_TRUE(RunUntil([&] { return scope().Resolve<GUIPopupLose>().pIsShown(); })) << "lost";
    app->pLoop().RunFrames(30);
    TapButton(scope().Resolve<GUIPopupLose>().pReplayButton());

    ASSERT_TRUE(RunUntil([&] { return ReadyToShoot(); })) << "level 2 again";
    Transform* pause = scope().Resolve<BoardView>().pPauseButton();
    ASSERT_NE(pause, nullptr);
    TapButton(*pause->gameObject().GetComponent<Button>());
    // The button is looked up whether or not the panel is open yet; the wait below is for it to
    // become active, which shows that the tap on pause worked.
    Button* map = scope().Resolve<SettingPopup>().pButton("Map");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return map->gameObject().pActiveInHierarchy(); })) << "paused";
    app->pLoop().RunFrames(30);
    TapButton(*map);

    ASSERT_TRUE(RunUntil([&] { return app->pScenes().pActiveBuildIndex() == SceneIndices::MAP; })) << "the map";
    // The map runs for a while before the log is read, so an error from its first frames is caught
    // as well.
    app->pLoop().RunFrames(120);

    // The lines are joined into one string so that a failure prints every error, not just their
    // number.
    std::string errors;
    for (const LogLine& line : capture->Lines())
        if (line.level == LogLevel::Error) errors += "[error] " + line.text + "\n";
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace Tolva::Glimmer
