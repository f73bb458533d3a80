/*
 * Runs one spin of the lucky wheel in the real game, without a window, and prints the outcome as
 * one JSON line. Wheel() validates the options, then builds an App on the headless backend, with
 * the starting coins as a stored preference and the wheel's overrides bound in the project
 * container. It loads the map scene, opens the popup by signal and starts the spin in the chosen
 * way. From there it only runs frames and watches the popup's spin and award counters. The order
 * matters: settings and overrides must be in place before the scene that uses them is loaded.
 */
#include "Wheel.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimSupport.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/GlobalData.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Format.h"
#include "popups/LuckyWheelInstaller.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;
using nlohmann::ordered_json;

const char* const WHEEL_USAGE =
    "\n"
    "wheel   glimmer-sim wheel [--seed S] [--chances c0,...,c7] [--angles a0,...,a7] [--coins N]\n"
    "                          [--way coins|video|free]\n"
    "        Opens the real map scene headless with N coins (default 50) and spins the lucky wheel\n"
    "        once through its popup, paying 50 coins (the default), watching a rewarded video or for\n"
    "        free, with the game seeded by S (default 1). With --chances (eight thresholds 0 ... 100)\n"
    "        the piece is drawn by chance control; without it, uniformly. --angles replaces the eight\n"
    "        sector angles (degrees, default -90,-135,-180,-225,-270,-315,-360,-45). Prints one JSON\n"
    "        object once the wheel has stopped:\n"
    "          {\"easing\": e, \"turns\": k, \"index\": i, \"finalAngle\": F, \"stopAngle\": F mod 360,\n"
    "           \"piece\": p, \"reward\": {\"coins\": N, \"Bomb\": K, \"Lightning\": K, \"Rainbow\": K,\n"
    "           \"Fireball\": K}, \"coins\": balance, \"seconds\": s}\n"
    "        index is the drawn piece, piece the one the stop angle awards (0 for an angle no piece\n"
    "        has), coins the balance after the spin and its reward, seconds the spin's time from its\n"
    "        start to its stop. With too few coins (or no video) the spin does not start: piece and\n"
    "        the spin's fields are null.\n";

namespace {

// Long frames: the wheel turns in the fixed steps, 0.02 s each whatever the frame, so a longer
// frame changes nothing of the spin and draws less.
constexpr double FRAME = 0.1;
// Caps each wait at 1200 frames, which at 0.1 s a frame is 120 s of game time, so a condition that
// never comes true cannot hang the tool.
constexpr int MAX_WAIT_FRAMES = 10 * 120;

// Eight comma-separated numbers, or the problem in words.
template <class T, class Parse>
std::string ParseEight(const std::string& name, const std::string& text, Parse parse, std::array<T, 8>& out) {
    // The parser is passed in so that the same loop serves whole numbers and floats. An empty
    // return value means success, and only then is out completely filled.
    std::stringstream list(text);
    std::string item;
    size_t n = 0;
    while (std::getline(list, item, ',')) {
        const std::optional<T> value = parse(item);
        if (!value) return Format("--{0}: '{1}' is not a number", name, item);
        // Tested before the write, so a ninth value is refused instead of running past the array.
        if (n >= out.size()) return Format("--{0}: give exactly 8 values", name);
        out[n++] = *value;
    }
    // Catches the short list: seven values leave n at 7.
    if (n != out.size()) return Format("--{0}: give exactly 8 values", name);
    return {};
}

}  // namespace

