#include "BotPlay.h"

#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "CoreGame.h"
#include "HeadlessGame.h"
#include "board/Board.h"
#include "boardcore/TurnOutcome.h"
#include "bubbles/AimTargets.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleFacade.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "contracts/ShootingSettings.h"
#include "ingame/ScoreController.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer::Bot {

using namespace Tolva::Platform;

namespace {

constexpr float FIRST_ANGLE = 21, LAST_ANGLE = 159;

// Shot values: what the board's own action list says a shot does.
constexpr double DROP_WEIGHT = 3;
constexpr double BREAK_WEIGHT = 0.7;
constexpr double CLEARED_COLOUR_BONUS = 4;
constexpr double MISS_VALUE = -1;
constexpr double MISS_WITH_SPREADING = -3;
constexpr double ZONE_VALUE = -6;
constexpr double NEIGHBOUR_BONUS = 0.3;  // a miss next to its own colour sets up a match
// How much more than the best colour shot a free booster's best shot must do to be used.
constexpr double BOOSTER_MARGIN = 3;

class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed ^ 0x5DEECE66Dull) {}
    double Unit() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
    }

private:
    uint64_t _state;
};

using Driver::HeadlessGame;

struct Choice {
    BubbleColor color = BubbleColor::None;
    bool swap = false;
    float angle = 90;
    double value = 0;
};

// Whether a level holds water or ice, which a miss feeds.
bool HasSpreading(const BoardData& level) {
    for (const BoardData_Bubble& b : level.bubbles)
        if (b.shieldType == ShieldType::Water || b.shieldType == ShieldType::Ice) return true;
    return false;
}

int ColourCount(const Board::CellMap& cells, BubbleColor c) {
    int n = 0;
    for (auto [index, cell] : cells)
        if (cell.bubbleType == BubbleType::Color &&
            (cell.bubbleColor == c || static_cast<int>(cell.halfColorType) == static_cast<int>(c) + 1))
            ++n;
    return n;
}

// The cell a shot whose trace ended on `hit` lands in; -1 for anything but a board cell.
int LandingCell(const Board& board, const RaycastHit2D& hit) {
    if (!hit.collider || hit.collider->tag() != AimTags::BUBBLE) return -1;
    const BubbleCollider* collider = BubbleCollider::Of(*hit.collider);
    if (!collider || collider->pIndexInBoard() == BubbleCollider::NOT_A_CELL) return -1;
    const Vec2 centre = hit.collider->pWorldCenter();
    return board.GetIndexAfterShooting(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0}, {centre.x, centre.y, 0});
}

struct ActionCounts {
    int pops = 0, drops = 0, breaks = 0;
    double Value() const { return pops + DROP_WEIGHT * drops + BREAK_WEIGHT * breaks; }
};

ActionCounts CountActions(const std::vector<MatchingAction>& actions) {
    ActionCounts n;
    for (const MatchingAction& action : actions) {
        if (action.type == MatchingActionType::Drop) ++n.drops;
        else if (action.type == MatchingActionType::PopColorBubble) ++n.pops;
        else ++n.breaks;
    }
    return n;
}

// What the policy reads of a game, the game scene's or the core's: the same parts in both.
struct Table {
    CannonInventoryHandler& inventory;
    Board& board;
    CannonAimHandler& aim;
    Vec3 cannon;
};

Table TableOf(HeadlessGame& game) {
    return {game.Inventory(), game.GameBoard(), game.Scope().Resolve<CannonAimHandler>(), game.Cannon()};
}

Table TableOf(CoreGame& game) { return {game.Inventory(), game.GameBoard(), game.Aim(), game.Cannon()}; }

constexpr int NO_LANDING = -1, ZONE_LANDING = -2;

// The aims tried, from FIRST_ANGLE every `angleStep` degrees up to LAST_ANGLE.
size_t AimCount(double angleStep) {
    size_t n = 0;
    for (float a = FIRST_ANGLE; a <= LAST_ANGLE + 1e-3f; a += static_cast<float>(angleStep)) ++n;
    return n;
}

float AngleAt(size_t i, double angleStep) {
    float a = FIRST_ANGLE;
    for (size_t k = 0; k < i; ++k) a += static_cast<float>(angleStep);
    return a;
}

