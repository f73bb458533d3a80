#include "Generate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "Generator.h"
#include "cannon/CannonInventoryHandler.h"
#include "ingame/ScoreController.h"
#include "platform/log/Format.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Levels {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

const char* const GENERATE_USAGE =
    "generate --from N --to M [--out DIR] [--tries K] [--threads T] [--no-tune]\n"
    "        Writes level_N.json … level_M.json (1 to 2500) into DIR (default: the asset folder's\n"
    "        Data/Levels) and updates DIR/manifest.json. Levels 1 to 12 and 2500 are converted from\n"
    "        their hand-authored text; the others come from shape families, colour patterns and\n"
    "        obstacle patterns on the difficulty curve (docs/levels.md). Each candidate must pass\n"
    "        the checker's rules and repeat no other level; then glimmer-bot (next to this tool)\n"
    "        plays it as the average player (noise 2.0) K times (default 40): the bubble quantity\n"
    "        becomes the shots with which the target share won, within the tier's limits; then\n"
    "        32 tries on other seeds check it and 16 tries of the weak player (noise 3.5) measure\n"
    "        it (a board with ice 64 times more). Any try that ends Dead rejects the candidate; one\n"
    "        outside its band is made again from the next sub-seed (after 14, the nearest seen is\n"
    "        kept). The goals come from the average player's winning scores. The same level number\n"
    "        always gives the same file.\n"
    "        --threads T (default 8) plays levels in parallel; progress goes to stderr. --no-tune\n"
    "        skips the bot and uses rough quantities.\n";

namespace {

constexpr int MAX_SUB_SEEDS = 40;
// After this many sub-seeds a level takes the best candidate it has seen (no try dead, win rate
// nearest its target) rather than spend the whole budget on a narrow band.
constexpr int SETTLE_AFTER = 14;
constexpr int MAX_QUANTITY = 99;
constexpr int CHECK_TRIES = 32;  // the average player again, on seeds the tuning did not use
constexpr int WEAK_TRIES = 16;
// Ice can close the way to a win now and then: a board with ice is played this many more times by
// the weak player, who misses most and so feeds it most, and any Dead try rejects it.
constexpr int ICE_SCREEN_TRIES = 64;
constexpr uint64_t TUNING_SEEDS = 1000, CHECK_SEEDS = 500000, WEAK_SEEDS = 900000, ICE_SEEDS = 1300000;


// What a win's end-of-level throw adds with `left` bubbles in the cannon: the game throws out the
// bubbles shown in the queue and then one more for each bubble left, each scoring the points for
// clearing the board.
int EndOfLevelThrow(int left) {
    // Up to QUEUE_SLOTS, a bubble left counts twice, so with at least two slots 2 left add four
    // times the clearing points; beyond that, a further bubble adds them once. With 0 left nothing
    // is added.
    return ScoreController::CLEARING_BOARD_POINTS * (left + std::min(left, CannonInventoryHandler::QUEUE_SLOTS));
}

struct Tuned {
    Candidate candidate;
    int sub = 0;
    double tuneWinRate = 0;   // the tuning tries at the shipped quantity
    double averageWinRate = 0;  // the check tries: seeds that did not set the quantity
    double weakWinRate = 0;
    double medianShots = 0;
    int tuneTries = 0, checkTries = 0, weakTries = 0;
    bool tuned = false;
};

struct BotTry {
    bool win = false;
    bool dead = false;
    int shots = 0;
    int scoreBeforeEnd = 0;  // after the winning turn, before the throw
};

std::optional<std::vector<BotTry>> RunBot(const std::string& bot, const BoardData& level, int number, int tries,
                                          uint64_t seed, double noise, int quantity, const fs::path& scratch) {
    const fs::path file = scratch / Format("candidate_{0}.json", number);
    std::ofstream(file, std::ios::binary) << LevelFileText(level);
    const std::string command =
        Format("'{0}' play --level '{1}' --number {2} --tries {3} --seed {4} --quantity {5} --noise {6} --trace", bot,
               file.string(), number, tries, static_cast<long long>(seed), quantity, noise);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<BotTry> out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
        if (line.is_discarded() || !line.contains("try")) continue;
        out.push_back({line["result"] == "Win", line["result"] == "Dead", line["shots"].get<int>(),
                       line.value("scoreBeforeEnd", 0)});
    }
    const int status = pclose(pipe);
    std::error_code ec;
    fs::remove(file, ec);
    if (status != 0 || static_cast<int>(out.size()) != tries) return std::nullopt;
    return out;
}

