/*
 * Checks how bubble highlights are shown, kept and hidden in an effects scene. The handler takes
 * its highlights from a pool and reuses one growing list for booster, matching and tutorial
 * highlighting, with a separate one for the aim target. A stored JSON payload decides which kinds
 * may show, and a force flag decides whether an ordinary hide has any effect. State carries over
 * from call to call, so most tests are sequences in which the order matters; results are read from
 * the handler, the pool and the drawn output.
 */
#include <gtest/gtest.h>

#include "ingame/support/EffectsScene.h"
#include "platform/log/Log.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::EffectsScene;
using Remote = HighlightBubbleHandler::HighlightConditionRemote;

// Points one unit apart from x = -10 on: Row(3, 2) gives (-10, 2), (-9, 2) and (-8, 2). A
// different height tells a moved highlight from one left where it was.
std::vector<Vec3> Row(int count, float y = 0) {
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) out.push_back({i * 1.0f - 10, y, 0});
    return out;
}

class Highlights : public EffectsScene {
protected:
    // Counts the shared list only; the aim target's highlight is not in it and is checked on its
    // own.
    int Shown() {
        int n = 0;
        for (const BubbleHighlight* h : highlights().pBoosterHighlights()) n += h->pHasEnabled();
        return n;
    }
    // Storing the text is followed by an explicit apply, which makes the handler take up the new
    // conditions.
    void Payload(const char* json) {
        prefs->SetString(HighlightBubbleHandler::PREFS_ENABLE_HIGHLIGHT_MATCHING, json);
        highlights().ApplyRemoteData();
    }
};

TEST_F(Highlights, SceneStartMakesTwentyHiddenHighlightsAndAnAimTarget) {
    HighlightBubbleHandler& h = highlights();
    ASSERT_EQ(h.pBoosterHighlights().size(), 20u);
    ASSERT_NE(h.pAimTargetHighlight(), nullptr);
    // The twenty of the list and the aim target's one.
    EXPECT_EQ(PoolOf<BubbleHighlight>().pActiveCount(), 21u);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(h.pAimTargetHighlight()->pHasEnabled());
    EXPECT_FALSE(h.pEnableForceDisplay());
    EXPECT_TRUE(Draw().empty()) << "hidden highlights draw nothing";
}

TEST_F(Highlights, TheListGrowsForMorePositionsAndHidesWhatANewHighlightingDoesNotUse) {
    HighlightBubbleHandler& h = highlights();
    // Five more than the list starts with, so it has to take further highlights from the pool.
    std::vector<Vec3> many = Row(25);
    h.HighlightByBooster(many, false);
    ASSERT_EQ(h.pBoosterHighlights().size(), 25u);
    EXPECT_EQ(Shown(), 25);
    for (size_t i = 0; i < 25; ++i) EXPECT_EQ(h.pBoosterHighlights()[i]->pPosition(), many[i]) << i;

    std::vector<Vec3> few = Row(3, 2);
    h.HighlightByBooster(few, false);
    EXPECT_EQ(h.pBoosterHighlights().size(), 25u) << "the list never shrinks";
    EXPECT_EQ(Shown(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(h.pBoosterHighlights()[i]->pHasEnabled());
        EXPECT_EQ(h.pBoosterHighlights()[i]->pPosition(), few[i]) << "moved to the new position";
    }
    Frames(1);
    // The drawn output is checked as well as the flags: 25 in the list, 3 drawn.
    EXPECT_EQ(Draw().size(), 3u) << "22 hidden";

    h.HighlightByBooster({}, false);
    EXPECT_EQ(Shown(), 0) << "no positions hides the whole list";
}

// The latest highlighting sets whether the ordinary hide works. One that is not forced, even over
// a forced one, makes the list hideable again; a forced hide clears it in any case.
TEST_F(Highlights, AForcedHighlightingSurvivesTheEverydayHideUntilAForcedOne) {
    HighlightBubbleHandler& h = highlights();
    struct Step {
        const char* what;
        std::function<void()> act;
        int shown;
    };
    const std::vector<Vec3> three = Row(3);
    const std::vector<Step> steps = {
        {"tutorial, forced", [&] { h.HighlightByTutorial(three, true); }, 3},
        {"the aim's hide", [&] { h.UnhighlightBooster(false); }, 3},
        {"again", [&] { h.UnhighlightBooster(false); }, 3},
        {"a forced hide", [&] { h.UnhighlightBooster(true); }, 0},
        {"booster, not forced", [&] { h.HighlightByBooster(three, false); }, 3},
        {"the aim's hide", [&] { h.UnhighlightBooster(false); }, 0},
        {"booster, forced", [&] { h.HighlightByBooster(three, true); }, 3},
        {"the aim's hide", [&] { h.UnhighlightBooster(false); }, 3},
        {"tutorial, not forced, replaces it", [&] { h.HighlightByTutorial(Row(2), false); }, 2},
        {"the aim's hide", [&] { h.UnhighlightBooster(false); }, 0},
    };
    // The steps run on one handler without a reset, so each expected count depends on those before
    // it and the rows can't be reordered.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Shown(), s.shown);
    }
}

