// The popup base in the headless App on the virtual clock: the standard show and hide, the
// theme by level, the touch it keeps while shown, and the hard theme's red on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/support/HeadlessSettings.h"
#include "platform/support/Pixels.h"
#include "popups/GUIBasePopup.h"
#include "popups/support/SettingsFakes.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;

// SetUp uses this index both to register the scene and to load it, so the two calls have to agree.
constexpr int BARE_SCENE = 5;

// Hard means a member of the set, not a level past some threshold: with {38, 40}, levels 38 and 40
// are hard while 39 is normal.
class HardFrom final : public IHardLevelController {
public:
    explicit HardFrom(std::set<int> levels) : _levels(std::move(levels)) {}
    bool IsHardLevel(int level) const override { return _levels.count(level) > 0; }

private:
    std::set<int> _levels;
};

// The smallest popup a later one could be: a close button and a hiding callback.
class ProbePopup final : public GUIBasePopup {
public:
    // Static because the constructor calls it to build the base class, before any member of this
    // class exists. The body height of 700 is written out again in the colour test's sample point,
    // so the two have to change together.
    static Look ProbeLook() {
        Look look;
        look.name = "ProbePopup";
        look.bodySize = {800, 700};
        look.miniSize = {600, 300};
        return look;
    }
    // The click callback captures this, so the popup has to stay at one address and outlive the
    // last click on the button.
    ProbePopup(Scene& scene, const PopupServices& services) : GUIBasePopup(scene, ProbeLook(), services) {
        _close = &AddCloseButton([this] { Close(); });
    }
    // The theme goes on before the show starts, so the first visible frame already has the right
    // sprites. The returned tween is the one that scales the body in; a part left out of the mask
    // keeps whatever sprite it had.
    Tween Open(int level, float dim, unsigned parts = ALL) {
        ApplyTheme(level, parts);
        return ShowStandard(dim);
    }
    // Counts hides that ran to their end, not requests to hide: the callback fires once the
    // dimming is gone. The close button and the tests both go through here.
    void Close() { HideStandard([this] { ++hidings; }); }
    Button& pClose() const { return *_close; }
    int hidings = 0;

private:
    // Points at the button AddCloseButton returned; the popup does not own it through this
    // pointer.
    Button* _close = nullptr;
};

class PopupBase : public ::testing::Test {
protected:
    // Register only stores the function; it runs inside LoadSceneNow, and that is where the popup
    // gets built. The tests can therefore use popup without a null check once SetUp is through.
    void SetUp() override {
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 1), "");
        app->pScenes().Register(BARE_SCENE, "bare", [this](SceneContext& ctx) {
            // ScreenOf dereferences MainCamera() unchecked, and the popup's canvas is expected to
            // use the same camera, so the scene needs one marked as main.
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            // Bound as the fixture's own object, so the tests can read its open and close counts
            // directly. These bindings and the theme have to be in the container before
            // PopupServicesFrom collects them.
            ctx.container.Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
            ctx.container.Bind<HardFrom>().FromInstance(hard).As<IHardLevelController>();
            InstallPopupTheme(ctx.container);
            popup = std::make_unique<ProbePopup>(ctx.scene, PopupServicesFrom(ctx.container));
        });
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
    }
    // The container refers to sound and hard, which are declared after app and would be destroyed
    // before it. Resetting by hand takes the popup down first, then the app, while both are still
    // alive.
    void TearDown() override {
        popup.reset();
        app.reset();
    }
    // Turns seconds into whole frames at 60 a second. Adding a half rounds to the nearest frame,
    // so 0.15 s is 9 frames even if the product lands just under 9.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // The result is in screen pixels with y growing upwards; the colour test flips it to reach
    // image rows.
    Vec2 ScreenOf(const Transform& t) {
        return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(t.GetPosition(), app->pBackend().pScreen());
    }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    HardFrom hard{{38, 40}};
    std::unique_ptr<ProbePopup> popup;
};