// Nearest multiple of 50, at least 50: 1234 becomes 1250, and 20 becomes 50.
int Round50(double v) { return std::max(50, static_cast<int>(std::lround(v / 50.0)) * 50); }

bool AnyDead(const std::vector<BotTry>& tries) {
    return std::any_of(tries.begin(), tries.end(), [](const BotTry& b) { return b.dead; });
}

double WinRateWith(const std::vector<BotTry>& tries, int quantity) {
    int won = 0;
    for (const BotTry& b : tries) won += b.win && b.shots <= quantity ? 1 : 0;
    return tries.empty() ? 0 : static_cast<double>(won) / static_cast<double>(tries.size());
}

}  // namespace

// Works down from the third goal: for 900, 1000, 1100, 80 % of 1100 is 880, floored to 850, and 80
// % of 850 is 680, floored to 650, which gives 650, 850, 1100. Audit relies on a second call
// leaving the result unchanged.
std::array<int, 3> SpacedGoals(std::array<int, 3> goals) {
    // The header's bar is 1.2 × the top goal wide and a star sits at its goal: winning scores
    // cluster, so the second goal (the median win) can land a few per cent under the third and
    // the two stars overlap. Each goal is kept at most 80 % of the next, which leaves a star's
    // width between them.
    const auto floor50 = [](double v) { return std::max(50, static_cast<int>(std::floor(v / 50.0)) * 50); };
    goals[1] = std::min(goals[1], floor50(0.8 * goals[2]));
    goals[0] = std::min(goals[0], floor50(0.8 * goals[1]));
    // These two lines matter for small goals, where the floor of 50 makes neighbours equal: 50,
    // 50, 50 comes out as 50, 100, 150.
    goals[1] = std::max(goals[1], goals[0] + 50);
    goals[2] = std::max(goals[2], goals[1] + 50);
    return goals;
}

std::array<int, 3> GoalsFromWins(std::vector<int> scores, int colourCells, bool lesson) {
    // Two stars around the average player's median win, three around its top quarter; a lesson
    // (levels 1 to 12) gives its third star at the median win, so a newcomer who plays it well
    // gets all three.
    const double second = lesson ? 0.25 : 0.5, third = lesson ? 0.5 : 0.75;
    std::sort(scores.begin(), scores.end());
    const auto at = [&](double q) {
        return scores[std::min(scores.size() - 1, static_cast<size_t>(std::floor(q * static_cast<double>(scores.size() - 1) + 0.5)))];
    };
    // One star for any win: under the cheapest win seen and under the points of popping every
    // colour cell one by one.
    const int g1 = Round50(std::min<double>(scores.front() * 0.9, colourCells * 30));
    int g2 = Round50(at(second));
    int g3 = Round50(at(third));
    g2 = std::max(g2, g1 + 50);
    g3 = std::max(g3, g2 + 50);
    return SpacedGoals({g1, g2, g3});
}

