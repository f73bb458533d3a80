// glimmer-bot: plays a level as the real game plays it, headless, to measure how winnable it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BotPlay.h"
#include "platform/log/Format.h"
#include "platform/resources/Resources.h"
#include "play/LevelChecker.h"

using namespace Tolva;
using namespace Tolva::Glimmer;

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_INTERNAL = 1;
constexpr int EXIT_USAGE = 2;
// Upper bound for --tries, quoted in the error text so that the message and the check cannot drift
// apart.
constexpr int MAX_TRIES = 10000;

const char* const USAGE =
    "Usage: glimmer-bot play --level FILE [--seed S] [--tries N] [--trace] [--noise X]\n"
    "                        [--number N] [--quantity Q] [--angle-step D] [--boosters]\n"
    "       glimmer-bot --help\n"
    "\n"
    "play    Plays the level in FILE N times (default 1), the game `glimmer-sim play` plays for the\n"
    "        same seed and aims: on the board's core with the game's own cannon and aim, each turn\n"
    "        decided at once (with --boosters through the real game scene, headless on the virtual\n"
    "        clock); try i seeds the game with S + i\n"
    "        (S default 1). Each turn it traces the loaded and the swapped bubble at every aim\n"
    "        from 21 to 159 degrees (--angle-step D, default 1), keeps one aim per landing cell\n"
    "        (the middle one), values each with the board's own action list (pops, drops x3,\n"
    "        shield breaks, a colour cleared; misses cost more where water or ice spreads; a\n"
    "        black hole or sniper costs most) and picks one by softmax with temperature X\n"
    "        (--noise, default 0.6; 0 always takes the best). The levels are tuned for the\n"
    "        average player, --noise 2.0 (it wins the tutorials nearly always), and measured for\n"
    "        the weak player, --noise 3.5. A board that can no longer be won\n"
    "        (ice that can never fall, no aim that reaches the board) ends the try as Dead.\n"
    "        With --boosters a free booster (one earned in play, or the level's own: the\n"
    "        lightning on level 8, the rainbow on level 12) is tapped on its button and fired when\n"
    "        its best aim, valued by the board's booster calculation, beats the best colour shot\n"
    "        by 3 or more; without it boosters are never used.\n"
    "        One JSON line per try, then a summary:\n"
    "          {\"try\": 1, \"seed\": S, \"result\": \"Win\" | \"GameOver\" | \"Dead\", \"shots\": n,\n"
    "           \"score\": s, \"stars\": k}   (+ \"dead\": why, and with --trace \"aims\" and\n"
    "           \"swapBefore\": the turns before which it swapped, as `glimmer-sim play` takes them,\n"
    "           with --boosters \"press\": the buttons tapped, as --press takes them (\"3:Bomb\"),\n"
    "           \"bubblesLeft\", \"scoreBeforeEnd\" and \"colorsInBoard\" after the last turn)\n"
    "        Out of bubbles the bot gives up (GameOver). The result, score and stars are those\n"
    "        `glimmer-sim play` prints for the same aims and seed: a finished level is run on to its\n"
    "        popup, so a win's score holds the bubbles the cannon throws out at the end.\n"
    "          {\"tries\": N, \"wins\": w, \"winRate\": r, \"dead\": d, \"shotsToWin\": {\"p10\": .., \"p50\": ..,\n"
    "           \"p90\": ..}}\n"
    "        --number N is the level number the game is told (default: N of level_N.json, else 1);\n"
    "        --quantity Q plays with Q bubbles instead of the level's bubbleQuantity.\n"
    "\n"
    "Exit status: 0 after the summary, 2 for bad usage or a level the game refuses, 1 when the\n"
    "game gets stuck.\n";

// Hands back the exit status so that a caller can report and leave in one statement. The message
// comes before the usage text, and both go to stderr, which keeps stdout for the JSON lines.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "glimmer-bot: %s\n\n%s", message.c_str(), USAGE);
    return EXIT_USAGE;
}

// Accepts digits only, so a sign, a space or a decimal point gives nullopt: "-1" and "1.5" are
// refused, "007" is 7. The limit of 18 digits keeps the value below the largest long long (19
// digits), so std::stoll cannot throw here.
std::optional<long long> ParseWhole(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return std::nullopt;
    return std::stoll(text);
}

