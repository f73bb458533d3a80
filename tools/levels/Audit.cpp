/*
 * Checks a finished folder of levels in two ways, without writing to it. Audit reads the manifest
 * and then the level files in number order, prints a line for each broken rule and carries on, so
 * one run shows the problems together; the curve is judged last, from the manifest's recorded win
 * rates. Sample instead runs glimmer-bot on a fixed choice of levels and compares fresh win rates
 * with bands per group. Both find their folder and manifest through the same helpers, and both
 * return 2 when they cannot start, 1 when something is out of bounds and 0 otherwise.
 */
#include "Audit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "Generate.h"
#include "Generator.h"
#include "HardLevels.h"
#include "platform/log/Format.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Levels {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// The limits in this text are written out by hand, not taken from the checks below: whoever
// changes a bound in CurveProblems, QuantityProblems, Audit or Sample must change it here too.
const char* const AUDIT_USAGE =
    "audit [DIR]\n"
    "        Checks the whole set of levels in DIR (default: the asset folder's Data/Levels):\n"
    "        level_1.json … level_2500.json all there and loadable; no twins (the same pattern,\n"
    "        colours renamed and mirror included, anywhere; the same outline within 100 levels); no\n"
    "        obstacle before the level that introduces it, every introduction showing its obstacle\n"
    "        at least four times; no slime on green, no blue, dark blue and violet together before\n"
    "        1500; the bubble limits (15 or more before level 60, 20 or more on an introduction,\n"
    "        40 at most on a normal level, 45 on a hard one); manifest.json naming each level\n"
    "        once with its file's quantity and goals, the average and weak player's win rates and\n"
    "        no dead try; and the curve: each block of 100 levels' average-player win rate within\n"
    "        0.1 of its target, hard levels 0.35 at most and the levels after them 0.65 at least\n"
    "        on average, the normal levels' rank correlation with the level number -0.3 at most.\n"
    "        Prints one line per problem and a summary; exit 1 on any problem.\n"
    "sample [DIR] [--tries K]\n"
    "        Plays a fixed sample as the average player (glimmer-bot --noise 2.0, next to this\n"
    "        tool), K seeds each (default 6, seeds 7001 and up, not those the tuning used): the\n"
    "        hand-authored levels, every introduction level, some hard levels and a stride across\n"
    "        the rest. Few seeds say little about one level, so the bands are on groups: no try\n"
    "        may end Dead; the hand-authored levels won 0.8 or more together, the introductions\n"
    "        0.7; the hard ones 0.5 at most; the stride within 0.2 of its manifest's mean; and a\n"
    "        level is named when it lies more than 0.5 from its own target. Exit 1 on any.\n";