namespace {

// The quantity from the tuning tries: the fewest bubbles with which the target share won, inside
// the profile's limits; nullopt when too few tries won even with the most the level may have.
std::optional<int> QuantityFrom(const std::vector<BotTry>& tries, const Profile& p) {
    std::vector<int> shots;
    for (const BotTry& b : tries)
        if (b.win) shots.push_back(b.shots);
    std::sort(shots.begin(), shots.end());
    const int needed = std::max(1, static_cast<int>(std::ceil(p.targetWinRate * static_cast<double>(tries.size()) - 1e-9)));
    if (static_cast<int>(shots.size()) < needed) return std::nullopt;
    return std::clamp(shots[static_cast<size_t>(needed - 1)], p.minQuantity, p.maxQuantity);
}

double MedianOf(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// Plays a candidate as the average player (tuning, then the check on fresh seeds) and the weak
// one, and sets its quantity and goals. Nullopt when a try ends Dead, the bot fails or the level
// cannot be won often enough within its quantity limits.
std::optional<Tuned> TuneCandidate(const Candidate& c, int sub, int number, const std::string& bot, int tries,
                                   const fs::path& scratch) {
    Tuned t{c, sub};
    const Profile& p = c.profile;
    const bool fixedQuantity = p.tier == "tutorial";
    const int playWith = fixedQuantity ? c.level.bubbleQuantity : p.maxQuantity;
    const auto tuning = RunBot(bot, c.level, number, tries, TUNING_SEEDS + static_cast<uint64_t>(number) * 1000,
                               AVERAGE_PLAYER_NOISE, playWith, scratch);
    if (!tuning || AnyDead(*tuning)) return std::nullopt;
    const std::optional<int> quantity = fixedQuantity ? std::optional<int>(playWith) : QuantityFrom(*tuning, p);
    if (!quantity) return std::nullopt;
    BoardData& level = t.candidate.level;
    level.bubbleQuantity = *quantity;
    const auto check = RunBot(bot, level, number, CHECK_TRIES, CHECK_SEEDS + static_cast<uint64_t>(number) * 1000,
                              AVERAGE_PLAYER_NOISE, *quantity, scratch);
    if (!check || AnyDead(*check)) return std::nullopt;
    const auto weak = RunBot(bot, level, number, WEAK_TRIES, WEAK_SEEDS + static_cast<uint64_t>(number) * 1000,
                             WEAK_PLAYER_NOISE, *quantity, scratch);
    if (!weak || AnyDead(*weak)) return std::nullopt;
    const bool ice = std::any_of(level.bubbles.begin(), level.bubbles.end(),
                                 [](const BoardData_Bubble& b) { return b.shieldType == ShieldType::Ice; });
    if (ice) {
        const auto screen = RunBot(bot, level, number, ICE_SCREEN_TRIES, ICE_SEEDS + static_cast<uint64_t>(number) * 1000,
                                   WEAK_PLAYER_NOISE, *quantity, scratch);
        if (!screen || AnyDead(*screen)) return std::nullopt;
    }
    std::vector<int> scores, shots;
    for (const std::vector<BotTry>* set : {&*tuning, &*check})
        for (const BotTry& b : *set)
            if (b.win && b.shots <= *quantity) {
                // The bot may have played with more bubbles than the level gets: its win's
                // throw is the one the level's quantity leaves.
                scores.push_back(b.scoreBeforeEnd + EndOfLevelThrow(*quantity - b.shots));
                shots.push_back(b.shots);
            }
    if (scores.empty()) return std::nullopt;
    int colourCells = 0;
    for (const BoardData_Bubble& b : level.bubbles) colourCells += b.bubbleType == BubbleType::Color ? 1 : 0;
    level.goals = GoalsFromWins(scores, colourCells, fixedQuantity);
    t.tuneWinRate = WinRateWith(*tuning, *quantity);
    t.averageWinRate = WinRateWith(*check, *quantity);
    t.weakWinRate = WinRateWith(*weak, *quantity);
    t.tuneTries = tries, t.checkTries = CHECK_TRIES, t.weakTries = WEAK_TRIES;
    t.medianShots = MedianOf(shots);
    t.tuned = true;
    return t;
}

// Inside the band: the tuning's own rate and, within what CHECK_TRIES can tell, the check's.
bool InBand(const Tuned& t) {
    const Profile& p = t.candidate.profile;
    if (p.tier == "tutorial") return true;
    const double slack = 0.1;
    return t.tuneWinRate >= p.minWinRate - 1e-9 && t.tuneWinRate <= p.maxWinRate + 1e-9 &&
           t.averageWinRate >= p.minWinRate - slack && t.averageWinRate <= p.maxWinRate + slack;
}

double Miss(const Tuned& t) {
    const double target = t.candidate.profile.targetWinRate;
    return std::abs(t.tuneWinRate - target) + std::abs(t.averageWinRate - target);
}

std::optional<Tuned> MakeLevel(int number, const std::string& bot, int tries, bool tune, const fs::path& scratch,
                               const std::function<bool(const BoardData&)>& taken) {
    std::optional<Tuned> best;
    for (int sub = 0; sub < MAX_SUB_SEEDS; ++sub) {
        if (best && sub >= SETTLE_AFTER) break;
        std::optional<Candidate> c = MakeCandidate(number, sub);
        if (!c) continue;
        if (taken(c->level)) continue;
        if (!tune) return Tuned{*c, sub};
        std::optional<Tuned> t = TuneCandidate(*c, sub, number, bot, tries, scratch);
        const bool authored = c->family == "authored" || c->family == "finale";
        if (t && GeneratorProblems(t->candidate.level, number).empty()) {
            if (InBand(*t)) return t;
            if (!best || Miss(*t) < Miss(*best)) best = std::move(t);
        }
        if (authored) break;  // every sub-seed gives the same hand-authored board
    }
    return best;
}

nlohmann::ordered_json ManifestEntry(int number, const Tuned& t) {
    const BoardData& l = t.candidate.level;
    std::set<int> colours;
    for (const BoardData_Bubble& b : l.bubbles)
        if (b.bubbleType == BubbleType::Color) colours.insert(static_cast<int>(b.bubbleColor));
    const auto rate = [&](double r) { return t.tuned ? nlohmann::ordered_json(std::round(r * 1000) / 1000) : nlohmann::ordered_json(nullptr); };
    nlohmann::ordered_json e;
    e["level"] = number;
    e["tier"] = t.candidate.profile.tier;
    e["family"] = t.candidate.family;
    e["scheme"] = t.candidate.scheme;
    e["subSeed"] = t.sub;
    e["colors"] = colours.size();
    e["rows"] = l.rows;
    e["cells"] = l.bubbles.size();
    e["obstacles"] = nlohmann::ordered_json::array();
    for (Obstacle o : ObstaclesIn(l)) e["obstacles"].push_back(ObstacleName(o));
    e["bubbleQuantity"] = l.bubbleQuantity;
    e["targetWinRate"] = std::round(t.candidate.profile.targetWinRate * 100) / 100;
    e["band"] = {std::round(t.candidate.profile.minWinRate * 100) / 100, std::round(t.candidate.profile.maxWinRate * 100) / 100};
    e["tuneWinRate"] = rate(t.tuneWinRate);
    e["tuneTries"] = t.tuneTries;
    e["averageWinRate"] = rate(t.averageWinRate);
    e["averageTries"] = t.checkTries;
    e["weakWinRate"] = rate(t.weakWinRate);
    e["weakTries"] = t.weakTries;
    e["deadTries"] = 0;
    e["medianShotsToWin"] = t.tuned ? nlohmann::ordered_json(t.medianShots) : nlohmann::ordered_json(nullptr);
    e["goals"] = {l.goals[0], l.goals[1], l.goals[2]};
    return e;
}

// Takes up to nine digits, so the largest value, 999999999, fits a 32-bit int. A sign, a space or
// a trailing letter gives nullopt instead of a partly read number.
std::optional<int> Whole(const std::string& s) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(s);
}

}  // namespace

