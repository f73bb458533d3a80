#pragma once
// Where the simulated networks' ads are drawn, under the AdView's object of the project scene:
// - an interstitial or video is a full-screen panel: "Test ad", the network and the kind of ad,
//   a countdown, then a close button (a video has a skip button until it has played through);
//   tapping the ad itself is a click;
// - a banner is a strip at the top or the bottom; tapping it is a click;
// - the advertiser's page a click leads to, with a button back to the game.
// Each canvas lays itself out over the active scene's camera when it shows.
#include <string>

#include "platform/app/SceneManager.h"
#include "platform/core/Lifetime.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UiElements.h"
#include "services/ads/IBannerArea.h"
#include "services/ads/SimulatedAdNetworks.h"

namespace Tolva::Glimmer {

class SimulatedAdScreen final : public ISimulatedAdPresenter, public IBannerArea {
public:
    static constexpr float BANNER_HEIGHT = 150;  // canvas units: 50 of the networks' 640-unit screen

    SimulatedAdScreen(Tolva::Platform::GameObject& host, SimulatedAdNetworks& networks,
                      Tolva::Platform::SceneManager* scenes);

    void ShowFullScreen(SimulatedAdNetwork& owner, const SimulatedFullScreenAd& ad) override;
    void HideFullScreen(SimulatedAdNetwork& owner) override;
    void ShowBanner(SimulatedAdNetwork& owner, bool top) override;
    void HideBanner(SimulatedAdNetwork& owner) override;
    void ShowAdvertiserPage(bool shown) override;

    bool pFullScreenShown() const { return Alive() && _fullScreen.canvas->pEnabled(); }
    bool pBannerShown() const { return Alive() && _banner.canvas->pEnabled(); }
    bool pAdvertiserPageShown() const { return Alive() && _advertiser->pEnabled(); }
    std::string pFullScreenLine() const;  // "<network> - <kind>: <countdown>"
    std::string pBannerText() const;
    BannerStrip pBannerStrip() const override;

private:
    bool Alive() const { return _objects.pIsAlive(); }

    Tolva::Platform::SceneManager* _scenes;
    Tolva::Platform::Lifetime _objects;
    struct FullScreen {
        Tolva::Platform::Canvas* canvas = nullptr;
        Tolva::Platform::UIBlocker* blocker = nullptr;
        Tolva::Platform::Text* network = nullptr;
        Tolva::Platform::Text* countdown = nullptr;
        Tolva::Platform::GameObject* close = nullptr;
        Tolva::Platform::GameObject* skip = nullptr;
        SimulatedAdNetwork* owner = nullptr;
    } _fullScreen;
    struct Banner {
        Tolva::Platform::Canvas* canvas = nullptr;
        Tolva::Platform::GameObject* strip = nullptr;
        Tolva::Platform::Text* text = nullptr;
        SimulatedAdNetwork* owner = nullptr;
        bool top = false;
    } _banner;
    Tolva::Platform::Canvas* _advertiser = nullptr;
};

}  // namespace Tolva::Glimmer