TEST_F(PopupBase, IsHiddenUntilShownThenDimsAndScalesInThenScalesOutAndFiresItsHidingAfterTheFade) {
    const Vec2 close = ScreenOf(popup->pClose().pRectTransform().transform());
    EXPECT_FALSE(popup->pIsShown());
    EXPECT_FALSE(popup->pCanvas().pEnabled());
    EXPECT_EQ(app->pUI().ButtonAt(close), nullptr) << "a hidden popup takes no touch";

    // Everything down to the next Seconds call is read before a frame has run, so these are the
    // values the show itself sets, not those of a first tween step.
    Tween scaleIn = popup->Open(3, 0.7f);
    EXPECT_TRUE(popup->pIsShown());
    EXPECT_EQ(sound.opens, 1);
    EXPECT_EQ(popup->pShadowAlpha(), 0) << "the dimming starts transparent";
    EXPECT_EQ(popup->pShadowImage().GetColor().r, 0);
    EXPECT_EQ(popup->pBodyScale(), 0);
    EXPECT_EQ(popup->pCanvas().GetSortingLayerName(), "Loading");
    EXPECT_EQ(popup->pCanvas().GetWorldCamera(), app->pScenes().pActiveScene()->MainCamera());

    // Nine frames in, the fade is at 0.15 / 0.25 = 0.6. The 0.03 tolerances are narrower than one
    // frame's step (about 0.047 for the dimming, 0.037 for the scale), so a tween one frame early
    // or late fails.
    Seconds(0.15);  // half the scale-in, three fifths of the fade
    EXPECT_NEAR(popup->pShadowAlpha(), 0.7f * 0.6f, 0.03f) << "the dimming fades in linearly over 0.25 s";
    EXPECT_NEAR(popup->pBodyScale(), 0.875f, 0.03f) << "out-cubic: 1 - 0.5^3 at half the time";
    EXPECT_FALSE(scaleIn.pIsDone());
    Seconds(0.2);
    EXPECT_TRUE(scaleIn.pIsDone());
    EXPECT_FLOAT_EQ(popup->pShadowAlpha(), 0.7f);
    EXPECT_FLOAT_EQ(popup->pBodyScale(), 1.0f);
    app->pLoop().RunFrames(1);
    EXPECT_EQ(app->pUI().ButtonAt(ScreenOf(popup->pClose().pRectTransform().transform())), &popup->pClose());
    EXPECT_TRUE(app->pUI().IsPointerOverUI({2, 2})) << "the whole screen is the popup's while it shows";

    popup->pClose().Click();
    EXPECT_EQ(sound.closes, 1);
    EXPECT_EQ(popup->pBodyScale(), 0) << "the body goes at once";
    EXPECT_TRUE(popup->pIsShown()) << "the dimming still fades out";
    // This call brings a callback of its own, which must be dropped: hidings ends at 1 below, not
    // 2.
    popup->Close();
    EXPECT_EQ(sound.closes, 1) << "a second hide while fading changes nothing";
    // The two steps of 0.1 s bracket the end of the fade-out: still running after 6 frames,
    // finished by 12.
    Seconds(0.1);
    EXPECT_EQ(popup->hidings, 0);
    EXPECT_GT(popup->pShadowAlpha(), 0);
    Seconds(0.1);
    EXPECT_EQ(popup->hidings, 1);
    EXPECT_FALSE(popup->pIsShown());
    EXPECT_EQ(popup->pShadowAlpha(), 0);
    app->pLoop().RunFrames(1);
    EXPECT_FALSE(app->pUI().IsPointerOverUI({2, 2}));

    popup->Close();
    // Longer than the whole fade-out, so a callback that was wrongly queued would have fired by
    // now.
    Seconds(0.5);
    EXPECT_EQ(popup->hidings, 1) << "hiding a hidden popup fires nothing";
    EXPECT_EQ(sound.closes, 1);
}

TEST_F(PopupBase, AShowDuringTheHideFadeStartsAFreshShowAndTheOldHidingNeverFires) {
    popup->Open(3, 0.85f);
    Seconds(0.5);
    popup->Close();
    // Three frames into the fade-out the dimming is only partly gone, so the 0 expected after the
    // next Open shows a restart, not a fade carried on from where it was.
    Seconds(0.05);
    popup->Open(3, 0.85f);
    EXPECT_EQ(popup->pShadowAlpha(), 0);
    // Long enough for the abandoned fade-out to have ended as well, so its callback would be
    // counted if it were still pending.
    Seconds(0.5);
    EXPECT_EQ(popup->hidings, 0);
    EXPECT_TRUE(popup->pIsShown());
    EXPECT_FLOAT_EQ(popup->pShadowAlpha(), 0.85f);
    EXPECT_FLOAT_EQ(popup->pBodyScale(), 1.0f);
}

