/*
 * Checks a finished set of level files in two ways: Audit reads the files and compares them with
 * each other, with the levels that introduce obstacles and with manifest.json, while Sample has
 * the separate glimmer-bot program play some of them and compares the win rates with the
 * manifest's bands. Both find the folder through LevelFolder and load the manifest through
 * ReadManifest. Audit counts an unreadable manifest as one more problem and carries on with the
 * level files; Sample needs the bands and stops. Both return 0 when nothing is wrong, 1 for
 * findings and 2 when they could not do the work.
 */
#include "Audit.h"

#include <array>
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

const char* const AUDIT_USAGE =
    "audit [DIR]\n"
    "        Checks the whole set of levels in DIR (default: the asset folder's Data/Levels):\n"
    "        level_1.json … level_2500.json all there and loadable, no two with the same cells\n"
    "        (positions and types, a mirror image counting as the same), no obstacle before the\n"
    "        level that introduces it, every introduction level showing its obstacle at least\n"
    "        four times, and manifest.json naming each level once with its file's quantity and\n"
    "        goals. Prints one line per problem and a summary; exit 1 on any problem.\n"
    "sample [DIR] [--tries K]\n"
    "        Plays a fixed sample with glimmer-bot (next to this tool), K seeds each (default 4,\n"
    "        seeds 7001 and up, not those the tuning used): the hand-authored levels, every\n"
    "        introduction level, some hard levels and a stride across the rest. Each level's win\n"
    "        rate must lie inside its manifest band, widened by 0.2 for the few seeds (the\n"
    "        hand-authored levels: at least 0.75). Exit 1 when one does not.\n";

namespace {

// A folder given by the caller wins and is not tested for existence here. The default is looked up
// from the executable's location, and nullopt means that no asset root was found; callers turn
// that into their own message.
std::optional<fs::path> LevelFolder(const std::vector<std::string>& paths, const std::string& executable) {
    if (!paths.empty()) return fs::path(paths.front());
    const std::string root = FindDefaultAssetRoot(executable);
    if (root.empty()) return std::nullopt;
    return fs::path(root) / "Data" / "Levels";
}

std::optional<nlohmann::json> ReadManifest(const fs::path& folder, std::string& error) {
    Result<std::string> text = ReadRegularFile((folder / "manifest.json").string(), 8 * 1024 * 1024);
    if (!text) {
        error = text.ErrorMessage();
        return std::nullopt;
    }
    // With exceptions switched off, malformed text gives a discarded value instead of a throw, so
    // the test for it has to come before the lookup of "levels".
    nlohmann::json j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_discarded() || !j.contains("levels") || !j["levels"].is_array()) {
        error = (folder / "manifest.json").string() + ": not a manifest (an object with a \"levels\" array)";
        return std::nullopt;
    }
    return j;
}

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

}  // namespace

int Audit(const std::vector<std::string>& args, const std::string& executable) {
    const std::optional<fs::path> folder = LevelFolder(args, executable);
    if (!folder) {
        std::fputs("glimmer-levels: audit: no asset folder found; name DIR\n", stderr);
        return 2;
    }
    int problems = 0;
    // Prints and counts in one step, so the total in the summary and the exit code agree with the
    // lines printed.
    auto problem = [&](const std::string& line) {
        std::printf("%s\n", line.c_str());
        ++problems;
    };
    std::string error;
    const std::optional<nlohmann::json> manifest = ReadManifest(*folder, error);
    std::map<int, nlohmann::json> entries;
    if (!manifest) {
        problem(error);
    } else {
        for (const auto& e : (*manifest)["levels"]) {
            const int n = e.value("level", 0);
            // emplace keeps the first entry for a number, so a duplicate is reported and the
            // comparisons below use the earlier one. An entry without a level number is filed
            // under 0, which the loop from 1 does not look up.
            if (!entries.emplace(n, e).second) problem(Format("manifest.json: level {0} is listed twice", n));
        }
    }
    std::map<std::string, int> shapes;
    for (int n = 1; n <= LAST_LEVEL; ++n) {
        const fs::path file = *folder / Format("level_{0}.json", n);
        const std::optional<BoardData> level = ReadLevel(file, error);
        if (!level) {
            problem(error);
            continue;
        }
        const std::string key = ShapeKey(*level);
        // The map remembers the first level with a shape. If levels 40, 90 and 200 share one, 90
        // and 200 are both reported against 40.
        if (const auto [it, fresh] = shapes.emplace(key, n); !fresh)
            problem(Format("level_{0}.json: the same cells as level_{1}.json (mirror included)", n, it->second));
        const std::vector<Obstacle> obstacles = ObstaclesIn(*level);
        for (Obstacle o : obstacles)
            if (IntroductionLevel(o) > n)
                problem(Format("level_{0}.json: {1} before its introduction on level {2}", n, ObstacleName(o),
                               IntroductionLevel(o)));
        // Counts the cells that show the new obstacle by putting one bubble at a time on an
        // otherwise empty board and asking ObstaclesIn what it sees. A cell counts only when the
        // answer is exactly the introduced obstacle, so a bubble reported with two kinds adds
        // nothing. Levels 1 to 12 are exempt.
        if (const std::optional<Obstacle> intro = IntroducedAt(n); intro && n > 12) {
            BoardData only;
            int shown = 0;
            for (const BoardData_Bubble& b : level->bubbles) {
                only.bubbles = {b};
                const std::vector<Obstacle> k = ObstaclesIn(only);
                shown += k.size() == 1 && k[0] == *intro ? 1 : 0;
            }
            if (shown < 4) problem(Format("level_{0}.json: introduces {1} but shows it {2} times", n, ObstacleName(*intro), shown));
        }
        // Goals are well spaced when SpacedGoals leaves them as they are. 750, 950, 1200 passes:
        // 80 % of 1200 is 960, floored to 950, and 80 % of 950 is 760, floored to 750. With 1000,
        // 1100, 1200 the lower two would be pulled down, which is reported.
        const std::array<int, 3> goals{level->goals[0], level->goals[1], level->goals[2]};
        if (SpacedGoals(goals) != goals)
            problem(Format("level_{0}.json: goals {1}, {2}, {3} sit too close for the header's stars (each at most 80 % of the next)",
                           n, goals[0], goals[1], goals[2]));
        // An unreadable manifest was already reported once; this test keeps the failure from being
        // repeated for each level.
        if (manifest) {
            const auto it = entries.find(n);
            if (it == entries.end()) {
                problem(Format("manifest.json: level {0} is missing", n));
            } else {
                const nlohmann::json& e = it->second;
                if (e.value("bubbleQuantity", -1) != level->bubbleQuantity)
                    problem(Format("manifest.json: level {0}: bubbleQuantity differs from the file", n));
                if (!e.contains("goals") || e["goals"] != nlohmann::json(level->goals))
                    problem(Format("manifest.json: level {0}: goals differ from the file", n));
                const std::string tier = e.value("tier", "");
                if ((tier == "hard") != IsHardLevel(n)) problem(Format("manifest.json: level {0}: tier {1}", n, tier));
            }
        }
    }
    std::printf("audited %d levels: %d problems\n", LAST_LEVEL, problems);
    return problems > 0 ? 1 : 0;
}