// Where each aim lands a bubble of `color`: its board cell, ZONE_LANDING for a black hole's or a
// sniper's zone, NO_LANDING for an aim the cannon refuses or that reaches no cell.
std::vector<int> Landings(const Table& game, BubbleColor color, double angleStep) {
    std::vector<int> out;
    out.reserve(AimCount(angleStep));
    for (float a = FIRST_ANGLE; a <= LAST_ANGLE + 1e-3f; a += static_cast<float>(angleStep)) {
        const Vec3 touch = CannonAimHandler::PointTowards(game.cannon, a, Driver::PRESS_DISTANCE);
        if (!game.aim.CalculatePath(touch, false, color) || !game.aim.pHittedPoint().collider) {
            out.push_back(NO_LANDING);
            continue;
        }
        const RaycastHit2D& hit = game.aim.pHittedPoint();
        const std::string& tag = hit.collider->tag();
        if (tag == AimTags::SNIPER_ZONE || tag == AimTags::BLACKHOLE_ZONE) out.push_back(ZONE_LANDING);
        else out.push_back(std::max(NO_LANDING, LandingCell(game.board, hit)));
    }
    return out;
}

bool HasSniper(const Board& board) {
    for (auto [index, cell] : board.pCurrentBoardDict())
        if (IsSniper(cell.bubbleType)) return true;
    return false;
}

// Every distinct landing of the two bubbles the player can shoot, valued, in aim order.
std::vector<Choice> Candidates(const Table& game, bool spreading, double angleStep) {
    std::vector<Choice> out;
    CannonInventoryHandler& inventory = game.inventory;
    const BubbleFacade* loaded = inventory.pLoadedBubble();
    if (!loaded) return out;
    std::vector<std::pair<BubbleColor, bool>> bubbles{{loaded->pBubbleColor(), false}};
    const std::vector<BubbleFacade*>& queue = inventory.pBubbleQueue();
    if (inventory.pBubbleQuantity() >= 2 && queue.size() >= 2 && queue[1] && queue[1]->pBubbleColor() != loaded->pBubbleColor())
        bubbles.push_back({queue[1]->pBubbleColor(), true});
    Board& board = game.board;
    const int64_t shotId = loaded->pId();
    const Board::CheckingSnapshot untouched = board.SaveCheckingBoard();
    // Only a sniper's zone tells one colour from another: on a board without one, both bubbles
    // follow the same traces.
    const bool sameTraces = !HasSniper(board);
    std::vector<int> landings;
    for (auto [color, swap] : bubbles) {
        if (!swap || !sameTraces) landings = Landings(game, color, angleStep);
        // Angles grouped by landing cell; the middle of each run is the aim, so that a finger a
        // pixel off lands in the same cell.
        std::map<int, std::vector<float>> byCell;
        std::vector<int> order;
        std::vector<float> zoneAims;
        for (size_t i = 0; i < landings.size(); ++i) {
            const float a = AngleAt(i, angleStep);
            const int cell = landings[i];
            if (cell == ZONE_LANDING) zoneAims.push_back(a);
            if (cell < 0) continue;
            if (!byCell.contains(cell)) order.push_back(cell);
            byCell[cell].push_back(a);
        }
        const int before = ColourCount(board.pCurrentBoardDict(), color);
        for (int cell : order) {
            const std::vector<float>& angles = byCell[cell];
            Choice c{color, swap, angles[angles.size() / 2], 0};
            CalculateShotLanding(board, shotId, -1, BubbleType::Color, color, cell);
            const ActionCounts n = CountActions(board.pMatchingActions());
            if (n.pops + n.drops + n.breaks == 0) {
                int neighbours = 0;
                for (int n : board.GetNeighborIndices(cell)) {
                    const auto* it = board.pCurrentBoardDict().TryGet(n);
                    if (it && it->bubbleType == BubbleType::Color && it->bubbleColor == color) ++neighbours;
                }
                c.value = (spreading ? MISS_WITH_SPREADING : MISS_VALUE) + NEIGHBOUR_BONUS * neighbours;
            } else {
                c.value = n.Value();
                if (ColourCount(std::as_const(board).pCheckingBoardDict(), color) == 0 && before > 0) c.value += CLEARED_COLOUR_BONUS;
            }
            out.push_back(c);
        }
        if (!zoneAims.empty()) out.push_back({color, swap, zoneAims[zoneAims.size() / 2], ZONE_VALUE});
    }
    board.RestoreCheckingBoard(untouched);
    return out;
}

struct BoosterChoice {
    BubbleType type = BubbleType::Bomb;
    float angle = 90;
    double value = 0;
};