// Unlike ParseWhole this one relies on std::stod, which throws on text without a number and on
// values out of range; both end as nullopt.
std::optional<double> ParseNumber(const std::string& text) {
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // stod stops quietly at the first character it cannot use, so "0.6x" would pass as 0.6
        // without the length check. It also reads "inf" and "nan", which the range checks of the
        // callers are not written for.
        if (used != text.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Falls back to 1 for a name that does not fit, a number outside 1 to 100000 included. The 11 is
// the length of "level_" (6) plus ".json" (5): "level_12.json" has 13 characters, so the two from
// position 6 are read, giving 12. "level_12b.json" fails in ParseWhole and gives 1.
int NumberFromFileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (!name.starts_with("level_") || !name.ends_with(".json") || name.size() <= 11) return 1;
    const std::optional<long long> n = ParseWhole(name.substr(6, name.size() - 11));
    return n && *n >= 1 && *n <= 100000 ? static_cast<int>(*n) : 1;
}

// Interpolates between the two nearest ranks and rounds to one decimal. For 10, 12, 20, 31 and p =
// 0.9 the rank is 0.9 * 3 = 2.7, so the result is 20 + 11 * 0.7 = 27.7. The vector is taken by
// value because it gets sorted, and an empty one gives 0.
double Percentile(std::vector<int> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(at)), hi = static_cast<size_t>(std::ceil(at));
    return std::round((values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo))) * 10) / 10;
}

