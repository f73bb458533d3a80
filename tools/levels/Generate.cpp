/*
 * Makes levels and writes them with their manifest entries. MakeLevel walks through sub-seeds: it
 * takes a candidate board, has glimmer-bot play it as a separate process (RunBot), and lets
 * TuneFrom turn the tries into a bubble quantity and goals or reject the board. Generate first
 * runs this in parallel with one result slot per level, then goes through the slots in level order
 * to replace repeated shapes. That second pass must stay sequential, because which of two equal
 * boards is kept depends on the order. Files are written after both passes, and manifest entries
 * of other levels are carried over.
 */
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
    "        Data/Levels) and updates DIR/manifest.json. Levels 1 to 12 are converted from their\n"
    "        hand-authored text; later ones come from shape families, colour schemes and obstacle\n"
    "        templates on the difficulty curve. Each candidate must pass the checker's rules; then\n"
    "        glimmer-bot (next to this tool) plays it K times (default 10) with 99 bubbles, the\n"
    "        bubble quantity becomes the tier's target percentile of its shots to win and the goals\n"
    "        come from its scores; a candidate outside its tier's band is made again from the next\n"
    "        sub-seed. The same level number always gives the same file. --threads T (default 8)\n"
    "        plays levels in parallel; progress goes to stderr. --no-tune skips the bot and uses\n"
    "        rough quantities.\n";

namespace {

constexpr int MAX_SUB_SEEDS = 40;
constexpr int TUNING_QUANTITY = 99;
constexpr int MIN_QUANTITY = 10;
// For tutorials the quantity is 1.5 times the longest win plus 5, held between this and
// MAX_QUANTITY: a longest win of 12 shots gives 18 + 5 = 23, raised to 30, and one of 70 gives
// 110, cut to 99.
constexpr int TUTORIAL_MIN_QUANTITY = 30;
constexpr int TUTORIAL_TRIES = 40;  // the tail of a tutorial's shots matters: more tries
constexpr int MAX_QUANTITY = 99;

// What a win's end-of-level throw adds with `left` bubbles in the cannon: the game throws out the
// bubbles shown in the queue and then one more for each bubble left, each scoring the points for
// clearing the board.
int EndOfLevelThrow(int left) {
    // Up to QUEUE_SLOTS, a bubble left counts twice, so with at least two slots 2 left add four
    // times the clearing points; beyond that, a further bubble adds them once. With 0 left nothing
    // is added.
    return ScoreController::CLEARING_BOARD_POINTS * (left + std::min(left, CannonInventoryHandler::QUEUE_SLOTS));
}

// A candidate with what the bot's tries said about it. Without tuning the measurements keep their
// defaults and tuned stays false, which ManifestEntry turns into nulls.
struct Tuned {
    Candidate candidate;
    int sub = 0;
    double winRate = 0;
    double medianShots = 0;
    int tries = 0;
    bool tuned = false;
};

struct BotTry {
    bool win = false;
    int shots = 0;
    int scoreBeforeEnd = 0;  // after the winning turn, before the throw
};

// Writes the board to a scratch file, runs the bot on it and collects one BotTry per JSON line
// that has a "try" field. nullopt means that the bot could not be started, ended with an error or
// reported a different number of tries than asked for, so TuneFrom can divide by the full count.
std::optional<std::vector<BotTry>> RunBot(const std::string& bot, const BoardData& level, int number, int tries,
                                          const fs::path& scratch) {
    // The level number in the name keeps parallel workers apart, since a number is handled by one
    // worker at a time.
    const fs::path file = scratch / Format("candidate_{0}.json", number);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the bot starts.
    std::ofstream(file, std::ios::binary) << LevelFileText(level);
    // The seed depends on the level number alone (level 37 plays with 1037), so a repeated run
    // asks the bot for the same play.
    const std::string command = Format("'{0}' play --level '{1}' --number {2} --tries {3} --seed {4} --quantity {5} --trace", bot,
                                       file.string(), number, tries, 1000 + number, TUNING_QUANTITY);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<BotTry> out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
        if (line.is_discarded() || !line.contains("try")) continue;
        out.push_back({line["result"] == "Win", line["shots"].get<int>(), line.value("scoreBeforeEnd", 0)});
    }
    const int status = pclose(pipe);
    std::error_code ec;
    fs::remove(file, ec);
    if (status != 0 || static_cast<int>(out.size()) != tries) return std::nullopt;
    return out;
}

// Nearest multiple of 50, at least 50: 1234 becomes 1250, and 20 becomes 50.
int Round50(double v) { return std::max(50, static_cast<int>(std::lround(v / 50.0)) * 50); }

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

