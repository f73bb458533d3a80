// glimmer-levels: checks level files the way the game loads them, plus the
// content faults a level designer must hear about.
#include <cstdio>
#include <string>
#include <vector>

#include "Audit.h"
#include "Generate.h"
#include "Pictures.h"
#include "platform/log/Format.h"
#include "platform/resources/Resources.h"
#include "play/LevelChecker.h"

using namespace Tolva;

namespace {

// The statuses are promised in the usage text below, so scripts may depend on them; change the two
// together.
constexpr int EXIT_ALL_PASS = 0;
constexpr int EXIT_SOME_FAIL = 1;
constexpr int EXIT_USAGE = 2;

// The bounds are written out as plain words in USAGE. Changing a constant stops the build here
// until the text is brought into line.
static_assert(Glimmer::BoardData::MIN_COLUMNS == 5 && Glimmer::BoardData::MAX_COLUMNS == 41 &&
                  Glimmer::BoardData::MIN_ROWS == 1 && Glimmer::BoardData::MAX_ROWS == 200 &&
                  Glimmer::BoardData::MAX_FILE_BYTES == 2 * 1024 * 1024,
              "the usage text names the bounds");

const char* const USAGE =
    "Usage: glimmer-levels check [PATH...]\n"
    "       glimmer-levels generate --from N --to M [--out DIR] [--tries K] [--threads T] [--no-tune]\n"
    "       glimmer-levels audit [DIR]\n"
    "       glimmer-levels sample [DIR] [--tries K]\n"
    "       glimmer-levels sheet --from N --to M --out FILE.png [--dir DIR]\n"
    "       glimmer-levels plot --out FILE.png [--dir DIR]\n"
    "       glimmer-levels --help\n"
    "\n"
    "check   Checks level files with the game's own loading rules (the game refuses a level\n"
    "        that breaks them: among others odd columns 5 to 41, rows 1 to 200 and the lowest\n"
    "        cell's row + 1, shields and half colours only on colour bubbles) and for content\n"
    "        faults: cells that do not hang from row 0, queue colours that are not on the\n"
    "        board, a board without colours. A level file must be a regular file of at most\n"
    "        2 MiB; anything else fails with a line saying what it is.\n"
    "        It also warns, without failing the level, about ice that can never fall (an\n"
    "        ice-covered colour bubble in row 0, or held to row 0 through ice and diamonds\n"
    "        only), which makes the level impossible to win.\n"
    "        Each PATH is a level file or a folder searched recursively for level_*.json;\n"
    "        without PATH the game's asset folder's Data/Levels is checked.\n"
    "\n"
    "Prints one line per problem (\"<file>: cell (x,y): <what>\" or \"<file>: <what>\") and a\n"
    "summary. Exit status: 0 when every level passes, 1 when any fails, 2 for bad usage, a\n"
    "path where nothing is, or a folder without level files.\n"
    "\n";

// Joins the general text with those the other commands keep beside their own code. Help that was
// asked for goes to stdout, help after a mistake to stderr.
void PrintUsage(FILE* to) {
    for (const char* part : {USAGE, Glimmer::Levels::GENERATE_USAGE, Glimmer::Levels::AUDIT_USAGE,
                             Glimmer::Levels::PICTURES_USAGE})
        std::fputs(part, to);
}

// Returns the status so that a caller can report and leave in one statement.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "glimmer-levels: %s\n\n", message.c_str());
    PrintUsage(stderr);
    return EXIT_USAGE;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

// Works in two passes: first it gathers the files of all the paths, then it checks them. A bad
// path is reported but does not stop the rest from being checked.
int Check(std::vector<std::string> paths) {
    if (paths.empty()) {
        const std::string root = Platform::FindDefaultAssetRoot(Platform::CurrentExecutablePath());
        if (root.empty()) {
            std::fputs("glimmer-levels: no asset folder found next to or above the executable; name a PATH\n",
                       stderr);
            return EXIT_USAGE;
        }
        paths.push_back(root + "/Data/Levels");
    }

    bool unreadable = false;
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        Platform::Result<std::vector<std::string>> found = Glimmer::FindLevelFiles(path);
        // A failed search and a folder without level files both count as unreadable, which decides
        // the exit status at the end.
        if (!found.pOk()) {
            std::fprintf(stderr, "glimmer-levels: %s\n", found.ErrorMessage().c_str());
            unreadable = true;
        } else if (found->empty()) {
            std::fprintf(stderr, "glimmer-levels: %s: no level_*.json files in this folder\n", path.c_str());
            unreadable = true;
        } else {
            // The lists are joined as they come, so a file reached through two of the paths is
            // checked and counted twice.
            files.insert(files.end(), found->begin(), found->end());
        }
    }

    int ok = 0, failed = 0, warned = 0;
    for (const std::string& file : files) {
        const Glimmer::LevelReport report = Glimmer::CheckLevelFile(file);
        for (const std::string& line : report.problems) std::printf("%s\n", line.c_str());
        for (const std::string& line : report.warnings) std::printf("%s\n", line.c_str());
        // The conditional yields the counter itself, not a copy, so the increment lands on ok or
        // failed.
        ++(report.pPasses() ? ok : failed);
        // Counts levels, not lines: a level with three warnings adds 1, and it is also counted as
        // ok or failed.
        warned += report.warnings.empty() ? 0 : 1;
    }
    const int checked = ok + failed;
    std::string summary = Platform::Format("checked {0} {1}: {2} ok, {3} failed", checked,
                                           checked == 1 ? "level" : "levels", ok, failed);
    if (warned > 0) summary += Platform::Format(", {0} with warnings", warned);
    std::printf("%s\n", summary.c_str());
    // Outranks failed levels: with one bad path and one failing level the status is 2, though the
    // level's problems and the summary have been printed.
    if (unreadable) return EXIT_USAGE;
    return failed > 0 ? EXIT_SOME_FAIL : EXIT_ALL_PASS;
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name. With argc 0 there is none to drop, and starting at argv + 1 would
    // put the start of the range past its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty()) return UsageError("name a command");
    if (IsHelp(args[0])) {
        PrintUsage(stdout);
        return EXIT_ALL_PASS;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // The commands get the executable's path because the default asset folder is looked up from
    // it.
    const std::string self = Platform::CurrentExecutablePath();
    if (args[0] == "generate") return Glimmer::Levels::Generate(rest, self);
    if (args[0] == "audit") return Glimmer::Levels::Audit(rest, self);
    if (args[0] == "sample") return Glimmer::Levels::Sample(rest, self);
    if (args[0] == "sheet") return Glimmer::Levels::Sheet(rest, self);
    if (args[0] == "plot") return Glimmer::Levels::Plot(rest, self);
    if (args[0] != "check") return UsageError("unknown command '" + args[0] + "'");

    std::vector<std::string> paths;
    bool onlyPaths = false;
    // Handles the arguments of check from left to right, so an unknown option before --help wins.
    // After "--" everything is a path, which allows names that begin with a dash. A lone "-" and
    // the bare word "help" are taken as paths too.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!onlyPaths && arg == "--") {
            onlyPaths = true;
        } else if (!onlyPaths && IsHelp(arg) && arg != "help") {
            PrintUsage(stdout);
            return EXIT_ALL_PASS;
        } else if (!onlyPaths && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            paths.push_back(arg);
        }
    }
    // With no paths left, Check falls back to the asset folder's levels.
    return Check(std::move(paths));
}