namespace {

// Only the first path counts. Nullopt means that no DIR was given and no asset root was found;
// whether the folder exists is not tested here, so a wrong DIR shows up as a manifest that cannot
// be read.
std::optional<fs::path> LevelFolder(const std::vector<std::string>& paths, const std::string& executable) {
    if (!paths.empty()) return fs::path(paths.front());
    const std::string root = FindDefaultAssetRoot(executable);
    if (root.empty()) return std::nullopt;
    return fs::path(root) / "Data" / "Levels";
}

// Fills `error` only when it returns nullopt. Just the outer shape is checked; the fields of each
// entry are left to the callers.
std::optional<nlohmann::json> ReadManifest(const fs::path& folder, std::string& error) {
    Result<std::string> text = ReadRegularFile((folder / "manifest.json").string(), 8 * 1024 * 1024);
    if (!text) {
        error = text.ErrorMessage();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, so
    // it ends in the same message as JSON of the wrong shape.
    nlohmann::json j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_discarded() || !j.contains("levels") || !j["levels"].is_array()) {
        error = (folder / "manifest.json").string() + ": not a manifest (an object with a \"levels\" array)";
        return std::nullopt;
    }
    return j;
}

// A file that cannot be read and one that does not parse both come back as nullopt with the reason
// in `error`, which Audit prints as that level's problem.
std::optional<BoardData> ReadLevel(const fs::path& file, std::string& error) {
    Result<std::string> text = ReadRegularFile(file.string(), BoardData::MAX_FILE_BYTES);
    if (!text) {
        error = text.ErrorMessage();
        return std::nullopt;
    }
    Result<BoardData> level = ParseBoardDataText(text.Value(), file.string());
    if (!level) {
        error = level.ErrorMessage();
        return std::nullopt;
    }
    return level.Value();
}

// Spearman's rank correlation (ties share their mean rank).
double RankCorrelation(const std::vector<std::pair<double, double>>& xy) {
    const size_t n = xy.size();
    // Too few points for a trend. The 0 returned lies above the -0.3 limit in CurveProblems, so a
    // set with one or two normal levels is reported there.
    if (n < 3) return 0;
    auto ranks = [&](bool second) {
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        auto value = [&](size_t i) { return second ? xy[i].second : xy[i].first; };
        // Sorts indices rather than values, so that each rank can be written back to the position
        // its point has in `xy`; the two rank lists must stay aligned for the sums below.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return value(a) < value(b); });
        std::vector<double> r(n);
        // Each pass takes one run of equal values, i to j, and gives it the mean of its 1-based
        // ranks. For 0.5, 0.5, 0.8 the first run has i = 0 and j = 1, so both get 0.5 + 1 = 1.5,
        // and the last value gets 3.
        for (size_t i = 0; i < n;) {
            size_t j = i;
            while (j + 1 < n && value(order[j + 1]) == value(order[i])) ++j;
            for (size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1;
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> a = ranks(false), b = ranks(true);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= static_cast<double>(n), mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // When one side is all ties its ranks do not vary and the divisor would be 0; that counts as
    // no correlation.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// Tests presence before indexing, since a const JSON object must not be indexed with a missing
// key. A null also fails, which is what Generate writes for the win rates of a level made with
// --no-tune.
bool IsNumber(const nlohmann::json& e, const char* key) { return e.contains(key) && e[key].is_number(); }

}  // namespace

// Works from the manifest's figures alone. An empty map gives no problems, because each check is
// skipped when its group has no levels.
std::vector<std::string> CurveProblems(const std::map<int, nlohmann::json>& entries) {
    std::vector<std::string> problems;
    // Blocks of 100 levels (13 … 100, 101 … 200, …): the measured mean near the target's mean.
    std::map<int, std::pair<double, double>> sums;  // block → measured, target
    std::map<int, int> counts;
    std::vector<std::pair<double, double>> normal;
    double hardSum = 0, reliefSum = 0;
    int hardCount = 0, reliefCount = 0;
    for (const auto& [n, e] : entries) {
        // The hand-authored lessons are not on the curve, and an entry without both rates would
        // pull the means off, so neither is counted.
        if (n <= 12 || !IsNumber(e, "averageWinRate") || !IsNumber(e, "targetWinRate")) continue;
        const double measured = e["averageWinRate"].get<double>(), target = e["targetWinRate"].get<double>();
        // Level 100 gives 99 / 100 = 0 and level 101 gives 1, so a block ends on the round
        // hundred.
        const int block = (n - 1) / 100;
        sums[block].first += measured;
        sums[block].second += target;
        ++counts[block];
        const std::string tier = e.value("tier", "");
        // Levels of a tier not named here count in their block's mean only.
        if (tier == "normal") normal.emplace_back(n, measured);
        if (tier == "hard") hardSum += measured, ++hardCount;
        if (tier == "relief") reliefSum += measured, ++reliefCount;
    }
    for (const auto& [block, sum] : sums) {
        const double measured = sum.first / counts[block], target = sum.second / counts[block];
        // The 1e-9 here and in the checks below lets a mean that sits exactly on its limit pass
        // despite rounding. A block measured at 0.52 against 0.63 is 0.11 off and is reported.
        if (std::abs(measured - target) > 0.1 + 1e-9)
            problems.push_back(Format("curve: levels {0} to {1}: the average player wins {2} against a target of {3}",
                                      block == 0 ? 13 : block * 100 + 1, block * 100 + 100, std::round(measured * 100) / 100,
                                      std::round(target * 100) / 100));
    }
    if (hardCount > 0 && hardSum / hardCount > 0.35 + 1e-9)
        problems.push_back(Format("curve: hard levels are won {0} on average, over 0.35", std::round(hardSum / hardCount * 100) / 100));
    if (reliefCount > 0 && reliefSum / reliefCount < 0.65 - 1e-9)
        problems.push_back(Format("curve: the levels after hard ones are won {0} on average, under 0.65",
                                  std::round(reliefSum / reliefCount * 100) / 100));
    if (!normal.empty()) {
        const double rho = RankCorrelation(normal);
        // The rate should fall as the number rises, so rho must be clearly negative: -0.45 passes,
        // -0.25 is reported.
        if (rho > -0.3 + 1e-9)
            problems.push_back(Format("curve: the normal levels' win rate falls too little with the level number (rank correlation {0})",
                                      std::round(rho * 100) / 100));
    }
    return problems;
}

// The lower limits are tested separately, so an introduction before level 60 with 14 bubbles gets
// two lines.
std::vector<std::string> QuantityProblems(const BoardData& level, int n, const std::string& tier) {
    std::vector<std::string> problems;
    if (n <= 12) return problems;
    const int q = level.bubbleQuantity;
    if (n < 60 && q < 15) problems.push_back(Format("level_{0}.json: {1} bubbles, under 15 before level 60", n, q));
    if (IntroducedAt(n) && q < 20) problems.push_back(Format("level_{0}.json: {1} bubbles on an introduction, under 20", n, q));
    // An empty or unfamiliar tier gets the stricter cap: 42 bubbles pass on a hard level but not
    // when the tier is missing.
    const int cap = tier == "hard" || tier == "peak" || tier == "final" ? 45 : 40;
    if (q > cap) problems.push_back(Format("level_{0}.json: {1} bubbles on a {2} level, over {3}", n, q, tier, cap));
    return problems;
}

int Audit(const std::vector<std::string>& args, const std::string& executable) {
    const std::optional<fs::path> folder = LevelFolder(args, executable);
    if (!folder) {
        std::fputs("glimmer-levels: audit: no asset folder found; name DIR\n", stderr);
        return 2;
    }
    int problems = 0;
    auto problem = [&](const std::string& line) {
        std::printf("%s\n", line.c_str());
        ++problems;
    };
    std::string error;
    const std::optional<nlohmann::json> manifest = ReadManifest(*folder, error);
    std::map<int, nlohmann::json> entries;
    // Without a manifest this is one problem, not one per level: the entry checks below are
    // skipped and the empty map leaves CurveProblems nothing to report. The level files are still
    // checked.
    if (!manifest) {
        problem(error);
    } else {
        for (const auto& e : (*manifest)["levels"]) {
            const int n = e.value("level", 0);
            // emplace keeps the first entry for a number, so the later checks judge that one and
            // ignore the repeat.
            if (!entries.emplace(n, e).second) problem(Format("manifest.json: level {0} is listed twice", n));
        }
    }
    TwinIndex twins;
    for (int n = 1; n <= LAST_LEVEL; ++n) {
        const fs::path file = *folder / Format("level_{0}.json", n);
        const std::optional<BoardData> level = ReadLevel(file, error);
        if (!level) {
            problem(error);
            continue;
        }
        // Asked before this level is added, so it is compared with earlier levels and a twin is
        // reported at the higher number. A level that failed to load never enters the index.
        if (const std::string clash = twins.ClashOf(n, *level); !clash.empty()) problem(Format("level_{0}.json: {1}", n, clash));
        twins.Add(n, *level);
        for (const std::string& p : DesignProblems(*level, n)) problem(Format("level_{0}.json: {1}", n, p));
        const std::vector<Obstacle> obstacles = ObstaclesIn(*level);
        for (Obstacle o : obstacles)
            if (IntroductionLevel(o) > n)
                problem(Format("level_{0}.json: {1} before its introduction on level {2}", n, ObstacleName(o),
                               IntroductionLevel(o)));
        if (const std::optional<Obstacle> intro = IntroducedAt(n); intro && n > 12) {
            // ObstaclesIn answers for a whole board, so each bubble is put alone on a board to
            // learn what it carries. It counts only when the introduced obstacle is the sole one
            // found on it.
            BoardData only;
            int shown = 0;
            for (const BoardData_Bubble& b : level->bubbles) {
                only.bubbles = {b};
                const std::vector<Obstacle> k = ObstaclesIn(only);
                shown += k.size() == 1 && k[0] == *intro ? 1 : 0;
            }
            if (shown < 4) problem(Format("level_{0}.json: introduces {1} but shows it {2} times", n, ObstacleName(*intro), shown));
        }
        // SpacedGoals is the rule that Generate applies, so goals it would still alter are too
        // close. For 500, 700, 800 it lowers the second to 600 (0.8 × 800 = 640, floored to 50)
        // and the level is reported; 400, 600, 800 comes back unchanged.
        const std::array<int, 3> goals{level->goals[0], level->goals[1], level->goals[2]};
        if (SpacedGoals(goals) != goals)
            problem(Format("level_{0}.json: goals {1}, {2}, {3} sit too close for the header's stars (each at most 80 % of the next)",
                           n, goals[0], goals[1], goals[2]));
        if (manifest) {
            const auto it = entries.find(n);
            if (it == entries.end()) {
                problem(Format("manifest.json: level {0} is missing", n));
            } else {
                const nlohmann::json& e = it->second;
                // The default of -1 makes a missing quantity show up as a difference.
                if (e.value("bubbleQuantity", -1) != level->bubbleQuantity)
                    problem(Format("manifest.json: level {0}: bubbleQuantity differs from the file", n));
                if (!e.contains("goals") || e["goals"] != nlohmann::json(level->goals))
                    problem(Format("manifest.json: level {0}: goals differ from the file", n));
                const std::string tier = e.value("tier", "");
                // Compares both ways: a hard level under another tier is reported, and so is a
                // "hard" tier on a level that is not one.
                if ((tier == "hard") != IsHardLevel(n)) problem(Format("manifest.json: level {0}: tier {1}", n, tier));
                if (!IsNumber(e, "averageWinRate") || !IsNumber(e, "weakWinRate"))
                    problem(Format("manifest.json: level {0}: no average or weak player's win rate", n));
                // A missing count is treated like a dead try, so absent data cannot pass for zero.
                if (!IsNumber(e, "deadTries") || e["deadTries"].get<int>() != 0)
                    problem(Format("manifest.json: level {0}: a try ended Dead", n));
                // Called here because the cap depends on the tier, which only the manifest entry
                // holds.
                for (const std::string& p : QuantityProblems(*level, n, tier)) problem(p);
            }
        }
    }
    for (const std::string& p : CurveProblems(entries)) problem(p);
    std::printf("audited %d levels: %d problems\n", LAST_LEVEL, problems);
    return problems > 0 ? 1 : 0;
}

int Sample(const std::vector<std::string>& args, const std::string& executable) {
    std::vector<std::string> paths;
    int tries = 6;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tries" && i + 1 < args.size()) {
            const std::string& t = args[++i];
            // The length and digit tests come first so that std::stoi can neither throw nor
            // overflow. Text such as "12x" becomes 0, which the range check then refuses.
            tries = t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos && !t.empty() ? std::stoi(t) : 0;
            if (tries < 1 || tries > 100) {
                std::fputs("glimmer-levels: sample: --tries must be 1 to 100\n", stderr);
                return 2;
            }
        } else if (args[i].starts_with("-")) {
            std::fprintf(stderr, "glimmer-levels: sample: unknown option '%s'\n", args[i].c_str());
            return 2;
        } else {
            paths.push_back(args[i]);
        }
    }
    const std::optional<fs::path> folder = LevelFolder(paths, executable);
    std::string error;
    const std::optional<nlohmann::json> manifest = folder ? ReadManifest(*folder, error) : std::nullopt;
    if (!manifest) {
        std::fprintf(stderr, "glimmer-levels: sample: %s\n", folder ? error.c_str() : "no asset folder found; name DIR");
        return 2;
    }
    enum Group { Authored, Intro, Hard, Stride };
    // A level belongs to one group, and later assignments replace earlier ones. The order below
    // therefore matters: authored wins over introduction, introduction over hard, and hard over
    // the stride.
    std::map<int, Group> sample;
    for (int n = 100; n <= LAST_LEVEL; n += 200) sample[n] = Stride;
    sample[LAST_LEVEL - 1] = Stride;
    const std::vector<int>& hard = DefaultHardLevels();
    for (size_t i = 0; i < hard.size(); i += 48) sample[hard[i]] = Hard;
    // Relies on the obstacle values running from 0 to OBSTACLE_KINDS - 1 without gaps.
    for (int i = 0; i < OBSTACLE_KINDS; ++i) sample[IntroductionLevel(static_cast<Obstacle>(i))] = Intro;
    for (int n = 1; n <= 12; ++n) sample[n] = Authored;
    const std::string bot = (fs::path(executable).parent_path() / "glimmer-bot").string();
    struct Sum {
        double measured = 0, target = 0;
        int count = 0;
    };
    std::map<Group, Sum> sums;
    int faults = 0;
    for (const auto& e : (*manifest)["levels"]) {
        const int n = e.value("level", 0);
        const auto it = sample.find(n);
        if (it == sample.end()) continue;
        // The quotes keep paths with spaces whole in the shell, and the fixed seed lets two runs
        // be compared.
        const std::string command = Format("'{0}' play --level '{1}' --tries {2} --seed 7001 --noise {3}", bot,
                                           (*folder / Format("level_{0}.json", n)).string(), tries, AVERAGE_PLAYER_NOISE);
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return 2;
        char buffer[4096];
        // Both start at -1 to tell "not reported" from 0: a negative rate means that no result
        // line came, and a dead count left at -1 is flagged like a real dead try.
        double rate = -1;
        int dead = -1;
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            const nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
            // Output that is not JSON, or has no winRate, is skipped; if several lines carry one,
            // the last counts.
            if (!line.is_discarded() && line.contains("winRate")) {
                rate = line["winRate"].get<double>();
                dead = line.value("dead", -1);
            }
        }
        // pclose waits for the bot and gives its exit status; standing first, it runs whatever the
        // rate is. A failed level adds a fault but stays out of its group's sums.
        if (pclose(pipe) != 0 || rate < 0) {
            std::printf("level %d: the bot did not finish\n", n);
            ++faults;
            continue;
        }
        const double target = e.value("targetWinRate", 0.0);
        Sum& s = sums[it->second];
        s.measured += rate, s.target += target, ++s.count;
        // Wide on purpose, as few seeds are coarse: one win in six is 0.17, which is flagged
        // against a target of 0.7 but not against 0.6.
        const bool far = std::abs(rate - target) > 0.5 + 1e-9;
        std::printf("level %d (%s): win rate %.2f over %d seeds, target %.2f%s%s\n", n, e.value("tier", "").c_str(), rate,
                    tries, target, dead != 0 ? "  DEAD" : "", far ? "  FAR FROM ITS TARGET" : "");
        // A level that has a dead try and is also far from its target adds two faults.
        faults += (dead != 0 ? 1 : 0) + (far ? 1 : 0);
    }
    // Each level weighs the same, since all play the same number of tries. An empty group gives 0
    // instead of a division by zero.
    auto mean = [&](Group g) { return sums[g].count ? sums[g].measured / sums[g].count : 0.0; };
    auto check = [&](const char* name, bool ok, double value) {
        std::printf("%s: %.2f%s\n", name, value, ok ? "" : "  OUTSIDE");
        faults += ok ? 0 : 1;
    };
    check("hand-authored levels won together (at least 0.8)", mean(Authored) >= 0.8 - 1e-9, mean(Authored));
    check("introductions won together (at least 0.7)", mean(Intro) >= 0.7 - 1e-9, mean(Intro));
    check("hard levels won together (at most 0.5)", mean(Hard) <= 0.5 + 1e-9, mean(Hard));
    // The stride levels differ in difficulty, so they are held to the mean of their own targets,
    // not to a fixed rate. The value printed below is the signed gap: 0.45 won against 0.60 shows
    // -0.15 and passes.
    const double strideTarget = sums[Stride].count ? sums[Stride].target / sums[Stride].count : 0;
    check("the stride against its targets' mean (within 0.2)", std::abs(mean(Stride) - strideTarget) <= 0.2 + 1e-9,
          mean(Stride) - strideTarget);
    std::printf("sampled %zu levels: %d faults\n", sample.size(), faults);
    return faults > 0 ? 1 : 0;
}

}  // namespace Tolva::Glimmer::Levels