TEST_F(Highlights, ThePayloadDecidesWhatMayBeShown) {
    HighlightBubbleHandler& h = highlights();
    const std::vector<Vec3> two = Row(2);
    // The defaults: the aim target and booster victims, no colour matches.
    h.HighlightAimTarget({1, 2, 0});
    EXPECT_TRUE(h.pAimTargetHighlight()->pHasEnabled());
    EXPECT_EQ(h.pAimTargetHighlight()->pPosition(), (Vec3{1, 2, 0}));
    h.UnhighlightAimTarget();
    EXPECT_FALSE(h.pAimTargetHighlight()->pHasEnabled());
    h.HighlightMatching(two, false);
    // Matching highlights are off by default, so the same two positions show nothing here and two
    // highlights through the booster call.
    EXPECT_EQ(Shown(), 0);
    h.HighlightByBooster(two, false);
    EXPECT_EQ(Shown(), 2);
    h.UnhighlightBooster(true);

    // Turns all three switches to the opposite of their defaults, so each check below has to come
    // out the other way round.
    Payload(R"({"id": 3, "enableHighlightMatching": true, "enableHighlightBooster": false,
                "enableHighlightTargetBubble": false})");
    EXPECT_EQ(h.pCondition().id, 3);
    h.HighlightAimTarget({1, 2, 0});
    EXPECT_FALSE(h.pAimTargetHighlight()->pHasEnabled()) << "no aim-target marker";
    Frames(1);
    EXPECT_TRUE(Draw().empty());
    h.HighlightByBooster(two, false);
    EXPECT_EQ(Shown(), 0);
    h.HighlightMatching(two, false);
    EXPECT_EQ(Shown(), 2);
    h.HighlightByTutorial(Row(4), false);
    EXPECT_EQ(Shown(), 4) << "the tutorial always shows";
}

