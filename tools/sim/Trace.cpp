/*
 * Aims the cannon at one angle on a level's starting board and prints as one JSON line what the
 * game's own aim code makes of it. Trace() checks the options first, then builds a
 * HeadlessAimBoard from the level and turns the angle into a touch point for its CannonAimHandler.
 * The handler keeps the result of that one calculation, and the legs, the hit and the fireball's
 * band are all read back from it. For a colour shot the hit is turned into a resting cell by the
 * board; for a fireball the cells met go through the board's fireball calculation instead.
 */
#include "Trace.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "composition/HeadlessAimBoard.h"
#include "contracts/ShootingSettings.h"
#include "platform/log/Format.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;

const char* const TRACE_USAGE =
    "trace   Fires the cannon at DEGREES (0 = right, 90 = straight up, 180 = left) at the starting\n"
    "        board of the level in FILE, on a 9:16 screen, and prints the game's aim trace:\n"
    "          {\"valid\": true, \"sections\": [{\"root\": [x, y], \"target\": [x, y]}, ...],\n"
    "           \"hit\": {\"tag\": \"BubbleCollider\", \"index\": N, \"point\": [x, y]}, \"cell\": N}\n"
    "        sections are the straight legs in world units (the camera at the origin); hit is what\n"
    "        ends the last leg (index: the board cell, -column for the roof, the captured bubble's\n"
    "        cell for a sniper or black-hole zone, null for the ground), or null; cell is where the\n"
    "        shot comes to rest by the board's placement rule, -1 when it does not land in a cell.\n"
    "        valid is false, with no sections, for an aim the cannon refuses (flatter than 20\n"
    "        degrees, or a path that runs out of legs on a wall). COLOR (default Blue) decides which\n"
    "        snipers capture the shot. --booster Fireball traces the fireball's band instead and\n"
    "        adds \"burned\": [N, ...], the cells it would go through, and \"actions\": what it does to\n"
    "        them (the board's fireball calculation, actionTime = distance / shooting speed); its cell\n"
    "        is always -1.\n"
    "        DEGREES must be a number from 0 to 180.\n";

namespace {

constexpr double TOUCH_DISTANCE = 5;  // how far from the cannon the simulated finger is

}  // namespace

