/*
 * Reads the level and screen shape from the options, builds a headless board from the two, and
 * reads the fitted geometry back from that board's stage. Input is checked before the board is
 * built, so a refused option or level prints no JSON. The result goes out as a single line once
 * the whole object is filled.
 */
#include "Layout.h"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "composition/HeadlessAimBoard.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;

const char* const LAYOUT_USAGE =
    "layout  Prints the geometry the game fits to the level in FILE on a screen of shape W:H\n"
    "        (default 9:16), in world units with the camera at the origin:\n"
    "          {\"cameraSize\": S, \"cannon\": [x, y], \"walls\": {\"left\": x, \"right\": x}, \"ground\": y,\n"
    "           \"roof\": [{\"column\": c, \"index\": -c, \"position\": [x, y]}, ...], \"boardStart\": [x, y],\n"
    "           \"boardPlaying\": [x, y], \"minDisplayBubbleRows\": n, \"rowsFromCannonToBoard\": n}\n"
    "        cameraSize is the camera's orthographic size (half the visible height); the walls are\n"
    "        the x of the side bounds and ground the y of the bottom bound; roof lists one collider\n"
    "        per odd column above row 0, at the board's playing place; boardStart is where the board\n"
    "        container starts a level (below the screen), boardPlaying where it comes to rest.\n";

int Layout(const std::map<std::string, std::string>& options) {
    if (!options.contains("level")) return InputError("layout", "--level is required");
    // Width over height, the same form ParseAspect returns: 9:16 is 0.5625.
    float aspect = 9.0f / 16.0f;
    if (options.contains("aspect")) {
        const std::optional<float> parsed = ParseAspect(options.at("aspect"));
        if (!parsed)
            return InputError("layout", Format("--aspect: '{0}' is not a portrait screen shape W:H (from 1:4 to 1:1, e.g. 9:16)",
                                     options.at("aspect")));
        aspect = *parsed;
    }
    // The reader has already printed the reasons for a refusal, so only the exit code is left to
    // return.
    const std::optional<BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    HeadlessAimBoard world(*level, aspect);
    // stage refers into world, so world has to stay alive until the last value is read.
    BoardStage& stage = world.pStage();
    // The ordered variant keeps keys in insertion order, so the order of the assignments below is
    // the printed order.
    nlohmann::ordered_json out;
    out["cameraSize"] = Rounded(stage.view.pCamera().GetOrthographicSize());
    out["cannon"] = Point(stage.cannon.pCannonPosition().XY());
    out["walls"] = {{"left", Rounded(stage.view.pLeftBoundPosition().x)},
                    {"right", Rounded(stage.view.pRightBoundPosition().x)}};
    out["ground"] = Rounded(stage.view.pGroundBoundPosition().y);
    out["roof"] = nlohmann::ordered_json::array();
    // Roof colliders carry negative board indices, and the column is the index negated: index -3
    // prints as column 3.
    for (BubbleCollider* roof : stage.bounds.pTopColliders())
        out["roof"].push_back({{"column", -roof->pIndexInBoard()},
                               {"index", roof->pIndexInBoard()},
                               {"position", Point(roof->pTransform().GetPosition().XY())}});
    out["boardStart"] = Point(stage.moving.GetStartingBoardPosition().XY());
    // The resting place depends on how many rows the board has now, so it is computed from the
    // board and not read as a fixed point.
    out["boardPlaying"] = Point(stage.moving.GetCorrectBoardPosition(world.pBoard().pCurrentBoardRows()).XY());
    out["minDisplayBubbleRows"] = stage.properties.minDisplayBubbleRows;
    out["rowsFromCannonToBoard"] = stage.properties.rowsFromCannonToBoard;
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
