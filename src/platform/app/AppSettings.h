#pragma once
// Start-up settings of the executables, from the command line and the environment.
// The command line wins over the environment; both win over the defaults.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace Tolva::Platform {

struct AppSettings {
    enum class BackendChoice { Auto, Sdl, Headless };

    BackendChoice backend = BackendChoice::Auto;  // --backend, GLIMMER_BACKEND
    std::string renderer = "software";            // --renderer software|opengl, GLIMMER_RENDERER
    int64_t frames = 0;                           // --frames N: stop after N frames (0 = run until quit)
    double seconds = 0;                           // --seconds S: stop after S seconds of game time
    double frameDelta = 1.0 / 60.0;               // --dt S: headless frame length
    int targetFrameRate = 60;                     // --fps N (window only)
    std::optional<uint64_t> seed;                 // --seed N, GLIMMER_SEED (unset: drawn from the clock, logged)
    std::string dataDir;                          // --data-dir DIR, GLIMMER_DATA_DIR (preferences, log)
    std::string assetRoot;                        // --assets DIR, GLIMMER_ASSETS
    std::string logFile;                          // --log-file FILE, GLIMMER_LOG_FILE ("" = <data-dir>/glimmer.log)
    std::string logLevel = "info";                // --log-level trace|info|warning|error, GLIMMER_LOG_LEVEL
    std::string network = "offline";              // --network offline|online|probe:HOST:PORT, GLIMMER_NETWORK
    std::string screenshot;                       // --screenshot FILE: write a PNG after --frames N and exit
    std::string remoteConfig;                     // --remote-config URL, GLIMMER_REMOTE_CONFIG: http(s)://… or
                                                  // file://PATH ("" = the bundled defaults)
    std::string analytics;                        // --analytics URL, GLIMMER_ANALYTICS: http(s)://… collector
                                                  // ("" = events are kept and never sent)
    int level = 0;                                // --level N: open the game scene on level N (0 = the game
                                                  // chooses: the map, or level 1 at the start)
    bool sandbox = false;                         // --sandbox: open the developer sandbox instead of the game
    bool editor = false;                          // --editor [N | FILE]: open the level editor instead
    std::string editorLevel;                      // its N or FILE ("" = a new level)
    std::string recordFile;                       // --record FILE: write the run's seed, settings and input
    std::string replayFile;                       // --replay FILE: run a recording again, headless
    bool debugOverlay = false;                    // --debug-overlay, GLIMMER_DEBUG_OVERLAY=1: scenes show it
    std::string ads;                              // --ads SETTINGS, GLIMMER_ADS: the simulated ad networks, read
                                                  // by the game ("" = their defaults, "off", key=value,...)
    std::string safeArea;                         // --safe-area L,T,R,B, GLIMMER_SAFE_AREA: a simulated safe-area
                                                  // inset in pixels, read by the game ("" = none)
    std::string exportAudio;                      // --export-audio DIR: write every clip as a WAV and exit
    int giveBoosters = 0;                         // --give-boosters N (developer): N of each in-game booster
                                                  // added to the stock before the first scene opens
    std::string grantReward;                      // --grant-reward REWARD (developer): a reward the game credits
                                                  // and presents once the first scene opens, read by the game
    std::string spinWheel;                        // --spin-wheel WAY (developer): the lucky wheel opened and
                                                  // spun once the first scene with it opens, read by the game
    // --pref KEY=VALUE (repeatable): stored before the game starts, in order; a whole number as an
    // int, a number with a point as a float, anything else as a string.
    std::vector<std::pair<std::string, std::string>> prefs;
    bool showHelp = false;                        // --help

    // Where the stores (the preferences, the analytics queue) keep what they are given. Durable:
    // files in the data folder, every change committed and synced, as a player's progress needs.
    // Memory: nothing past the run, nothing written to the data folder and no wait on the disk,
    // for a tool's scratch game (the bot's tries, the simulator's throw-away runs) whose progress
    // is thrown away anyway. Set by the tools only: no option or variable reaches it, so the game
    // itself always keeps its stores durable.
    enum class StoreChoice { Durable, Memory };
    StoreChoice stores = StoreChoice::Durable;

    static std::string Usage(const std::string& program);
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// Reads settings from argv (argv[0] is the program) and the environment. Unknown
// options, missing values and unreadable numbers are errors naming the option.
Result<AppSettings> ParseAppSettings(const std::vector<std::string>& args, const EnvironmentLookup& env);
Result<AppSettings> ParseAppSettings(int argc, char** argv);

}  // namespace Tolva::Platform
