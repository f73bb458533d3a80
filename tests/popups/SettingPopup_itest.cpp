// The settings and pause panel in the game scene of the headless App: the pause button and Escape
// open and close it and pause the player's input, its switches show and flip the sound controller
// and the colour-blind looks, replay goes through the interstitial only when online and allowed,
// the map button leaves for scene 1, a quit saves the preferences, and a hard level shows its
// banner sliding over the board while the level opens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "bubbles/BubbleFacade.h"
#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/BubbleSpawner.h"
#include "bubbles/BubbleViews.h"
#include "bubbles/ColorLooks.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "composition/SettingsInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "ingame/GUIHeader.h"
#include "platform/app/App.h"
#include "platform/app/AppSignals.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "platform/support/Pixels.h"
#include "play/GameStateManager.h"
#include "popups/SettingPopup.h"
#include "popups/support/SettingsFakes.h"
#include "popups/TemporaryPanelParts.h"
#include "rewards/HardLevelAlert.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;
using Testing::ScriptedAds;
namespace fs = std::filesystem;

// Preferences in memory that count how often they were made durable.
class CountingPreferences final : public IPreferences {
public:
    // The count lives with the test, because the object itself is moved into the app and out of
    // the test's reach.
    explicit CountingPreferences(int* saves) : _saves(saves) {}
    int GetInt(std::string_view key, int d = 0) const override { return _store->GetInt(key, d); }
    float GetFloat(std::string_view key, float d = 0) const override { return _store->GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d = "") const override { return _store->GetString(key, d); }
    void SetInt(std::string_view key, int v) override { _store->SetInt(key, v); }
    void SetFloat(std::string_view key, float v) override { _store->SetFloat(key, v); }
    void SetString(std::string_view key, std::string_view v) override { _store->SetString(key, v); }
    bool HasKey(std::string_view key) const override { return _store->HasKey(key); }
    void DeleteKey(std::string_view key) override { _store->DeleteKey(key); }
    void DeleteAll() override { _store->DeleteAll(); }
    // Save alone is not passed on: the store is in memory, so there is nothing to make durable and
    // the call is just counted.
    void Save() override { ++*_saves; }

private:
    int* _saves;
    std::unique_ptr<SqlitePreferences> _store = SqlitePreferences::OpenInMemory();
};

// The game scene on level 2's board, shipped as levels 2, 37 (not hard) and 38 (hard), and on the
// shipped level 38's taller board as level 39 (not hard), with the
// project's settings services, a switch-keeping sound controller and a held interstitial.
class PausePanel : public ::testing::Test {
protected:
    // The globals are cleared on both sides of each test, since they outlive the app. The levels
    // are copied into a private asset tree with the layout of the shipped one, because Launch
    // hands dir/assets to the app as its asset root.
    PausePanel() {
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        char pattern[] = "/tmp/glimmer-settings-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        const fs::path shipped = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels";
        // One board under three numbers: whatever differs between levels 37 and 38 then comes from
        // the level number and not from the board.
        for (int copy : {2, 37, 38}) fs::copy_file(shipped / "level_2.json", levels / ("level_" + std::to_string(copy) + ".json"));
        fs::copy_file(shipped / "level_38.json", levels / "level_39.json");  // taller than the screen
    }
    // The app goes first, while its data directory and the globals it uses still exist.
    ~PausePanel() override {
        app.reset();
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        fs::remove_all(dir);
    }

