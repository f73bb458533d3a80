/*
 * Puts a Board, its view and its spawner in one scene, so that a test can load a cell list,
 * evaluate shots and play them. Load has to finish first; the step and shield readers then look at
 * the result.
 */
#pragma once
// A board on a test spawner, loaded from the core fixture's cell lists (boardcore/support/CoreFixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "board/Board.h"
#include "boardcore/support/CoreFixture.h"
#include "board/support/TestSpawner.h"
#include "platform/support/LoopFixture.h"

namespace Tolva::Glimmer::Testing {

using TestView = ContainerBoardView;

class BoardFixture : public Tolva::Platform::Testing::LoopFixture {
protected:
    // Each member is built from ones above it, so this order matters; destruction runs in reverse
    // and the board goes first.
    Tolva::Platform::Scene scene{"game"};
    Tolva::Platform::GameObject& containerObject = scene.CreateObject("Bubbles");
    TestView view{containerObject.transform()};
    TestSpawner spawner{scene};
    Board board{view, spawner};

    void Load(const std::vector<BoardData_Bubble>& cells, int columns = COLUMNS) {
        board.Reset();
        spawner.Reset();
        auto task = board.LoadLevel(LevelOf(cells, columns));
        // The load advances with the frames; the cap of 1000 keeps one that does not finish from
        // hanging the test.
        for (int frames = 0; !task.pIsDone() && frames < 1000; ++frames) Frames(1);
        task.Result();
    }
    std::vector<Step> Steps() const { return StepsOf(board); }
    void Play() { PlayActions(board); }
    // The cell must be occupied: the lookup result is dereferenced unchecked.
    ShieldType CheckingShield(int index) const { return board.pCheckingBoardDict().TryGet(index)->shieldType; }
    ShieldType CurrentShield(int index) const { return board.pCurrentBoardDict().TryGet(index)->shieldType; }
};

}  // namespace Tolva::Glimmer::Testing