int Generate(const std::vector<std::string>& args, const std::string& executable) {
    std::map<std::string, std::string> o;
    bool tune = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-tune") {
            tune = false;
            continue;
        }
        if (args[i] != "--from" && args[i] != "--to" && args[i] != "--out" && args[i] != "--tries" && args[i] != "--threads") {
            std::fprintf(stderr, "glimmer-levels: generate: unknown option '%s'\n", args[i].c_str());
            return 2;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "glimmer-levels: generate: %s needs a value\n", args[i].c_str());
            return 2;
        }
        o[args[i].substr(2)] = args[i + 1];
        ++i;
    }
    const std::optional<int> from = Whole(o["from"]), to = Whole(o["to"]);
    if (!from || !to || *from < 1 || *to > LAST_LEVEL || *from > *to) {
        std::fprintf(stderr, "glimmer-levels: generate: --from N --to M must name levels 1 <= N <= M <= %d\n", LAST_LEVEL);
        return 2;
    }
    const int tries = o.contains("tries") ? Whole(o["tries"]).value_or(0) : 40;
    const int threads = o.contains("threads") ? Whole(o["threads"]).value_or(0) : 8;
    if (tries < 4 || tries > 500 || threads < 1 || threads > 64) {
        std::fprintf(stderr, "glimmer-levels: generate: --tries must be 4 to 500 and --threads 1 to 64\n");
        return 2;
    }
    fs::path out;
    if (o.contains("out")) {
        out = o["out"];
    } else {
        const std::string root = FindDefaultAssetRoot(executable);
        if (root.empty()) {
            std::fputs("glimmer-levels: generate: no asset folder found next to or above the executable; name --out\n", stderr);
            return 2;
        }
        out = fs::path(root) / "Data" / "Levels";
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    const std::string bot = (fs::path(executable).parent_path() / "glimmer-bot").string();
    if (tune && !fs::exists(bot)) {
        std::fprintf(stderr, "glimmer-levels: generate: %s is missing (build glimmer-bot, or use --no-tune)\n", bot.c_str());
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / Format("glimmer-levels-{0}", static_cast<long long>(getpid()));
    fs::create_directories(scratch, ec);

    // The levels kept outside the range, so a new level never repeats one.
    TwinIndex outside;
    for (int n = 1; n <= LAST_LEVEL; ++n) {
        if (n >= *from && n <= *to) continue;
        const fs::path f = out / Format("level_{0}.json", n);
        if (!fs::exists(f)) continue;
        Result<std::string> text = ReadRegularFile(f.string(), BoardData::MAX_FILE_BYTES);
        if (!text) continue;
        Result<BoardData> level = ParseBoardDataText(text.Value(), f.string());
        if (level) outside.Add(n, level.Value());
    }

    const int count = *to - *from + 1;
    std::vector<std::optional<Tuned>> made(static_cast<size_t>(count));
    std::atomic<int> done{0}, failed{0};
    std::mutex printing;
    const auto start = std::chrono::steady_clock::now();
    auto progress = [&] {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int d = done.load();
        const double eta = d > 0 ? elapsed / d * (count - d) : 0;
        std::fprintf(stderr, "\rgenerate: %d/%d levels, %d failed, %.0f s elapsed, about %.0f s left   ", d, count,
                     failed.load(), elapsed, eta);
        std::fflush(stderr);
    };
    // First pass in parallel, each level on its own; a twin of a level outside the range is skipped.
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for(0, count, [&](int i) {
            const int n = *from + i;
            made[static_cast<size_t>(i)] = MakeLevel(n, bot, tries, tune, scratch,
                                                     [&](const BoardData& l) { return !outside.ClashOf(n, l).empty(); });
            if (!made[static_cast<size_t>(i)]) ++failed;
            ++done;
            const std::lock_guard lock(printing);
            if (done.load() == count || done.load() % std::max(1, count / 200) == 0) progress();
        }, tbb::simple_partitioner{});
    });
    // Then in level order: a level that repeats an earlier one is made again.
    TwinIndex taken = outside;
    int remade = 0;
    for (int i = 0; i < count; ++i) {
        const int n = *from + i;
        std::optional<Tuned>& t = made[static_cast<size_t>(i)];
        if (t && taken.ClashOf(n, t->candidate.level).empty()) {
            taken.Add(n, t->candidate.level);
            continue;
        }
        if (t) ++remade;
        t = MakeLevel(n, bot, tries, tune, scratch, [&](const BoardData& l) { return !taken.ClashOf(n, l).empty(); });
        if (t) taken.Add(n, t->candidate.level);
    }
    std::fprintf(stderr, "\n");
    fs::remove_all(scratch, ec);

    // The manifest keeps the entries of levels outside the range.
    std::map<int, nlohmann::ordered_json> entries;
    const fs::path manifestPath = out / "manifest.json";
    if (fs::exists(manifestPath)) {
        Result<std::string> text = ReadRegularFile(manifestPath.string(), 8 * 1024 * 1024);
        if (text) {
            const nlohmann::ordered_json old = nlohmann::ordered_json::parse(text.Value(), nullptr, false);
            if (!old.is_discarded() && old.contains("levels"))
                for (const auto& e : old["levels"]) entries[e["level"].get<int>()] = e;
        }
    }
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        const int n = *from + i;
        const std::optional<Tuned>& t = made[static_cast<size_t>(i)];
        if (!t) {
            std::fprintf(stderr, "glimmer-levels: generate: level %d: no sub-seed made a level inside its band\n", n);
            ++missing;
            continue;
        }
        std::ofstream(out / Format("level_{0}.json", n), std::ios::binary) << LevelFileText(t->candidate.level);
        entries[n] = ManifestEntry(n, *t);
    }
    nlohmann::ordered_json manifest;
    manifest["generatorVersion"] = GENERATOR_VERSION;
    manifest["levels"] = nlohmann::ordered_json::array();
    for (auto& [n, e] : entries) manifest["levels"].push_back(e);
    std::string text = "{\n  \"generatorVersion\": " + std::to_string(GENERATOR_VERSION) + ",\n  \"levels\": [\n";
    size_t k = 0;
    for (auto& [n, e] : entries) text += "    " + e.dump() + (++k < entries.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    std::ofstream(manifestPath, std::ios::binary) << text;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("generated %d levels (%d remade for a twin, %d missing) in %.1f s\n", count - missing, remade,
                missing, elapsed);
    return missing > 0 ? 1 : 0;
}

}  // namespace Tolva::Glimmer::Levels
