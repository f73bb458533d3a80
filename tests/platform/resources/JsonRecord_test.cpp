/*
 * Pins down how JSON records are read and how JSON text is refused, down to the exact wording of
 * the messages. A sample mapping, ReadLevel, passes a record's fields through one JsonReader and
 * returns the errors it gathered. The tests damage the valid record from BaseLevel and compare the
 * whole list, so an extra, missing or reordered error fails them. Others call JsonReader directly
 * for its return values, or ParseJson for malformed and too deeply nested text. The last one runs
 * both stages through ReadRecordOrDefaults, where a refused text ends in the defaults and a logged
 * error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Platform {
namespace {

using nlohmann::json;

// Has no gaps, so its first and last values are enough to check it. Its 8-bit storage matters: 257
// cast before the check would become 1, Wood.
enum class ShieldType : uint8_t { None = 0, Wood = 1, Steel = 2 };
enum class Colour : int { Red = 1, Blue = 2, Green = 4 };  // gaps: a range check would not do

// Decides which numbers count as a Colour: 3 lies between Blue and Green but is refused. A new
// enumerator must be added here too, or records that use it are reported as invalid.
bool IsColour(Colour c) { return c == Colour::Red || c == Colour::Blue || c == Colour::Green; }

struct Bubble {
    int x = 0, y = 0;
    ShieldType shield = ShieldType::None;
};

// Several initial values differ from the fallbacks in ReadLevel (enable false against true, colour
// Blue against Red, name empty against "untitled"), so a field that was never touched can be told
// from one that took its fallback.
struct Level {
    int columns = -1;
    float speed = -1;
    bool enable = false;
    std::string name;
    std::vector<int> targets;
    std::vector<std::vector<int>> rows;
    Colour colour = Colour::Blue;
    int64_t seed = 0;
    int gridRows = 0;
    std::vector<Bubble> bubbles;
};

// How a record type maps itself: the shape every loader in the game takes.
std::vector<std::string> ReadLevel(const json& j, Level& level) {
    // The second argument starts each error text; the field's path follows it.
    JsonReader r(j, "level.json");
    // The order of these calls is the order of the errors, which the tests compare as a list.
    r.Required("columns", level.columns);
    r.Required("speed", level.speed);
    r.Optional("enable", level.enable, true);
    r.Optional("name", level.name, "untitled");
    r.Optional("targets", level.targets, {});
    r.Optional("rows", level.rows, {});
    r.Optional("seed", level.seed, 0);
    // Takes a predicate where the shield below takes a first and last value, because a range would
    // let 3 through.
    r.OptionalEnum("colour", level.colour, Colour::Red, IsColour);
    // An absent grid is no error and leaves gridRows at 0. Inside the callback, paths gain the
    // object's name, as in "grid.rows".
    r.OptionalObject("grid", [&](JsonReader& grid) { grid.Required("rows", level.gridRows); });
    r.Array("bubbles", [&](JsonReader& item, size_t) {
        Bubble b;
        item.Required("x", b.x);
        item.Required("y", b.y);
        // Both bounds are valid values: 0 and 2 pass, -1 and 3 are errors.
        item.RequiredEnum("shield", b.shield, ShieldType::None, ShieldType::Steel);
        // Runs even if a field above failed, so the level may hold a half-read bubble; only an
        // empty error list means the data can be used.
        level.bubbles.push_back(b);
    });
    return r.pErrors();
}

// Leaves out the optional fields so that their fallbacks show, and builds a new value on each call
// so that one test's edits cannot reach another.
json BaseLevel() {
    return json::parse(R"({"columns": 10, "speed": 2.5,
                           "bubbles": [{"x": 1, "y": 2, "shield": 0}, {"x": 3, "y": 4, "shield": 2}]})");
}

TEST(JsonReader, ReadsAGoodRecordAndAppliesDefaults) {
    Level level;
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the errors.
    EXPECT_EQ(ReadLevel(BaseLevel(), level), std::vector<std::string>{});
    EXPECT_EQ(level.columns, 10);
    EXPECT_FLOAT_EQ(level.speed, 2.5f);
    EXPECT_TRUE(level.enable) << "absent optional takes its fallback";
    EXPECT_EQ(level.name, "untitled");
    EXPECT_EQ(level.colour, Colour::Red);
    ASSERT_EQ(level.bubbles.size(), 2u);
    EXPECT_EQ(level.bubbles[1].x, 3);
    EXPECT_EQ(level.bubbles[1].shield, ShieldType::Steel);

    json full = BaseLevel();
    full["speed"] = 3;  // an integer is a fine float
    full["columns"] = 12.0;  // a whole number is a fine integer
    full["enable"] = false;
    full["name"] = nullptr;  // null reads as absent
    full["targets"] = {5, -6, 2147483647, -2147483648LL};
    full["rows"] = json::parse("[[1, 2], [], [3]]");
    full["seed"] = 9007199254740993LL;  // beyond a double's exact integers
    full["colour"] = 4;
    // A braced list of pairs that each begin with a string becomes an object in nlohmann::json, so
    // this is {"rows": 7} and not an array.
    full["grid"] = {{"rows", 7}};
    Level read;
    EXPECT_EQ(ReadLevel(full, read), std::vector<std::string>{});
    EXPECT_EQ(read.columns, 12);
    EXPECT_FLOAT_EQ(read.speed, 3.0f);
    EXPECT_FALSE(read.enable);
    EXPECT_EQ(read.name, "untitled");
    // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(read.targets, (std::vector<int>{5, -6, 2147483647, -2147483647 - 1}));
    EXPECT_EQ(read.rows, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    // A detour through double would give 9007199254740992.
    EXPECT_EQ(read.seed, 9007199254740993LL);
    EXPECT_EQ(read.colour, Colour::Green);
    EXPECT_EQ(read.gridRows, 7);
}

struct BadCase {
    const char* what;
    std::function<void(json&)> edit;
    std::vector<std::string> errors;
};

TEST(JsonReader, BadRecordsGetPreciseErrors) {
    // Elements appear in a path as [index] and fields after a dot, so a bad x in the second bubble
    // is "bubbles[1].x". A missing field has its own wording, with the path in quotes. Range
    // errors quote the number as it stood in the record: 257 must be reported as 257, not accepted
    // as the 1 it would wrap to.
    const BadCase cases[] = {
        {"missing field", [](json& j) { j.erase("columns"); }, {"level.json: missing field 'columns'"}},
        {"wrong type", [](json& j) { j["columns"] = "ten"; },
         {"level.json: columns: expected an integer, got string \"ten\""}},
        {"required null", [](json& j) { j["speed"] = nullptr; }, {"level.json: speed: expected a number, got null"}},
        {"int above int32", [](json& j) { j["columns"] = 2147483648LL; },
         {"level.json: columns: 2147483648 is out of range for a 32-bit integer"}},
        {"int below int32", [](json& j) { j["columns"] = -2147483649LL; },
         {"level.json: columns: -2147483649 is out of range for a 32-bit integer"}},
        {"unsigned beyond int64", [](json& j) { j["seed"] = 18446744073709551615ULL; },
         {"level.json: seed: 18446744073709551615 is out of range for a 64-bit integer"}},
        {"fraction into int", [](json& j) { j["columns"] = 1.5; },
         {"level.json: columns: expected an integer, got number 1.5"}},
        {"float out of float range", [](json& j) { j["speed"] = 1e300; },
         {"level.json: speed: 1e+300 is out of range for a float"}},
        {"number into bool", [](json& j) { j["enable"] = 1; },
         {"level.json: enable: expected a boolean, got number 1"}},
        {"vector element", [](json& j) { j["targets"] = {1, 2, true}; },
         {"level.json: targets[2]: expected an integer, got boolean true"}},
        {"nested vector element", [](json& j) { j["rows"] = {{1}, {2, "x"}}; },
         {"level.json: rows[1][1]: expected an integer, got string \"x\""}},
        {"nested array element field", [](json& j) { j["bubbles"][1]["x"] = "3"; },
         {"level.json: bubbles[1].x: expected an integer, got string \"3\""}},
        {"missing field in element", [](json& j) { j["bubbles"][0].erase("y"); },
         {"level.json: missing field 'bubbles[0].y'"}},
        {"element not an object", [](json& j) { j["bubbles"].push_back(5); },
         {"level.json: bubbles[2]: expected an object, got number 5"}},
        {"not an array", [](json& j) { j["bubbles"] = json::object(); },
         {"level.json: bubbles: expected an array, got object"}},
        {"nested object field", [](json& j) { j["grid"] = {{"rows", 1.25}}; },
         {"level.json: grid.rows: expected an integer, got number 1.25"}},
        {"enum above range", [](json& j) { j["bubbles"][0]["shield"] = 3; },
         {"level.json: bubbles[0].shield: 3 is not a valid ShieldType"}},
        {"enum that would wrap into range", [](json& j) { j["bubbles"][0]["shield"] = 257; },
         {"level.json: bubbles[0].shield: 257 is not a valid ShieldType"}},
        {"enum below range", [](json& j) { j["bubbles"][0]["shield"] = -1; },
         {"level.json: bubbles[0].shield: -1 is not a valid ShieldType"}},
        {"enum in a gap", [](json& j) { j["colour"] = 3; }, {"level.json: colour: 3 is not a valid Colour"}},
        {"enum as text", [](json& j) { j["colour"] = "red"; },
         {"level.json: colour: expected an integer, got string \"red\""}},
        {"long string is cut", [](json& j) { j["columns"] = std::string(100, 'a'); },
         {"level.json: columns: expected an integer, got string \"" + std::string(40, 'a') + "\"..."}},
    };
    for (const BadCase& c : cases) {
        json j = BaseLevel();
        c.edit(j);
        Level level;
        // The whole list must match, so one fault may not set off follow-up errors.
        EXPECT_EQ(ReadLevel(j, level), c.errors) << c.what;
    }
}

TEST(JsonReader, FailedFieldsKeepTheirValueOrTakeTheFallback) {
    json j = BaseLevel();
    j["columns"] = "many";
    j["enable"] = "yes";
    j["colour"] = 3;
    Level level;
    level.columns = 77;
    // The opposite of the fallback, so the true expected below can only come from the failed read.
    level.enable = false;
    ReadLevel(j, level);
    EXPECT_EQ(level.columns, 77) << "a required field that fails keeps its value";
    EXPECT_TRUE(level.enable) << "an optional field that fails takes its fallback";
    EXPECT_EQ(level.colour, Colour::Red);
}

TEST(JsonReader, ReportsEveryErrorOfARecordTogether) {
    json j = BaseLevel();
    j.erase("speed");
    j["columns"] = 0.5;
    j["bubbles"][0]["shield"] = 9;
    // Null in a required field is a wrong type, not a missing field.
    j["bubbles"][1]["x"] = nullptr;
    Level level;
    // The order is that of the calls in ReadLevel, then of the array's indices, not that of the
    // keys, which json keeps sorted with "bubbles" first.
    EXPECT_EQ(ReadLevel(j, level), (std::vector<std::string>{
                                       "level.json: columns: expected an integer, got number 0.5",
                                       "level.json: missing field 'speed'",
                                       "level.json: bubbles[0].shield: 9 is not a valid ShieldType",
                                       "level.json: bubbles[1].x: expected an integer, got null",
                                   }));

    JsonReader r(j, "level.json");
    int columns = 0;
    r.Required("columns", columns);
    // The record does have bubbles: AddError lists what the caller says without checking the
    // field, so a loader can add its own rules to the same report.
    r.AddError("bubbles", "must not be empty");
    EXPECT_FALSE(r.pOk());
    EXPECT_EQ(r.ErrorText(),
              "level.json: columns: expected an integer, got number 0.5\nlevel.json: bubbles: must not be empty");
}

TEST(JsonReader, TopLevelThatIsNotAnObjectIsOneError) {
    Level level;
    // The required fields add no "missing field" errors of their own once the top level has
    // failed.
    EXPECT_EQ(ReadLevel(json::array({1, 2}), level),
              std::vector<std::string>{"level.json: expected an object, got array"});
    EXPECT_EQ(level.columns, -1);
}

TEST(JsonReader, ListsAtMostMaxErrors) {
    json j = BaseLevel();
    j["targets"] = json::array();
    // Gives one error per element. The count must stay above MAX_ERRORS, or the closing summary
    // line never appears.
    for (int i = 0; i < 300; ++i) j["targets"].push_back("x");
    Level level;
    const std::vector<std::string> errors = ReadLevel(j, level);
    ASSERT_EQ(errors.size(), JsonReader::MAX_ERRORS + 1);
    EXPECT_EQ(errors.back(), "level.json: too many errors; the rest are not listed");
}

TEST(JsonReader, HasAndArrayResults) {
    const json j = json::parse(R"({"a": 1, "n": null, "list": [{"v": 1}, {"v": "2"}]})");
    JsonReader r(j, "s");
    EXPECT_TRUE(r.Has("a"));
    EXPECT_FALSE(r.Has("n"));
    EXPECT_FALSE(r.Has("zzz"));
    // An absent optional array counts as success; the same absence makes Array return false below
    // and adds an error.
    EXPECT_TRUE(r.OptionalArray("absent", [](JsonReader&, size_t) { FAIL() << "no elements to read"; }));
    std::vector<size_t> seen;
    // A failed element does not stop the loop: both indices are seen, and the failure shows in the
    // result.
    EXPECT_FALSE(r.Array("list", [&](JsonReader& item, size_t i) {
        int v = 0;
        item.Required("v", v);
        seen.push_back(i);
        EXPECT_EQ(item.pPath(), "list[" + std::to_string(i) + "]");
    })) << "an element failed";
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
    EXPECT_FALSE(r.Array("absent", [](JsonReader&, size_t) {}));
    // One error for list[1].v and one for the absent array; Has and OptionalArray add none.
    EXPECT_EQ(r.pErrors().size(), 2u);
}

TEST(ParseJson, GoodTextParses) {
    const Result<json> parsed = ParseJson(R"({"a": [1, 2.5, "x"], "b": {"c": null}})", "good.json");
    ASSERT_TRUE(parsed.pOk()) << parsed.ErrorMessage();
    EXPECT_EQ((*parsed)["a"][1], 2.5);
}

TEST(ParseJson, MalformedTextNamesSourcePositionAndProblem) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;  // each must appear in the error
    };
    const Case cases[] = {
        {"{\"a\": 1,\n \"b\": }", {"level_12.json: malformed JSON at line 2, column 7 (byte 15)", "unexpected '}'"}},
        {"", {"level_12.json: malformed JSON at line 1, column 1 (byte 0)", "unexpected end of input"}},
        {"[1, 2", {"line 1, column 6 (byte 5)", "unexpected end of input; expected ']'"}},
        {"{\"a\": 1} x", {"line 1, column 10 (byte 9)", "expected end of input"}},
        {"{\"a\": \"\xFF\"}", {"line 1, column 8 (byte 7)", "ill-formed UTF-8", "\\xFF"}},
        {"{\"a\": 1e400}", {"level_12.json: malformed JSON", "number overflow"}},
        {"{\"a\": 1,}", {"line 1, column 9 (byte 8)"}},
    };
    for (const Case& c : cases) {
        const Result<json> parsed = ParseJson(c.text, "level_12.json");
        ASSERT_FALSE(parsed.pOk()) << c.text;
        for (const std::string& part : c.parts)
            EXPECT_NE(parsed.ErrorMessage().find(part), std::string::npos) << parsed.ErrorMessage();
        // The library's own exception prefix must not reach the message.
        EXPECT_EQ(parsed.ErrorMessage().find("[json.exception"), std::string::npos) << parsed.ErrorMessage();
        // Printable ASCII only, so a message stays on one line and a bad input byte shows up
        // escaped, as \xFF.
        for (char ch : parsed.ErrorMessage()) ASSERT_TRUE(ch >= 0x20 && ch < 0x7F) << parsed.ErrorMessage();
    }
}

// Nothing deeper than MAX_JSON_NESTING is ever built: the text is refused before it is parsed, with
// where the first level too many opens, so no later copy, comparison or dump can recurse too far.
TEST(ParseJson, TextNestedDeeperThanTheLimitIsRefusedBeforeItIsParsed) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit itself is allowed; one level more is the first case below.
    ASSERT_TRUE(ParseJson(nested(MAX_JSON_NESTING), "x").pOk());
    struct Case {
        std::string text;
        std::string error;
    };
    // Braces and brackets count alike. In the second case the opening brace is level 1 and six
    // bytes precede the run, so level 33 is the run's 32nd brace: byte 6 + 31 = 37, column 32.
    // That text is not valid JSON either, so the depth error shows that the check comes before
    // parsing.
    const Case cases[] = {
        {nested(MAX_JSON_NESTING + 1), "prefs_x: JSON nested deeper than 32 levels at line 1, column 33 (byte 32)"},
        {"{\"a\":\n" + std::string(100000, '{'), "at line 2, column 32 (byte 37)"},
        {nested(100000), "JSON nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        const Result<json> parsed = ParseJson(c.text, "prefs_x");
        ASSERT_FALSE(parsed.pOk()) << c.text.substr(0, 40);
        EXPECT_NE(parsed.ErrorMessage().find(c.error), std::string::npos) << parsed.ErrorMessage();
    }
    // Brackets inside strings, escaped quotes included, are text.
    const std::string quoted = "[\"\\\"" + std::string(100, '[') + "\"]";
    // The real depth is 1. Ending the string at the escaped quote would count the hundred brackets
    // and refuse the text.
    EXPECT_TRUE(ParseJson(quoted, "x").pOk()) << quoted;
    // ... and a string that ends in an escaped backslash is over at its quote.
    const std::string closed = "[\"a\\\\\", " + nested(MAX_JSON_NESTING) + "]";
    // The outer bracket and the 32 inside make 33 levels. Taking the closing quote for an escaped
    // one would hide the inner brackets in the string and miss them.
    EXPECT_FALSE(ParseJson(closed, "x").pOk()) << closed;

    struct Record {
        int id = 3;
    };
    // Must exist before the read below, whose error it captures.
    ScopedLogCapture log;
    // The refused text leaves the defaults passed in, and the log line puts the label before the
    // source name.
    const Record read = ReadRecordOrDefaults(nested(100000), "prefs_x", "X settings", Record{},
                                             [](JsonReader& in, Record& out) { in.Optional("id", out.id, out.id); });
    EXPECT_EQ(read.id, 3);
    EXPECT_TRUE(log->Contains("X settings: prefs_x: JSON nested deeper than 32 levels", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
