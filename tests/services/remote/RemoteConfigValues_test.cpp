/*
 * Checks how a set of remote values is built from JSON and how one value reads as a double, an
 * int64 or text. The direct constructor takes JSON that is already parsed, while Parse takes raw
 * text, a source name for its error messages and a list that it fills with the top-level keys it
 * had to null. The tests keep three outcomes apart: a missing key reads as the empty value, a
 * present value that is no number reads as nothing, and a text that is not one object fails as a
 * whole.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources/JsonRecord.h"

#include "services/remote/RemoteConfigValues.h"

namespace Tolva::Glimmer {
namespace {

TEST(RemoteConfigValues, EachValueReadsAsANumberAnIntegerAndTextByTheSameRules) {
    RemoteConfigValues values(nlohmann::json::parse(R"({
        "whole": 7, "fraction": 2.7, "negative": -2.7, "text_number": "2", "text_fraction": "2.5",
        "word": "fast", "flag": true, "none": null, "payload": {"id": 4, "enable": false}, "empty": {},
        "list": [1], "huge": 1e300, "big_text": "99999999999999999999", "nan_text": "nan", "inf_text": "inf",
        "blank": "", "padded": " 2"
    })"));
    struct Case {
        const char* key;
        std::optional<double> number;    // nothing: not a number
        std::optional<int64_t> integer;
        std::string text;
    };
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    const std::nullopt_t NOT_A_NUMBER = std::nullopt;
    // Fractions are cut towards zero (2.7 gives 2, -2.7 gives -2), and numeric text follows the
    // same path as a number. Magnitudes past int64 clamp to MAX instead of wrapping. The payload's
    // text lists "enable" before "id", although the input has them the other way round, because
    // nlohmann's default object keeps its keys sorted.
    for (const Case& c : std::vector<Case>{
             {"whole", 7, 7, "7"},
             {"fraction", 2.7, 2, "2.7"},
             {"negative", -2.7, -2, "-2.7"},
             {"text_number", 2, 2, "2"},
             {"text_fraction", 2.5, 2, "2.5"},
             {"flag", 1, 1, "true"},
             {"huge", 1e300, MAX, "1e+300"},
             {"big_text", 1e20, MAX, "99999999999999999999"},
             {"not_there", 0, 0, ""},
             {"word", NOT_A_NUMBER, NOT_A_NUMBER, "fast"},
             {"none", NOT_A_NUMBER, NOT_A_NUMBER, ""},
             {"payload", NOT_A_NUMBER, NOT_A_NUMBER, R"({"enable":false,"id":4})"},
             {"empty", NOT_A_NUMBER, NOT_A_NUMBER, "{}"},
             {"list", NOT_A_NUMBER, NOT_A_NUMBER, "[1]"},
             {"nan_text", NOT_A_NUMBER, NOT_A_NUMBER, "nan"},
             {"inf_text", NOT_A_NUMBER, NOT_A_NUMBER, "inf"},
             {"blank", NOT_A_NUMBER, NOT_A_NUMBER, ""},
             {"padded", NOT_A_NUMBER, NOT_A_NUMBER, " 2"},
         }) {
        SCOPED_TRACE(c.key);
        // Comparing whole optionals keeps "not a number" apart from a real 0, which a comparison
        // of the contained values would blur.
        EXPECT_EQ(values.GetDouble(c.key), c.number);
        EXPECT_EQ(values.GetInt64(c.key), c.integer);
        EXPECT_EQ(values.GetString(c.key), c.text);
    }
    // The reads above gave 0 for this key, so Has is what tells a missing key from a stored 0; it
    // also shows that reading adds no entry.
    EXPECT_FALSE(values.Has("not_there"));
}

// A fetched answer: a value nested past the JSON reader's limit is refused on its own (it reads as
// null, so as no number and as ""), every other value is kept, and nothing deep is ever built — a
// 100,000-deep value (200 KB) is read, kept apart and let go without recursion, sanitizers included.
TEST(RemoteConfigValues, AnAnswerLosesOnlyTheValuesNestedTooDeep) {
    // nested(3, '[', ']') gives "[[[]]]", which is valid JSON of exactly that depth.
    auto nested = [](int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); };
    // The top-level object is one level: a member may nest MAX_JSON_NESTING - 1 more.
    const int deepest = Platform::MAX_JSON_NESTING - 1;
    const std::string text = R"({"loading_time": 3, "hard_levels": )" + nested(100000, '[', ']') +
                             R"(, "lucky_wheel_configs": )" + nested(deepest + 1, '[', ']') +
                             R"(, "aim_line_settings": )" + nested(deepest, '[', ']') +
                             R"(, "star_chest_configs": {"a": )" + nested(deepest + 1, '[', ']') + "}" +
                             R"(, "show_banner": )" + nested(50000, '[', ']') + R"(, "show_banner": 1})";
    std::vector<std::string> tooDeep;
    Platform::Result<RemoteConfigValues> values = RemoteConfigValues::Parse(text, "remote.json", tooDeep);
    ASSERT_TRUE(values) << values.ErrorMessage();
    // The list follows the order of the text and names the top-level member even when the deep
    // part sits further inside, as under "a" in star_chest_configs. A key given twice is listed
    // once.
    EXPECT_EQ(tooDeep, (std::vector<std::string>{"hard_levels", "lucky_wheel_configs", "star_chest_configs",
                                                  "show_banner"}));
    EXPECT_EQ(values->GetDouble("loading_time"), 3.0);
    EXPECT_EQ(values->GetString("hard_levels"), "");
    EXPECT_EQ(values->GetDouble("hard_levels"), std::nullopt);
    EXPECT_EQ(values->GetString("lucky_wheel_configs"), "") << "one level past the limit";
    EXPECT_EQ(values->GetString("star_chest_configs"), "");
    EXPECT_EQ(values->GetString("aim_line_settings"), nested(deepest, '[', ']')) << "as deep as allowed is kept";
    EXPECT_EQ(values->GetInt64("show_banner"), std::nullopt) << "a key given twice, once too deep, is refused";
    // The nulled value is the member itself, with nothing of what was inside it.
    EXPECT_TRUE(values->Has("hard_levels"));
}

TEST(RemoteConfigValues, AnAnswerThatIsNotOneJsonObjectIsRefusedWhateverItsDepth) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Validity and depth are judged apart: 100,000 brackets that are all closed form a valid array
    // and fail for their type, while the same brackets left open fail as malformed.
    for (const Case& c : std::vector<Case>{
             {"[1, 2]", "the answer is not a JSON object (it is array)"},
             {std::string(100000, '['), "the answer is not JSON: remote.json: malformed JSON"},
             {std::string(100000, '[') + std::string(100000, ']'), "the answer is not a JSON object (it is array)"},
             {R"({"a": )" + std::string(100000, '{'), "the answer is not JSON: remote.json: malformed JSON"},
         }) {
        // The trace is cut because a case's text can be 200,000 characters long.
        SCOPED_TRACE(c.text.substr(0, 20));
        std::vector<std::string> tooDeep;
        Platform::Result<RemoteConfigValues> values = RemoteConfigValues::Parse(c.text, "remote.json", tooDeep);
        ASSERT_FALSE(values);
        EXPECT_NE(values.ErrorMessage().find(c.error), std::string::npos) << values.ErrorMessage();
    }
}

TEST(RemoteConfigValues, AnythingButAnObjectIsAnEmptySet) {
    // The constructor turns a non-object into an empty set, where Parse reports an error for the
    // same kind of input.
    RemoteConfigValues values(nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(values.pCount(), 0u);
    // The array's element 0 is 1, so reading 0 shows that a key is never taken as an index.
    EXPECT_EQ(values.GetInt64("0"), 0) << "a key it does not define";
}

}  // namespace
}  // namespace Tolva::Glimmer
