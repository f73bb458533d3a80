// The small app notices, the settings panel in its map form on a scene of its own, and the
// hard-level banner's sequence, in the headless App on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bubbles/ColorLooks.h"
#include "composition/SettingsInstaller.h"
#include "contracts/AdSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "popups/AppPopups.h"
#include "popups/SettingPopup.h"
#include "popups/support/SettingsFakes.h"
#include "rewards/HardLevelAlert.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;
using Testing::ScriptedAds;

// Scene index used for the bare test scene, both to register it and to load it.
constexpr int BARE_SCENE = 5;

// The App with the settings' project services, the counting sound and ads, and a scene holding
// a camera and a canvas with a map-form settings panel.
class SettingsScene : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = data.pPath();
        s.logLevel = "error";
        app = std::make_unique<App>(s, "");
        // The fakes are the fixture's own members, bound by instance, so tests can read their
        // counters directly. They are bound before the settings services are installed.
        app->pProject().Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
        app->pProject().Bind<ScriptedAds>().FromInstance(ads).As<IAdManager>();
        InstallSettingsProjectServices(app->pProject(), app->pScenes().pProjectScene());
        app->pScenes().Register(BARE_SCENE, "bare", [](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            // The banner test looks the camera up through MainCamera, so it has to be marked as
            // the main one.
            camera.SetMain(true);
            Canvas& canvas = ctx.scene.CreateObject("Canvas").AddComponent<Canvas>();
            canvas.SetWorldCamera(&camera);
            InstallSettingPopup(ctx.container, canvas.transform(), SettingScreen::Map);
        });
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
        // Counted from here on, after the scene has started, so the numbers reflect what a test
        // does itself.
        app->pSignals().Subscribe<InGameSettingPopup_Show>(std::function<void()>([this] { ++shows; }));
        app->pSignals().Subscribe<InGameSettingPopup_Hide>(std::function<void()>([this] { ++hides; }));
    }
    // The app is released here, while the sound and the ads still live. Left to the destructor
    // they would go first, since members are destroyed in reverse order and both are declared
    // after the app.
    void TearDown() override { app.reset(); }
    // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.125 s is 7.5
    // frames, plus 0.5 gives 8. Time moves only through calls that run frames, so checks between
    // them see a frozen clock.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    Container& scope() { return *app->pScenes().pActiveContainer(); }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    ScriptedAds ads;
    int shows = 0, hides = 0;
};

