/*
 * Pins down how ParseAppSettings turns an argument list and an environment lookup into an
 * AppSettings value or an error message. The first argument is the program name, and the
 * environment is a map wrapped by Env, so the variables a test sees are the ones it lists. The
 * result is tested with pOk first; after that, success is read through the arrow operator and
 * failure through ErrorMessage. Several tests also search the text from AppSettings::Usage, so
 * renaming an option there breaks them along with the parser checks.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/app/AppSettings.h"

namespace Tolva::Platform {
namespace {

// The map is moved into the closure because the returned pointer refers to text stored inside it,
// so that pointer lasts only as long as the callable holding the map. A missing name gives null,
// while a variable set to an empty string gives a pointer to "", which keeps the two cases apart.
EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(AppSettings, CommandLineOverridesEnvironmentOverridesDefaults) {
    // The seed is set in both places, so 42 must beat 7. The data directory is set only in the
    // environment, and the frame delta in neither, which leaves its default of 1/60. Both
    // spellings are mixed on purpose: a value as the next argument and a value after an equals
    // sign.
    auto r = ParseAppSettings({"glimmer", "--seed", "42", "--frames=10", "--backend", "headless"},
                              Env({{"GLIMMER_SEED", "7"}, {"GLIMMER_DATA_DIR", "/tmp/g"}}));
    ASSERT_TRUE(r.pOk()) << r.ErrorMessage();
    EXPECT_EQ(r->seed, 42u);
    EXPECT_EQ(r->frames, 10);
    EXPECT_EQ(r->dataDir, "/tmp/g");
    EXPECT_EQ(r->backend, AppSettings::BackendChoice::Headless);
    EXPECT_DOUBLE_EQ(r->frameDelta, 1.0 / 60.0);
}

TEST(AppSettings, BadInputIsAnErrorNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        // Text that must occur somewhere in the error, not the whole message, so wording around it
        // can change freely.
        std::string mentions;
    };
    // Each row must fail. Rows with an environment map expect the variable's name in the message
    // instead of the option's, so the user learns which source to correct. The rows pairing
    // --sandbox or --editor with a conflicting option come in both orders, since the conflict must
    // be found wherever the options stand. With --editor 7 --sandbox, the 7 is taken as the level
    // and the clash is still reported under --editor.
    const std::vector<Case> cases = {
        {{"g", "--frames", "ten"}, {}, "--frames"},
        {{"g", "--frames", "-1"}, {}, "--frames"},
        {{"g", "--dt", "0"}, {}, "--dt"},
        {{"g", "--backend", "metal"}, {}, "--backend"},
        {{"g", "--seed"}, {}, "--seed: missing value"},
        {{"g", "--colour", "red"}, {}, "--colour: unknown option"},
        {{"g", "stray"}, {}, "stray"},
        {{"g"}, {{"GLIMMER_SEED", "x"}}, "GLIMMER_SEED"},
        {{"g"}, {{"GLIMMER_LOG_LEVEL", "loud"}}, "GLIMMER_LOG_LEVEL"},
        {{"g", "--remote-config", "ftp://example.com/config.json"}, {}, "--remote-config"},
        {{"g", "--remote-config", "http://"}, {}, "--remote-config"},
        {{"g", "--analytics", "file:///tmp/events"}, {}, "--analytics"},
        {{"g"}, {{"GLIMMER_ANALYTICS", "127.0.0.1:80/collect"}}, "GLIMMER_ANALYTICS"},
        {{"g", "--debug-overlay=yes"}, {}, "--debug-overlay: takes no value"},
        {{"g"}, {{"GLIMMER_DEBUG_OVERLAY", "on"}}, "GLIMMER_DEBUG_OVERLAY"},
        {{"g", "--record"}, {}, "--record: missing value"},
        {{"g", "--replay="}, {}, "--replay"},
        {{"g", "--record", "a.rec", "--replay", "b.rec"}, {}, "choose one"},
        {{"g", "--sandbox=1"}, {}, "--sandbox: takes no value"},
        {{"g", "--sandbox", "--level", "2"}, {}, "--sandbox opens the developer scenes"},
        {{"g", "--record", "a.rec", "--sandbox"}, {}, "--sandbox opens the developer scenes"},
        {{"g", "--sandbox", "--replay", "b.rec"}, {}, "--sandbox opens the developer scenes"},
        {{"g", "--editor", "--level", "2"}, {}, "--editor opens the level editor"},
        {{"g", "--editor", "7", "--sandbox"}, {}, "--editor opens the level editor"},
        {{"g", "--record", "a.rec", "--editor"}, {}, "--editor opens the level editor"},
        {{"g", "--give-boosters", "-2"}, {}, "--give-boosters"},
        {{"g", "--give-boosters", "many"}, {}, "--give-boosters"},
        {{"g", "--pref", "prefs_coins"}, {}, "--pref: expected KEY=VALUE"},
        {{"g", "--pref", "=300"}, {}, "--pref: expected KEY=VALUE"},
    };
    for (const auto& c : cases) {
        auto r = ParseAppSettings(c.args, Env(c.env));
        // A fatal check, because the next line reads an error message that exists only on failure.
        // The expected text is printed to show which row was wrongly accepted.
        ASSERT_FALSE(r.pOk()) << c.mentions;
        EXPECT_NE(r.ErrorMessage().find(c.mentions), std::string::npos) << r.ErrorMessage();
    }
}

TEST(AppSettings, PreferencesAreKeptInTheOrderGivenAndAValueMayHoldAnEqualsSign) {
    // Only the first equals sign after the option name splits key from value: --pref=payload=a=b
    // gives key payload and value a=b. An empty value is allowed, as in empty=, whereas the error
    // table rejects an empty key.
    auto r = ParseAppSettings({"g", "--pref", "prefs_coins=300", "--pref=payload=a=b", "--pref", "empty="}, Env({}));
    ASSERT_TRUE(r.pOk()) << r.ErrorMessage();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"prefs_coins", "300"}, {"payload", "a=b"}, {"empty", ""}};
    // Comparing vectors checks order as well as content, so storing the preferences in a sorted
    // map would fail here.
    EXPECT_EQ(r->prefs, expected);
    EXPECT_NE(AppSettings::Usage("g").find("--pref KEY=VALUE"), std::string::npos);
}

TEST(AppSettings, RemoteConfigurationAndAnalyticsUrlsComeFromEitherPlace) {
    auto fromEnv = ParseAppSettings({"g"}, Env({{"GLIMMER_REMOTE_CONFIG", "file://config.json"},
                                                {"GLIMMER_ANALYTICS", "https://collect.example/c"}}));
    ASSERT_TRUE(fromEnv.pOk()) << fromEnv.ErrorMessage();
    EXPECT_EQ(fromEnv->remoteConfig, "file://config.json");
    EXPECT_EQ(fromEnv->analytics, "https://collect.example/c");

    // The scheme is accepted in capitals and the URL is kept as typed, not lowercased. The empty
    // --analytics argument counts as given, so it must replace the environment's URL instead of
    // falling back to it.
    auto fromArgs = ParseAppSettings({"g", "--remote-config=HTTP://127.0.0.1:8080/config.json", "--analytics", ""},
                                     Env({{"GLIMMER_ANALYTICS", "https://collect.example/c"}}));
    ASSERT_TRUE(fromArgs.pOk()) << fromArgs.ErrorMessage();
    EXPECT_EQ(fromArgs->remoteConfig, "HTTP://127.0.0.1:8080/config.json");
    EXPECT_EQ(fromArgs->analytics, "") << "an empty URL on the command line switches sending off";

    auto none = ParseAppSettings({"g"}, Env({}));
    ASSERT_TRUE(none.pOk());
    EXPECT_EQ(none->remoteConfig, "");
    EXPECT_EQ(none->analytics, "");
}

TEST(AppSettings, TheAdSettingsComeFromEitherPlaceAndAreListedInTheHelp) {
    auto fromEnv = ParseAppSettings({"g"}, Env({{"GLIMMER_ADS", "off"}}));
    ASSERT_TRUE(fromEnv.pOk());
    EXPECT_EQ(fromEnv->ads, "off");
    // The settings are compared as one unsplit string, so the command line replaces the
    // environment's value whole and nothing is merged.
    auto fromArgs = ParseAppSettings({"g", "--ads", "fill=0.8,latency=0.5"}, Env({{"GLIMMER_ADS", "off"}}));
    ASSERT_TRUE(fromArgs.pOk());
    EXPECT_EQ(fromArgs->ads, "fill=0.8,latency=0.5") << "the command line wins";
    EXPECT_NE(AppSettings::Usage("glimmer").find("--ads SETTINGS"), std::string::npos);
}

TEST(AppSettings, AScreenshotWithoutAFrameCountTakesTheFirstFrame) {
    auto r = ParseAppSettings({"g", "--screenshot", "out.png"}, Env({}));
    ASSERT_TRUE(r.pOk());
    // Without a screenshot the count stays 0, as the editor rows below show, so the 1 here comes
    // from the screenshot option itself.
    EXPECT_EQ(r->frames, 1);
    EXPECT_NE(AppSettings::Usage("glimmer").find("--screenshot"), std::string::npos);
}

TEST(AppSettings, TheDebugOverlayIsAFlagThatTakesNoValue) {
    auto off = ParseAppSettings({"g", "--frames", "3"}, Env({}));
    ASSERT_TRUE(off.pOk());
    EXPECT_FALSE(off->debugOverlay);
    // A flag: the argument after it is the next option, not its value.
    auto on = ParseAppSettings({"g", "--debug-overlay", "--frames", "3"}, Env({}));
    ASSERT_TRUE(on.pOk()) << on.ErrorMessage();
    EXPECT_TRUE(on->debugOverlay);
    EXPECT_EQ(on->frames, 3);
    // The variable needs a value even though the option takes none: 1 switches the overlay on,
    // while the error table rejects the word on.
    auto fromEnv = ParseAppSettings({"g"}, Env({{"GLIMMER_DEBUG_OVERLAY", "1"}}));
    ASSERT_TRUE(fromEnv.pOk());
    EXPECT_TRUE(fromEnv->debugOverlay);
    EXPECT_NE(AppSettings::Usage("glimmer").find("--debug-overlay"), std::string::npos);
}

TEST(AppSettings, TheSandboxIsAFlagOffByDefault) {
    auto game = ParseAppSettings({"g"}, Env({}));
    ASSERT_TRUE(game.pOk());
    EXPECT_FALSE(game->sandbox);
    // If the flag swallowed the next argument, --frames would be lost and the 3 left as a stray
    // argument, so the frame count is checked too.
    auto sandbox = ParseAppSettings({"g", "--sandbox", "--frames", "3"}, Env({}));
    ASSERT_TRUE(sandbox.pOk()) << sandbox.ErrorMessage();
    EXPECT_TRUE(sandbox->sandbox);
    EXPECT_EQ(sandbox->frames, 3);
    EXPECT_NE(AppSettings::Usage("glimmer").find("--sandbox"), std::string::npos);
}

// The editor's level is optional: a number or a file after it, or nothing (a new level) when the
// next argument is an option.
TEST(AppSettings, TheEditorTakesALevelOrNothing) {
    struct Case {
        std::vector<std::string> args;
        // Kept as text because it may be a number or a file name; empty stands for a new level.
        std::string level;
        int64_t frames;
    };
    // The second and third rows differ only in what follows --editor: an option is left for the
    // parser, while 12 is consumed, and --frames must still be read in both.
    const Case cases[] = {
        {{"g", "--editor"}, "", 0},
        {{"g", "--editor", "--frames", "3"}, "", 3},
        {{"g", "--editor", "12", "--frames", "3"}, "12", 3},
        {{"g", "--editor=levels/level_9.json"}, "levels/level_9.json", 0},
        {{"g", "--frames", "2", "--editor", "my.txt"}, "my.txt", 2},
    };
    for (const Case& c : cases) {
        auto r = ParseAppSettings(c.args, Env({}));
        ASSERT_TRUE(r.pOk()) << r.ErrorMessage();
        EXPECT_TRUE(r->editor);
        EXPECT_EQ(r->editorLevel, c.level);
        EXPECT_EQ(r->frames, c.frames);
    }
    // An empty level is valid with the editor on, so the separate editor flag is what tells a new
    // level from no editor at all.
    auto game = ParseAppSettings({"g"}, Env({}));
    ASSERT_TRUE(game.pOk());
    EXPECT_FALSE(game->editor);
    EXPECT_NE(AppSettings::Usage("glimmer").find("--editor [N | FILE]"), std::string::npos);
}

TEST(AppSettings, GivingBoostersIsADeveloperOptionListedAsSuch) {
    auto given = ParseAppSettings({"g", "--give-boosters", "3"}, Env({}));
    ASSERT_TRUE(given.pOk()) << given.ErrorMessage();
    EXPECT_EQ(given->giveBoosters, 3);
    EXPECT_EQ(ParseAppSettings({"g"}, Env({}))->giveBoosters, 0);
    const std::string usage = AppSettings::Usage("glimmer");
    // The heading's offset serves as the lower bound for the option's offset, so the heading has
    // to be found first.
    const size_t developer = usage.find("Developer options:");
    ASSERT_NE(developer, std::string::npos);
    EXPECT_GT(usage.find("--give-boosters N"), developer);
}

}  // namespace
}  // namespace Tolva::Platform