TEST_F(PopupBase, AHardLevelTakesTheHardSpritesForTheThemedPartsOnly) {
    // A default theme supplies the expected sprite names, so the test holds no file names of its
    // own.
    const PopupTheme theme;
    // The three flags say which parts should carry the hard sprite. Level 40 appears twice with
    // opposite masks to show that the mask decides, not the level alone.
    struct Case {
        int level;
        unsigned parts;
        bool hardPopup, hardHeader, hardMini;
    };
    const Case cases[] = {
        {37, GUIBasePopup::ALL, false, false, false},
        {38, GUIBasePopup::ALL, true, true, true},
        {40, GUIBasePopup::MINI, false, false, true},
        {40, GUIBasePopup::POPUP | GUIBasePopup::HEADER, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " parts " << c.parts);
        // Needed because unthemed parts keep their last sprite: without it, the header made hard
        // by the level 38 case would still be hard in the MINI case that follows.
        popup->Open(1, 0.7f);  // everything normal first
        popup->Open(c.level, 0.7f, c.parts);
        EXPECT_EQ(popup->pPopupBackground().GetSprite(), theme.PopupBackground(c.hardPopup));
        EXPECT_EQ(popup->pHeaderBackground()->GetSprite(), theme.HeaderBackground(c.hardHeader));
        EXPECT_EQ(popup->pMiniBackground()->GetSprite(), theme.MiniBackground(c.hardMini));
        // The ribbon at its sprite's native size: 330 x 100 px at 50 px a unit, 100 canvas units a unit.
        EXPECT_FLOAT_EQ(popup->pHeaderBackground()->pRectTransform().pRectWidth(), 660);
        // Checked in every case, so the normal and the hard ribbon both have to come out at this
        // size.
        EXPECT_FLOAT_EQ(popup->pHeaderBackground()->pRectTransform().pRectHeight(), 200);
    }
}

// The two themes as the player sees them: the body and the ribbon blue and violet on a normal
// level, red on a hard one, over a dimmed screen.
TEST_F(PopupBase, TheHardThemeIsVisiblyRedOnTheScreen) {
    const Screen& screen = app->pBackend().pScreen();
    // Half a second takes the popup past its 0.3 s scale-in before the last frame is drawn again
    // into an image of its own, so the first shot stays valid after the second. With the variable
    // set to a path, the picture lands in that path's folder, as popup_normal.png for instance.
    auto shot = [&](int level, const char* name) {
        popup->Open(level, 0.7f);
        Seconds(0.5);
        auto image = std::make_unique<OffscreenRenderer>(screen.width, screen.height);
        image->Draw(*app->pHeadless()->pLastFrame());
        if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT"))
            image->SavePng((std::filesystem::path(keep).parent_path() / (std::string("popup_") + name + ".png")).string());
        return image;
    };
    // Screen y grows upwards and image rows grow downwards, hence the flip: y = 3 reads row height
    // - 4. The point is not range checked.
    auto pixel = [&](const OffscreenRenderer& image, Vec2 p) {
        return Platform::Testing::Argb(image.PixelAt(static_cast<int>(p.x), screen.height - 1 - static_cast<int>(p.y)));
    };
    // The sample lies 0.42 * 700 = 294 canvas units below this centre, 56 above the body's bottom
    // edge at 350. The factor height / 1920 turns canvas units into pixels.
    const Vec2 body = ScreenOf(popup->pBody().transform());
    // Between the inset panel's bottom edge and the body's, and on the ribbon's band.
    const Vec2 panelPoint = body + Vec2{0, -0.42f * 700 * screen.height / 1920.0f};
    // Worked out at each use, after shot has let the scale-in finish, unlike the body's centre,
    // which is taken once up front.
    auto ribbonPoint = [&] { return ScreenOf(popup->pHeaderBackground()->pRectTransform().transform()) + Vec2{0, 8}; };

    auto normal = shot(3, "normal");
    EXPECT_TRUE(pixel(*normal, panelPoint).IsBluish()) << pixel(*normal, panelPoint);
    const auto normalRibbon = pixel(*normal, ribbonPoint());
    EXPECT_GT(normalRibbon.b, normalRibbon.g + 60) << "violet ribbon " << normalRibbon;
    // A corner pixel, outside the body. The limit is on the sum, so the three channels have to
    // average under 80.
    const auto dimmed = pixel(*normal, {3, 3});
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 3 * 80) << "the screen round the popup is dimmed " << dimmed;

    // Opened over the popup still showing from the first shot, so this also covers a change of
    // theme without a hide in between.
    auto hardShot = shot(38, "hard");
    EXPECT_TRUE(pixel(*hardShot, panelPoint).IsReddish()) << pixel(*hardShot, panelPoint);
    EXPECT_TRUE(pixel(*hardShot, ribbonPoint()).IsReddish()) << pixel(*hardShot, ribbonPoint());
}

}  // namespace
}  // namespace Tolva::Glimmer