int Trace(const std::map<std::string, std::string>& options) {
    // Checked up front because the at() calls below throw on a missing key, which main() would
    // report as an internal error instead of bad usage.
    for (const char* required : {"level", "angle"})
        if (!options.contains(required)) return InputError("trace", Format("--{0} is required", required));
    const std::optional<float> angle = ParseFloat(options.at("angle"));
    if (!angle) return InputError("trace", Format("--angle: '{0}' is not a number of degrees", options.at("angle")));
    // Both ends are allowed. An angle such as 10 also passes here: the cannon itself refuses it
    // later, and the result is then printed with valid false and exit status 0.
    if (*angle < 0 || *angle > 180)
        return InputError("trace", Format("--angle: {0} is below the horizontal: the cannon fires from 0 (right) "
                                 "through 90 (up) to 180 (left)",
                                 options.at("angle")));
    BubbleColor color = BubbleColor::Blue;
    if (options.contains("color")) {
        const std::optional<BubbleColor> parsed = ParseColor(options.at("color"));
        if (!parsed)
            return InputError("trace", ColorRefusal(options.at("color")));
        color = *parsed;
    }
    const bool fireball = options.contains("booster");
    if (fireball && options.at("booster") != "Fireball")
        return InputError("trace", Format("--booster: '{0}' has no aim of its own: only Fireball does", options.at("booster")));

    // Read only after the other options have passed, so a mistyped option is reported without
    // opening the level. The reader prints its own message, which is why only the status is
    // returned here.
    const std::optional<BoardData> level = ReadLevelOrReport(options.at("level"));
    if (!level) return EXIT_BAD_INPUT;

    HeadlessAimBoard world(*level);
    CannonAimHandler& aim = world.pAim();
    // The cannon aims at a touch point, not an angle, so the angle becomes a point 5 units from
    // the cannon: 90 puts it straight above.
    const Vec3 touch = CannonAimHandler::PointTowards(world.pCannonPosition(), *angle, TOUCH_DISTANCE);
    // The colour plays no part in the fireball's path, so --color has no effect together with
    // --booster Fireball.
    const bool valid = fireball ? aim.CalculatePathByFireball(touch) : aim.CalculatePath(touch, false, color);

    nlohmann::ordered_json out;
    out["valid"] = valid;
    // Set to an array at once, so that a refused aim prints [] and not null.
    out["sections"] = nlohmann::ordered_json::array();
    if (valid)
        for (const AimSection& leg : aim.pAimSections())
            out["sections"].push_back({{"root", Point(leg.rootPosition)}, {"target", Point(leg.targetPosition)}});
    out["hit"] = nullptr;
    int cell = -1;
    const RaycastHit2D& hit = aim.pHittedPoint();
    // For a refused aim, a fireball or a path that ends on no collider, hit stays null and cell
    // stays -1.
    if (valid && !fireball && hit.collider) {
        const std::string& tag = hit.collider->tag();
        nlohmann::ordered_json h;
        h["tag"] = tag;
        // Stays empty for a tag that matches neither branch below, such as the ground, and is then
        // printed as null.
        std::optional<int> index;
        if (tag == world.pSettings().bubbleColliderTag) {
            index = world.CellOf(hit.collider);
            // A collider with the bubble tag must belong to a cell or a roof column. If none owns
            // it, the exception ends in main() as an internal error.
            if (!index) throw std::runtime_error("the trace hit a cell collider that no cell owns");
            const Vec2 centre = hit.collider->pWorldCenter();
            // The placement rule gets the cell that was hit, the point touched and the collider's
            // centre.
            cell = world.pBoard().GetIndexAfterShooting(*index, {hit.point.x, hit.point.y, 0}, {centre.x, centre.y, 0});
        } else if (tag == world.pSettings().sniperZoneColliderTag || tag == world.pSettings().blackholeZoneColliderTag) {
            index = HeadlessAimBoard::ZoneOwnerCell(*hit.collider);
        }
        h["index"] = index ? nlohmann::ordered_json(*index) : nlohmann::ordered_json(nullptr);
        h["point"] = Point(hit.point);
        out["hit"] = std::move(h);
    }
    out["cell"] = cell;
    if (fireball) {
        out["burned"] = nlohmann::ordered_json::array();
        // The band can meet one cell more than once, so repeats are dropped and the first-met
        // order is kept: 12, 12, 7 prints as [12, 7]. Negative indices belong to the roof and are
        // left out.
        for (const RaycastHit2D& burned : aim.pHittedResultsByFireball())
            if (std::optional<int> index = world.CellOf(burned.collider); index && *index >= 0) {
                bool seen = false;
                for (const auto& already : out["burned"]) seen = seen || already.get<int>() == *index;
                if (!seen) out["burned"].push_back(*index);
            }
        // What the fireball does to the board on its way: the board's own calculation over the
        // cells its band met, in the order it met them.
        std::vector<int> met;
        // Unlike burned, this list keeps repeats: 12, 12, 7 is passed on as it is.
        for (const RaycastHit2D& burned : aim.pHittedResultsByFireball())
            if (std::optional<int> index = world.CellOf(burned.collider); index && *index >= 0) met.push_back(*index);
        world.pBoard().CalculatePoppingBubblesAfterShootingFireball(met, world.pCannonPosition(),
                                                                  ShootingSettings{}.shootingSpeed);
        out["actions"] = nlohmann::ordered_json::array();
        for (const MatchingAction& action : world.pBoard().pMatchingActions())
            out["actions"].push_back({{"type", ToText(action.type)},
                                      {"bubbleIndexInBoard", action.bubbleIndexInBoard},
                                      {"matchingBubbleColor", ToText(action.matchingBubbleColor)},
                                      {"actionTime", action.actionTime}});
    }
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
