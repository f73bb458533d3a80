/*
 * Checks how RemoteConfigValues turns one parsed JSON object into numbers, integers and text, and
 * that a missing key or a document that is not an object reads as empty values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/remote/RemoteConfigValues.h"

namespace Tolva::Glimmer {
namespace {

TEST(RemoteConfigValues, EachValueReadsAsANumberAnIntegerAndTextByTheSameRules) {
    RemoteConfigValues values(nlohmann::json::parse(R"({
        "whole": 7, "fraction": 2.7, "negative": -2.7, "text_number": "2", "text_fraction": "2.5",
        "word": "admob", "flag": true, "none": null, "payload": {"id": 4, "enable": false},
        "list": [1, 2], "huge": 1e300, "big_text": "99999999999999999999", "nan_text": "nan"
    })"));
    struct Case {
        const char* key;
        double number;
        int64_t integer;
        std::string text;
    };
    // Integers too large for 64 bits stop at this limit: both 1e300 and the text for 1e20 read as
    // MAX.
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    // Fractions are cut toward zero, so -2.7 gives -2 and not -3. The payload's text has enable
    // before id because nlohmann::json keeps object keys sorted.
    for (Case c : std::vector<Case>{
             {"whole", 7, 7, "7"},
             {"fraction", 2.7, 2, "2.7"},
             {"negative", -2.7, -2, "-2.7"},
             {"text_number", 2, 2, "2"},
             {"text_fraction", 2.5, 2, "2.5"},
             {"word", 0, 0, "admob"},
             {"flag", 1, 1, "true"},
             {"none", 0, 0, ""},
             {"payload", 0, 0, R"({"enable":false,"id":4})"},
             {"list", 0, 0, "[1,2]"},
             {"huge", 1e300, MAX, "1e+300"},
             {"big_text", 1e20, MAX, "99999999999999999999"},
             {"nan_text", 0, 0, "nan"},
             {"not_there", 0, 0, ""},
         }) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(values.GetDouble(c.key), c.number);
        EXPECT_EQ(values.GetInt64(c.key), c.integer);
        EXPECT_EQ(values.GetString(c.key), c.text);
    }
    EXPECT_FALSE(values.Has("not_there"));
}

TEST(RemoteConfigValues, AnythingButAnObjectIsAnEmptySet) {
    RemoteConfigValues values(nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(values.pCount(), 0u);
    // The key "0" is not taken as an array index, which would have given 1.
    EXPECT_EQ(values.GetInt64("0"), 0);
}

}  // namespace
}  // namespace Tolva::Glimmer
