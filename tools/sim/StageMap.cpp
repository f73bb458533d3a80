/*
 * Opens the map scene in a headless app over a scratch data folder and prints where its trail
 * nodes lie. The order of the steps carries the result: the level numbers go into the settings
 * before the app is built, the stars are saved before the scene loads, and an asked-for camera
 * move comes before one extra tick of the generator. Only then are the generator, the camera and
 * the node pool read into one JSON object.
 */
#include "StageMap.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/StageGenerator.h"
#include "ingame/LevelScoreHolder.h"
#include "map/MapInput.h"
#include "map/StageNode.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

const char* const MAP_USAGE =
    "\n"
    "map     glimmer-sim map [--selected N] [--unlocked M] [--stars L:S,...] [--aspect W:H] [--camera-y Y]\n"
    "        Opens the real map scene headless on a fresh data folder whose selected level is N and\n"
    "        highest unlocked level M (both 1 by default; 1 … 2500), with S saved stars (0 … 3) on each\n"
    "        level L listed, on a screen of shape W:H (default 9:16), and prints one JSON object:\n"
    "          {\"worldScale\": k, \"preloadCount\": P, \"loopCount\": L, \"sectionHeight\": H,\n"
    "           \"preloadTop\": Y, \"boundMinY\": y, \"boundMaxY\": y, \"currentSection\": c, \"lastStageY\": y,\n"
    "           \"cameraY\": y, \"nodes\": [{\"level\": n, \"state\": \"Played\"|\"CurrentPlaying\"|\"NotPlayYet\",\n"
    "           \"stars\": s, \"hard\": false, \"text\": \"n\", \"x\": x, \"y\": y, \"collider\": true}, ...],\n"
    "           \"parked\": n}\n"
    "        in world units. The camera is where the scene opened it, or with --camera-y where the\n"
    "        camera is moved to (within its limits) before one more step of the map, which lays the\n"
    "        trail out again when the camera has left its section. nodes lists every node on the\n"
    "        trail in pool order; parked counts those waiting off screen.\n";

namespace {

// Owns a fresh, uniquely named folder and deletes it with everything in it when it goes out of
// scope.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        // mkdtemp writes the chosen name over the X's in place, so it needs a string of its own
        // that can be changed; afterwards pattern holds the real path.
        std::string pattern = (fs::temp_directory_path() / "glimmer-map-XXXXXX").string();
        // Throwing here leaves the object unbuilt, so the destructor does not run and nothing is
        // deleted.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder in " + pattern);
        path = pattern;
    }
    ~ScratchFolder() {
        // The error_code form keeps remove_all from throwing filesystem errors out of a
        // destructor; a folder that cannot be removed is left behind without a message.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The returned optional tells good from bad, and the value travels through out. A missing option
// succeeds and leaves the caller's default in out; text that is no number, or a level off the map
// such as 0, gives nullopt and leaves out untouched.
std::optional<int> LevelOption(const std::map<std::string, std::string>& options, const char* name, int& out) {
    if (!options.contains(name)) return out;
    const std::optional<int> level = ParseInt(options.at(name));
    if (!level || *level < 1 || *level > StageGenerator::MAX_STAGE_COUNT) return std::nullopt;
    out = *level;
    return out;
}

struct StarEntry {
    int level, stars;
};

// "L:S,L:S": the problem in words, or "".
std::string ParseStars(const std::string& text, std::vector<StarEntry>& out) {
    std::stringstream list(text);
    std::string item;
    // getline yields no item after a final comma, so "1:3," reads as one entry, while the empty
    // item inside "1:3,,2:1" is refused.
    while (std::getline(list, item, ',')) {
        const size_t colon = item.find(':');
        // Without a colon both halves stay empty, so one test below covers a missing colon and
        // unreadable numbers alike.
        const std::optional<int> level = colon == std::string::npos ? std::nullopt : ParseInt(item.substr(0, colon));
        const std::optional<int> stars = colon == std::string::npos ? std::nullopt : ParseInt(item.substr(colon + 1));
        if (!level || !stars)
            return Format("--stars: '{0}' is not LEVEL:STARS (e.g. --stars 1:3,2:1)", item);
        if (*level < 1 || *level > StageGenerator::MAX_STAGE_COUNT)
            return Format("--stars: level {0} is not on the map (1 … {1})", *level, StageGenerator::MAX_STAGE_COUNT);
        if (*stars < 0 || *stars > 3) return Format("--stars: level {0} cannot have {1} stars (0 … 3)", *level, *stars);
        // A level listed twice is kept twice, and the caller applies the entries in this order.
        out.push_back({*level, *stars});
    }
    // Reached with an empty list only when the text itself was empty, since each item either adds
    // an entry or returns a problem.
    if (out.empty()) return "--stars: name at least one LEVEL:STARS";
    return {};
}

}  // namespace