TEST_F(SettingsScene, EachNoticeFadesAndSignalsAsItsRowOfTheTableSays) {
    // One row of expectations. The shadow is the alpha reached when fully shown, container says
    // whether a panel scales up from zero, and hidingFirst whether the hiding signal comes with
    // the click or after the fade. The popup is a function, so it is resolved when its row runs.
    struct Case {
        const char* name;
        std::function<AppPopup&()> popup;
        std::function<void()> show;
        std::function<void(std::function<void()>)> onHiding;
        float shadow, showSeconds, hideSeconds;
        bool container, hidingFirst, requestsVideo;
    };
    SignalBus& bus = app->pSignals();
    Container& project = app->pProject();
    const Case cases[] = {
        {"welcome back", [&]() -> AppPopup& { return project.Resolve<GUIWelcomeBackPopup>(); },
         [&] { bus.Fire(GUIWelcomeBack_Showing{}); },
         [&](std::function<void()> f) { bus.Subscribe<GUIWelcomeBack_Hiding>(std::move(f)); }, 0.6f, 0.1f, 0.1f,
         false, true, false},
        {"no internet", [&]() -> AppPopup& { return project.Resolve<GUINoInternetPopup>(); },
         [&] { bus.Fire(GUINoInternetPopup_Showing{}); },
         [&](std::function<void()> f) { bus.Subscribe<GUINoInternetPopup_Hiding>(std::move(f)); }, 0.6f, 0.25f, 0.15f,
         true, false, true},
        {"video not available", [&]() -> AppPopup& { return project.Resolve<GUINotAvailableVideoPopup>(); },
         [&] { bus.Fire(GUINotAvailableVideoPopupSignal_Showing{}); },
         [&](std::function<void()> f) { bus.Subscribe<GUINotAvailableVideoPopupSignal_Hiding>(std::move(f)); }, 0.8f,
         0.25f, 0.15f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppPopup& popup = c.popup();
        int hidings = 0;
        c.onHiding([&hidings] { ++hidings; });
        // The counters run on across the rows, so each row compares with the values it started
        // from.
        const int opens = sound.opens, closes = sound.closes;
        const int requests = ads.videoRequests;
        ASSERT_FALSE(popup.pIsShown());

        c.show();
        EXPECT_TRUE(popup.pIsShown());
        EXPECT_EQ(popup.pShadowAlpha(), 0) << "the shadow starts transparent";
        EXPECT_EQ(sound.opens, opens + 1);
        EXPECT_EQ(ads.videoRequests, requests + (c.requestsVideo ? 1 : 0));
        EXPECT_FLOAT_EQ(popup.pContainerScale(), c.container ? 0.0f : 1.0f);
        // Half-way through the fade the alpha must be clearly between the ends: for welcome back
        // that is 3 frames in, above 0.05 and below 0.55. A jump straight to the end value would
        // fail.
        Seconds(c.showSeconds * 0.5);
        EXPECT_GT(popup.pShadowAlpha(), 0.05f);
        EXPECT_LT(popup.pShadowAlpha(), c.shadow - 0.05f);
        // Longer than the slowest fade-in of 0.25 s, so the values are final whichever row runs.
        Seconds(0.4);
        EXPECT_NEAR(popup.pShadowAlpha(), c.shadow, 1e-4);
        EXPECT_FLOAT_EQ(popup.pContainerScale(), 1.0f);

        popup.pCloseButton().Click();
        EXPECT_EQ(sound.closes, closes + 1);
        // Read before any frame runs: welcome back has already signalled, while the other two
        // signal later.
        EXPECT_EQ(hidings, c.hidingFirst ? 1 : 0);
        if (c.container) {
            EXPECT_FLOAT_EQ(popup.pContainerScale(), 0.0f) << "the container goes at once";
        }
        EXPECT_TRUE(popup.pIsShown()) << "until the fade ends";
        popup.pCloseButton().Click();  // a second close while the first fades
        // A little past the fade's length. The second click must neither restart the fade nor send
        // the hiding signal again, which the count of 1 below confirms.
        Seconds(c.hideSeconds + 0.05);
        EXPECT_FALSE(popup.pIsShown());
        EXPECT_EQ(popup.pShadowAlpha(), 0);
        EXPECT_EQ(hidings, 1) << "one hiding record";
    }
}

TEST_F(SettingsScene, TheMapFormTogglesOnTheMapsButtonAndEscapeAndHoldsOnlyTheSwitches) {
    SettingPopup& panel = scope().Resolve<SettingPopup>();
    EXPECT_EQ(panel.pScreen(), SettingScreen::Map);
    // Buttons that need a level are absent in this form, and the lookup answers null for them.
    EXPECT_EQ(panel.pButton("Replay"), nullptr);
    EXPECT_EQ(panel.pButton("Map"), nullptr);
    ASSERT_NE(panel.pButton("Colour-blind"), nullptr);

    app->pSignals().Fire(InGameSettingPressed{});
    EXPECT_FALSE(panel.pHasShown()) << "the level's pause button is not the map's";
    app->pSignals().Fire(MapSettingPressed{});
    EXPECT_TRUE(panel.pHasShown());
    EXPECT_EQ(shows, 1);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(panel.pContainer().GetAlpha(), 1);
    panel.pButton("Colour-blind")->Click();
    // The switch is stored by the click itself; no frame has to run first.
    EXPECT_EQ(app->pPreferences().GetInt(ColorLooks::PREFS_COLORBLIND_ON), 1);
    panel.pButton("Close")->Click();
    EXPECT_FALSE(panel.pHasShown());
    EXPECT_EQ(hides, 1);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(panel.pContainer().GetAlpha(), 0);

    const int64_t frame = app->pTime().pFrameCount();
    // The presses are scripted for the first and the third frame from now, with an empty frame
    // between them so they count as two. Running 1 frame meets the opening press, and running 2
    // more meets the closing one.
    app->pHeadless()->PressBackAt(frame + 1);
    app->pHeadless()->PressBackAt(frame + 3);
    app->pLoop().RunFrames(1);
    EXPECT_TRUE(panel.pHasShown());
    app->pLoop().RunFrames(2);
    EXPECT_FALSE(panel.pHasShown());
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(hides, 2);

    // A replay from the map's form has no level to restart: it only closes the panel.
    app->pSignals().Fire(MapSettingPressed{});
    // Forget drops the returned task, yet the panel is closed on the very next line, so the
    // closing part does not wait for a frame.
    panel.Replay().Forget();
    EXPECT_FALSE(panel.pHasShown());

    // Its own close button, under the switches, closes it as a tap around it does.
    app->pSignals().Fire(MapSettingPressed{});
    Seconds(0.6);
    // A different button from the "Close" clicked earlier; both are found by name and both must
    // close the panel.
    Button* close = panel.pButton("Close Button");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->gameObject().pActiveInHierarchy());
    close->Click();
    EXPECT_FALSE(panel.pHasShown());
    // The four hides are Close, the second back press, the replay and this button.
    EXPECT_EQ(hides, 4);
}