    // Starts a fresh app on the level and returns without running a frame, so a test can watch the
    // level open or wait for a state with RunUntil. Null preferences leave the app to its own. The
    // analytics queue and the fakes are not reset here; a test that launches more than once sees
    // to them itself.
    void Launch(int level, const char* network = "online", std::unique_ptr<IPreferences> prefs = nullptr) {
        app.reset();
        GlobalData::ResetForTests();
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 7, dir + "/assets");
        // The network is chosen by the settings text, "online" or "offline", so the app builds its
        // own reachability from it.
        s.network = network;
        AppParts parts;
        parts.preferences = std::move(prefs);
        app = std::make_unique<App>(s, "", std::move(parts));
        InstallSettingsProjectServices(app->pProject(), app->pScenes().pProjectScene());
        // The map is an empty scene, enough for a test that checks only which scene is active
        // after leaving the level.
        app->pScenes().Register(SceneIndices::MAP, "map", [](SceneContext&) {});
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            // Both fakes are fixture members bound as they are, so a test can set them before the
            // launch and read their records after it.
            ctx.container.Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
            ctx.container.Bind<ScriptedAds>().FromInstance(ads).As<IAdManager>();
            InstallGameScene(ctx, app->pBackend());
        });
        SignalBus& bus = app->pSignals();
        // Subscribed before the scene loads; shows and hides are not cleared by a launch, so the
        // tests that count them launch once.
        bus.Subscribe<InGameSettingPopup_Show>(std::function<void()>([this] { ++shows; }));
        bus.Subscribe<InGameSettingPopup_Hide>(std::function<void()>([this] { ++hides; }));
        SelectLevelToTry(app->pPreferences(), level);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
    }
    // Looks at the state between frames and stops at the first match. A state entered and left
    // within a single frame goes unseen, so such a change needs a change listener instead.
    bool RunUntil(GameStates state, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (manager().CurrentState() == state) return true;
            app->pLoop().RunFrames(1);
        }
        return manager().CurrentState() == state;
    }
    int64_t Frame() const { return app->pTime().pFrameCount(); }
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    SettingPopup& panel() { return scope().Resolve<SettingPopup>(); }
    Camera& camera() { return *app->pScenes().pActiveScene()->MainCamera(); }
    // The screen's y grows upwards here, while the rows of a drawn image count from the top, which
    // is why the pixel readers below flip it.
    Vec2 OnScreen(Vec3 world) { return camera().WorldToScreen(world, app->pBackend().pScreen()); }
    // A finger's tap at the pause button, in the next frame.
    void TapPause() {
        Transform* pause = scope().Resolve<BoardView>().pPauseButton();
        // A failed assertion leaves this helper only, so the tests check the panel's state
        // themselves after the tap.
        ASSERT_NE(pause, nullptr);
        app->pHeadless()->pPointer().TapAt(Frame() + 1, OnScreen(pause->GetPosition()));
        // The tap is queued for the next frame; three frames carry it through to the button's
        // answer.
        app->pLoop().RunFrames(3);
    }
    // The parameters must equal the single level_name entry, so an event with further parameters
    // or with none does not count. The whole queue is searched, older events included.
    bool Logged(const std::string& event, const std::string& level) {
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue())
            if (e.eventName == event && e.parameters && *e.parameters == AnalyticsParameters{{"level_name", level}})
                return true;
        return false;
    }

    std::string dir;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    ScriptedAds ads;
    int shows = 0, hides = 0;
};

TEST_F(PausePanel, ThePauseButtonTwiceOpensAndClosesThePanelAndTheInputWaitsMeanwhile) {
    Launch(2);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    CannonInputHandler& input = scope().Resolve<CannonInputHandler>();
    ASSERT_FALSE(panel().pHasShown());
    // Before its first opening the panel exists but is transparent, takes no presses and has its
    // close zone switched off, so it cannot swallow a shot at the board.
    EXPECT_EQ(panel().pContainer().GetAlpha(), 0);
    EXPECT_FALSE(panel().pContainer().pInteractable());
    EXPECT_FALSE(panel().pCloseZone().pActiveSelf());

    TapPause();
    // The open flag, the block on input and the panel's own buttons change with the tap itself;
    // only the opacity takes time, so it is checked after the fade.
    EXPECT_TRUE(panel().pHasShown());
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(input.pEnable()) << "the player's input waits while the panel is open";
    EXPECT_TRUE(panel().pContainer().pInteractable());
    EXPECT_TRUE(panel().pContainer().pBlocksRaycasts());
    EXPECT_TRUE(panel().pCloseZone().pActiveSelf());
    // At 60 frames a second the fade needs 30 frames, and 40 leave a margin.
    app->pLoop().RunFrames(40);  // the 0.5 s fade
    EXPECT_FLOAT_EQ(panel().pContainer().GetAlpha(), 1);
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput) << "the tap fired no shot";

    // The pause button must still answer although the player's input is switched off, or the panel
    // could not be closed by it.
    TapPause();
    EXPECT_FALSE(panel().pHasShown());
    // Still 1: the second tap closed the panel and did not open it anew.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(input.pEnable());
    EXPECT_FALSE(panel().pCloseZone().pActiveSelf());
    app->pLoop().RunFrames(20);  // the 0.2 s fade
    EXPECT_FLOAT_EQ(panel().pContainer().GetAlpha(), 0);
    EXPECT_EQ(sound.opens, 1);
    EXPECT_EQ(sound.closes, 1);
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput);
}

