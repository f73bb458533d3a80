/*
 * Turns the process environment and the command line into one AppSettings value, or into a single
 * error message. Both sources pass through the same Apply function, which checks one named value
 * and stores it; the environment goes first, so a command-line option overwrites what a variable
 * set. The first bad value ends the parse and the half-filled settings are dropped, so a caller
 * gets either a complete result or an error. Rules that involve several options, such as recording
 * against replaying, are checked last, once both sources are in.
 */
#include "platform/app/AppSettings.h"

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <cstdlib>

#include "platform/log/Format.h"

namespace Tolva::Platform {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, and
// the pointer check then refuses "12x" as well as "". Leading spaces and a plus sign are refused
// too. A false result can still leave a value in out (12 for "12x"), so callers must not use it
// after a failure.
bool ParseInt(const std::string& text, int64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// For an unsigned type from_chars accepts no minus sign, so "-1" fails here instead of wrapping
// round to a huge number. The full 64-bit range is accepted.
bool ParseU64(const std::string& text, uint64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Reads a point as the decimal separator whatever the process locale is, and takes exponents, so
// "0.5" and "1e-2" both parse.
bool ParseDouble(const std::string& text, double& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// The match is exact and case-sensitive; "window" is a second spelling of "sdl". An empty result
// lets Apply word the error.
std::optional<AppSettings::BackendChoice> ParseBackend(const std::string& v) {
    if (v == "auto") return AppSettings::BackendChoice::Auto;
    if (v == "sdl" || v == "window") return AppSettings::BackendChoice::Sdl;
    if (v == "headless") return AppSettings::BackendChoice::Headless;
    return std::nullopt;
}

// Lists the options that need a value. The flags and "editor" are left out because the argument
// loop treats them separately. A new option with a value needs both an entry here and a branch in
// Apply: without the entry the command line refuses it before Apply is called.
bool IsKnownOption(const std::string& key) {
    static const char* KNOWN[] = {"backend", "renderer", "frames",   "seconds",   "dt",        "fps",
                                  "seed",    "data-dir", "assets",   "log-file",  "log-level", "screenshot",
                                  "network", "remote-config", "analytics", "level", "ads", "record",
                                  "replay", "export-audio", "give-boosters", "grant-reward", "safe-area", "pref",
                                  "spin-wheel"};
    for (const char* k : KNOWN)
        if (key == k) return true;
    return false;
}

// "scheme://rest" with one of the schemes and something after it (the scheme in any case).
bool HasScheme(const std::string& v, std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes) {
        std::string prefix = std::string(scheme) + "://";
        if (v.size() <= prefix.size()) continue;
        bool same = true;
        // The cast matters: tolower is undefined for a negative char, which a byte outside ASCII
        // can be.
        for (size_t i = 0; i < prefix.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(v[i])) == prefix[i];
        if (same) return true;
    }
    return false;
}

// Options that take no value: present means on.
bool IsFlag(const std::string& key) { return key == "debug-overlay" || key == "sandbox"; }

bool IsLogLevel(const std::string& v) { return v == "trace" || v == "info" || v == "warning" || v == "error"; }

// Applies one named setting; the name is only for messages.
Status Apply(AppSettings& s, const std::string& key, const std::string& value, const std::string& origin) {
    // Builds the message from the caller's origin, so the same check names the variable or the
    // option that was really used, for example: --fps: expected 0..1000 (got "2000").
    auto bad = [&](const char* what) { return Status::Fail(Format("{0}: {1} (got \"{2}\")", origin, what, value)); };
    if (key == "backend") {
        auto b = ParseBackend(value);
        if (!b) return bad("expected auto, sdl or headless");
        s.backend = *b;
    } else if (key == "renderer") {
        if (value != "software" && value != "opengl") return bad("expected software or opengl");
        s.renderer = value;
    } else if (key == "frames") {
        // Parses straight into the settings. A refused value may be left there, which does no harm
        // because the caller drops the settings on any failure.
        if (!ParseInt(value, s.frames) || s.frames < 0) return bad("expected a frame count >= 0");
    } else if (key == "seconds") {
        if (!ParseDouble(value, s.seconds) || s.seconds < 0) return bad("expected seconds >= 0");
    } else if (key == "dt") {
        if (!ParseDouble(value, s.frameDelta) || s.frameDelta <= 0 || s.frameDelta > 1) return bad("expected 0 < dt <= 1");
    } else if (key == "fps") {
        int64_t fps = 0;
        // The range is checked on the 64-bit value before it is narrowed to int, so a huge number
        // is refused and not cut down to a small one. Level and booster counts follow the same
        // pattern.
        if (!ParseInt(value, fps) || fps < 0 || fps > 1000) return bad("expected 0..1000");
        s.targetFrameRate = static_cast<int>(fps);
    } else if (key == "seed") {
        // Parsed into a local so that the optional is set only by a valid seed. An explicit 0 is a
        // seed like any other and differs from an unset one.
        uint64_t seed = 0;
        if (!ParseU64(value, seed)) return bad("expected an unsigned integer");
        s.seed = seed;
    } else if (key == "data-dir") {
        // Paths are stored as given; nothing here looks at the disk.
        s.dataDir = value;
    } else if (key == "assets") {
        s.assetRoot = value;
    } else if (key == "log-file") {
        s.logFile = value;
    } else if (key == "log-level") {
        if (!IsLogLevel(value)) return bad("expected trace, info, warning or error");
        s.logLevel = value;
    } else if (key == "network") {
        // With position 0, rfind can match only at the start, so this is a prefix test. What
        // follows "probe:" is stored unparsed.
        if (value != "offline" && value != "online" && value.rfind("probe:", 0) != 0)
            return bad("expected offline, online or probe:HOST:PORT");
        s.network = value;
    } else if (key == "remote-config") {
        // Empty is allowed so that "--remote-config=" on the command line can cancel a URL set by
        // the environment and return to the default. The analytics option works the same way.
        if (!value.empty() && !HasScheme(value, {"http", "https", "file"}))
            return bad("expected an http://, https:// or file:// URL");
        s.remoteConfig = value;
    } else if (key == "analytics") {
        if (!value.empty() && !HasScheme(value, {"http", "https"})) return bad("expected an http:// or https:// URL");
        s.analytics = value;
    } else if (key == "level") {
        int64_t level = 0;
        // Zero is refused because a stored 0 means that no level was asked for, and the conflict
        // checks at the end of the parse rely on that.
        if (!ParseInt(value, level) || level < 1 || level > 1000000) return bad("expected a level number >= 1");
        s.level = static_cast<int>(level);
    } else if (key == "give-boosters") {
        int64_t count = 0;
        if (!ParseInt(value, count) || count < 0 || count > 1000000) return bad("expected a count from 0 to 1000000");
        s.giveBoosters = static_cast<int>(count);
    } else if (key == "ads") {
        s.ads = value;  // the game reads it and refuses what it cannot use
    } else if (key == "safe-area") {
        s.safeArea = value;  // the game reads it and refuses what it cannot use
    } else if (key == "record" || key == "replay") {
        // An empty name would look the same as the option not being given, both to the conflict
        // checks and to a reader of the settings.
        if (value.empty()) return bad("expected a file name");
        (key == "record" ? s.recordFile : s.replayFile) = value;
    } else if (key == "screenshot") {
        s.screenshot = value;
    } else if (key == "export-audio") {
        if (value.empty()) return bad("expected a folder");
        s.exportAudio = value;
    } else if (key == "grant-reward") {
        if (value.empty()) return bad("expected a reward such as coins=15,Bomb=2");
        s.grantReward = value;
    } else if (key == "spin-wheel") {
        if (value.empty()) return bad("expected coins, video or free");
        s.spinWheel = value;
    } else if (key == "pref") {
        // The first equals sign splits the text, so "a=b=c" stores "b=c" under "a". "k=" stores an
        // empty value, and "=v" is refused for its missing key.
        const size_t eq = value.find('=');
        if (eq == std::string::npos || eq == 0) return bad("expected KEY=VALUE");
        // Appends where the other options overwrite: a repeated key keeps all its entries, in the
        // order given.
        s.prefs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (key == "debug-overlay") {
        // The command line can only pass "1" here; "0" can come from the environment variable.
        if (value != "1" && value != "0") return bad("expected 1 or 0");
        s.debugOverlay = value == "1";
    } else if (key == "sandbox") {
        s.sandbox = value == "1";
    } else {
        // Reached when a key has been added to the option list or the environment table without a
        // branch above.
        return Status::Fail(Format("{0}: unknown option", origin));
    }
    return Status::Ok();
}

}  // namespace

// The text is itself the format string, with the program name as its only argument. It is kept by
// hand, so a changed limit, default or variable has to be changed here as well.
std::string AppSettings::Usage(const std::string& program) {
    return Format(
        "Usage: {0} [options]\n"
        "\n"
        "Options (each also read from the environment variable in brackets):\n"
        "  --backend auto|sdl|headless  where to run: a window, or no window at all [GLIMMER_BACKEND]\n"
        "                               (auto: a window when a display is there, else headless)\n"
        "  --renderer software|opengl   window renderer (default software) [GLIMMER_RENDERER]\n"
        "  --frames N                   stop after N frames\n"
        "  --seconds S                  stop after S seconds of game time\n"
        "  --dt S                       headless frame length in seconds (default 1/60)\n"
        "  --fps N                      window frame rate the run starts at (default 60, 0 = unpaced);\n"
        "                               a game may change it as it runs\n"
        "  --seed N                     seed of the game's random generator [GLIMMER_SEED]\n"
        "  --data-dir DIR               where preferences and the log live [GLIMMER_DATA_DIR]\n"
        "                               (default $XDG_DATA_HOME/glimmer or ~/.local/share/glimmer)\n"
        "  --assets DIR                 asset root (default: assets/ next to the executable) [GLIMMER_ASSETS]\n"
        "  --log-file FILE              log file (default <data-dir>/glimmer.log) [GLIMMER_LOG_FILE]\n"
        "  --log-level LEVEL            trace|info|warning|error (default info) [GLIMMER_LOG_LEVEL]\n"
        "  --network MODE               offline (default), online, or probe:HOST:PORT to test a real\n"
        "                               connection [GLIMMER_NETWORK]\n"
        "  --remote-config URL          where the remote configuration comes from: http(s)://... or\n"
        "                               file://PATH (default: the bundled defaults) [GLIMMER_REMOTE_CONFIG]\n"
        "  --analytics URL              http(s)://... collector the analytics events are posted to\n"
        "                               (default: none, events are kept on disk) [GLIMMER_ANALYTICS]\n"
        "  --level N                    open the game on level N (stored as the selected level and\n"
        "                               unlocked if it was not; default: the map, or level 1\n"
        "                               while no level beyond it is unlocked)\n"
        "  --sandbox                    open the developer sandbox (every sprite, the bubbles, effects\n"
        "                               and ads scenes) instead of the game\n"
        "  --editor [N | FILE]          open the level editor on level N, on a level file (.json, or\n"
        "                               the hand-authored text format .txt), or on a new empty level;\n"
        "                               the progress of its play-tests is thrown away at exit\n"
        "  --ads SETTINGS               the simulated ad networks: off, or comma-separated\n"
        "                               [admob.|fan.|unity.]key=value settings such as fill=0.8,latency=0.5\n"
        "                               (keys: enabled init initfail fill latency showfail interstitial\n"
        "                               video autoclose leave reward destroy thread) [GLIMMER_ADS]\n"
        "  --safe-area L,T,R,B          simulate a phone's safe area: insets in pixels from the window's\n"
        "                               left, top, right and bottom edges (default none) [GLIMMER_SAFE_AREA]\n"
        "  --screenshot FILE            write a PNG of the frame after --frames N (default 1) and exit\n"
        "  --record FILE                write the run's seed, level, screen and every frame's time and\n"
        "                               pointer to FILE; the game prints a digest of its end at exit\n"
        "  --replay FILE                run a recording again, headless on its frame times and pointer,\n"
        "                               and print the same digest (the recording's settings win)\n"
        "  --export-audio DIR           write every sound effect and music loop as a WAV file named\n"
        "                               after its clip (bubblePop.wav, music_1.wav, ...) into DIR and exit\n"
        "  --debug-overlay              show the frame time, the game state and the cannon's fit search\n"
        "                               over the game [GLIMMER_DEBUG_OVERLAY=1]\n"
        "  --pref KEY=VALUE             store a preference before the game starts (repeatable): a whole\n"
        "                               number as an int, a number with a point as a float, else a string\n"
        "  --help                       show this text\n"
        "\n"
        "Developer options:\n"
        "  --give-boosters N            add N of each in-game booster (bomb, lightning, rainbow,\n"
        "                               fireball) to the player's stock before the first scene opens\n"
        "  --grant-reward REWARD        once the first scene opens, credit and present a reward, e.g.\n"
        "                               coins=15,Bomb=2 (keys coins, Bomb, Lightning, Rainbow, Fireball);\n"
        "                               the log shows the wallet before and after\n"
        "  --spin-wheel WAY             once the first scene with the lucky wheel opens, open it and spin it\n"
        "                               for coins, a video or free (WAY coins|video|free); the log shows\n"
        "                               the wallet before, once the spin is stored and once it stopped\n",
        program);
}

Result<AppSettings> ParseAppSettings(const std::vector<std::string>& args, const EnvironmentLookup& env) {
    AppSettings s;
    // Maps each variable to the option key that Apply knows. Options absent from this table can be
    // set on the command line only.
    static const std::pair<const char*, const char*> ENVIRONMENT[] = {
        {"GLIMMER_BACKEND", "backend"},     {"GLIMMER_RENDERER", "renderer"}, {"GLIMMER_SEED", "seed"},
        {"GLIMMER_DATA_DIR", "data-dir"},   {"GLIMMER_ASSETS", "assets"},     {"GLIMMER_LOG_FILE", "log-file"},
        {"GLIMMER_LOG_LEVEL", "log-level"}, {"GLIMMER_NETWORK", "network"},
        {"GLIMMER_REMOTE_CONFIG", "remote-config"}, {"GLIMMER_ANALYTICS", "analytics"},
        {"GLIMMER_DEBUG_OVERLAY", "debug-overlay"},
        {"GLIMMER_ADS", "ads"},
        {"GLIMMER_SAFE_AREA", "safe-area"},
    };
    // An empty function is allowed and means that no environment is read.
    if (env) {
        for (auto [variable, key] : ENVIRONMENT) {
            const char* value = env(variable);
            // A variable set to nothing counts as unset, so it leaves the default in place.
            if (!value || !*value) continue;
            Status st = Apply(s, key, value, variable);
            if (!st) return Error{st.ErrorMessage()};
        }
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after the help option, so a bad argument later in the line still returns
        // its error.
        if (arg == "--help" || arg == "-h") {
            s.showHelp = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) return Error{Format("{0}: unexpected argument", arg)};
        std::string key = arg.substr(2), value;
        // Splits at the first equals sign only: "--pref=KEY=1" becomes the key "pref" with the
        // value "KEY=1".
        size_t eq = key.find('=');
        if (eq != std::string::npos) {
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
        }
        // Handled before the option tables because its value may be absent, which neither a flag
        // nor a value option allows.
        if (key == "editor") {
            // Its level is optional: a number, a file, or nothing for a new level.
            if (eq == std::string::npos && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
            s.editor = true;
            s.editorLevel = value;
            continue;
        }
        if (IsFlag(key)) {
            // Writing a value is an error even when it is "1", so "--sandbox=0" cannot be mistaken
            // for switching the flag on.
            if (eq != std::string::npos) return Error{Format("--{0}: takes no value (got \"{1}\")", key, value)};
            value = "1";
        } else if (!IsKnownOption(key)) {
            return Error{Format("--{0}: unknown option", key)};
        } else if (eq == std::string::npos) {
            if (i + 1 >= args.size()) return Error{Format("--{0}: missing value", key)};
            // Takes the next argument whatever it starts with, unlike the editor option, and steps
            // past it so that the loop does not read it again as an option.
            value = args[++i];
        }
        Status st = Apply(s, key, value, "--" + key);
        if (!st) return Error{st.ErrorMessage()};
    }
    if (!s.recordFile.empty() && !s.replayFile.empty()) return Error{"--record and --replay: choose one"};
    // Recordings are of the game: the developer scenes are neither recorded nor replayed.
    if (s.sandbox && (s.level > 0 || !s.recordFile.empty() || !s.replayFile.empty()))
        return Error{"--sandbox opens the developer scenes: not with --level, --record or --replay"};
    // Uses the stored values, not the presence of the options, so it depends on level 0 and empty
    // file names meaning "not given".
    if (s.editor && (s.sandbox || s.level > 0 || !s.recordFile.empty() || !s.replayFile.empty()))
        return Error{"--editor opens the level editor: not with --sandbox, --level, --record or --replay"};
    // Without a limit the run would have no last frame to capture, so one frame is chosen. With
    // "--seconds 2" the frame count stays 0 and the time limit decides; an explicit "--frames 0"
    // is the same as leaving it out.
    if (!s.screenshot.empty() && s.frames == 0 && s.seconds == 0) s.frames = 1;
    return s;
}

// Copies the arguments, program name included, since the parse starts at index 1. The pointer from
// getenv is used at once, and Apply receives it as a string copy.
Result<AppSettings> ParseAppSettings(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return ParseAppSettings(args, [](const char* name) { return std::getenv(name); });
}

}  // namespace Tolva::Platform