int StageMap(const std::map<std::string, std::string>& options) {
    int selected = 1, unlocked = 1;
    if (!LevelOption(options, "selected", selected))
        return InputError("map", Format("--selected: '{0}' is not a level on the map (1 … {1})",
                                        options.at("selected"), StageGenerator::MAX_STAGE_COUNT));
    if (!LevelOption(options, "unlocked", unlocked))
        return InputError("map", Format("--unlocked: '{0}' is not a level on the map (1 … {1})",
                                        options.at("unlocked"), StageGenerator::MAX_STAGE_COUNT));
    std::vector<StarEntry> stars;
    if (options.contains("stars"))
        if (const std::string problem = ParseStars(options.at("stars"), stars); !problem.empty())
            return InputError("map", problem);
    float aspect = 9.0f / 16.0f;
    if (options.contains("aspect")) {
        const std::optional<float> parsed = ParseAspect(options.at("aspect"));
        if (!parsed)
            return InputError("map", Format("--aspect: '{0}' is not a portrait screen shape W:H (from 1:4 to 1:1, e.g. 9:16)",
                                            options.at("aspect")));
        aspect = *parsed;
    }
    // Left empty unless asked for, because 0 is a valid height and could not stand for "do not
    // move".
    std::optional<float> cameraY;
    if (options.contains("camera-y")) {
        cameraY = ParseFloat(options.at("camera-y"));
        if (!cameraY) return InputError("map", Format("--camera-y: '{0}' is not a number", options.at("camera-y")));
    }

    // Declared before app, so the app is gone by the time the folder is deleted.
    ScratchFolder data;
    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    // Fixed, so that repeated runs start the random generator alike.
    settings.seed = 1;
    settings.logLevel = "warning";
    settings.dataDir = data.path.string();
    // The selected level goes in as the last level and the unlocked one as the current level. Both
    // are set before the app is built from these settings.
    settings.prefs.emplace_back(Constants::PREFS_LAST_LEVEL_ID, std::to_string(selected));
    settings.prefs.emplace_back(Constants::PREFS_CURRENT_LEVEL_ID, std::to_string(unlocked));
    HeadlessOptions headless;
    headless.screen.width = Screen::DESIGN_WIDTH;
    // aspect is width over height, so the height is the width divided by it: a width of 540 at
    // 9:16 gives 960. Rounding to a whole pixel can shift the shape slightly from the one asked
    // for.
    headless.screen.height = static_cast<int>(std::lround(static_cast<float>(headless.screen.width) / aspect));
    // The safe area is the full screen, so no notch or bar takes part in the result.
    headless.screen.safeArea = {0, 0, static_cast<float>(headless.screen.width), static_cast<float>(headless.screen.height)};
    AppParts parts;
    parts.backend = std::make_unique<HeadlessBackend>(headless);
    App app(settings, "", std::move(parts));
    InstallGameApp(app, SafeAreaInset{}, SimulatedAdNetworksSettings{}, nullptr);
    app.Start();
    ILevelScoreHolder& scores = app.pProject().Resolve<ILevelScoreHolder>();
    // Needs the started app for the score holder, and has to come before the map loads so that the
    // scene opens with these stars in place. The star count is passed for both numbers; the output
    // reads back only starAmount.
    for (const StarEntry& entry : stars) scores.UpdateLevelData(entry.level, entry.stars, entry.stars);
    scores.Save();
    app.pScenes().LoadSceneNow(SceneIndices::MAP);
    Container* scene = app.pScenes().pActiveContainer();
    // A missing scene and a scene without a generator both end as null here, so the single check
    // below handles either.
    StageGenerator* generator = scene ? scene->TryResolve<StageGenerator>() : nullptr;
    if (!generator) {
        std::fprintf(stderr, "glimmer-sim map: the map scene did not start\n");
        return EXIT_INTERNAL;
    }
    const MapView& view = scene->Resolve<MapView>();
    if (cameraY) {
        // The camera moves first, so that the tick sees its new place and can lay the trail out
        // again. Without --camera-y there is no extra tick, and the map is shown as the scene
        // opened it.
        scene->Resolve<CameraMapMoving>().Show(*cameraY);
        generator->Tick();
    }

    ordered_json out;
    out["worldScale"] = Rounded(generator->pWorldScale());
    out["preloadCount"] = generator->pPreloadPathNodeCount();
    out["loopCount"] = generator->pLoopPathNodeCount();
    out["sectionHeight"] = Rounded(generator->pLoopPathBoundHeight());
    out["preloadTop"] = Rounded(generator->GetPreloadPathBoundMaxY());
    out["boundMinY"] = Rounded(generator->pScreenBoundMinY());
    out["boundMaxY"] = Rounded(generator->pScreenBoundMaxY());
    out["currentSection"] = generator->pCurrentLoopStagePathIndex();
    out["lastStageY"] = Rounded(generator->GetLastStagePosY());
    // Read back from the camera instead of echoing the option, so a height outside the camera's
    // limits shows as the one it really got.
    out["cameraY"] = Rounded(view.pCameraTransform().GetPosition().y);
    ordered_json nodes = ordered_json::array();
    int parked = 0;
    for (const StageNode* node : generator->pStageNodePool()) {
        const Vec3 local = node->transform().GetLocalPosition();
        // Waiting nodes are told apart by sitting exactly at the pool's parking place, in local
        // coordinates; z is not compared. The comparison is exact, so it relies on parked nodes
        // being given that very constant.
        if (local.x == StageGenerator::POOL_POSITION.x && local.y == StageGenerator::POOL_POSITION.y) {
            ++parked;
            continue;
        }
        // World position this time, which includes whatever the node's parents add, to match the
        // other lengths printed.
        const Vec3 at = node->transform().GetPosition();
        ordered_json n;
        n["level"] = node->pStageIndex();
        n["state"] = ToText(node->pStageState());
        const std::optional<ILevelScoreHolder::Data> score = scores.GetScoreByLevel(node->pStageIndex());
        // A level with no saved score prints 0 stars, the same as one saved with none.
        n["stars"] = score ? score->starAmount : 0;
        // Taken, like the text and the collider, from the node's own parts, so the output shows
        // what the node displays and not what the level data says.
        n["hard"] = node->pParts().hardMarker->pEnabled();
        n["text"] = node->pParts().number->GetText();
        n["x"] = Rounded(at.x);
        n["y"] = Rounded(at.y);
        n["collider"] = node->pColliderEnabled();
        nodes.push_back(std::move(n));
    }
    out["nodes"] = std::move(nodes);
    // Together with the length of nodes this adds up to the size of the pool, as each node is
    // either counted here or listed there.
    out["parked"] = parked;
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
