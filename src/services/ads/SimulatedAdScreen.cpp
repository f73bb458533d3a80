/*
 * Builds three overlay canvases once, hidden, and then only switches them on and off and refills
 * their texts as the networks ask. Taps travel the other way: a button calls the network that owns
 * the ad on show, and the advertiser page's button calls the set of networks. The full-screen ad
 * and the banner each remember their owner, the network that last showed there, and only that
 * owner can hide them. The kept pointers are raw, so the methods that touch them first check that
 * the scene objects are still alive.
 */
#include "services/ads/SimulatedAdScreen.h"

#include "platform/log/Format.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "services/ads/AdOverlayCanvas.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr int BANNER_ORDER = 600;       // over the game, under the ads-loading overlay
constexpr int FULL_SCREEN_ORDER = 800;  // over the ads-loading overlay
constexpr int ADVERTISER_ORDER = 900;   // over everything
constexpr Color PANEL{0.07f, 0.08f, 0.13f, 1};
constexpr Color AD_BODY{0.16f, 0.36f, 0.72f, 1};
constexpr Color BANNER{0.98f, 0.80f, 0.25f, 1};
constexpr Color INK{0.10f, 0.10f, 0.14f, 1};
constexpr Color PALE{0.80f, 0.84f, 0.92f, 1};

// The text follows canClose, not the number: a rewarded video with secondsLeft 5 reads "Reward in
// 5" until canClose turns true, then "Reward earned", whatever secondsLeft holds.
std::string Countdown(const SimulatedFullScreenAd& ad) {
    if (ad.kind == SimulatedAdKind::RewardedVideo)
        return ad.canClose ? "Reward earned" : Format("Reward in {0}", ad.secondsLeft);
    return ad.canClose ? "You may close the ad" : Format("Close in {0}", ad.secondsLeft);
}

}  // namespace