// Collects the options as text first, then checks each one, then loads the level and plays. A bad
// option therefore ends with a usage error before the first try has printed anything. The JSON
// lines and the summary are the only output on stdout.
int Play(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    bool trace = false, useBoosters = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trace") {
            trace = true;
            continue;
        }
        if (a == "--boosters") {
            useBoosters = true;
            continue;
        }
        static const std::vector<std::string> named = {"--level", "--seed", "--tries", "--noise",
                                                       "--number", "--quantity", "--angle-step"};
        if (std::find(named.begin(), named.end(), a) == named.end()) return UsageError("unknown option '" + a + "'");
        if (i + 1 >= args.size()) return UsageError(a + " needs a value");
        // Takes the next argument whatever it looks like, so "--seed --trace" stores "--trace" as
        // the seed and fails in ParseWhole later. The key loses its two dashes, and a repeated
        // option keeps its last value.
        options[a.substr(2)] = args[++i];
    }
    if (!options.contains("level")) return UsageError("--level is required");
    uint64_t seed = 1;
    // The number from the file name is only the default; --number replaces it below.
    int tries = 1, number = NumberFromFileName(options["level"]);
    Bot::PolicySettings policy;
    if (options.contains("seed")) {
        const auto s = ParseWhole(options["seed"]);
        if (!s) return UsageError("--seed: '" + options["seed"] + "' is not a whole number from 0 up");
        seed = static_cast<uint64_t>(*s);
    }
    if (options.contains("tries")) {
        const auto t = ParseWhole(options["tries"]);
        // The empty result has to be tested before it is dereferenced; the other range checks here
        // follow the same order.
        if (!t || *t < 1 || *t > MAX_TRIES)
            return UsageError(Platform::Format("--tries: '{0}' is not a number from 1 to {1}", options["tries"], MAX_TRIES));
        tries = static_cast<int>(*t);
    }
    if (options.contains("noise")) {
        const auto x = ParseNumber(options["noise"]);
        if (!x || *x < 0 || *x > 100) return UsageError("--noise: '" + options["noise"] + "' is not a number from 0 to 100");
        policy.noise = *x;
    }
    if (options.contains("angle-step")) {
        const auto x = ParseNumber(options["angle-step"]);
        if (!x || *x < 0.1 || *x > 1) return UsageError("--angle-step: '" + options["angle-step"] + "' is not a number from 0.1 to 1");
        policy.angleStep = *x;
    }
    if (options.contains("number")) {
        const auto n = ParseWhole(options["number"]);
        if (!n || *n < 1 || *n > 100000) return UsageError("--number: '" + options["number"] + "' is not a level number from 1 up");
        number = static_cast<int>(*n);
    }
    policy.useBoosters = useBoosters;
    // A level that fails the check counts as bad usage: its problems are listed on stderr and no
    // try is played.
    const LevelReport report = CheckLevelFile(options["level"]);
    if (!report.level) {
        for (const std::string& line : report.problems) std::fprintf(stderr, "%s\n", line.c_str());
        return EXIT_USAGE;
    }
    // A copy, because --quantity may change it while the report stays as it was read.
    BoardData level = *report.level;
    if (options.contains("quantity")) {
        const auto q = ParseWhole(options["quantity"]);
        if (!q || *q < 1 || *q > 999) return UsageError("--quantity: '" + options["quantity"] + "' is not a number from 1 to 999");
        level.bubbleQuantity = static_cast<int>(*q);
    }
    // Serialised after --quantity has been applied, so that the text and the struct handed to
    // PlayOnce describe the same level. Moving this up would leave the text with the old bubble
    // count.
    const std::string text = ToJson(level).dump();

    int wins = 0, dead = 0;
    std::vector<int> shotsToWin;
    // Each try gets its own seed: with --seed 7 --tries 3 the seeds are 7, 8 and 9. To repeat the
    // third try by itself, pass --seed 9 --tries 1 with the other options unchanged.
    for (int t = 0; t < tries; ++t) {
        const Bot::TryResult r = Bot::PlayOnce(level, text, number, seed + static_cast<uint64_t>(t), policy);
        // The ordered variant prints keys in the order they are added, so the order of the
        // assignments below is the order in the output.
        nlohmann::ordered_json line;
        line["try"] = t + 1;
        line["seed"] = r.seed;
        line["result"] = r.result;
        if (!r.deadReason.empty()) line["dead"] = r.deadReason;
        line["shots"] = r.shots;
        line["score"] = r.score;
        line["stars"] = r.stars;
        if (trace) {
            // Created as an array up front so that a try without a shot prints [] and not null;
            // "colorsInBoard" does the same.
            line["aims"] = nlohmann::ordered_json::array();
            for (float a : r.aims) line["aims"].push_back(a);
            line["swapBefore"] = r.swapBefore;
            if (useBoosters) {
                std::vector<std::string> presses;
                for (const Bot::BoosterPress& p : r.presses) presses.push_back(Platform::Format("{0}:{1}", p.turn, ToText(p.button)));
                line["press"] = presses;
            }
            line["bubblesLeft"] = r.bubblesLeft;
            line["scoreBeforeEnd"] = r.scoreBeforeEnd;
            line["colorsInBoard"] = nlohmann::ordered_json::array();
            for (BubbleColor c : r.colorsInBoard) line["colorsInBoard"].push_back(ToText(c));
        }
        std::printf("%s\n", line.dump().c_str());
        // Without the flush, lines sent to a pipe or a file would wait in the buffer, and a reader
        // could not follow a long run try by try.
        std::fflush(stdout);
        if (r.result == "Win") {
            ++wins;
            shotsToWin.push_back(r.shots);
        }
        dead += r.result == "Dead" ? 1 : 0;
    }
    nlohmann::ordered_json summary;
    summary["tries"] = tries;
    summary["wins"] = wins;
    // The cast keeps this from being an integer division: 3 wins in 8 tries give 0.375. The check
    // on --tries guarantees a divisor of at least 1.
    summary["winRate"] = static_cast<double>(wins) / tries;
    summary["dead"] = dead;
    // Only won tries count here. With no win the value is null, since Percentile would return 0
    // and that would read as a win in no shots.
    summary["shotsToWin"] = shotsToWin.empty()
                                ? nlohmann::ordered_json(nullptr)
                                : nlohmann::ordered_json{{"p10", Percentile(shotsToWin, 0.1)},
                                                         {"p50", Percentile(shotsToWin, 0.5)},
                                                         {"p90", Percentile(shotsToWin, 0.9)}};
    std::printf("%s\n", summary.dump().c_str());
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    // argc may be 0, in which case there is no program name to skip and the range is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty()) return UsageError("name a command");
    // Help that was asked for goes to stdout with status 0, unlike the same text after a usage
    // error.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(USAGE, stdout);
        return EXIT_OK;
    }
    if (args[0] != "play") return UsageError("unknown command '" + args[0] + "'");
    // An exception from any try ends the whole run with status 1 and no summary; the lines of the
    // tries finished before it have already been printed.
    try {
        return Play({args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmer-bot: %s\n", e.what());
        return EXIT_INTERNAL;
    }
}
