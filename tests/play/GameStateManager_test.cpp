/*
 * Drives GameStateManager with states that append to one shared log, then compares that log with
 * the exact sequence of calls expected. The fixture builds one state per index and hands raw
 * pointers to the manager; the tests then start it with Initialize and steer it with ChangeState
 * and the ticks. Enter and exit lines also hold the state the manager reported at that moment, so
 * one comparison checks both the order of the callbacks and when the current state switches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/GameStateManager.h"

namespace Tolva::Glimmer {
namespace {

// A state that records what happens to it and what the manager reports meanwhile.
class RecordingState final : public IGameState {
public:
    // The manager comes as a reference to a pointer because the states are built before it exists.
    // The pointer is read at each enter or exit, so it must be set before the first one.
    RecordingState(std::string name, std::vector<std::string>& log, GameStateManager*& manager)
        : _name(std::move(name)), _log(log), _manager(manager) {}
    // Optional hook, run after the enter line is logged, so a change made inside it shows up after
    // the entry that caused it.
    std::function<void()> onEnter;
    void EnterState() override {
        _log.push_back("enter " + _name + " (current " + ToText(_manager->CurrentState()) + ")");
        if (onEnter) onEnter();
    }
    void ExitState() override {
        _log.push_back("exit " + _name + " (current " + ToText(_manager->CurrentState()) + ")");
    }
    void Tick() override { _log.push_back("tick " + _name); }
    void LateTick() override { _log.push_back("late " + _name); }

private:
    std::string _name;
    std::vector<std::string>& _log;
    GameStateManager*& _manager;
};

class StateMachine : public ::testing::Test {
protected:
    StateMachine() {
        // The list position equals the numeric value of the state, which is what lets State() find
        // a state by casting.
        for (int i = 0; i < GAME_STATE_COUNT; ++i) {
            states.push_back(std::make_unique<RecordingState>(ToText(static_cast<GameStates>(i)), log, managerPtr));
            list[static_cast<size_t>(i)] = states.back().get();
        }
        manager = std::make_unique<GameStateManager>(list);
        // The states refer to this very variable. It is null until now, and EnterState and
        // ExitState dereference it.
        managerPtr = manager.get();
    }
    // Pass only a value from 0 to GAME_STATE_COUNT - 1: the vector index is unchecked, and a
    // negative value would turn into a huge one.
    RecordingState& State(GameStates s) { return *states[static_cast<size_t>(s)]; }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingState>> states;
    GameStateManager::StateList list{};
    GameStateManager* managerPtr = nullptr;
    // Declared last, so it is destroyed first, while the states it was given pointers to still
    // exist.
    std::unique_ptr<GameStateManager> manager;
};

TEST_F(StateMachine, StartsInNoneAndEntersStartupAtSceneStart) {
    EXPECT_EQ(manager->CurrentState(), GameStates::None);
    manager->Initialize();
    EXPECT_EQ(manager->CurrentState(), GameStates::Startup);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Startup (current Startup)"}));
}

TEST_F(StateMachine, ChangeListenersHearEachChangeBetweenTheExitAndTheEntry) {
    // Added before Initialize so that the step from None to Startup is heard as well.
    manager->AddChangeListener([this](GameStates from, GameStates to) {
        log.push_back("change " + ToText(from) + " -> " + ToText(to));
    });
    manager->Initialize();
    manager->ChangeState(GameStates::Startup);  // no change, nothing heard
    manager->ChangeState(GameStates::Win);
    EXPECT_EQ(log, (std::vector<std::string>{"change None -> Startup", "enter Startup (current Startup)",
                                             "exit Startup (current Win)", "change Startup -> Win",
                                             "enter Win (current Win)"}));
}

TEST_F(StateMachine, StartupCanLeaveWithinInitialisation) {
    // The hook runs while Initialize is still waiting for Startup's EnterState to return, so the
    // change is nested in the very first entry.
    State(GameStates::Startup).onEnter = [&] { manager->ChangeState(GameStates::LoadingLevel); };
    manager->Initialize();
    EXPECT_EQ(manager->CurrentState(), GameStates::LoadingLevel);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Startup (current Startup)", "exit Startup (current LoadingLevel)",
                                             "enter LoadingLevel (current LoadingLevel)"}));
    manager->Tick();
    EXPECT_EQ(log.back(), "tick LoadingLevel") << "ticks go to the state entered last";
}

TEST_F(StateMachine, ExitRunsBeforeEnterWithTheNewStateAlreadyCurrent) {
    manager->Initialize();
    log.clear();
    manager->ChangeState(GameStates::WaitingForInput);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Startup (current WaitingForInput)",
                                             "enter WaitingForInput (current WaitingForInput)"}));
}

TEST_F(StateMachine, AChangeToTheCurrentStateDoesNothing) {
    manager->Initialize();
    manager->ChangeState(GameStates::Shooting);
    log.clear();
    manager->ChangeState(GameStates::Shooting);
    EXPECT_TRUE(log.empty());
}

TEST_F(StateMachine, ANestedChangeFromEnterStateWinsAndTheOuterCallTouchesNothingAfter) {
    manager->Initialize();
    // Shooting enters Matching at once (a fireball that leaves the board), and Matching
    // itself moves on to Win: three levels deep.
    State(GameStates::Shooting).onEnter = [&] { manager->ChangeState(GameStates::Matching); };
    // Each change here is made before the one around it has returned. If an outer call did more
    // work on the way back, extra lines would follow "enter Win" or the current state would no
    // longer be Win.
    State(GameStates::Matching).onEnter = [&] { manager->ChangeState(GameStates::Win); };
    log.clear();
    manager->ChangeState(GameStates::Shooting);
    EXPECT_EQ(manager->CurrentState(), GameStates::Win);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "exit Startup (current Shooting)", "enter Shooting (current Shooting)",
                       "exit Shooting (current Matching)", "enter Matching (current Matching)",
                       "exit Matching (current Win)", "enter Win (current Win)"}));
    log.clear();
    manager->Tick();
    manager->LateTick();
    EXPECT_EQ(log, (std::vector<std::string>{"tick Win", "late Win"}));
}

TEST_F(StateMachine, AValueOutsideTheStatesIsAnErrorAndChangesNothing) {
    manager->Initialize();
    log.clear();
    // The empty log below shows that the value is rejected before the current state is told to
    // exit.
    EXPECT_THROW(manager->ChangeState(GameStates::None), std::out_of_range);
    EXPECT_THROW(manager->ChangeState(static_cast<GameStates>(-1)), std::out_of_range);
    EXPECT_EQ(manager->CurrentState(), GameStates::Startup);
    EXPECT_TRUE(log.empty());
    // A valid change must still work after the two exceptions.
    manager->ChangeState(GameStates::Replay);
    EXPECT_EQ(manager->CurrentState(), GameStates::Replay);
}

}  // namespace
}  // namespace Tolva::Glimmer
