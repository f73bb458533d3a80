#pragma once
// What the board benchmarks share: a headless frame loop, a board view over a plain container and
// the largest board the game plays.
#include <cstdint>

#include "contracts/IBoardView.h"
#include "level/BoardData.h"
#include "platform/app/FrameLoop.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer::Bench {

using BenchView = ContainerBoardView;

// A virtual-clock loop made current for as long as it lives.
struct BenchLoop {
    Tolva::Platform::FrameTime time;
    Tolva::Platform::VirtualClock clock{1.0 / 60.0};
    Tolva::Platform::Scheduler scheduler{time};
    Tolva::Platform::ScopedScheduler current{scheduler};
    Tolva::Platform::FrameLoop loop{time, scheduler, clock};
};

// columns x rows (21 x 30 unless told) with every lattice cell filled, six colours in diagonal runs.
inline BoardData DenseLevel(int columns = 21, int rows = 30) {
    BoardData data;
    data.columns = columns;
    data.rows = rows;
    for (int y = 0; y < data.rows; ++y)
        for (int x = y % 2; x < data.columns; x += 2)
            data.bubbles.push_back({x, y, BubbleType::Color, static_cast<BubbleColor>((x / 2 + y) % 6),
                                    HalfColorType::None, ShieldType::None});
    return data;
}

// columns x rows (21 x 30 unless told) with every lattice cell filled with `colors` colours in
// irregular patches (a fixed generator, so every run sees the same board), a few chains among them.
inline BoardData PatchyLevel(int colors, int columns = 21, int rows = 30) {
    BoardData data;
    data.columns = columns;
    data.rows = rows;
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    for (int y = 0; y < data.rows; ++y)
        for (int x = y % 2; x < data.columns; x += 2) {
            BoardData_Bubble b;
            b.x = x;
            b.y = y;
            // Mostly the colour of the upper-left neighbour, so patches form.
            const BubbleColor left = data.bubbles.empty() ? BubbleColor::Blue : data.bubbles.back().bubbleColor;
            b.bubbleColor = next() % 3 == 0 ? static_cast<BubbleColor>(next() % static_cast<uint32_t>(colors)) : left;
            if (next() % 17 == 0) b.shieldType = ShieldType::Chains;
            data.bubbles.push_back(b);
        }
    return data;
}

}  // namespace Tolva::Glimmer::Bench
