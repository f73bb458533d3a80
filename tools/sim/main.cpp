// glimmer-sim: runs the game's own board calculations on a level without a
// window, so a level designer (or a test) can see what a shot would do.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Cannon.h"
#include "Drive.h"
#include "SimSupport.h"
#include "Layout.h"
#include "Play.h"
#include "StageMap.h"
#include "Trace.h"
#include "Wheel.h"
#include "boardcore/BoardCore.h"
#include "boardcore/TurnOutcome.h"
#include "level/BoardData.h"
#include "level/BubbleColors.h"
#include "platform/log/Format.h"
#include "play/LevelChecker.h"

using namespace Tolva;
using Glimmer::BubbleColor;
using Platform::Format;

namespace {

using Glimmer::Sim::EXIT_BAD_INPUT;
using Glimmer::Sim::EXIT_INTERNAL;
using Glimmer::Sim::EXIT_OK;
using Glimmer::Sim::ParseColor;
using Glimmer::Sim::ParseInt;
using Glimmer::Sim::ReadLevelOrReport;

// Describes only shot in detail. The other commands keep their own text, which main() prints after
// this one for the full help, so a new command needs a line here as well as its own block.
const char* const USAGE =
    "Usage: glimmer-sim shot --level FILE --cell INDEX --color COLOR\n"
    "       glimmer-sim shot --level FILE --cell INDEX --type Bomb|Lightning|Rainbow\n"
    "       glimmer-sim zone --level FILE --cell INDEX --color COLOR\n"
    "       glimmer-sim spread --level FILE\n"
    "       glimmer-sim trace --level FILE --angle DEGREES [--color COLOR] [--booster Fireball]\n"
    "       glimmer-sim layout --level FILE [--aspect W:H]\n"
    "       glimmer-sim fit --level FILE\n"
    "       glimmer-sim queue --level FILE --seed S --shots N\n"
    "       glimmer-sim play --level FILE [--number N] [--seed S] --aim A1,A2,... [--swap-before T1,T2,...]\n"
    "                        [--press T:BOOSTER,...] [--give-boosters N] [--data-dir DIR]\n"
    "       glimmer-sim map [--selected N] [--unlocked M] [--stars L:S,...] [--aspect W:H] [--camera-y Y]\n"
    "       glimmer-sim wheel [--seed S] [--chances c0,...,c7] [--angles a0,...,a7] [--coins N] [--way coins|video|free]\n"
    "       glimmer-sim drive --script FILE [--data-dir DIR] [--seed S] [--level N | --scene map] [...]\n"
    "       glimmer-sim --help\n"
    "\n"
    "shot    Puts a colour shot of COLOR into the board cell INDEX of the level in FILE and runs\n"
    "        what the game runs when that shot lands: the colour match, then the bubbles that\n"
    "        no longer hang from the top row fall. Prints one JSON object:\n"
    "          {\"cell\": INDEX, \"actions\": [{\"type\": \"PopColorBubble\", \"bubbleIndexInBoard\": N,\n"
    "            \"matchingBubbleColor\": \"Red\", \"actionTime\": 0.0}, ...], \"colorsInBoard\": [\"Blue\", ...]}\n"
    "        with the actions in playback order and the colours the board has left afterwards.\n"
    "        INDEX is column + row x columns (row 0 at the top, columns in half-bubble steps);\n"
    "        the cell must be empty, on the lattice (column + row even) and either in row 0 or\n"
    "        next to a bubble. COLOR is Blue, DarkBlue, Green, Yellow, Red or Violet.\n"
    "\n"
    "Options may also be written --name=value. Exit status: 0 when the shot was simulated, 2 for\n"
    "bad usage, a level the level checker refuses, or a cell the shot cannot take.\n";

// The options each command takes.
const std::map<std::string, std::vector<std::string>> COMMAND_OPTIONS = {
    {"shot", {"level", "cell", "color", "type"}},
    {"zone", {"level", "cell", "color"}},
    {"spread", {"level"}},
    {"trace", {"level", "angle", "color", "booster"}},
    {"layout", {"level", "aspect"}},
    {"fit", {"level"}},
    {"queue", {"level", "seed", "shots"}},
    {"play", {"level", "number", "seed", "aim", "swap-before", "data-dir", "press", "give-boosters"}},
    {"map", {"selected", "unlocked", "stars", "aspect", "camera-y"}},
    {"wheel", {"seed", "chances", "angles", "coins", "way"}},
};

// For a wrong command line: the message is followed by the whole usage text. It returns the exit
// status so that callers can report and leave in one statement.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "glimmer-sim: %s\n\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

// For a well-formed command whose values cannot be used: the message alone, without the usage
// text, but with the same exit status as UsageError().
int InputError(const std::string& message) {
    std::fprintf(stderr, "glimmer-sim: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

// Used for the first argument only. After a command the bare word help is not accepted, just the
// two dashed forms.
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

// The board of one level as loaded, without a scene. The shot's bubble and its cell collider take
// ids after the level's own.
struct LoadedBoard {
    // Each command builds its own LoadedBoard and changes it freely; the level file is never
    // written back.
    Glimmer::BoardCore board;
    int64_t shotId = 0, shotColliderId = 0;

    explicit LoadedBoard(const Glimmer::BoardData& level) {
        board.LoadLevelCells(level);
        // Leaves two ids for each bubble of the level. With 10 bubbles the ids up to 20 are set
        // aside, the shot gets 21 and its collider 22.
        shotId = 2 * static_cast<int64_t>(level.bubbles.size()) + 1;
        shotColliderId = shotId + 1;
    }
};

// Why a shot cannot come to rest in the cell, or empty when it can.
std::string CellProblem(const Glimmer::BoardCore& board, int cell) {
    // Comes first because a column and row mean nothing for a negative index.
    if (cell < 0) return Format("cell {0} is off the board: board indices start at 0", cell);
    const int column = board.Column(cell), row = board.Row(cell);
    const std::string where = Format("cell {0} (column {1}, row {2})", cell, column, row);
    // Columns count half-bubble steps, so neighbouring rows are shifted by one. On a board 20
    // columns wide, cell 21 is column 1, row 1, with the even sum 2, and passes; cell 20 is column
    // 0, row 1, with the sum 1, and is refused.
    if ((column + row) % 2 != 0)
        return where + " is off the lattice: column + row must be even";
    // Tested before the roof rule below, so that a taken cell in row 0 is refused too.
    if (board.pCurrentBoardDict().Contains(cell)) return where + " is occupied";
    if (row == 0) return {};  // the roof holds it
    // One bubble next to the cell is enough to hold the shot. Negative neighbour indices are not
    // cells and are skipped before the lookup.
    for (int n : board.GetNeighborIndices(cell))
        if (n >= 0 && board.pCurrentBoardDict().Contains(n)) return {};
    return where + " touches no bubble and is not in row 0: the shot has nothing to stick to";
}

// The shot's result: the actions in playback order and the colours left on the board.
void PrintActions(const Glimmer::BoardCore& board, int cell) {
    // The ordered JSON type keeps the keys in the order they are set, so the output always reads
    // cell, actions, colorsInBoard. Each caller runs CalculateUniqueColorsInCheckingBoard() right
    // before this, and a new caller should do the same.
    nlohmann::ordered_json out;
    out["cell"] = cell;
    out["actions"] = Glimmer::Sim::ActionsJson(board.pMatchingActions());
    out["colorsInBoard"] = Glimmer::Sim::ColorsJson(board.pColorsInBoard());
    std::printf("%s\n", out.dump().c_str());
}

// Needs the color key to be present, since at() throws otherwise: Shot() and Zone() check that
// first. On an unknown colour the refusal is already printed here, so the caller only returns
// EXIT_BAD_INPUT.
std::optional<BubbleColor> ColorOption(const std::map<std::string, std::string>& options) {
    const std::optional<BubbleColor> color = ParseColor(options.at("color"));
    if (!color)
        InputError(Glimmer::Sim::ColorRefusal(options.at("color")));
    return color;
}

// A booster fired into the cell: what the shooting state runs when it lands.
int BoosterShot(const std::map<std::string, std::string>& options, Glimmer::BubbleType type) {
    // Refused instead of ignored, so that nobody takes the result for that of a coloured shot.
    if (options.contains("color"))
        return UsageError(Format("shot: --color does not go with --type {0} (a booster has no colour)", type));
    // Shot() has already made sure that cell and level are given.
    const std::optional<int> cell = ParseInt(options.at("cell"));
    if (!cell) return InputError(Format("--cell: '{0}' is not a whole number", options.at("cell")));
    const std::optional<Glimmer::BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    LoadedBoard loaded(*level);
    Glimmer::BoardCore& board = loaded.board;
    // The cell has to be tested on the board as loaded, before the landing calculation changes it.
    if (const std::string problem = CellProblem(board, *cell); !problem.empty()) return InputError(problem);
    // The booster lands with the colour None. Unlike in Shot(), no bubble is added to the board
    // data afterwards.
    Glimmer::CalculateShotLanding(board, loaded.shotId, loaded.shotColliderId, type, BubbleColor::None, *cell);
    board.CalculateUniqueColorsInCheckingBoard();
    PrintActions(board, *cell);
    return EXIT_OK;
}

int Shot(const std::map<std::string, std::string>& options) {
    for (const char* required : {"level", "cell"})
        if (!options.contains(required)) return UsageError(Format("shot: --{0} is required", required));
    // An explicit --type Color means the same as leaving the option out and goes on to the colour
    // shot below.
    if (options.contains("type") && options.at("type") != "Color") {
        const std::string& name = options.at("type");
        // The name is compared with the game's own text for each booster, so it must match
        // exactly: bomb or Fireball ends in the refusal after the loop.
        for (Glimmer::BubbleType booster :
             {Glimmer::BubbleType::Bomb, Glimmer::BubbleType::Lightning, Glimmer::BubbleType::Rainbow})
            if (Glimmer::ToText(booster) == name) return BoosterShot(options, booster);
        return InputError(Format("--type: '{0}' is not a shot the simulator fires (Color, Bomb, Lightning, Rainbow)",
                                 name));
    }
    // Checked only here because a booster shot must not have a colour, so it cannot be part of the
    // required list above.
    if (!options.contains("color")) return UsageError("shot: --color is required for a colour shot");

    const std::optional<int> cell = ParseInt(options.at("cell"));
    if (!cell) return InputError(Format("--cell: '{0}' is not a whole number", options.at("cell")));
    const std::optional<BubbleColor> color = ColorOption(options);
    if (!color) return EXIT_BAD_INPUT;

    const std::optional<Glimmer::BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    LoadedBoard loaded(*level);
    Glimmer::BoardCore& board = loaded.board;
    if (const std::string problem = CellProblem(board, *cell); !problem.empty()) return InputError(problem);

    // What the shooting state does when a colour shot is fired at the cell.
    Glimmer::BubbleInBoard landed(Glimmer::BubbleType::Color, *color, Glimmer::HalfColorType::None,
                                  Glimmer::ShieldType::None);
    // The stored bubble carries the same two ids that the landing calculation gets, so both speak
    // of the same shot.
    landed.bubbleId = loaded.shotId;
    landed.colliderId = loaded.shotColliderId;
    // Runs while the cell is still empty in the board data; the shot's bubble is added in the next
    // step.
    Glimmer::CalculateShotLanding(board, landed.bubbleId, landed.colliderId, landed.bubbleType, *color, *cell);
    board.AddBubbleData(*cell, landed);
    // Comes after AddBubbleData(), so the colours are worked out from the board with the shot's
    // bubble entered.
    board.CalculateUniqueColorsInCheckingBoard();
    PrintActions(board, *cell);
    return EXIT_OK;
}

// A colour shot whose path ends in the zone of the black hole or sniper in the cell.
int Zone(const std::map<std::string, std::string>& options) {
    for (const char* required : {"level", "cell", "color"})
        if (!options.contains(required)) return UsageError(Format("zone: --{0} is required", required));
    // Here the cell is that of the black hole or sniper, not an empty one to land in, so
    // CellProblem() is not used.
    const std::optional<int> cell = ParseInt(options.at("cell"));
    if (!cell) return InputError(Format("--cell: '{0}' is not a whole number", options.at("cell")));
    const std::optional<BubbleColor> color = ColorOption(options);
    if (!color) return EXIT_BAD_INPUT;
    const std::optional<Glimmer::BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    LoadedBoard loaded(*level);
    Glimmer::BoardCore& board = loaded.board;
    // Null when the cell holds no bubble. The pointer leads into the board's own data, so it is
    // used only for the checks and messages before the calculations start to change the board.
    const Glimmer::BubbleInBoard* zone = board.pCurrentBoardDict().TryGet(*cell);
    const bool blackHole = zone && zone->bubbleType == Glimmer::BubbleType::BlackHole;
    const bool sniper = zone && Glimmer::IsSniper(zone->bubbleType);
    // Covers both the empty cell and a bubble of another type; the message names which of the two
    // it was.
    if (!blackHole && !sniper)
        return InputError(Format("cell {0} holds {1}: only a black hole or a sniper has a zone", *cell,
                                 zone ? "a " + Glimmer::ToText(zone->bubbleType) + " bubble" : std::string("no bubble")));
    // A shot the zone does not take would fly on, and this command has no path to follow, so it is
    // refused instead of giving an empty result.
    if (!board.ZoneTakesShot(*cell, Glimmer::BubbleType::Color, *color))
        return InputError(Format("the {0} in cell {1} takes only shots of its own colour: a {2} shot passes its zone",
                                 zone->bubbleType, *cell, *color));

    const int64_t bubbleId = loaded.shotId;
    // The shot is captured and never lands, so CalculateShotLanding() does not apply and the steps
    // are called one by one. The capture has to come first: the falling bubbles are worked out
    // from what it leaves, and the colours come last.
    if (blackHole) board.CalculatePoppingBubblesByCollidingWithBlackHole(bubbleId, *color, *cell);
    else board.CalculatePoppingBubblesByCollidingWithSniper(bubbleId, *color, *cell);
    board.CalculateDroppableBubblesAfterShooting();
    board.CalculateWavingBubbles(-1);
    board.CalculateUniqueColorsInCheckingBoard();
    PrintActions(board, *cell);
    return EXIT_OK;
}

// One turn of spreading on the level as loaded, as after a miss.
int Spread(const std::map<std::string, std::string>& options) {
    if (!options.contains("level")) return UsageError("spread: --level is required");
    const std::optional<Glimmer::BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    LoadedBoard loaded(*level);
    // Works on the level exactly as loaded, with no shot before it, and leaves its result in
    // pSpreadChanges().
    loaded.board.CheckAndSpread();
    nlohmann::ordered_json out;
    // Starts as an array, so a level on which nothing spreads prints an empty list and not null.
    out["changes"] = nlohmann::ordered_json::array();
    for (const Glimmer::ShieldChange& change : loaded.board.pSpreadChanges()) {
        nlohmann::ordered_json c;
        c["cell"] = change.cell;
        c["from"] = Glimmer::ToText(change.from);
        c["to"] = Glimmer::ToText(change.to);
        out["changes"].push_back(std::move(c));
    }
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    // One JSON object a line: whole lines, so a log line on stderr never lands inside one when
    // both streams go to the same place.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Skips the program name. With argc at 0 there is none to skip, and the range is simply empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty()) return UsageError("name a command");
    // The full help goes to stdout with status 0, while the usage after an error goes to stderr
    // with status 2.
    if (IsHelp(args[0])) {
        std::fputs(USAGE, stdout);
        std::fputs(Glimmer::Sim::TRACE_USAGE, stdout);
        std::fputs(Glimmer::Sim::LAYOUT_USAGE, stdout);
        std::fputs(Glimmer::Sim::FIT_USAGE, stdout);
        std::fputs(Glimmer::Sim::QUEUE_USAGE, stdout);
        std::fputs(Glimmer::Sim::PLAY_USAGE, stdout);
        std::fputs(Glimmer::Sim::MAP_USAGE, stdout);
        std::fputs(Glimmer::Sim::WHEEL_USAGE, stdout);
        std::fputs(Glimmer::Sim::DRIVE_USAGE, stdout);
        return EXIT_OK;
    }
    // Handled before the table lookup because drive is not in COMMAND_OPTIONS and the loop below
    // refuses a repeated option. It gets the arguments without the command name and needs its own
    // try block, as it returns before the shared one.
    if (args[0] == "drive") {
        // Its own options: --pref may be given many times.
        try {
            return Glimmer::Sim::Drive({args.begin() + 1, args.end()});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glimmer-sim: internal error: %s\n", e.what());
            return EXIT_INTERNAL;
        }
    }
    // Looked up before any option is read, because the entry found also holds the names the loop
    // accepts.
    const auto command = COMMAND_OPTIONS.find(args[0]);
    if (command == COMMAND_OPTIONS.end()) return UsageError("unknown command '" + args[0] + "'");

    std::map<std::string, std::string> options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before ReadOption(), so help works after any command. Arguments are read from
        // left to right, so a wrong option before it is still reported first. Only the general
        // usage is printed here.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return EXIT_OK;
        }
        std::string name, value;
        if (const std::string problem = Glimmer::Sim::ReadOption(args, i, name, value); !problem.empty())
            return UsageError(problem);
        const std::vector<std::string>& known = command->second;
        // The names are checked against this command's own list, so --angle is fine for trace but
        // refused for shot.
        if (std::find(known.begin(), known.end(), name) == known.end())
            return UsageError(Format("{0}: unknown option '--{1}'", args[0], name));
        // Without this test the assignment below would silently replace the first value with the
        // second.
        if (options.contains(name)) return UsageError("--" + name + " is given twice");
        options[name] = value;
    }
    // Bad input is reported by the commands themselves with status 2. An exception that gets this
    // far means that something inside went wrong, and it gives a different status, so a calling
    // script can tell the two apart.
    try {
        if (args[0] == "trace") return Glimmer::Sim::Trace(options);
        if (args[0] == "layout") return Glimmer::Sim::Layout(options);
        if (args[0] == "fit") return Glimmer::Sim::Fit(options);
        if (args[0] == "queue") return Glimmer::Sim::Queue(options);
        if (args[0] == "play") return Glimmer::Sim::Play(options);
        if (args[0] == "map") return Glimmer::Sim::StageMap(options);
        if (args[0] == "wheel") return Glimmer::Sim::Wheel(options);
        if (args[0] == "zone") return Zone(options);
        if (args[0] == "spread") return Spread(options);
        // Only shot is left here, as the table lookup has refused unknown names. A command added
        // to COMMAND_OPTIONS therefore needs its own line above, or it would run as a shot.
        return Shot(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmer-sim: internal error: %s\n", e.what());
        return EXIT_INTERNAL;
    }
}
