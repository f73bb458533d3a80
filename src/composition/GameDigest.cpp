#include "composition/GameDigest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "board/Board.h"
#include "ingame/ScoreController.h"
#include "play/GameStateManager.h"

namespace Tolva::Glimmer {
namespace {

// FNV-1a over 64-bit words: stable across builds and machines, unlike std::hash.
class Fnv {
public:
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            _h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            _h *= 0x100000001b3ull;
        }
    }
    uint64_t pHash() const { return _h; }

private:
    uint64_t _h = 0xcbf29ce484222325ull;
};

}  // namespace

std::string GameDigest::ToLine() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "digest %016" PRIx64 " score %d bubbles %d state %s", hash, score, bubblesLeft,
                  ToText(state).c_str());
    return buf;
}

GameDigest DigestOfGame(Tolva::Platform::Container& scene) {
    const Board& board = scene.Resolve<Board>();
    GameDigest d;
    d.score = scene.Resolve<ScoreController>().pCurrentScore();
    d.state = scene.Resolve<GameStateManager>().CurrentState();
    d.bubblesLeft = board.pLeftBubbleAmount();
    // By cell index: the board's own order depends on how the cells got there, the digest must not.
    std::vector<std::pair<int, BubbleInBoard>> cells;
    for (auto [index, cell] : board.pCurrentBoardDict()) cells.emplace_back(index, cell);
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Fnv h;
    for (const auto& [index, cell] : cells) {
        h.Add(index);
        h.Add(static_cast<int64_t>(cell.bubbleType));
        h.Add(static_cast<int64_t>(cell.bubbleColor));
        h.Add(static_cast<int64_t>(cell.halfColorType));
        h.Add(static_cast<int64_t>(cell.shieldType));
    }
    h.Add(-1);  // the board ends; the score and the state follow
    h.Add(d.score);
    h.Add(static_cast<int64_t>(d.state));
    d.hash = h.pHash();
    return d;
}

}  // namespace Tolva::Glimmer
