/*
 * Builds a hidden overlay panel on the sandbox's canvas, with buttons that call the ad manager
 * directly and an "ads" button outside it that shows it. The two ad shows run as coroutines nobody
 * awaits, started under the scene's lifetime, and write their outcome to one shared status line. A
 * tickable bound in the scene's container rewrites the two counter lines from the preferences and
 * a global count. Listeners and ticker hold plain references to the panel and its texts, so
 * closing only deactivates the panel.
 */
#include "AdsPanel.h"

#include "DevScenes.h"
#include "contracts/GlobalData.h"
#include "platform/container/Lifecycle.h"
#include "platform/log/Format.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/tasks/Task.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdPrefsKeys.h"

namespace Tolva::Glimmer::DevScenes {

using namespace Tolva::Platform;

namespace {

// Both references are used again after the wait, so the manager and the text must live until the
// coroutine ends. "Done" says only that the wait is over: no result of the show is looked at.
Task<void> ShowWinInterstitial(IAdManager& ads, Text& result) {
    result.SetText("interstitial: waiting for one...");
    co_await ads.AsyncShowInterstitial(InterstitialType::Win);
    result.SetText("interstitial: done");
}

Task<void> WatchVideo(IAdManager& ads, Text& result) {
    result.SetText("video: waiting for one...");
    const bool rewarded = co_await ads.AsyncShowRewardedVideo();
    result.SetText(rewarded ? "video: watched to the end - reward!" : "video: no reward");
}

// Keeps the counter lines up to date.
class AdsPanelCounters final : public ITickable {
public:
    AdsPanelCounters(AdManager& ads, IPreferences& prefs, Text& clicks, Text& rules)
        : _ads(ads), _prefs(prefs), _clicks(clicks), _rules(rules) {}
    void Tick() override {
        // Read anew on each tick, so clicks recorded elsewhere appear without any notification.
        // With nothing stored the line reads "banner 0/10, interstitial 0/1".
        _clicks.SetText(Format("clicks today: banner {0}/{1}, interstitial {2}/{3}",
                               _prefs.GetInt(AdPrefs::BANNER_CLICK_TIME_COUNT_TODAY, 0),
                               _prefs.GetInt(AdPrefs::BANNER_CLICK_TIME_LIMIT, 10),
                               _prefs.GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 0),
                               _prefs.GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_LIMIT, 1)));
        _rules.SetText(Format("levels started: {0}{1}", GlobalData::StartMatchCount,
                              _ads.pViolatedBannerClickRule() ? ", invalid-click rule tripped" : ""));
    }

private:
    AdManager& _ads;
    IPreferences& _prefs;
    Text& _clicks;
    Text& _rules;
};

}  // namespace

void AddAdsPanel(SceneContext& ctx, Canvas& canvas) {
    Container& c = ctx.container;
    // Checked before anything is created, so a scene without the manager gets neither button nor
    // ticker.
    if (!c.HasBinding<AdManager>()) return;
    AdManager& ads = c.Resolve<AdManager>();
    Scene& scene = ctx.scene;
    const Lifetime sceneLife = c.pLifetime();

    GameObject& panel = scene.CreateObject("Ads Panel", &canvas.transform());
    RectTransform& rect = panel.AddComponent<RectTransform>();
    // Anchors on opposite corners with no extra size stretch the panel over the whole canvas.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({});
    panel.AddComponent<Image>().SetColor({0.04f, 0.05f, 0.09f, 0.88f});
    Canvas& panelCanvas = panel.AddComponent<Canvas>();
    // A canvas of its own with its own order lets the panel sort apart from the canvas it hangs
    // under.
    panelCanvas.SetOverrideSorting(true);
    panelCanvas.SetSortingOrder(50);
    panel.AddComponent<UIBlocker>();

    Text& result = AddStatusLine(scene, panelCanvas, "ads: pick one", 1540);
    result.gameObject().SetName("Ads Result");
    Text& clicks = AddStatusLine(scene, panelCanvas, "", 1460);
    clicks.gameObject().SetName("Ads Clicks");
    clicks.SetFontSize(32);
    Text& rules = AddStatusLine(scene, panelCanvas, "", 1405);
    rules.gameObject().SetName("Ads Rules");
    rules.SetFontSize(32);
    const Vec2 size{560, 120};
    AddButton(scene, panelCanvas, "interstitial", {0, 1260}, size).AddListener([&ads, &result, sceneLife] {
        // The rule is asked first, so a refused press starts no task and only reports itself.
        if (!ads.CanShowGameOverInterstitial()) {
            result.SetText("interstitial: not due yet (see the log)");
            return;
        }
        // The guard makes the scene's lifetime the ambient one while the coroutine starts, so a
        // show still waiting ends with the scene and does not write to a destroyed text.
        LifetimeGuard owned(sceneLife);
        ShowWinInterstitial(ads, result).Forget();
    });
    AddButton(scene, panelCanvas, "video", {0, 1110}, size).AddListener([&ads, &result, sceneLife] {
        LifetimeGuard owned(sceneLife);
        WatchVideo(ads, result).Forget();
    });
    AddButton(scene, panelCanvas, "banner", {0, 960}, size).AddListener([&ads, &result] {
        // A toggle on the loaded state: until a requested banner has loaded, another press
        // requests again.
        if (ads.IsBannerLoaded()) {
            ads.HideBanner();
            result.SetText("banner: hidden");
        } else {
            ads.RequestBanner();
            result.SetText("banner: requested");
        }
    });
    AddButton(scene, panelCanvas, "level start", {0, 810}, size).AddListener([&result] {
        // The count is global, so the panel's rules line picks up the press on its next tick.
        ++GlobalData::StartMatchCount;
        result.SetText(Format("a level started ({0} in this run)", GlobalData::StartMatchCount));
    });
    AddButton(scene, panelCanvas, "close", {0, 660}, size).AddListener([&panel] { panel.SetActive(false); });
    // Hidden only once all its children are in place; the "ads" button sits on the outer canvas
    // and stays reachable.
    panel.SetActive(false);

    AddButton(scene, canvas, "ads", {380, 300}, {260, 110}).AddListener([&panel] { panel.SetActive(true); });
    // The factory runs when the container builds the object, and the preferences are resolved
    // then.
    c.Bind<AdsPanelCounters>()
        .FromFactory([&ads, &clicks, &rules](Container& owner) {
            return std::make_unique<AdsPanelCounters>(ads, owner.Resolve<IPreferences>(), clicks, rules);
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer::DevScenes