SimulatedAdScreen::SimulatedAdScreen(GameObject& host, SimulatedAdNetworks& networks, SceneManager* scenes)
    : _scenes(scenes) {
    Scene& scene = host.pScene();
    GameObject& root = scene.CreateObject("Simulated Ads", &host.transform());
    // The lifetime of the root stands for the whole tree, since every canvas is created below it.
    // Once it ends, Alive() is false and the pointers stored below must not be followed.
    _objects = root.AddComponent<ObjectLife>().pLifetime();

    // The full-screen ad.
    GameObject& full = scene.CreateObject("Test Ad", &root.transform());
    _fullScreen.canvas = &AddOverlayCanvas(full, FULL_SCREEN_ORDER);
    _fullScreen.blocker = &full.AddComponent<UIBlocker>();
    AddStretched(full, "Backdrop").AddComponent<Image>().SetColor(PANEL);
    AddLabel(full, "Title", "Test ad", 120, {0, 720}, Color::White()).SetBold(true);
    _fullScreen.network = &AddLabel(full, "Network", "", 56, {0, 590}, PALE);
    GameObject& body = AddRect(full, "Ad Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {860, 760});
    body.AddComponent<Image>().SetColor(AD_BODY);
    // The owner is looked up at the tap, not captured, because these objects are built once and
    // serve whichever network is showing.
    body.AddComponent<Button>().AddListener([this] {
        if (_fullScreen.owner) _fullScreen.owner->ClickAd();
    });
    AddLabel(body, "Headline", "Your ad here", 76, {0, 60}, Color::White()).SetBold(true);
    AddLabel(body, "Hint", "tap to visit the advertiser", 44, {-0, -40}, PALE);
    _fullScreen.countdown = &AddLabel(full, "Countdown", "", 60, {0, -440}, Color::White());
    Button& close = AddLabelledButton(full, "close", {0, -620}, {380, 130});
    close.AddListener([this] {
        if (_fullScreen.owner) _fullScreen.owner->PressClose();
    });
    _fullScreen.close = &close.gameObject();
    // Skip takes the same place and size as close; ShowFullScreen switches each from its own flag.
    Button& skip = AddLabelledButton(full, "skip", {0, -620}, {380, 130});
    skip.AddListener([this] {
        if (_fullScreen.owner) _fullScreen.owner->PressSkip();
    });
    _fullScreen.skip = &skip.gameObject();
    _fullScreen.canvas->SetEnabled(false);
    _fullScreen.blocker->SetEnabled(false);

    // The banner strip.
    GameObject& banner = scene.CreateObject("Test Banner", &root.transform());
    _banner.canvas = &AddOverlayCanvas(banner, BANNER_ORDER);
    _banner.strip = &AddRect(banner, "Strip", {0, 0}, {1, 0}, {0, BANNER_HEIGHT / 2}, {0, BANNER_HEIGHT});
    _banner.strip->AddComponent<Image>().SetColor(BANNER);
    _banner.strip->AddComponent<Button>().AddListener([this] {
        if (_banner.owner) _banner.owner->ClickBanner();
    });
    _banner.text = &AddLabel(*_banner.strip, "Text", "", 50, {0, 0}, INK);
    _banner.canvas->SetEnabled(false);

    // The advertiser's page.
    GameObject& page = scene.CreateObject("Advertiser Page", &root.transform());
    _advertiser = &AddOverlayCanvas(page, ADVERTISER_ORDER);
    page.AddComponent<UIBlocker>();
    AddStretched(page, "Backdrop").AddComponent<Image>().SetColor({0.94f, 0.95f, 0.97f, 1});
    AddLabel(page, "Title", "The advertiser's page", 80, {0, 260}, INK).SetBold(true);
    AddLabel(page, "Note", "You left the game for a moment", 50, {0, 140}, INK);
    // The lambda keeps a reference, so the networks must outlive this button. The page is not
    // hidden here but by ShowAdvertiserPage(false).
    AddLabelledButton(page, "back to the game", {0, -120}, {640, 150}).AddListener([&networks] {
        networks.ReturnFromAdvertiser();
    });
    _advertiser->SetEnabled(false);
}

// Can be called repeatedly for one ad: each call rewrites the texts and buttons from the given
// state. A call from another network takes the panel over.
void SimulatedAdScreen::ShowFullScreen(SimulatedAdNetwork& owner, const SimulatedFullScreenAd& ad) {
    if (!Alive()) return;
    _fullScreen.owner = &owner;
    if (!_fullScreen.canvas->pEnabled()) {
        _fullScreen.canvas->SetEnabled(true);
        _fullScreen.blocker->SetEnabled(true);
    }
    FollowActiveCamera(*_fullScreen.canvas, _scenes);
    _fullScreen.network->SetText(ad.network + " - " + ToText(ad.kind));
    _fullScreen.countdown->SetText(Countdown(ad));
    _fullScreen.close->SetActive(ad.canClose);
    _fullScreen.skip->SetActive(ad.canSkip);
}

void SimulatedAdScreen::HideFullScreen(SimulatedAdNetwork& owner) {
    // A late hide from a network that has been replaced is ignored: if A shows, then B shows, A's
    // hide leaves B's ad up.
    if (!Alive() || _fullScreen.owner != &owner) return;
    _fullScreen.owner = nullptr;
    _fullScreen.canvas->SetEnabled(false);
    _fullScreen.blocker->SetEnabled(false);
}

void SimulatedAdScreen::ShowBanner(SimulatedAdNetwork& owner, bool top) {
    if (!Alive()) return;
    _banner.owner = &owner;
    _banner.top = top;
    RectTransform& rect = *_banner.strip->GetComponent<RectTransform>();
    // Both anchors sit on one screen edge and the centre is moved half a height inwards. At the
    // top, y is 1 and the offset -75, so the 150-unit strip lies just inside the edge; at the
    // bottom they are 0 and +75.
    const float y = top ? 1.0f : 0.0f;
    rect.SetAnchors({0, y}, {1, y});
    rect.SetAnchoredPosition({0, top ? -BANNER_HEIGHT / 2 : BANNER_HEIGHT / 2});
    _banner.text->SetText("Test banner - " + owner.pName());
    _banner.canvas->SetEnabled(true);
    FollowActiveCamera(*_banner.canvas, _scenes);
}

void SimulatedAdScreen::HideBanner(SimulatedAdNetwork& owner) {
    if (!Alive() || _banner.owner != &owner) return;
    _banner.owner = nullptr;
    _banner.canvas->SetEnabled(false);
}

void SimulatedAdScreen::ShowAdvertiserPage(bool shown) {
    if (!Alive()) return;
    _advertiser->SetEnabled(shown);
    if (shown) FollowActiveCamera(*_advertiser, _scenes);
}

std::string SimulatedAdScreen::pFullScreenLine() const {
    if (!pFullScreenShown()) return "";
    return _fullScreen.network->GetText() + ": " + _fullScreen.countdown->GetText();
}

BannerStrip SimulatedAdScreen::pBannerStrip() const {
    // With no banner up, or the objects gone, callers get a default-constructed strip.
    if (!pBannerShown()) return {};
    // The canvas is REFERENCE_HEIGHT units high whatever the screen: the strip is that part of it.
    return {_banner.top ? BannerStrip::Edge::Top : BannerStrip::Edge::Bottom, BANNER_HEIGHT / Canvas::REFERENCE_HEIGHT};
}

std::string SimulatedAdScreen::pBannerText() const { return pBannerShown() ? _banner.text->GetText() : ""; }

}  // namespace Tolva::Glimmer