namespace {

// Sets the quantity and goals from the bot's tries; false when the level falls outside its band.
bool TuneFrom(const std::vector<BotTry>& tries, Tuned& t) {
    BoardData& level = t.candidate.level;
    const Profile& p = t.candidate.profile;
    std::vector<int> shots;
    for (const BotTry& b : tries)
        if (b.win) shots.push_back(b.shots);
    const int n = static_cast<int>(tries.size());
    if (shots.empty()) return false;
    std::sort(shots.begin(), shots.end());
    // The fewest bubbles with which the bot's target share of tries would have won.
    const int needed = static_cast<int>(std::ceil(p.targetWinRate * n - 1e-9));
    if (static_cast<int>(shots.size()) < needed) return false;
    // With a target of 0.6 and 10 tries, needed is 6. Wins in 14, 15, 17, 18, 20, 22 and 25 shots
    // then give the sixth value, 22.
    int quantity = shots[static_cast<size_t>(std::max(0, needed - 1))];
    // A tutorial must be won nearly always: half as many again as the longest win, and never few.
    if (p.tier == "tutorial")
        quantity = std::clamp(static_cast<int>(std::ceil(shots.back() * 1.5)) + 5, TUTORIAL_MIN_QUANTITY, MAX_QUANTITY);
    quantity = std::max(quantity, MIN_QUANTITY);
    if (quantity > MAX_QUANTITY) return false;
    int won = 0;
    std::vector<int> scores;
    for (const BotTry& b : tries)
        if (b.win && b.shots <= quantity) {
            ++won;
            // A win in 18 shots with a quantity of 22 leaves 4 bubbles, though the bot still had
            // 81 of its 99.
            const int left = quantity - b.shots;
            // The bot played with more bubbles than the level gets: its win's throw was bigger.
            scores.push_back(b.scoreBeforeEnd + EndOfLevelThrow(left));
        }
    t.winRate = static_cast<double>(won) / n;
    // The rate can miss the target although the quantity was chosen for it. Ties lift it: when the
    // sixth and seventh win of 10 tries both took 22 shots, the rate is 0.7 instead of 0.6. The
    // raise to MIN_QUANTITY can do the same.
    if (t.winRate < p.minWinRate || t.winRate > p.maxWinRate) return false;
    std::sort(scores.begin(), scores.end());
    int colourCells = 0;
    for (const BoardData_Bubble& b : level.bubbles) colourCells += b.bubbleType == BubbleType::Color ? 1 : 0;
    // The first goal lies under the weakest counted win and is capped by the board: a lowest score
    // of 4000 gives 3600, but 100 colour cells cap it at 3000.
    int g1 = Round50(std::min<double>(scores.front() * 0.9, colourCells * 30));
    int g2 = Round50(scores[scores.size() / 2]);
    // With 10 sorted scores the index is 8 (0.85 × 10 = 8.5, floored), so the ninth score; the
    // minimum keeps the index inside the list.
    int g3 = Round50(scores[std::min(scores.size() - 1, static_cast<size_t>(std::floor(0.85 * static_cast<double>(scores.size()))))]);
    g2 = std::max(g2, g1 + 50);
    g3 = std::max(g3, g2 + 50);
    level.bubbleQuantity = quantity;
    level.goals = SpacedGoals({g1, g2, g3});
    // Taken over all wins with the 99 bubbles, including those that need more than the chosen
    // quantity.
    t.medianShots = shots.size() % 2 ? shots[shots.size() / 2] : (shots[shots.size() / 2 - 1] + shots[shots.size() / 2]) / 2.0;
    t.tries = n;
    t.tuned = true;
    return true;
}

// Returns the first sub-seed, counting from 0, whose board has a free shape and passes tuning and
// the rules, or nullopt when none does. With tune off, the first free shape is returned unplayed.
// shapeTaken is called from several threads in the first pass, so it must not change shared state
// there.
std::optional<Tuned> MakeLevel(int number, const std::string& bot, int tries, bool tune, const fs::path& scratch,
                               const std::function<bool(const std::string&)>& shapeTaken) {
    for (int sub = 0; sub < MAX_SUB_SEEDS; ++sub) {
        std::optional<Candidate> c = MakeCandidate(number, sub);
        if (!c) continue;
        if (shapeTaken(ShapeKey(c->level))) continue;
        Tuned t{*c, sub};
        if (!tune) return t;
        const int playedTries = c->profile.tier == "tutorial" ? std::max(tries, TUTORIAL_TRIES) : tries;
        const std::optional<std::vector<BotTry>> played = RunBot(bot, c->level, number, playedTries, scratch);
        if (!played) continue;
        // The rules are checked on the tuned board, since TuneFrom has just replaced its quantity
        // and goals.
        if (TuneFrom(*played, t) && GeneratorProblems(t.candidate.level, number).empty()) return t;
        if (c->family == "authored") break;  // every sub-seed gives the same hand-authored board
    }
    return std::nullopt;
}

nlohmann::ordered_json ManifestEntry(int number, const Tuned& t) {
    const BoardData& l = t.candidate.level;
    std::set<int> colours;
    for (const BoardData_Bubble& b : l.bubbles)
        if (b.bubbleType == BubbleType::Color) colours.insert(static_cast<int>(b.bubbleColor));
    nlohmann::ordered_json e;
    e["level"] = number;
    e["tier"] = t.candidate.profile.tier;
    e["family"] = t.candidate.family;
    e["subSeed"] = t.sub;
    e["colors"] = colours.size();
    e["rows"] = l.rows;
    e["cells"] = l.bubbles.size();
    e["obstacles"] = nlohmann::ordered_json::array();
    for (Obstacle o : ObstaclesIn(l)) e["obstacles"].push_back(ObstacleName(o));
    e["bubbleQuantity"] = l.bubbleQuantity;
    e["targetWinRate"] = std::round(t.candidate.profile.targetWinRate * 100) / 100;
    e["band"] = {t.candidate.profile.minWinRate, t.candidate.profile.maxWinRate};
    e["botWinRate"] = t.tuned ? nlohmann::ordered_json(std::round(t.winRate * 1000) / 1000) : nlohmann::ordered_json(nullptr);
    e["botTries"] = t.tries;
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
    // Looking up a missing option creates an empty string, which Whole rejects, so leaving out
    // --from or --to ends in the same message as a bad value.
    const std::optional<int> from = Whole(o["from"]), to = Whole(o["to"]);
    if (!from || !to || *from < 1 || *to > LAST_LEVEL || *from > *to) {
        std::fprintf(stderr, "glimmer-levels: generate: --from N --to M must name levels 1 <= N <= M <= %d\n", LAST_LEVEL);
        return 2;
    }
    const int tries = o.contains("tries") ? Whole(o["tries"]).value_or(0) : 10;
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

    // The shapes of the levels kept outside the range, so a new level never copies one.
    std::set<std::string> outside;
    for (int n = 1; n <= LAST_LEVEL; ++n) {
        if (n >= *from && n <= *to) continue;
        const fs::path f = out / Format("level_{0}.json", n);
        if (!fs::exists(f)) continue;
        Result<std::string> text = ReadRegularFile(f.string(), BoardData::MAX_FILE_BYTES);
        if (!text) continue;
        Result<BoardData> level = ParseBoardDataText(text.Value(), f.string());
        if (level) outside.insert(ShapeKey(level.Value()));
    }

    const int count = *to - *from + 1;
    // Sized once before the workers start; each writes only its own slot, so the results need no
    // lock.
    std::vector<std::optional<Tuned>> made(static_cast<size_t>(count));
    std::atomic<int> done{0}, failed{0};
    std::mutex printing;
    const auto start = std::chrono::steady_clock::now();
    auto progress = [&] {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int d = done.load();
        // 50 of 200 levels in 100 s give 100 / 50 × 150 = 300 s left.
        const double eta = d > 0 ? elapsed / d * (count - d) : 0;
        std::fprintf(stderr, "\rgenerate: %d/%d levels, %d failed, %.0f s elapsed, about %.0f s left   ", d, count,
                     failed.load(), elapsed, eta);
        std::fflush(stderr);
    };
    // First pass in parallel, each level on its own; a shape taken outside the range is skipped.
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for(0, count, [&](int i) {
            const int n = *from + i;
            made[static_cast<size_t>(i)] =
                MakeLevel(n, bot, tries, tune, scratch, [&](const std::string& key) { return outside.contains(key); });
            if (!made[static_cast<size_t>(i)]) ++failed;
            ++done;
            const std::lock_guard lock(printing);
            // About 200 updates in a long run: one for every 12 levels of 2500, and one per level
            // when there are fewer than 400.
            if (done.load() == count || done.load() % std::max(1, count / 200) == 0) progress();
        }, tbb::simple_partitioner{});
    });
    // Then in level order: a level whose shape an earlier one already has is made again.
    std::set<std::string> taken = outside;
    int remade = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<Tuned>& t = made[static_cast<size_t>(i)];
        // insert tests and records in one step: the earliest level with a shape keeps it, and a
        // later one falls through to be made again.
        if (t && taken.insert(ShapeKey(t->candidate.level)).second) continue;
        if (t) ++remade;
        // Starts from sub-seed 0 again, but now refuses shapes taken inside the range too. A level
        // the first pass could not make also comes here.
        t = MakeLevel(*from + i, bot, tries, tune, scratch, [&](const std::string& key) { return taken.contains(key); });
        if (t) taken.insert(ShapeKey(t->candidate.level));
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
            // Entries inside the range are loaded too and replaced below; a level that could not
            // be made keeps its old entry and file.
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
    // Puts one level on each line in ascending order, as the map is sorted by number; the counter
    // adds a comma after each entry but the last.
    for (auto& [n, e] : entries) text += "    " + e.dump() + (++k < entries.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    std::ofstream(manifestPath, std::ios::binary) << text;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("generated %d levels (%d remade for a repeated shape, %d missing) in %.1f s\n", count - missing, remade,
                missing, elapsed);
    return missing > 0 ? 1 : 0;
}

}  // namespace Tolva::Glimmer::Levels