TEST_F(PausePanel, EscapeOpensAndClosesThePanelAsThePauseButtonDoes) {
    Launch(2);
    // While the level opens the pause button does not listen, and neither does Escape.
    app->pHeadless()->PressBackAt(Frame() + 1);
    // Two frames take in the press queued for the next one. The level is still opening, so the
    // press must be dropped and not kept for later, which the counts at the end confirm.
    app->pLoop().RunFrames(2);
    EXPECT_FALSE(panel().pHasShown());
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    app->pHeadless()->PressBackAt(Frame() + 1);
    app->pLoop().RunFrames(2);
    EXPECT_TRUE(panel().pHasShown());
    app->pHeadless()->PressBackAt(Frame() + 1);
    app->pLoop().RunFrames(2);
    EXPECT_FALSE(panel().pHasShown());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
}

TEST_F(PausePanel, ReplayAwaitsTheInterstitialOnlyOnlineAndWhenTheGameOverRuleAllowsIt) {
    const struct {
        const char* network;
        bool canShow;
        bool interstitial;
    } cases[] = {{"offline", true, false}, {"online", false, false}, {"online", true, true}};
    // Offline with the rule allowing an ad, online with the rule refusing it, and both in favour:
    // the first two each lack one condition, so neither alone is enough to bring the ad.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.network) + (c.canShow ? " allowed" : " not allowed"));
        // Clears the record of shown ads and gives the round a new, unfinished interstitial. The
        // object stays the same one, so its address does not change.
        ads = ScriptedAds{};
        ads.canShowGameOver = c.canShow;
        // Launch leaves the queue alone, so without this a replay_pause from an earlier round
        // would satisfy the check on its own.
        AnalyticsHelper::Reset();
        Launch(2, c.network);
        ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
        TapPause();
        ASSERT_TRUE(panel().pHasShown());
        panel().pButton("Replay")->Click();
        // The event is there right after the press, before any ad has closed, so it counts the
        // wish to replay and not the restart.
        EXPECT_TRUE(Logged("replay_pause", "2"));
        if (!c.interstitial) {
            EXPECT_TRUE(ads.interstitials.empty());
            // No frame runs between the press and this check, because the Replay state lasts just
            // until the next step of the level.
            EXPECT_EQ(manager().CurrentState(), GameStates::Replay) << "the level restarts at once";
            EXPECT_FALSE(panel().pHasShown());
            continue;
        }
        // The interstitial's task stays unfinished until the test completes it, which gives time
        // to look at the panel while the ad is on.
        ASSERT_EQ(ads.interstitials, std::vector<InterstitialType>{InterstitialType::PauseReplay});
        panel().pButton("Replay")->Click();  // a second press while the ad shows
        EXPECT_EQ(ads.interstitials.size(), 1u);
        // Half a second of frames goes by to show that time alone does not restart the level; it
        // waits for the ad's end.
        app->pLoop().RunFrames(30);
        EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput) << "the ad is still on";
        EXPECT_TRUE(panel().pHasShown());
        // Replay hands on to LoadingLevel a frame later, so the change itself is what is checked.
        bool replayed = false;
        manager().AddChangeListener([&replayed](GameStates, GameStates to) { replayed |= to == GameStates::Replay; });
        // Completing the task lets the waiting replay go on; the listener is already in place, so
        // the short Replay state is caught.
        ads.interstitialClosed.TrySetResult();
        app->pLoop().RunFrames(3);
        EXPECT_TRUE(replayed);
        EXPECT_FALSE(panel().pHasShown());
    }
}

