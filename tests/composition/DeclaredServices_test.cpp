#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "composition/DeclaredServicesInstaller.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/IHardLevelController.h"
#include "platform/container/Container.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/LoopFixture.h"
#include "popups/NoRewardPopups.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Whether a hiding record hands the player anything.
template <class Hiding>
bool Grants(const Hiding&) {
    // Taken by records with no overload of their own. For GUIPopupOutOfMoves_Hide and
    // GUIFreeRandomBoosterPopup_Hiding the non-template overloads below are the better match, so
    // their fields are read.
    return false;
}
bool Grants(const GUIPopupOutOfMoves_Hide& h) { return h.hasRewarded || h.bubbleAmount != 0 || !h.boosters.empty(); }
bool Grants(const GUIFreeRandomBoosterPopup_Hiding& h) { return h.hasRewarded; }

// A project scope and a game scene under it, on the virtual clock.
class DeclaredServices : public Testing::LoopFixture {
protected:
    // Both scopes and the test body have to talk over the same bus, so the fixture's own instance
    // is bound rather than one the container would build.
    DeclaredServices() { project.Bind<SignalBus>().FromInstance(bus); }
    ~DeclaredServices() override {
        // The child scope goes before its parent. A test that has already ended its scene leaves
        // the pointer null, and nothing is disposed twice.
        if (scene) scene->Dispose();
        project.Dispose();
    }
    Container& Scene() {
        // Created on first use, so a test can bind into the scene before StartBoth; later calls
        // return the same container until a test resets it.
        if (!scene) scene = project.CreateChild("game scene");
        return *scene;
    }
    void StartBoth() {
        project.Start();
        Scene().Start();
    }

    // Opens a popup the way a state does and checks it closes by itself, one frame later,
    // once, with nothing granted.
    template <class Hiding, class Showing>
    void ExpectClosedNextFrameWithNothing(const char* name, const Showing& showing) {
        std::vector<Hiding> hidden;
        Subscription sub = bus.Subscribe<Hiding>(std::function<void(const Hiding&)>([&](const Hiding& h) { hidden.push_back(h); }));
        bus.Fire(showing);
        // Checked with no frame run since Fire, so a hiding sent from inside Fire is caught here.
        EXPECT_TRUE(hidden.empty()) << name << " closed before its caller could note it open";
        Frames(1);
        ASSERT_EQ(hidden.size(), 1u) << name << " is not closed on the next frame";
        EXPECT_FALSE(Grants(hidden[0])) << name << " granted something";
        // Three more frames give a repeated hiding the time to show up.
        Frames(3);
        EXPECT_EQ(hidden.size(), 1u) << name << ": one showing, one hiding";
        bus.Unsubscribe(sub);
    }

    // The answers a scope without the real popups binds: the tools' out of moves (given up),
    // a test's declined free booster, and the scene's piggy-bank coin drop.
    void InstallPopupAnswers(Container& c) {
        BindAnswer<OutOfMovesPopupClosed>(c);
        BindAnswer<FreeRandomBoosterPopupClosed>(c);
        InstallDeclaredSceneServices(c);
    }
    template <class Answer>
    static void BindAnswer(Container& c) {
        c.Bind<Answer>()
            .FromFactory([](Container& c) { return std::make_unique<Answer>(c.Resolve<SignalBus>()); })
            .template As<IPopupShownBy<typename Answer::ShowingRecord>>();
    }

    // Declared before the containers, so it is destroyed after them and outlives what they hold.
    SignalBus bus;
    Container project{"project"};
    std::unique_ptr<Container> scene;
};

TEST_F(DeclaredServices, EveryPopupAStateWaitsOnClosesOnTheNextFrameWithNothingGranted) {
    InstallDeclaredServices(project);
    InstallPopupAnswers(Scene());
    StartBoth();

    ExpectClosedNextFrameWithNothing<GUIFreeRandomBoosterPopup_Hiding>("free random booster",
                                                                       GUIFreeRandomBoosterPopup_Showing{});
    ExpectClosedNextFrameWithNothing<GUIPopupOutOfMoves_Hide>("out of moves", GUIPopupOutOfMoves_Show{});
    ExpectClosedNextFrameWithNothing<GUIPiggyBankCollectCoin_Hiding>("piggy-bank coin drop",
                                                                     GUIPiggyBankCollectCoin_Showing{3});
}