TEST(HighlightConditionRemote, EmptyOrMalformedTextGivesTheDefaultsTheLatterWithAnErrorLine) {
    struct Case {
        const char* text;
        Remote expected;
        bool logs;
    };
    const Remote defaults{0, false, true, true};
    // A field that is left out keeps its default, so {"id": 2} changes the id alone. A field of
    // the wrong type throws the whole payload away: the id comes back as 0, not 4. Valid JSON that
    // is not an object counts as malformed too, while empty text gives the defaults without an
    // error line.
    const std::vector<Case> cases = {
        {"", defaults, false},
        {R"({"id": 7, "enableHighlightMatching": true, "enableHighlightBooster": false, "enableHighlightTargetBubble": false})",
         {7, true, false, false}, false},
        {R"({"id": 2})", {2, false, true, true}, false},
        {"{not json", defaults, true},
        {R"({"id": 4, "enableHighlightBooster": "no"})", defaults, true},
        {"[1, 2]", defaults, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedLogCapture capture;
        // The key is passed along so that the error line can name the preference the text came
        // from.
        Remote r = Remote::FromJson(c.text, HighlightBubbleHandler::PREFS_ENABLE_HIGHLIGHT_MATCHING);
        EXPECT_EQ(r.id, c.expected.id);
        EXPECT_EQ(r.enableHighlightMatching, c.expected.enableHighlightMatching);
        EXPECT_EQ(r.enableHighlightBooster, c.expected.enableHighlightBooster);
        EXPECT_EQ(r.enableHighlightTargetBubble, c.expected.enableHighlightTargetBubble);
        EXPECT_EQ(capture->Contains("prefs_enable_highlight_matching", LogLevel::Error), c.logs);
        EXPECT_EQ(capture->Count("using the defaults"), c.logs ? 1u : 0u);
    }
}

TEST_F(Highlights, ABrokenStoredPayloadKeepsTheDefaultsInForce) {
    // A good payload that differs from the defaults comes first; without it, falling back to the
    // defaults would look the same as keeping the last payload.
    Payload(R"({"enableHighlightTargetBubble": false})");
    EXPECT_FALSE(highlights().pCondition().enableHighlightTargetBubble);
    ScopedLogCapture capture;
    Payload("{\"enableHighlightTargetBubble\": fals");
    EXPECT_TRUE(highlights().pCondition().enableHighlightTargetBubble) << "the defaults, not the last good payload";
    EXPECT_TRUE(capture->Contains("Highlight condition", LogLevel::Error));
}

TEST_F(Highlights, TheTutorialsHighlightsBlinkForEverAndTheOthersHoldStill) {
    HighlightBubbleHandler& h = highlights();
    h.HighlightByTutorial(Row(1), true);
    h.HighlightAimTarget({3, 3, 0});
    const BubbleHighlight& blinking = *h.pBoosterHighlights()[0];
    const BubbleHighlight& still = *h.pAimTargetHighlight();
    struct Sample {
        int frames;  // from the start of the blink
        float alpha;
    };
    // Out over 0.8 s, back in over 0.8 s, held 0.8 s, and round again.
    int at = 0;
    // One round is 144 frames, 48 for each part. Frame 168 is 24 frames into the second round and
    // so half faded; 480 is three rounds and 48 frames, fully faded, which shows that the blink
    // goes on repeating.
    for (Sample s : {Sample{24, 0.5f}, Sample{48, 0}, Sample{72, 0.5f}, Sample{96, 1}, Sample{130, 1},
                     Sample{168, 0.5f}, Sample{192, 0}, Sample{480, 0}}) {
        // The samples count from the start of the blink, so only the difference to the last one is
        // run.
        Frames(s.frames - at);
        at = s.frames;
        SCOPED_TRACE(s.frames);
        EXPECT_NEAR(blinking.pRenderer().GetAlpha(), s.alpha, 0.03f);
        EXPECT_EQ(still.pRenderer().GetAlpha(), 1.0f);
    }
    EXPECT_TRUE(blinking.pBlinkSequence().pIsPlaying());
    EXPECT_FALSE(still.pBlinkSequence().pIsPlaying()) << "paused";
    EXPECT_TRUE(still.pBlinkSequence().pIsAlive()) << "kept, not destroyed";

    // Hidden, the blink pauses; shown again with animation it starts over from opaque.
    h.UnhighlightBooster(true);
    EXPECT_FALSE(blinking.pBlinkSequence().pIsPlaying());
    Frames(30);
    h.HighlightByTutorial(Row(1), true);
    // Opaque at once, before a frame has run: the blink restarts from its beginning and does not
    // resume where the hide paused it.
    EXPECT_EQ(blinking.pRenderer().GetAlpha(), 1.0f);
    Frames(24);
    EXPECT_NEAR(blinking.pRenderer().GetAlpha(), 0.5f, 0.03f);
    // Already shown: a still highlighting of it changes nothing.
    h.HighlightByBooster(Row(1), false);
    EXPECT_TRUE(blinking.pBlinkSequence().pIsPlaying());
}

TEST_F(Highlights, SceneEndSendsEveryHighlightBackAndDestroysTheBlinks) {
    HighlightBubbleHandler& h = highlights();
    // Two more than the list starts with, so highlights added later have to go back to the pool as
    // well.
    h.HighlightByTutorial(Row(22), true);
    // The pointers are copied first because Dispose empties the list and clears the aim target.
    // The highlights themselves stay readable, since they return to the pool.
    std::vector<const BubbleHighlight*> all(h.pBoosterHighlights().begin(), h.pBoosterHighlights().end());
    all.push_back(h.pAimTargetHighlight());
    h.Dispose();
    EXPECT_TRUE(h.pBoosterHighlights().empty());
    EXPECT_EQ(h.pAimTargetHighlight(), nullptr);
    EXPECT_EQ(PoolOf<BubbleHighlight>().pActiveCount(), 0u);
    for (const BubbleHighlight* b : all) {
        EXPECT_FALSE(b->pIsSpawned());
        // A hide only pauses the blink for the next showing; at the end of the scene it has to be
        // gone.
        EXPECT_FALSE(b->pBlinkSequence().pIsAlive());
    }
    Frames(1);
    EXPECT_TRUE(Draw().empty());
}

}  // namespace
}  // namespace Tolva::Glimmer