// The pause panel says by colour which button goes on and which leave: Resume is the primary green
// button, Replay and Map the secondary blue ones, as on the end-of-level panels.
TEST_F(PausePanel, ResumeIsThePrimaryButtonAndReplayAndMapTheSecondaryOnes) {
    Launch(2);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    TapPause();
    struct Case {
        const char* name;
        const char* sprite;
        bool secondaryTint;
    };
    for (const Case& c : {Case{"Resume", "button", false}, Case{"Replay", "panel", true}, Case{"Map", "panel", true}}) {
        SCOPED_TRACE(c.name);
        Button* button = panel().pButton(c.name);
        ASSERT_NE(button, nullptr);
        const Image& image = *button->gameObject().GetComponent<Image>();
        EXPECT_EQ(image.GetSprite(), c.sprite);
        // Compares in both directions: Replay and Map must carry the secondary colour, and Resume
        // must not.
        EXPECT_EQ(image.GetColor() == TemporaryPanelLook::SECONDARY, c.secondaryTint);
    }
}

TEST_F(PausePanel, TheSwitchesShowTheControllerAndFlipIt) {
    // The two switches start with opposite values set before the launch, so a panel that showed
    // fixed defaults or mixed up sound and music would fail.
    sound.sound = false;
    sound.music = true;
    Launch(2);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    TapPause();
    SettingPopup& p = panel();
    EXPECT_EQ(p.pSoundImage().GetSprite(), SettingPopup::SOUND_OFF_SPRITE);
    EXPECT_EQ(p.pMusicImage().GetSprite(), SettingPopup::MUSIC_ON_SPRITE);
    EXPECT_EQ(p.pColorBlindImage().GetSprite(), SettingPopup::COLORBLIND_OFF_SPRITE);

    p.pButton("Sound")->Click();
    EXPECT_TRUE(sound.sound);
    EXPECT_EQ(p.pSoundImage().GetSprite(), SettingPopup::SOUND_ON_SPRITE);
    p.pButton("Music")->Click();
    EXPECT_FALSE(sound.music);
    EXPECT_EQ(p.pMusicImage().GetSprite(), SettingPopup::MUSIC_OFF_SPRITE);

    // Colour-blind looks: stored, shown, and on every colour bubble at once.
    Board& board = scope().Resolve<Board>();
    // Reads the board afresh at every call, so the sprites seen after a press are the current ones
    // and not those of an earlier list.
    auto colourSprites = [&board] {
        std::vector<std::string> sprites;
        for (int index : board.pCurrentBoardDict().Keys()) {
            BubbleFacade& b = board.GetBubble(index);
            if (b.pBubbleType() == BubbleType::Color) sprites.push_back(b.pView().pRenderer().GetSprite());
        }
        return sprites;
    };
    // Without a colour bubble on the board the loops below would pass without checking anything.
    ASSERT_FALSE(colourSprites().empty());
    // rfind from position 0 can match only at the start, so this tests that the name begins with
    // bubble_.
    for (const std::string& s : colourSprites()) EXPECT_EQ(s.rfind("bubble_", 0), 0u) << s;
    p.pButton("Colour-blind")->Click();
    EXPECT_EQ(app->pPreferences().GetInt(ColorLooks::PREFS_COLORBLIND_ON), 1);
    EXPECT_EQ(p.pColorBlindImage().GetSprite(), SettingPopup::COLORBLIND_ON_SPRITE);
    // The symbol sprites start with s, as sl_red does, and the plain ones with b, so a bubble left
    // in its old look fails here. No frame runs after the press, so the change has to be
    // immediate.
    for (const std::string& s : colourSprites()) EXPECT_EQ(s.rfind("s", 0), 0u) << s;
    p.pButton("Colour-blind")->Click();
    EXPECT_EQ(app->pPreferences().GetInt(ColorLooks::PREFS_COLORBLIND_ON), 0);
    for (const std::string& s : colourSprites()) EXPECT_EQ(s.rfind("bubble_", 0), 0u) << s;
}

TEST_F(PausePanel, BackToTheMapLogsAndLoadsSceneOne) {
    Launch(2);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    TapPause();
    panel().pButton("Map")->Click();
    EXPECT_TRUE(Logged("home_pause", "2"));
    // The scene changes in the frame after the press, not within the click.
    app->pLoop().RunFrames(1);
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
}

TEST_F(PausePanel, AQuitFromTheWindowSavesThePreferences) {
    int saves = 0;
    Launch(2, "online", std::make_unique<CountingPreferences>(&saves));
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    bool quitting = false;
    app->pSignals().Subscribe<ApplicationQuitting>(std::function<void()>([&] { quitting = true; }));
    // Saves made while the level opened do not count; only a rise after this point shows that the
    // quit itself made one.
    const int before = saves;
    app->pHeadless()->QuitAt(Frame() + 2);
    // Run leaves the loop by itself on the queued quit. The limit of 2 frames shows that the quit
    // ended it promptly.
    const int64_t frames = app->Run();
    EXPECT_LE(frames, 2) << "the close button ends the run";
    EXPECT_TRUE(quitting);
    EXPECT_GT(saves, before) << "the preferences were made durable on the way out";
}

