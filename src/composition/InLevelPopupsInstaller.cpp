/*
 * Binds the popups that can open during a level, and the query that tells which levels open with a
 * new-obstacle introduction. That query and the introduction popup read one settings record, so
 * they agree on the levels whichever installer runs first. Each popup is registered under the
 * interface for its showing record, and the same interface is checked beforehand, so repeated
 * calls or an earlier answer add no second one.
 */
#include "composition/InLevelPopupsInstaller.h"

#include <memory>

#include "contracts/INewObstacleLevels.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "play/LevelLoader.h"
#include "popups/GUIBuyBoosterPopup.h"
#include "popups/GUINewObstaclePopup.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Both installers below call this; the guard makes the second call do nothing.
void BindNewObstacleSettings(Container& c) {
    if (!c.HasBinding<GUINewObstaclePopup::Settings>())
        c.Bind<GUINewObstaclePopup::Settings>().FromFactory(
            [](Container&) { return std::make_unique<GUINewObstaclePopup::Settings>(GUINewObstaclePopup::Settings::Defaults()); });
}

// Answers by scanning the settings on each call: with obstacles at levels 5 and 12, level 12 gives
// true and level 6 false. It holds a reference, so the record must outlive it.
class NewObstacleLevelsOfSettings final : public INewObstacleLevels {
public:
    explicit NewObstacleLevelsOfSettings(const GUINewObstaclePopup::Settings& settings) : _settings(settings) {}
    bool OpensWithNewObstaclePopup(int levelId) const override {
        for (const GUINewObstaclePopup::NewObstacleData& o : _settings.obstacles)
            if (o.level == levelId) return true;
        return false;
    }

private:
    const GUINewObstaclePopup::Settings& _settings;
};

}  // namespace

void InstallNewObstacleLevels(Container& c) {
    BindNewObstacleSettings(c);
    // Checked after the settings are bound, so the record is available even when another level
    // list is kept.
    if (c.HasBinding<INewObstacleLevels>()) return;
    c.Bind<NewObstacleLevelsOfSettings>()
        .FromFactory([](Container& c) {
            return std::make_unique<NewObstacleLevelsOfSettings>(c.Resolve<GUINewObstaclePopup::Settings>());
        })
        .As<INewObstacleLevels>();
}

void InstallInLevelPopups(Container& c) {
    InstallPopupTheme(c);
    // The check is on the showing record, not on the popup class, so any other answer also
    // prevents this binding.
    if (!c.HasBinding<IPopupShownBy<GUINewObstaclePopup_Showing>>()) {
        BindNewObstacleSettings(c);
        c.Bind<GUINewObstaclePopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUINewObstaclePopup>(c.Resolve<Scene>(), PopupServicesFrom(c), c.Resolve<SignalBus>(),
                                                             c.Resolve<GUINewObstaclePopup::Settings>(),
                                                             c.Resolve<LevelLoader>());
            })
            .As<IPopupShownBy<GUINewObstaclePopup_Showing>>();
    }
    if (!c.HasBinding<IPopupShownBy<GUIBuyBoosterPopup_Showing>>()) {
        // Nested inside the popup's check: if something else answers the offer, its default
        // settings aren't bound either. Settings bound beforehand are kept.
        if (!c.HasBinding<GUIBuyBoosterPopup::Settings>())
            c.Bind<GUIBuyBoosterPopup::Settings>().FromFactory(
                [](Container&) { return std::make_unique<GUIBuyBoosterPopup::Settings>(GUIBuyBoosterPopup::Settings::Defaults()); });
        c.Bind<GUIBuyBoosterPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIBuyBoosterPopup>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIBuyBoosterPopup::Services{
                        .signals = c.Resolve<SignalBus>(),
                        .inventory = c.Resolve<CannonInventoryHandler>(),
                        .stocks = c.Resolve<IBoosterInventoryController>(),
                        .coins = c.Resolve<CoinController>(),
                        .ads = c.Resolve<IAdManager>(),
                        .prefs = c.Resolve<IPreferences>(),
                    },
                    c.Resolve<GUIBuyBoosterPopup::Settings>());
            })
            .As<IPopupShownBy<GUIBuyBoosterPopup_Showing>>();
    }
    // Unlike the two popups above, this one takes no settings record, only signals, ads and
    // reachability.
    if (!c.HasBinding<IPopupShownBy<GUIFreeRandomBoosterPopup_Showing>>())
        c.Bind<GUIFreeRandomBoosterPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIFreeRandomBoosterPopup>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIFreeRandomBoosterPopup::Services{
                        .signals = c.Resolve<SignalBus>(),
                        .ads = c.Resolve<IAdManager>(),
                        .reachability = c.Resolve<IReachability>(),
                    });
            })
            .As<IPopupShownBy<GUIFreeRandomBoosterPopup_Showing>>();
}

}  // namespace Tolva::Glimmer