int Wheel(const std::map<std::string, std::string>& options) {
    uint64_t seed = 1;
    if (options.contains("seed")) {
        // Parsed as an int, so the largest seed is the largest int, although the game takes 64
        // bits.
        const std::optional<int> s = ParseInt(options.at("seed"));
        if (!s || *s < 0) return InputError("wheel", Format("--seed: '{0}' is not a whole number >= 0", options.at("seed")));
        seed = static_cast<uint64_t>(*s);
    }
    int coins = 50;
    if (options.contains("coins")) {
        const std::optional<int> c = ParseInt(options.at("coins"));
        if (!c || *c < 0) return InputError("wheel", Format("--coins: '{0}' is not a whole number >= 0", options.at("coins")));
        coins = *c;
    }
    GUILuckyWheelPopup::Way way = GUILuckyWheelPopup::Way::Coins;
    if (options.contains("way")) {
        const auto parsed = LuckyWheelStartUpSpinRequest::ParseWay(options.at("way"));
        if (!parsed) return InputError("wheel", Format("--way: '{0}' is not coins, video or free", options.at("way")));
        way = *parsed;
    }
    // A field left unset means that the option was not given. Whether chances is set decides
    // between chance control and a uniform draw.
    LuckyWheelOverrides overrides;
    if (options.contains("chances")) {
        std::array<int, 8> chances{};
        if (const std::string problem = ParseEight<int>("chances", options.at("chances"), ParseInt, chances);
            !problem.empty())
            return InputError("wheel", problem);
        // Each threshold is checked by itself: their order and their sum are not restricted here.
        for (int c : chances)
            if (c < 0 || c > 100) return InputError("wheel", Format("--chances: {0} is outside 0 ... 100", c));
        overrides.chances = chances;
    }
    if (options.contains("angles")) {
        LuckyWheelAngles angles{};
        if (const std::string problem = ParseEight<float>("angles", options.at("angles"), ParseFloat, angles);
            !problem.empty())
            return InputError("wheel", problem);
        for (float a : angles)
            if (a < -100000 || a > 100000) return InputError("wheel", Format("--angles: {0} is outside -100000 ... 100000", a));
        overrides.angles = angles;
    }

    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    settings.seed = seed;
    settings.logLevel = "error";
    settings.stores = AppSettings::StoreChoice::Memory;
    settings.frameDelta = FRAME;
    // The simulated ad networks answer only online; nothing leaves the machine.
    settings.network = "online";
    // The wallet starts from this stored value, so it has to be in the settings before the App is
    // built from them.
    settings.prefs.emplace_back(CoinController::PREFS_COINS, std::to_string(coins));
    AppParts parts;
    parts.backend = std::make_unique<HeadlessBackend>(HeadlessOptions{});
    App app(settings, "", std::move(parts));
    // Bound even when both fields are unset, and before the map scene is loaded.
    app.pProject().Bind<LuckyWheelOverrides>().FromInstance(overrides);
    InstallGameApp(app, SafeAreaInset{}, SimulatedAdNetworksSettings{}, nullptr);
    app.Start();
    // Not the run's first visit: the map opens no level popup by itself, so it stays on screen.
    GlobalData::OpenedMapCountCurrentSession = 1;
    app.pScenes().LoadSceneNow(SceneIndices::MAP);
    Container* scene = app.pScenes().pActiveContainer();
    // Without an active scene the pointer is null as well, so one test covers both cases. This
    // counts as an internal error because no option can cause it.
    GUILuckyWheelPopup* popup = scene ? scene->TryResolve<GUILuckyWheelPopup>() : nullptr;
    if (!popup) {
        std::fprintf(stderr, "glimmer-sim wheel: the map scene has no lucky wheel\n");
        return EXIT_INTERNAL;
    }
    CoinController& wallet = app.pProject().Resolve<CoinController>();
    FrameLoop& loop = app.pLoop();
    // The condition is tested before each frame, so one that already holds costs no frame. When
    // the cap is reached the last answer is returned; the callers below ignore it and look at the
    // popup's state again.
    auto runUntil = [&](auto done) {
        for (int i = 0; i < MAX_WAIT_FRAMES && !done(); ++i) loop.RunFrames(1);
        return done();
    };

    // The signal tells the popup whether this is the free spin. No spin method is called for that
    // way further down, so the popup has to start it by itself.
    app.pSignals().Fire(GUILuckyWheelPopup_Showing{way == GUILuckyWheelPopup::Way::Free});
    // Paying and watching a video need the stopper to be ready first, while a free spin may
    // already be turning. Either one ends the wait.
    runUntil([&] { return popup->pStopperReady() || popup->pSpins() > 0; });
    if (way == GUILuckyWheelPopup::Way::Coins) popup->SpinByPayingCoin();
    if (way == GUILuckyWheelPopup::Way::Video) {
        // As a player would, once the networks have a video to show.
        IAdManager& ads = scene->Resolve<IAdManager>();
        runUntil([&] { return ads.IsVideoLoaded(); });
        popup->SpinByWatchingVideo();
    }
    // A video takes its time to load and to play; a refused coin spin never starts.
    if (way == GUILuckyWheelPopup::Way::Video) runUntil([&] { return popup->pSpins() > 0; });
    ordered_json out;
    // Read once, after every way has had its chance to start. With 20 coins, for example, the paid
    // spin is refused, the counter stays 0 and the result fields below become null.
    const bool started = popup->pSpins() > 0;
    // Taken once the spin is seen to have started, so loading and playing a video do not count
    // towards the seconds.
    const double startedAt = app.pTime().pRealtimeSinceStartup();
    if (started) runUntil([&] { return popup->pAwards() > 0; });
    const double seconds = app.pTime().pRealtimeSinceStartup() - startedAt;
    if (started && popup->pAwards() > 0) {
        const LuckyWheelSpinPlan& plan = popup->pLastSpin();
        // The reward is worked out from the piece the stop angle awards, not from the drawn index.
        // With --angles the two can differ.
        const GUIRewarding_Showing reward = LuckyWheelRules::RewardOf(popup->pWheel().pieces[static_cast<size_t>(plan.awardedIndex)]);
        out["easing"] = plan.easing;
        out["turns"] = plan.turns;
        out["index"] = plan.index;
        out["finalAngle"] = Rounded(plan.finalAngle);
        out["stopAngle"] = Rounded(plan.stopAngle);
        out["piece"] = plan.awardedIndex;
        ordered_json given;
        given["coins"] = reward.coinAmount;
        // Every reward booster gets a key, 0 when the piece does not give it. Several entries for
        // one booster are added up: 1 and 2 print as 3.
        for (BubbleType booster : REWARD_BOOSTERS) {
            int amount = 0;
            for (const RewardEntry& entry : reward.boosterRewards)
                if (entry.booster == booster) amount += entry.amount;
            given[ToText(booster)] = amount;
        }
        out["reward"] = std::move(given);
    } else {
        // The same keys are printed with null, so a reader finds the same fields whether or not
        // the wheel was spun.
        for (const char* field : {"easing", "turns", "index", "finalAngle", "stopAngle", "piece", "reward"})
            out[field] = nullptr;
    }
    // The balance is read last. Starting with 50 coins, a paid spin that awards 100 leaves 50 - 50
    // + 100 = 100.
    out["coins"] = wallet.GetTotalCoins();
    // Rounded to milliseconds: 4.12345 prints as 4.123.
    out["seconds"] = started ? ordered_json(std::round(seconds * 1000) / 1000) : ordered_json(nullptr);
    std::printf("%s\n", out.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