TEST_F(PausePanel, AHardLevelShowsItsBannerSlidingOverTheBoardWhileItOpens) {
    // Levels 38 and 37 share a board here, so the banner's presence on one and absence on the
    // other comes down to the level number.
    for (int level : {38, 37}) {
        SCOPED_TRACE(level);
        Launch(level);
        const HardLevelAlert& banner = scope().Resolve<HardLevelAlert>();
        bool seen = false, rose = false;
        float firstY = 0, lastY = 0;
        // Samples every frame until the level is open, and the frame limit ends the loop should it
        // never open.
        while (manager().CurrentState() != GameStates::Rewarding &&
               manager().CurrentState() != GameStates::WaitingForInput && Frame() < 3000) {
            app->pLoop().RunFrames(1);
            // Frames without the banner are skipped, so firstY and lastY are its heights in the
            // first and last frame in which it was visible.
            if (!banner.pIsVisible()) continue;
            const float y = banner.pTransform().GetLocalPosition().y;
            if (!seen) firstY = y;
            seen = true;
            lastY = y;
            if (banner.pAlpha() > 0.99f) rose = true;
        }
        if (level == 37) {
            EXPECT_FALSE(seen) << "no banner on a level that is not hard";
            continue;
        }
        EXPECT_EQ(scope().Resolve<GUIHeader>().pParts().levelText->GetText(), "LEVEL " + std::to_string(level))
            << "the header names the level";
        ASSERT_TRUE(seen);
        EXPECT_TRUE(rose) << "it faded in";
        // Its words stand at least 30 pixels tall on the 960-pixel screen.
        GameObject* label = banner.pTransform().gameObject().FindChild("Label");
        ASSERT_NE(label, nullptr);
        const float fontSize = label->GetComponent<TextRenderer>()->GetFontSize();
        const Transform& at = label->transform();
        // Takes the font size as a height in the label's own space and carries both ends to the
        // screen, so every scale above the label counts in the measured pixels.
        EXPECT_GE(OnScreen(at.TransformPoint({0, fontSize, 0})).y - OnScreen(at.GetPosition()).y, 30.0f);
        // The tolerance allows for the slide having moved the banner a little by the first frame
        // in which it is seen.
        EXPECT_NEAR(firstY, HardLevelAlert::START_HEIGHT, 0.5f);
        EXPECT_LT(lastY, firstY - 1) << "it slid down over the board";
        // 30 frames are half a second, enough for the 18 frames of the fade.
        app->pLoop().RunFrames(30);  // the 0.3 s fade after the scroll
        EXPECT_FALSE(banner.pIsVisible());
    }
}

