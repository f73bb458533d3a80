/*
 * Registers the star chest and the piggy bank with the container it is given, each behind its own
 * check, so a second call or an earlier binding leaves what is there untouched. The factories
 * resolve their collaborators from the container passed to them when they run and capture nothing
 * from this call.
 */
#include "rewards/StarChestAndPiggyBankInstaller.h"

#include <memory>

#include "rewards/PiggyBankController.h"
#include "rewards/StarChestController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallStarChestAndPiggyBank(Container& project) {
    if (!project.HasBinding<StarChestController>())
        project.Bind<StarChestController>()
            .FromFactory([](Container& c) {
                return std::make_unique<StarChestController>(c.Resolve<SignalBus>(), c.Resolve<IPreferences>(),
                                                             c.Resolve<Random>());
            })
            .As<IStarChestController>()
            .WithLifecycle();
    if (!project.HasBinding<PiggyBankController>())
        project.Bind<PiggyBankController>()
            .FromFactory([](Container& c) {
                return std::make_unique<PiggyBankController>(c.Resolve<SignalBus>(), c.Resolve<IPreferences>(),
                                                             c.Resolve<IWallClock>(), c.Resolve<FrameTime>());
            })
            .WithLifecycle();
}

}  // namespace Tolva::Glimmer
