#include "play/ShootingSettings.h"
#include "Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleFacade.h"
#include "bubbles/BubbleSpawner.h"
#include "bubbles/BubbleViews.h"
#include "cannon/AimSceneInstaller.h"
#include "cannon/CannonAimHandler.h"
#include "platform/app/FrameLoop.h"
#include "platform/container/Container.h"
#include "platform/core/Lifetime.h"
#include "platform/log/Format.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/tweens/TweenManager.h"
#include "play/BoardData.h"
#include "play/LevelChecker.h"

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

constexpr int EXIT_OK = 0;
constexpr int EXIT_INTERNAL = 1;
constexpr int EXIT_BAD_INPUT = 2;
constexpr float SCREEN_ASPECT = 0.5625f;  // 9:16, the narrowest wide screen
constexpr float TOUCH_DISTANCE = 5;       // how far from the cannon the simulated finger is

int InputError(const std::string& message) {
    std::fprintf(stderr, "glimmer-sim: trace: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

std::optional<BubbleColor> ParseColor(const std::string& name) {
    for (BubbleColor color : {BubbleColor::Blue, BubbleColor::DarkBlue, BubbleColor::Green, BubbleColor::Yellow,
                              BubbleColor::Red, BubbleColor::Violet})
        if (ToText(color) == name) return color;
    return std::nullopt;
}

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<BoardData> ReadLevel(const std::string& path, std::vector<std::string>& problems) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(Format("{0}: cannot be read: {1}", path, std::strerror(errno)));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    problems = CheckLevelText(text.str(), path);
    if (!problems.empty()) return std::nullopt;
    Result<BoardData> level = ParseBoardDataText(text.str(), path);
    if (!level.pOk()) {
        problems.push_back(level.ErrorMessage());
        return std::nullopt;
    }
    return *level;
}

struct ContainerView final : IBoardView {
    Transform& container;
    explicit ContainerView(Transform& t) : container(t) {}
    Transform& pBubbleContainer() override { return container; }
};

struct NothingLoaded final : ICannonLoadout {
    const BubbleFacade* pLoadedBubble() const override { return nullptr; }
    const BubbleFacade* pLoadedBooster() const override { return nullptr; }
};

// The level's board with the real bubble entities (their colliders have physics shapes the
// rays hit) and the aiming geometry for its width, on a virtual clock with nothing drawn.
struct AimBoard {
    FrameTime time;
    VirtualClock clock{1.0 / 60.0};
    Scheduler scheduler{time};
    ScopedScheduler current{scheduler};
    FrameLoop loop{time, scheduler, clock};
    Scene scene{"sim"};
    GameObject& bubbles = scene.CreateObject("Bubbles");
    GameObject& pool = scene.CreateObject("Pool");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    ContainerView view{bubbles.transform()};
    Random random{7};
    TweenManager tweens;
    Container container{"sim"};
    std::unique_ptr<LifetimeGuard> ambient;
    std::unique_ptr<Board> board;
    std::unique_ptr<AimScene> aimScene;
    CannonAimHandlerSettings settings;
    MemoryPool<AimDot> dots{[this] { return std::make_unique<AimDot>(scene, &pool.transform()); }, 0};
    NothingLoaded loadout;
    std::unique_ptr<CannonAimHandler> aim;

    explicit AimBoard(const BoardData& level) {
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<ContainerView>().FromInstance(view).As<IBoardView>();
        container.Bind<FrameTime>().FromInstance(time);
        container.Bind<Random>().FromInstance(random);
        container.Bind<TweenManager>().FromInstance(tweens);
        InstallBubbleEntities(container, pool.transform());
        container.Start();
        ambient = std::make_unique<LifetimeGuard>(container.pLifetime());
        board = std::make_unique<Board>(view, spawner());
        aimScene = std::make_unique<AimScene>(scene, camera);
        const AimLayout layout = ComputeAimLayout(level.columns, level.rows, SCREEN_ASPECT, CannonProperties{});
        aimScene->Apply(layout, level.columns, bubbles.transform(), container.Resolve<MemoryPool<BubbleCollider>>());
        Task<void> loading = board->LoadLevel(level);
        while (!loading.pIsDone()) loop.RunFrame();
        loading.Result();
        aim = std::make_unique<CannonAimHandler>(settings, PhysicsWorld::For(scene), *aimScene, loadout, dots, time,
                                                 nullptr);
    }
    ~AimBoard() {
        aim.reset();
        aimScene.reset();
        board.reset();
        ambient.reset();
    }
    BubbleSpawner& spawner() { return container.Resolve<BubbleSpawner>(); }

    // The board cell (or -column for the roof) of a cell collider, or nullopt.
    std::optional<int> CellOf(const Collider2D* collider) {
        for (auto [index, cell] : board->pCurrentBoardDict())
            if (BubbleCollider* c = spawner().TryGetCollider(cell.colliderId); c && c->pCollider() == collider)
                return index;
        for (BubbleCollider* roof : aimScene->pRoofColliders())
            if (roof->pCollider() == collider) return roof->pIndexInBoard();
        return std::nullopt;
    }
    // The cell of the bubble whose capture zone this is, or nullopt.
    static std::optional<int> ZoneOwnerCell(const Collider2D& zone) {
        const GameObject* owner = zone.gameObject().pParent();
        const BubbleView* bubbleView = owner ? owner->GetComponent<BubbleView>() : nullptr;
        const BubbleFacade* entity = bubbleView ? bubbleView->pFacade() : nullptr;
        if (!entity) return std::nullopt;
        return entity->pIndexInBoard();
    }
};

// Millimetre precision, and never "-0.0".
double Rounded(float v) {
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}
nlohmann::ordered_json Point(Vec2 p) { return nlohmann::ordered_json::array({Rounded(p.x), Rounded(p.y)}); }

int Trace(const std::map<std::string, std::string>& options) {
    for (const char* required : {"level", "angle"})
        if (!options.contains(required)) return InputError(Format("--{0} is required", required));
    const std::optional<float> angle = ParseFloat(options.at("angle"));
    if (!angle) return InputError(Format("--angle: '{0}' is not a number of degrees", options.at("angle")));
    if (*angle < 0 || *angle > 180)
        return InputError(Format("--angle: {0} is below the horizontal: the cannon fires from 0 (right) "
                                 "through 90 (up) to 180 (left)",
                                 options.at("angle")));
    BubbleColor color = BubbleColor::Blue;
    if (options.contains("color")) {
        const std::optional<BubbleColor> parsed = ParseColor(options.at("color"));
        if (!parsed)
            return InputError(Format("--color: '{0}' is not a bubble colour (Blue, DarkBlue, Green, Yellow, Red, Violet)",
                                     options.at("color")));
        color = *parsed;
    }
    const bool fireball = options.contains("booster");
    if (fireball && options.at("booster") != "Fireball")
        return InputError(Format("--booster: '{0}' has no aim of its own: only Fireball does", options.at("booster")));

    std::vector<std::string> problems;
    const std::optional<BoardData> level = ReadLevel(options.at("level"), problems);
    if (!level) {
        for (const std::string& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
        return EXIT_BAD_INPUT;
    }

    AimBoard world(*level);
    CannonAimHandler& aim = *world.aim;
    const float radians = *angle * 3.14159265358979f / 180.0f;
    const Vec3 touch = world.aimScene->pCannonPosition() +
                       Vec3{TOUCH_DISTANCE * std::cos(radians), TOUCH_DISTANCE * std::sin(radians), 0};
    const bool valid = fireball ? aim.CalculatePathByFireball(touch) : aim.CalculatePath(touch, false, color);

    nlohmann::ordered_json out;
    out["valid"] = valid;
    out["sections"] = nlohmann::ordered_json::array();
    if (valid)
        for (const AimSection& leg : aim.pAimSections())
            out["sections"].push_back({{"root", Point(leg.rootPosition)}, {"target", Point(leg.targetPosition)}});
    out["hit"] = nullptr;
    int cell = -1;
    const RaycastHit2D& hit = aim.pHittedPoint();
    if (valid && !fireball && hit.collider) {
        const std::string& tag = hit.collider->tag();
        nlohmann::ordered_json h;
        h["tag"] = tag;
        std::optional<int> index;
        if (tag == world.settings.bubbleColliderTag) {
            index = world.CellOf(hit.collider);
            if (!index) throw std::runtime_error("the trace hit a cell collider that no cell owns");
            const Vec2 centre = hit.collider->pWorldCenter();
            cell = world.board->GetIndexAfterShooting(*index, {hit.point.x, hit.point.y, 0}, {centre.x, centre.y, 0});
        } else if (tag == world.settings.sniperZoneColliderTag || tag == world.settings.blackholeZoneColliderTag) {
            index = AimBoard::ZoneOwnerCell(*hit.collider);
        }
        h["index"] = index ? nlohmann::ordered_json(*index) : nlohmann::ordered_json(nullptr);
        h["point"] = Point(hit.point);
        out["hit"] = std::move(h);
    }
    out["cell"] = cell;
    if (fireball) {
        out["burned"] = nlohmann::ordered_json::array();
        for (const RaycastHit2D& burned : aim.pHittedResultsByFireball())
            if (std::optional<int> index = world.CellOf(burned.collider); index && *index >= 0) {
                bool seen = false;
                for (const auto& already : out["burned"]) seen = seen || already.get<int>() == *index;
                if (!seen) out["burned"].push_back(*index);
            }
        // What the fireball does to the board on its way: the board's own calculation over the
        // cells its band met, in the order it met them.
        std::vector<int> met;
        for (const RaycastHit2D& burned : aim.pHittedResultsByFireball())
            if (std::optional<int> index = world.CellOf(burned.collider); index && *index >= 0) met.push_back(*index);
        world.board->CalculatePoppingBubblesAfterShootingFireball(met, world.aimScene->pCannonPosition(),
                                                                  ShootingSettings{}.shootingSpeed);
        out["actions"] = nlohmann::ordered_json::array();
        for (const MatchingAction& action : world.board->pMatchingActions())
            out["actions"].push_back({{"type", ToText(action.type)},
                                      {"bubbleIndexInBoard", action.bubbleIndexInBoard},
                                      {"matchingBubbleColor", ToText(action.matchingBubbleColor)},
                                      {"actionTime", action.actionTime}});
    }
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace

int TraceCommand(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(TRACE_USAGE, stdout);
            return EXIT_OK;
        }
        if (!arg.starts_with("--") || arg.size() == 2) return InputError("unexpected argument '" + arg + "'");
        std::string name = arg.substr(2), value;
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return InputError("--" + name + " needs a value");
        }
        if (name != "level" && name != "angle" && name != "color" && name != "booster")
            return InputError("unknown option '--" + name + "'");
        if (options.contains(name)) return InputError("--" + name + " is given twice");
        options[name] = value;
    }
    try {
        return Trace(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmer-sim: trace: internal error: %s\n", e.what());
        return EXIT_INTERNAL;
    }
}

}  // namespace Tolva::Glimmer::Sim
