/*
 * Answers two questions about a level by running the game's own cannon without a screen: what its
 * fit search finds on the starting board, and which colours it hands out over a number of shots.
 * Each command checks its options, reads the level, builds a HeadlessCannon and works through its
 * inventory handler, then prints one line of JSON. Bad input is reported and returned as an exit
 * code, while a cannon that stops working throws. The JSON is printed only at the end, so neither
 * case leaves half an answer on standard output.
 */
#include "Cannon.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "composition/HeadlessCannon.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;

const char* const FIT_USAGE =
    "fit     Runs the cannon's fit search on the starting board of the level in FILE, with nothing\n"
    "        in flight, on a 9:16 screen, and prints:\n"
    "          {\"colors\": [\"Red\", ...], \"candidates\": [{\"color\": C, \"angle\": A, \"cell\": N,\n"
    "           \"score\": K}, ...], \"best\": {\"color\": C, \"cell\": N, \"score\": K, \"rowFromBottom\": r,\n"
    "           \"column\": c}}\n"
    "        colors are the distinct colours of the board's five lowest rows, in the order found;\n"
    "        each colour is traced straight from the cannon at 50, 60, ... 130 degrees, and a trace\n"
    "        that ends in a cell at most ten rows above the bottom is a candidate (in that order),\n"
    "        its cell what `trace --angle A --color C` answers and its score the number of actions\n"
    "        that colour would cause there. best is the highest score (the earliest on ties), with\n"
    "        its row counted from the board's bottom row + 1 and its column; null when nothing\n"
    "        scores above 0.\n";

const char* const QUEUE_USAGE =
    "queue   Prints the colours the cannon hands out for N shots (0 to 1000) on the unchanged\n"
    "        starting board of the level in FILE, drawn as the game seeded with S draws them:\n"
    "          {\"colors\": [\"Red\", ...]}\n"
    "        the level's queue colours first, then colours of the board at random, and after\n"
    "        every third shot the fit search's colour, which comes two shots later. The same seed\n"
    "        gives the same list.\n";

namespace {

// Queue's upper limit for --shots, inclusive; its error message prints the same constant.
constexpr int MAX_SHOTS = 1000;
// A reload lasts well under a second; ten seconds of frames is a cannon that is stuck.
constexpr int MAX_RELOAD_FRAMES = 600;

}  // namespace

// Runs a single search and prints its working as well as its answer. Nothing is fired and no
// frames are run, so the board is the one the level file describes.
int Fit(const std::map<std::string, std::string>& options) {
    if (!options.contains("level")) return InputError("fit", "--level is required");
    const std::optional<BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    HeadlessCannon cannon(*level);
    CannonInventoryHandler& inventory = cannon.pInventory();
    // The search comes first: the colours, candidates, angles and scores printed below are what it
    // leaves in the search object.
    const BubbleFitChoice best = inventory.SearchFit(-1);
    const BubbleFitSearch& search = inventory.pFitSearch();

    // The ordered variant of json keeps keys in the order they are added, so the output has the
    // layout the usage text shows.
    nlohmann::ordered_json out;
    out["colors"] = nlohmann::ordered_json::array();
    for (BubbleColor c : search.pColors()) out["colors"].push_back(ToText(c));
    out["candidates"] = nlohmann::ordered_json::array();
    // Candidates, angles and scores are parallel lists: the same index in each describes one
    // trace.
    for (size_t i = 0; i < search.pCandidates().size(); ++i) {
        const BubbleFitData& c = search.pCandidates()[i];
        out["candidates"].push_back({{"color", ToText(c.checkingColor)},
                                     {"angle", search.pAngles()[i]},
                                     {"cell", c.bubbleIndexInBoard},
                                     {"score", search.pScores()[i]}});
    }
    // Stays null unless the search found a fit, so a reader always finds the key.
    out["best"] = nullptr;
    if (best.pIsFit()) {
        const Board& board = cannon.pWorld().pBoard();
        out["best"] = {{"color", ToText(best.color)},
                       {"cell", best.cell},
                       {"score", best.score},
                       {"rowFromBottom", board.pCheckingBoardRows() - board.Row(best.cell)},
                       {"column", board.Column(best.cell)}};
    }
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

// Plays the shots one at a time and records the colour of each. All options are checked before the
// level file is opened, so a mistake in them is reported first.
int Queue(const std::map<std::string, std::string>& options) {
    // Stops at the first missing option, in this order, so the message names just one.
    for (const char* required : {"level", "seed", "shots"})
        if (!options.contains(required)) return InputError("queue", Format("--{0} is required", required));
    const std::optional<uint64_t> seed = ParseUnsigned(options.at("seed"));
    if (!seed) return InputError("queue", Format("--seed: '{0}' is not a whole number from 0 up", options.at("seed")));
    const std::optional<int> shots = ParseInt(options.at("shots"));
    // 0 is allowed and prints an empty list.
    if (!shots || *shots < 0 || *shots > MAX_SHOTS)
        return InputError("queue", Format("--shots: '{0}' is not a number of shots from 0 to {1}", options.at("shots"),
                                          MAX_SHOTS));
    const std::optional<BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    // The seed goes in at construction, before the level is loaded and any colour is drawn, which
    // is what makes a run repeatable.
    HeadlessCannon cannon(*level, *seed);
    CannonInventoryHandler& inventory = cannon.pInventory();
    cannon.LoadLevel();
    nlohmann::ordered_json out;
    out["colors"] = nlohmann::ordered_json::array();
    // Each round fires, notes the colour, reloads, runs frames until the reload is over and
    // removes the fired bubble. The wait must come before the next Shoot, which needs a loaded
    // bubble.
    for (int shot = 0; shot < *shots; ++shot) {
        BubbleFacade* fired = inventory.Shoot();
        // An empty cannon is a failure of the simulation and not of the input, so it throws
        // instead of returning an input error. Shots are counted from 1 in the message.
        if (!fired) throw std::runtime_error(Format("shot {0}: the cannon had no bubble loaded", shot + 1));
        out["colors"].push_back(ToText(fired->pBubbleColor()));
        // The id is copied while the bubble is at hand; the reload and the removal after it use
        // only this number, not the pointer.
        const int64_t id = fired->pId();
        inventory.Reload(id);
        if (!cannon.RunUntilReloaded(MAX_RELOAD_FRAMES))
            throw std::runtime_error(Format("shot {0}: the cannon did not reload", shot + 1));
        // The shot flies off; the board stays as it started.
        cannon.pWorld().pSpawner().TryDespawnBubble(id);
    }
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