// The HUD stays over the board: while the board slides up past the cannon, the cannon's pixels are
// those it shows once the board has settled; and once settled, nothing of the rows above the
// playing area shows round or through the header (the strip down to the header's bottom reads the
// same with the board moved far away).
TEST_F(PausePanel, TheBoardSlidesUnderTheCannonAndNeverShowsRoundTheHeader) {
    Launch(39);
    const Screen screen = app->pBackend().pScreen();
    // Draws the last finished frame again in software and runs nothing, so a change to the scene
    // needs a frame of its own before it shows up in an image.
    auto shoot = [&] {
        auto image = std::make_unique<OffscreenRenderer>(screen.width, screen.height);
        image->Draw(*app->pHeadless()->pLastFrame());
        return image;
    };
    const BoardStage& stage = scope().Resolve<BoardStage>();
    // Returns the 5 by 5 pixels round a point 0.9 below the cannon's position. The row is flipped:
    // on a screen 960 high, a y of 100 is row 859.
    auto cannonPatch = [&](const OffscreenRenderer& image) {
        const Vec2 p = OnScreen(stage.cannon.pCannonPosition() + Vec3{0, -0.9f, 0});
        std::vector<uint32_t> patch;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                patch.push_back(image.PixelAt(static_cast<int>(p.x) + dx, screen.height - 1 - static_cast<int>(p.y) + dy));
        return patch;
    };
    std::vector<std::vector<uint32_t>> sliding;
    while (manager().CurrentState() == GameStates::LoadingLevel && Frame() < 3000) {
        app->pLoop().RunFrames(1);
        // Every third frame of the slide is enough to catch an overlap and spares most of the slow
        // software drawing.
        if (stage.moving.pIsMoving() && Frame() % 3 == 0) sliding.push_back(cannonPatch(*shoot()));
    }
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    app->pLoop().RunFrames(60);
    // With few or no samples a count of 0 covered frames would prove nothing.
    ASSERT_GT(sliding.size(), 10u);
    const auto settled = shoot();
    const std::vector<uint32_t> cannon = cannonPatch(*settled);
    int covered = 0;
    // A whole patch is compared at a time, so a single differing pixel marks the frame as covered.
    for (const auto& patch : sliding) covered += patch != cannon;
    EXPECT_EQ(covered, 0) << "of " << sliding.size() << " frames of the slide drew the board over the cannon";

    Transform& board = scope().Resolve<BoardView>().pBubbleContainer();
    const Vec3 at = board.GetPosition();
    // Lifts the bubbles far out of view and runs one frame so that the picture shows it; the old
    // position is put back after the shot. What then differs in the header strip can only come
    // from the board or from something that changed in that frame.
    board.SetPosition(at + Vec3{0, 200, 0});
    app->pLoop().RunFrames(1);
    const auto away = shoot();
    board.SetPosition(at);
    // The header's margin and height are given for a layout 1920 high and are scaled to the real
    // screen: on one 960 high, 300 units become 150 rows. Rounding up takes in a partly covered
    // last row.
    const int headerBottom = static_cast<int>(std::ceil(screen.height * (HeaderLook{}.topMargin + HeaderLook{}.size.y) / 1920.0f));
    int differing = 0;
    for (int y = 0; y < headerBottom; ++y)
        for (int x = 0; x < screen.width; ++x) differing += settled->PixelAt(x, y) != away->PixelAt(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the board showed above the playing area";
}

// The two looks drawn by the software renderer that makes the screenshots: with symbols on, the
// middle of every colour bubble on the board and in the cannon is its white symbol; off, it is the
// bubble's own hue. A bubble with a half colour shows one symbol on each half.
TEST_F(PausePanel, AScreenshotShowsEverySymbolWhereItsColourIsDrawn) {
    Launch(2);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    app->pLoop().RunFrames(30);
    Board& board = scope().Resolve<Board>();
    CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
    // A red bubble with a blue half colour, put where nothing else is drawn.
    BubbleSpawner& spawner = scope().Resolve<BubbleSpawner>();
    // The board has no entry for this bubble; it is placed by hand 3 units right of the cannon and
    // 2.5 above it, with the sniper the same distance to the left. The high sorting order keeps
    // both in front.
    BubbleFacade& halved = spawner.SpawnBubble(BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::Blue, ShieldType::None));
    const Vec3 cannonAt = const_cast<BubbleFacade*>(cannon.pLoadedBubble())->pTransform().GetPosition();
    halved.pTransform().SetPosition({cannonAt.x + 3, cannonAt.y + 2.5f, 0});
    halved.SetSortingOrder(1200);
    BubbleFacade& sniper = spawner.SpawnBubble(BubbleInBoard(BubbleType::Sniper_Green, BubbleColor::None, HalfColorType::None, ShieldType::None));
    sniper.pTransform().SetPosition({cannonAt.x - 3, cannonAt.y + 2.5f, 0});
    sniper.SetSortingOrder(1200);

    std::vector<Vec3> centres;
    for (int index : board.pCurrentBoardDict().Keys()) {
        BubbleFacade& b = board.GetBubble(index);
        // Half-coloured bubbles are left out, because their middle is the seam between two halves
        // and not the centre of a symbol; the spawned one is checked on each half instead.
        if (b.pBubbleType() == BubbleType::Color && !b.pHalfColorFacade()) centres.push_back(b.pView().GetRendererPosition());
    }
    for (BubbleFacade* b : cannon.pBubbleQueue())
        if (b && b->pTransform().GetLocalScale().x > 0.5f) centres.push_back(b->pTransform().GetPosition());
    // Guards the loop over the centres, which would pass on an empty list.
    ASSERT_GT(centres.size(), 3u);
    const Vec3 halvedAt = halved.pTransform().GetPosition();
    const float symbolOffset = 14.5f / 64.0f;  // a half's symbol sits this far (world units) off the middle

    const Screen screen = app->pBackend().pScreen();
    auto shoot = [&](const char* name) {
        auto image = std::make_unique<OffscreenRenderer>(screen.width, screen.height);
        image->Draw(*app->pHeadless()->pLastFrame());
        // With the variable set, the images are kept beside the file it names: out/shot.png gives
        // out/colorblind_off.png and out/colorblind_on.png. Without it nothing is written.
        if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT"))
            image->SavePng((fs::path(keep).parent_path() / (std::string("colorblind_") + name + ".png")).string());
        return image;
    };
    // Reads the one pixel under a world point, flipping the row because image rows count from the
    // top.
    auto pixel = [&](const OffscreenRenderer& image, Vec3 world) {
        const Vec2 p = OnScreen(world);
        return Platform::Testing::Argb(image.PixelAt(static_cast<int>(p.x), screen.height - 1 - static_cast<int>(p.y)));
    };
    // All three channels must be above 215, so a light hue with one weaker channel is not taken
    // for white.
    auto white = [](Platform::Testing::Argb c) { return c.r > 215 && c.g > 215 && c.b > 215; };

    // One more frame, so that the last frame drawn contains the bubbles just spawned and moved.
    app->pLoop().RunFrames(1);
    const auto plain = shoot("off");
    EXPECT_EQ(sniper.pView().pRenderer().GetSprite(), "bubble_sniper_green");

    // Does by hand what the panel's switch stands for: the stored value serves looks chosen from
    // now on, the signal tells the bubbles already there. The next frame draws the result.
    app->pPreferences().SetInt(ColorLooks::PREFS_COLORBLIND_ON, 1);
    app->pSignals().Fire(ColorBlindModeChanged{true});
    app->pLoop().RunFrames(1);
    const auto symbols = shoot("on");

    for (const Vec3& c : centres) {
        SCOPED_TRACE(testing::Message() << "bubble at " << c.x << "," << c.y);
        // Each centre is checked in both images: if it were white without symbols as well, white
        // with them would prove nothing.
        EXPECT_FALSE(white(pixel(*plain, c))) << pixel(*plain, c);
        EXPECT_TRUE(white(pixel(*symbols, c))) << pixel(*symbols, c);
    }
    // The symbols of the halves sit about 0.227 units left and right of the middle, the bubble's
    // own colour on the left and the half colour on the right.
    for (float side : {-symbolOffset, symbolOffset}) {
        const Vec3 at{halvedAt.x + side, halvedAt.y, 0};
        SCOPED_TRACE(side < 0 ? "the red half" : "the blue half");
        EXPECT_FALSE(white(pixel(*plain, at))) << pixel(*plain, at);
        EXPECT_TRUE(white(pixel(*symbols, at))) << pixel(*symbols, at);
    }
    // The body switches to the left-half sprite of its own colour and the attached half to the
    // right-half sprite of the second one, so each side carries its own symbol.
    EXPECT_EQ(halved.pView().pRenderer().GetSprite(), "sl_red");
    EXPECT_EQ(halved.pHalfColorFacade()->pRenderer().GetSprite(), "sh_blue");
    auto* sniperView = dynamic_cast<BubbleSniperView*>(&sniper.pView());
    ASSERT_NE(sniperView, nullptr);
    EXPECT_EQ(sniperView->_eyeRenderer->GetSprite(), "se_green");
    // The eye's plus: dark over the white eye with symbols on, the green iris without.
    const Vec3 arm{sniper.pTransform().GetPosition().x + 7.0f / 64.0f, sniper.pTransform().GetPosition().y, 0};
    // Green has to beat red by more than 40, which white or grey cannot do, since their channels
    // are equal; this tells the iris from the white of the eye.
    EXPECT_GT(pixel(*plain, arm).g, pixel(*plain, arm).r + 40) << pixel(*plain, arm);
    EXPECT_LT(pixel(*symbols, arm).g, 90) << pixel(*symbols, arm);
}

}  // namespace
}  // namespace Tolva::Glimmer