// The best aim for the booster `type`, valued like a colour shot by what the board's own booster
// calculation does; nothing when no aim reaches the board.
std::optional<BoosterChoice> BestBoosterShot(HeadlessGame& game, BubbleType type, double angleStep) {
    Board& board = game.GameBoard();
    CannonAimHandler& aim = game.Scope().Resolve<CannonAimHandler>();
    const BubbleFacade* loaded = game.Inventory().pLoadedBubble();
    if (!loaded) return std::nullopt;
    const Vec3 cannon = game.Cannon();
    const float speed = game.Scope().Resolve<ShootingSettings>().shootingSpeed;
    const Board::CheckingSnapshot untouched = board.SaveCheckingBoard();
    std::vector<std::pair<float, double>> valued;  // aims that reach the board, in order
    std::vector<int> fireballCells;
    for (float a = FIRST_ANGLE; a <= LAST_ANGLE + 1e-3f; a += static_cast<float>(angleStep)) {
        const Vec3 touch = CannonAimHandler::PointTowards(cannon, a, Driver::PRESS_DISTANCE);
        if (type == BubbleType::Fireball) {
            if (!aim.CalculatePathByFireball(touch) || aim.FireballCells(fireballCells).empty()) continue;
            board.CalculatePoppingBubblesAfterShootingFireball(fireballCells, cannon, speed);
            board.CalculateDroppableBubblesAfterShooting();
        } else {
            if (!aim.CalculatePath(touch, true, loaded->pBubbleColor())) continue;
            const int cell = LandingCell(board, aim.pHittedPoint());
            if (cell < 0) continue;
            CalculateShotLanding(board, loaded->pId(), -1, type, loaded->pBubbleColor(), cell);
        }
        valued.emplace_back(a, CountActions(board.pMatchingActions()).Value());
    }
    board.RestoreCheckingBoard(untouched);
    if (valued.empty()) return std::nullopt;
    // The first run of aims with the best value; its middle one, so that a finger a pixel off
    // does the same.
    size_t first = 0;
    for (size_t i = 1; i < valued.size(); ++i)
        if (valued[i].second > valued[first].second) first = i;
    size_t last = first;
    while (last + 1 < valued.size() && valued[last + 1].second == valued[first].second) ++last;
    return BoosterChoice{type, valued[(first + last) / 2].first, valued[first].second};
}

const Choice& Pick(const std::vector<Choice>& choices, double noise, Rng& rng) {
    size_t best = 0;
    for (size_t i = 1; i < choices.size(); ++i)
        if (choices[i].value > choices[best].value) best = i;
    if (noise <= 0) return choices[best];
    std::vector<double> weights(choices.size());
    double total = 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        weights[i] = std::exp((choices[i].value - choices[best].value) / noise);
        total += weights[i];
    }
    double at = rng.Unit() * total;
    for (size_t i = 0; i < choices.size(); ++i) {
        at -= weights[i];
        if (at <= 0) return choices[i];
    }
    return choices[best];
}

uint64_t RngSeed(uint64_t seed) { return seed * 0x2545F4914F6CDD1Dull + 17; }

constexpr const char* NO_AIM = "no aim reaches the board";

// Why a board can no longer be won, or null.
const char* DeadBoard(const Board& board) {
    return board.FindIceThatCannotFall().empty() ? nullptr : "ice that can never fall";
}

std::string Refused(int turn, float angle) { return Format("turn {0}: the cannon refused the aim {1}", turn, angle); }

// The try on the board's core (CoreGame.h): what the try in the game scene plays, without the scene.
TryResult PlayOnCore(const BoardData& level, uint64_t seed, const PolicySettings& policy) {
    TryResult out;
    out.seed = seed;
    CoreGame game(level, seed);
    Rng rng(RngSeed(seed));
    const bool spreading = HasSpreading(level);
    while (!game.Over()) {
        if (const char* dead = DeadBoard(game.GameBoard())) {
            out.result = "Dead";
            out.deadReason = dead;
            break;
        }
        const std::vector<Choice> choices = Candidates(TableOf(game), spreading, policy.angleStep);
        if (choices.empty()) {
            out.result = "Dead";
            out.deadReason = NO_AIM;
            break;
        }
        const int turn = out.shots + 1;
        const Choice& choice = Pick(choices, policy.noise, rng);
        if (choice.swap) {
            game.Swap();
            out.swapBefore.push_back(turn);
        }
        if (!game.Fire(game.TouchTowards(choice.angle))) throw std::runtime_error(Refused(turn, choice.angle));
        out.aims.push_back(choice.angle);
        ++out.shots;
    }
    if (out.result.empty()) out.result = game.ResultName();
    out.score = game.Score();
    out.scoreBeforeEnd = game.ScoreBeforeEnd();
    out.stars = game.Stars();
    out.bubblesLeft = game.BubblesLeftAfterLastTurn();
    out.colorsInBoard = game.ColorsAfterLastTurn();
    return out;
}