// The way the level-start state waits on the free booster offer: it fires the showing record
// and only then notes the popup open, so a popup closed on the spot would leave it waiting.
Task<void> OfferFreeBooster(SignalBus& bus, bool& rewarded, bool& wentOn) {
    bool showing = false;
    Subscription sub = bus.Subscribe<GUIFreeRandomBoosterPopup_Hiding>(
        std::function<void(const GUIFreeRandomBoosterPopup_Hiding&)>([&](const GUIFreeRandomBoosterPopup_Hiding& h) {
            showing = false;
            rewarded = h.hasRewarded;
        }));
    bus.Fire(GUIFreeRandomBoosterPopup_Showing{});
    showing = true;
    // Reads the flag by reference. The flag, the lambda and the handler's captures stay valid
    // across the suspension because the coroutine frame holds the locals.
    auto closed = [&showing] { return !showing; };
    co_await WaitUntil(closed);
    bus.Unsubscribe(sub);
    wentOn = true;
}

TEST_F(DeclaredServices, AStateThatNotesThePopupOpenAfterFiringGoesOn) {
    InstallPopupAnswers(Scene());
    StartBoth();
    bool rewarded = true, wentOn = false;
    Task<void> state = OfferFreeBooster(bus, rewarded, wentOn);
    Frames(2);
    EXPECT_TRUE(wentOn);
    EXPECT_FALSE(rewarded);
}

// Answers true for level 38 alone, which lets the test tell from one call whose implementation was
// resolved.
class RealHardLevels final : public IHardLevelController {
public:
    bool IsHardLevel(int levelId) const override { return levelId == 38; }
};

class RealCoinDrop final : public IPopupShownBy<GUIPiggyBankCollectCoin_Showing> {};

TEST_F(DeclaredServices, ARealServiceBoundInTheProjectScopeOrARealPopupInTheSceneIsLeftAlone) {
    project.Bind<RealHardLevels>().FromFactory([](Container&) { return std::make_unique<RealHardLevels>(); })
        .As<IHardLevelController>();
    Scene().Bind<RealCoinDrop>()
        .FromFactory([](Container&) { return std::make_unique<RealCoinDrop>(); })
        .As<IPopupShownBy<GUIPiggyBankCollectCoin_Showing>>();
    // Called twice, on both scopes, as a scene installer might before the project one exists.
    InstallDeclaredServices(project);
    InstallDeclaredServices(Scene());
    InstallDeclaredSceneServices(Scene());
    StartBoth();

    EXPECT_TRUE(Scene().Resolve<IHardLevelController>().IsHardLevel(38)) << "the stand-in replaced the real one";
    EXPECT_EQ(Scene().ResolveAll<IPopupShownBy<GUIPiggyBankCollectCoin_Showing>>().size(), 1u);
    int hidden = 0;
    bus.Subscribe<GUIPiggyBankCollectCoin_Hiding>(std::function<void()>([&] { ++hidden; }));
    bus.Fire(GUIPiggyBankCollectCoin_Showing{3});
    Frames(3);
    EXPECT_EQ(hidden, 0) << "the stand-in answered for the real popup, which closes when the player chooses";

    // The services with no real one yet are there and answer as absent features.
    EXPECT_FALSE(Scene().Resolve<ISoundController>().IsSoundOn());
    EXPECT_EQ(Scene().Resolve<IBoosterInventoryController>().GetBoosterQuantity(BubbleType::Bomb), 0);
    EXPECT_FALSE(Scene().Resolve<IAdManager>().IsVideoLoaded());
}

TEST_F(DeclaredServices, APopupOpenedAsTheSceneEndsIsNeverClosedIntoTheNextScene) {
    InstallPopupAnswers(Scene());
    StartBoth();
    int hidden = 0;
    bus.Subscribe<GUIPopupOutOfMoves_Hide>(std::function<void()>([&] { ++hidden; }));
    bus.Fire(GUIPopupOutOfMoves_Show{});
    scene->Dispose();
    scene.reset();
    Frames(2);
    EXPECT_EQ(hidden, 0);
    bus.Fire(GUIPopupOutOfMoves_Show{});
    Frames(2);
    EXPECT_EQ(hidden, 0) << "the ended scene's stand-in still answers";
}

}  // namespace
}  // namespace Tolva::Glimmer
