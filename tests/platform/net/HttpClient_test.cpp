/*
 * Pins down how a Retry-After value and a URL's scheme are parsed, then checks that the HTTP
 * layer, once started, accepts http and https.
 */
#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"

namespace Tolva::Platform {
namespace {

TEST(HttpClient, RetryAfterIsReadAsSecondsOrAsADate) {
    // Wed, 21 Oct 2015 07:28:00 GMT
    constexpr int64_t DATE = 1445412480;
    struct Case {
        const char* value;
        int64_t now;
        std::optional<int64_t> seconds;
    };
    // A date is turned into the wait from now: 30 seconds ahead gives 30, while one 600 seconds in
    // the past gives 0, not -600. A negative count or unreadable text gives no value, which is
    // different from a wait of 0.
    for (Case c : std::vector<Case>{{"120", 0, 120},
                                    {" 7 ", 0, 7},
                                    {"0", 0, 0},
                                    {"Wed, 21 Oct 2015 07:28:00 GMT", DATE - 30, 30},
                                    {"Wed, 21 Oct 2015 07:28:00 GMT", DATE + 600, 0},
                                    {"-5", 0, std::nullopt},
                                    {"soon", 0, std::nullopt},
                                    {"", 0, std::nullopt}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ParseRetryAfter(c.value, c.now), c.seconds);
    }
}

TEST(HttpClient, TheSchemeOfAUrlIsReadInLowerCase) {
    EXPECT_EQ(UrlScheme("HTTPS://example.com/x"), "https");
    EXPECT_EQ(UrlScheme("file:///tmp/config.json"), "file");
    EXPECT_EQ(UrlScheme("example.com/x"), "");
    EXPECT_EQ(UrlScheme("://nothing"), "");
    ASSERT_TRUE(StartHttp().pOk());
    EXPECT_TRUE(HttpSupportsScheme("http"));
    EXPECT_TRUE(HttpSupportsScheme("https")) << "this build's libcurl speaks TLS";
}

}  // namespace
}  // namespace Tolva::Platform