// The try through the real game scene, its free boosters tapped on their buttons.
TryResult PlayInScene(const BoardData& level, const std::string& levelText, int number, uint64_t seed,
                      const PolicySettings& policy) {
    TryResult out;
    out.seed = seed;
    Driver::ThrowAwayAssets folder("glimmer-bot", number, levelText);
    HeadlessGame game(Driver::HeadlessSettings(folder, seed, "error"), number);
    // Nobody looks at the bot's frames: the scenes are not read into a picture each frame (the
    // game's logic never reads the picture, so the play is the one `glimmer-sim play` draws).
    game.pApp().SetDrawCollector({});

    Rng rng(RngSeed(seed));
    const bool spreading = HasSpreading(level);
    std::optional<Driver::TurnEnd> lastTurn;
    while (!game.Over()) {
        if (const char* dead = DeadBoard(game.GameBoard())) {
            out.result = "Dead";
            out.deadReason = dead;
            break;
        }
        std::vector<Choice> choices = Candidates(TableOf(game), spreading, policy.angleStep);
        if (choices.empty()) {
            out.result = "Dead";
            out.deadReason = NO_AIM;
            break;
        }
        const int turn = out.shots + 1;
        if (policy.useBoosters) {
            // A free booster is worth its use when it does clearly more than the best colour shot.
            double bestColour = choices.front().value;
            for (const Choice& c : choices) bestColour = std::max(bestColour, c.value);
            std::optional<BoosterChoice> best;
            for (BubbleType type : Driver::REPORTED_BOOSTERS) {
                if (!game.CanPress(type)) continue;
                const std::optional<BoosterChoice> c = BestBoosterShot(game, type, policy.angleStep);
                if (c && (!best || c->value > best->value)) best = c;
            }
            if (best && best->value >= bestColour + BOOSTER_MARGIN) {
                game.PrepareTurn(turn, false, {best->type});
                out.presses.push_back({turn, best->type});
                const BubbleFacade* booster = game.Inventory().pLoadedBooster();
                if (booster && booster->pBubbleType() == best->type) {
                    const Driver::Shot shot = game.Fire(turn, best->angle);
                    if (shot.refused) throw std::runtime_error(Refused(turn, best->angle));
                    out.aims.push_back(best->angle);
                    ++out.shots;
                    lastTurn = shot.end;
                    continue;
                }
                // The tap loaded nothing: the turn goes on as a colour shot, without a swap (a
                // replay taps the swap spot before the buttons).
                std::erase_if(choices, [](const Choice& c) { return c.swap; });
            }
        }
        const Choice& choice = Pick(choices, policy.noise, rng);
        game.PrepareTurn(turn, choice.swap, {});
        if (choice.swap) out.swapBefore.push_back(turn);
        const Driver::Shot shot = game.Fire(turn, choice.angle);
        if (shot.refused) throw std::runtime_error(Refused(turn, choice.angle));
        out.aims.push_back(choice.angle);
        ++out.shots;
        lastTurn = shot.end;
    }
    // A finished level runs on to its popup, as `glimmer-sim play` runs it: the score then holds
    // the win's throw. Bubbles and colours are those the last turn line shows.
    game.Finish();
    if (out.result.empty()) out.result = game.ResultName();
    out.score = game.Score().pCurrentScore();
    out.scoreBeforeEnd = lastTurn ? lastTurn->score : 0;
    out.stars = game.Score().GetGoalAmountReached();
    const Driver::TurnEnd end = lastTurn ? *lastTurn : game.ReadTurnEnd();
    out.bubblesLeft = end.bubblesLeft;
    out.colorsInBoard = end.colorsInBoard;
    return out;
}

}  // namespace

TryResult PlayOnce(const BoardData& level, const std::string& levelText, int number, uint64_t seed,
                   const PolicySettings& policy) {
    // Boosters are earned and tapped through the scene's buttons: a try that plays them plays in the scene.
    if (policy.useBoosters) return PlayInScene(level, levelText, number, seed, policy);
    return PlayOnCore(level, seed, policy);
}

}  // namespace Tolva::Glimmer::Bot