TEST_F(SettingsScene, TheHardLevelBannerFadesInGlidesDownAndGoesAfterItsFade) {
    Scene& scene = *app->pScenes().pActiveScene();
    // A local object, so it is gone before TearDown releases the app whose signals and tweens it
    // was given.
    HardLevelAlert banner(scene, &scene.MainCamera()->transform(), app->pSignals(), app->pTweens());
    app->pSignals().Fire(HardLevelAlert_Hiding{});  // a hide with no show
    Seconds(0.5);
    EXPECT_FALSE(banner.pIsVisible());
    EXPECT_EQ(banner.pAlpha(), 0);

    app->pSignals().Fire(HardLevelAlert_Showing{});
    EXPECT_TRUE(banner.pIsVisible());
    EXPECT_EQ(banner.pAlpha(), 0);
    EXPECT_EQ(banner.pTransform().GetLocalPosition().y, HardLevelAlert::START_HEIGHT);
    Seconds(0.15);
    EXPECT_GT(banner.pAlpha(), 0.1f);
    EXPECT_LT(banner.pAlpha(), 0.95f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(banner.pAlpha(), 1);
    // 0.35 s into a glide of 3 s, out-quad has covered 1 - (1 - 0.35/3)^2, about 22 percent of the
    // way: more than the 12 percent of an even pace, but still near the top.
    const float early = banner.pTransform().GetLocalPosition().y;
    EXPECT_LT(early, HardLevelAlert::START_HEIGHT);
    EXPECT_GT(early, 2.0f) << "out-quad: fast at first, but far from the end after 0.35 s of 3";
    // Brings the total to 3.15 s, just past the end of the glide.
    Seconds(2.8);
    EXPECT_NEAR(banner.pTransform().GetLocalPosition().y, HardLevelAlert::END_HEIGHT, 1e-3);

    app->pSignals().Fire(HardLevelAlert_Hiding{});
    Seconds(0.15);
    EXPECT_TRUE(banner.pIsVisible()) << "it fades first";
    Seconds(0.2);
    EXPECT_FALSE(banner.pIsVisible());
    // KillById returns how many tweens it stopped, so 0 means that the hide left nothing running
    // under this id.
    EXPECT_EQ(app->pTweens().KillById(HardLevelAlert::SHOW_SEQUENCE_ID), 0u) << "the sequence was stopped";

    // Shown again mid-glide and hidden at once: the move ends with the fade.
    app->pSignals().Fire(HardLevelAlert_Showing{});
    // One second into the glide, so the move is certainly unfinished when the hide arrives.
    Seconds(1.0);
    app->pSignals().Fire(HardLevelAlert_Hiding{});
    Seconds(0.35);
    EXPECT_FALSE(banner.pIsVisible());
    const float stopped = banner.pTransform().GetLocalPosition().y;
    // 3.35 s since the show, when a glide left running would have reached the end. The exact
    // comparison catches even a small movement.
    Seconds(2.0);
    EXPECT_EQ(banner.pTransform().GetLocalPosition().y, stopped);
}

TEST_F(SettingsScene, TheNoInternetNoticeIsDrawn) {
    app->pSignals().Fire(GUINoInternetPopup_Showing{});
    // Outlasts the 0.25 s fade-in, so the last frame holds the finished notice.
    Seconds(0.5);
    const Screen screen = app->pBackend().pScreen();
    OffscreenRenderer image(screen.width, screen.height);
    image.Draw(*app->pHeadless()->pLastFrame());
    // Only the folder of the given path is used; the file name is fixed, so this picture does not
    // overwrite the one the variable names.
    if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT"))
        image.SavePng((std::filesystem::path(keep).parent_path() / "notice_no_internet.png").string());
    // The dimmed corner and the panel in the middle.
    const uint32_t corner = image.PixelAt(5, 5), middle = image.PixelAt(screen.width / 2, screen.height / 2 + 150);
    EXPECT_NE(corner, middle);
    // Takes one 8-bit channel out of the packed pixel: 0xFF102030 gives 0x10, which is 16 and
    // below the limit of 60.
    EXPECT_LT((corner >> 16) & 255, 60u) << "the shadow darkens the screen";
}

}  // namespace
}  // namespace Tolva::Glimmer