int Sample(const std::vector<std::string>& args, const std::string& executable) {
    std::vector<std::string> paths;
    int tries = 4;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tries" && i + 1 < args.size()) {
            const std::string& t = args[++i];
            // At most three digits reach stoi, so it can neither throw nor overflow; other text
            // becomes 0 and fails the range check. "1000" is refused by its length, "101" by its
            // value.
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
    std::set<int> sample;
    for (int n = 1; n <= 12; ++n) sample.insert(n);
    for (int i = 0; i < OBSTACLE_KINDS; ++i) sample.insert(IntroductionLevel(static_cast<Obstacle>(i)));
    const std::vector<int>& hard = DefaultHardLevels();
    for (size_t i = 0; i < hard.size(); i += 96) sample.insert(hard[i]);
    for (int n = 100; n <= LAST_LEVEL; n += 400) sample.insert(n);
    const std::string bot = (fs::path(executable).parent_path() / "glimmer-bot").string();
    int outside = 0;
    for (const auto& e : (*manifest)["levels"]) {
        const int n = e.value("level", 0);
        if (!sample.contains(n)) continue;
        const std::string command = Format("'{0}' play --level '{1}' --tries {2} --seed 7001", bot,
                                           (*folder / Format("level_{0}.json", n)).string(), tries);
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return 2;
        char buffer[4096];
        // Stays below zero until a line with a winRate arrives, which tells a silent bot from one
        // that lost all its tries.
        double rate = -1;
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            const nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
            if (!line.is_discarded() && line.contains("winRate")) rate = line["winRate"].get<double>();
        }
        if (pclose(pipe) != 0 || rate < 0) {
            std::printf("level %d: the bot did not finish\n", n);
            ++outside;
            continue;
        }
        const bool tutorial = n <= 12;
        // A band of 0.4 to 0.7 is widened to 0.2 to 0.9. With 4 tries the rate moves in steps of
        // 0.25, so a narrow band could fall between two steps. A limit below 0 or above 1 simply
        // leaves that side open.
        const double lo = tutorial ? 0.75 : e["band"][0].get<double>() - 0.2;
        const double hi = tutorial ? 1.0 : e["band"][1].get<double>() + 0.2;
        // The small margin keeps a rate that equals a limit from failing through rounding in the
        // sum.
        const bool ok = rate >= lo - 1e-9 && rate <= hi + 1e-9;
        std::printf("level %d (%s): win rate %.2f over %d seeds, band %.2f to %.2f%s\n", n,
                    e.value("tier", "").c_str(), rate, tries, lo, hi, ok ? "" : "  OUTSIDE");
        outside += ok ? 0 : 1;
    }
    std::printf("sampled %zu levels: %d outside their band\n", sample.size(), outside);
    return outside > 0 ? 1 : 0;
}

}  // namespace Tolva::Glimmer::Levels
