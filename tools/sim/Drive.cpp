/*
 * Plays the game without a window from a text script. Drive reads the options and the whole script
 * first, so bad input ends the run before the game is built; then it assembles the app on a
 * headless backend with a settable clock and opens the starting scene. A ScriptRunner takes the
 * parsed commands in order: it schedules pointer or key input for coming frames, runs those
 * frames, and reads results from the scenes, the preferences or the event database. A step that
 * does not hold throws Failure, which Drive turns into a JSON line followed by the screen at that
 * moment.
 */
#include "Drive.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <variant>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "HeadlessGame.h"
#include "SimSupport.h"
#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "editor/EditorScene.h"
#include "contracts/Constants.h"
#include "contracts/GameStates.h"
#include "ingame/GUIButtonBooster.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Format.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/UiInspection.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "rewards/CoinController.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

const char* const DRIVE_USAGE =
    "\n"
    "drive   glimmer-sim drive --script FILE [--data-dir DIR] [--seed S] [--level N | --scene map]\n"
    "                          [--network online|offline] [--ads SETTINGS] [--aspect W:H] [--assets DIR]\n"
    "                          [--pref KEY=VALUE]... [--wall-clock \"YYYY-MM-DD HH:MM:SS\"] [--dt S]\n"
    "        Runs the real game headless on the virtual clock, unpaced, from its loading scene (or\n"
    "        straight into level N or the map) and runs the script's commands, one a line\n"
    "        (# starts a comment): wait SECONDS, frames N, until TEXT [SECONDS], tap TEXT-or-NAME,\n"
    "        tap-at X Y, drag X1 Y1 X2 Y2 SECONDS, aim DEGREES, press Bomb|Lightning|Rainbow|Fireball,\n"
    "        swap, key Escape|Back, screen, prefs KEY..., shot FILE.png, expect TEXT, expect-not TEXT,\n"
    "        expect-pref KEY VALUE, clock +DURATION (+300s, +15m, +2h, +5d). Prints one JSON line per\n"
    "        screen and prefs command and {\"result\":\"ok\",\"commands\":N} at the end. A failed\n"
    "        command prints what failed and the screen, exit 1; a line that does not read, exit 2.\n"
    "        --editor N|FILE|new opens the level editor instead, on level N, a level file or a new\n"
    "        level; key also presses any other key, modifiers first (key P, key 5, key Ctrl+Z).\n";

namespace {

constexpr double DEFAULT_UNTIL_SECONDS = 30;
// A fixed start instead of the machine's time, so two runs of one script begin at the same date
// whatever the day.
constexpr const char* DEFAULT_WALL_CLOCK = "2026-01-01 12:00:00";

// One parsed script line. The arguments are kept in two forms because commands differ: numbers and
// single names are read from words, while a label such as Play Now needs text, with its inner
// spacing as written.
struct Command {
    // Counts from 1 and includes blank and comment lines, so it matches what a text editor shows.
    int line = 0;
    std::string verb;
    std::vector<std::string> words;  // after the verb; a TEXT argument is the rest of the line
    std::string text;
};

// A script step that did not hold.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A line's problem, or "" when it reads.
std::string CheckCommand(const Command& c) {
    // Run indexes words and dereferences parsed numbers without testing them again, so the shapes
    // it relies on have to be enforced here. A new verb needs a branch in both: missing here, the
    // script is rejected as unknown; missing in Run, the command does nothing and still counts as
    // held.
    auto count = [&](size_t lo, size_t hi) { return c.words.size() >= lo && c.words.size() <= hi; };
    auto number = [](const std::string& w) { return ParseFloat(w).has_value(); };
    const std::string& v = c.verb;
    if (v == "wait") {
        // The order of the tests matters: the count comes first so that words[0] exists, and the
        // number test comes before the parsed value is dereferenced. The numeric branches below
        // lean on the same short-circuiting.
        if (!count(1, 1) || !number(c.words[0]) || *ParseFloat(c.words[0]) < 0) return "wait takes SECONDS >= 0";
    } else if (v == "frames") {
        if (!count(1, 1) || !ParseInt(c.words[0]) || *ParseInt(c.words[0]) < 0) return "frames takes a count >= 0";
    } else if (v == "until" || v == "tap" || v == "expect" || v == "expect-not") {
        if (c.text.empty()) return v + " takes a text or name";
    } else if (v == "tap-at") {
        if (!count(2, 2) || !number(c.words[0]) || !number(c.words[1])) return "tap-at takes X Y (screen pixels)";
    } else if (v == "drag") {
        if (!count(5, 5)) return "drag takes X1 Y1 X2 Y2 SECONDS";
        for (const std::string& w : c.words)
            if (!number(w)) return "drag takes X1 Y1 X2 Y2 SECONDS: '" + w + "' is not a number";
    } else if (v == "aim") {
        // Both ends are excluded: 0 and 180 are refused, 0.5 and 179.5 pass.
        if (!count(1, 1) || !number(c.words[0]) || *ParseFloat(c.words[0]) <= 0 || *ParseFloat(c.words[0]) >= 180)
            return "aim takes DEGREES between 0 and 180";
    } else if (v == "press") {
        static const char* const BOOSTERS[] = {"Bomb", "Lightning", "Rainbow", "Fireball"};
        bool known = false;
        // The argument count is part of the match, so press with no name or with two names ends in
        // the same message as an unknown name.
        for (const char* b : BOOSTERS) known = known || (count(1, 1) && c.words[0] == b);
        if (!known) return "press takes Bomb, Lightning, Rainbow or Fireball";
    } else if (v == "swap" || v == "screen" || v == "events") {
        if (!c.words.empty()) return v + " takes nothing";
    } else if (v == "key") {
        // A trailing plus, as in Ctrl+, is modifiers without a key. Refusing it here guarantees
        // that Run's splitting loop ends with a key that is not empty.
        if (!count(1, 1) || c.words[0].empty() || c.words[0].ends_with("+"))
            return "key takes Escape or Back, or a key such as P, Ctrl+Z or Ctrl+Shift+Z";
    } else if (v == "prefs") {
        if (c.words.empty()) return "prefs takes one key or more";
    } else if (v == "expect-pref") {
        if (c.words.size() < 2) return "expect-pref takes KEY VALUE";
    } else if (v == "shot") {
        if (!count(1, 1)) return "shot takes FILE.png";
    } else if (v == "clock") {
        // The conditional yields a temporary string, which the const reference keeps alive to the
        // end of the branch, so d can be examined even when the command had no argument.
        const std::string& d = c.words.empty() ? std::string() : c.words[0];
        // Three characters are the least: the sign, one digit and the unit. For +15m the substring
        // drops the first and last characters and leaves 15. The size test has to run before it,
        // because substr(1) throws on an empty string.
        if (!count(1, 1) || d.size() < 3 || d[0] != '+' || std::string("smhd").find(d.back()) == std::string::npos ||
            !ParseInt(d.substr(1, d.size() - 2)) || *ParseInt(d.substr(1, d.size() - 2)) < 0)
            return "clock takes +DURATION: +300s, +15m, +2h or +5d";
    } else {
        return "unknown command '" + v + "'";
    }
    return "";
}

// Reads the script; a line that does not read is reported with its number.
std::optional<std::vector<Command>> ReadScript(const std::string& path, std::string& error) {
    std::error_code ec;
    // On Linux a stream can open a directory and then yield no lines, which would pass for an
    // empty script, so the path is tested first. With the error_code overload a failed lookup
    // counts as not a file instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        error = "--script: " + path + " is not a file";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = "--script: cannot read " + path;
        return std::nullopt;
    }
    std::vector<Command> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the newline, so a script saved with Windows line ends would
        // otherwise carry a carriage return into the last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A hash starts a comment only as the first visible character; in tap Level #3 it belongs
        // to the label.
        if (first == std::string::npos || line[first] == '#') continue;
        Command c;
        c.line = number;
        std::istringstream words(line.substr(first));
        words >> c.verb;
        for (std::string w; words >> w;) c.words.push_back(w);
        // The text is cut from the raw line and not joined from the words, so several spaces
        // inside a label survive. The search starts after the verb, counted from the first visible
        // character, because the line may be indented.
        const size_t rest = line.find_first_not_of(" \t", first + c.verb.size());
        if (rest != std::string::npos) {
            c.text = line.substr(rest);
            c.text.erase(c.text.find_last_not_of(" \t") + 1);
        }
        // The first bad line ends the reading and no partial list is returned, so a typo in the
        // last line is reported before any command has run.
        if (const std::string problem = CheckCommand(c); !problem.empty()) {
            error = Format("{0}:{1}: {2}: {3}", path, number, problem, line.substr(first));
            return std::nullopt;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// "YYYY-MM-DD HH:MM:SS", UTC.
std::optional<DateTime> ParseWallClock(const std::string& text) {
    DateTime t{};
    char end = 0;
    // The final %c catches leftovers: a complete match stores six values, and a seventh would mean
    // that characters remained. sscanf also accepts shorter or signed numbers, so the total length
    // and the separator positions are tested as well.
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                                         &t.minute, &t.second, &end) != 6 ||
        text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':' || !t.pIsValid())
        return std::nullopt;
    return t;
}

// The analytics events the game has stored in its queue file after `afterSeq`, in the order they
// were logged, read through a connection of our own (the queue keeps every event it logs there).
ordered_json EventsAfter(const fs::path& file, int64_t& afterSeq) {
    ordered_json events = ordered_json::array();
    sqlite3* db = nullptr;
    // Opening read-only does not create a missing file, so when there is no database the caller
    // gets an empty array and afterSeq stays as it was. SQLite can hand back a handle even when
    // opening fails, so it is closed here too; closing a null one does nothing.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return events;
    }
    // The game has its own connection to this file, so a locked database is retried for up to a
    // second instead of failing at once.
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT seq, name, params FROM events WHERE seq > ?1 ORDER BY seq", -1, &rows,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(rows, 1, afterSeq);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            // Rows arrive in ascending seq, so after the loop afterSeq holds the highest one read
            // and the next call goes on from there: with 5 going in and rows 6, 7 and 8 found, it
            // ends at 8.
            afterSeq = sqlite3_column_int64(rows, 0);
            ordered_json event;
            event["name"] = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            const unsigned char* params = sqlite3_column_text(rows, 2);
            // The last argument turns exceptions off, so text that is not JSON comes back as a
            // discarded value. That, a NULL column and a JSON null all end up as an empty object.
            ordered_json parsed = params ? ordered_json::parse(reinterpret_cast<const char*>(params), nullptr, false)
                                         : ordered_json::object();
            event["params"] = parsed.is_discarded() || parsed.is_null() ? ordered_json::object() : parsed;
            events.push_back(std::move(event));
        }
    }
    // The statement goes before the connection, since sqlite3_close refuses while a statement is
    // still open. When preparing failed, rows is null and finalizing it does nothing.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return events;
}

// Screen pixels as printed: whole pixels.
int Pixel(float v) { return static_cast<int>(std::lround(v)); }

// Carries out commands against a running app. It keeps references to the app and the clock, so
// both must outlive it. The commands that act on a level (aim, press, swap) share one pattern:
// RequireGame, SettleTurn, the touch, then SettleTurn again if the same level is still open.
class ScriptRunner {
public:
    ScriptRunner(App& app, FakeWallClock& wallClock)
        : _app(app), _wall(wallClock), FRAME(app.pSettings().frameDelta) {
        // Called for its effect on _eventsSeen alone; the returned array is dropped. From here on
        // the events command reports only rows with a higher seq.
        EventsAfter(EventsFile(), _eventsSeen);  // what an earlier run left is not this run's
    }

    void Run(const Command& c);
    ordered_json Screen();

private:
    // Drive builds the app on a HeadlessBackend, which is why the pointer is dereferenced
    // untested; the runner cannot work on another backend.
    HeadlessBackend& Backend() { return *_app.pHeadless(); }
    Container* GameScope() {
        // Returns null unless the active scene is GAME and has a GameStateManager bound. The
        // address also serves as an identity: callers compare it with the container they hold to
        // learn whether the level was left.
        Container* scope = _app.pScenes().pActiveContainer();
        return scope && _app.pScenes().pActiveBuildIndex() == SceneIndices::GAME && scope->HasBinding<GameStateManager>()
                   ? scope
                   : nullptr;
    }
    // The level being played; through the loading screen first when the game is still on it.
    Container& RequireGame(const std::string& what) {
        // The frame limit makes a loading screen that never finishes end in a Failure and not in a
        // hang. The returned reference is good only while that scene stays active, so callers
        // check GameScope again after running frames.
        for (int i = 0; i < Glimmer::Driver::MAX_START_FRAMES && _app.pScenes().pActiveBuildIndex() == SceneIndices::LOADING;
             ++i)
            Frames(1);
        Container* scope = GameScope();
        if (!scope) throw Failure(what + ": no level is being played");
        return *scope;
    }
    std::vector<VisibleElement> Elements() {
        Container* scope = _app.pScenes().pActiveContainer();
        const Camera* camera = nullptr;
        if (scope) {
            // A camera is passed on only when a further scene lies above the first; with a single
            // scene it stays null.
            const Scene* scene = _app.pUI().pScenes().size() > 1 ? _app.pUI().pScenes().back() : nullptr;
            if (scene) camera = scene->MainCamera();
        }
        return ListVisibleElements(_app.pUI().pScenes(), camera, _app.pUI(), _app.pBackend().pScreen());
    }
    static bool Matches(const VisibleElement& e, const std::string& word) {
        // Whole, case-sensitive equality, so Play does not match Play again. The texts of children
        // count too, which lets a button be found by the label inside it.
        if (e.name == word || (e.hasText && e.text == word)) return true;
        for (const std::string& t : e.childTexts)
            if (t == word) return true;
        return false;
    }
    bool Shows(const std::string& word) {
        for (const VisibleElement& e : Elements())
            if (Matches(e, word)) return true;
        return false;
    }
    void Frames(int64_t n) { _app.pLoop().RunFrames(n); }
    // Rounds to the nearest frame because truncating could lose one: a --dt of 0.1 is held as a
    // float slightly above 0.1, so 1.5 seconds divide to just under 15. A time shorter than half a
    // frame runs none.
    void Seconds(double s) { Frames(static_cast<int64_t>(std::llround(s / FRAME))); }
    // A finger down at `at`, held `holdFrames`, lifted: the backend's pointer, as a finger does.
    void PressHoldRelease(Vec2 at, int holdFrames) {
        // The input is scheduled for frames that have not run yet, then just enough frames run to
        // reach the release. At frame 100 with a hold of 1, the press is set for 101 and the
        // release for 102, and two frames run.
        const int64_t next = Backend().pFrame() + 1;
        Backend().pPointer().PressAt(next, at);
        Backend().pPointer().ReleaseAt(next + holdFrames);
        Frames(holdFrames + 1);
    }
    Vec2 WorldSpot(Container& game, Vec3 world) {
        return game.Resolve<BoardView>().pCamera().WorldToScreen(world, _app.pBackend().pScreen());
    }
    // A panel over the middle of the screen takes the touches meant for the board and offers a
    // button (a screen in between, such as the level's transition, offers none).
    bool PopupCoversBoard() {
        const Platform::Screen screen = _app.pBackend().pScreen();
        if (!_app.pUI().IsPointerOverUI({static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2}))
            return false;
        // Being covered is not enough: with nothing tappable in sight the script could not move
        // the game on, so SettleTurn has to keep running frames until the cover goes away.
        for (const VisibleElement& e : Elements())
            if (e.interactable) return true;
        return false;
    }
    // Runs until the game waits for the finger: for a shot with the cannon at rest, or on a panel
    // over the board; or the level is over.
    void SettleTurn(Container& game, const std::string& what) {
        GameStateManager& states = game.Resolve<GameStateManager>();
        CannonInventoryHandler& inventory = game.Resolve<CannonInventoryHandler>();
        // A state of WaitingForInput alone does not end the wait, since the cannon may still be
        // reloading or shooting. A normal return does not promise that a shot is possible either:
        // the level may be over, left or under a panel, so a caller that needs the cannon must
        // test again.
        for (int i = 0; i <= Glimmer::Driver::MAX_TURN_FRAMES; ++i) {
            const GameStates s = states.CurrentState();
            if (s == GameStates::Win || s == GameStates::GameOver) return;
            if (s == GameStates::WaitingForInput && !inventory.pIsReloading() && !inventory.pIsShooting()) return;
            if (PopupCoversBoard()) return;  // the game waits for a button (out of bubbles, a pause)
            Frames(1);
            // states and inventory belong to this level's container, so the loop must stop before
            // using them once another scope is active.
            if (GameScope() != &game) return;  // the level was left
        }
        throw Failure(what + ": the game did not come to wait for a shot within a minute of game time");
    }
    void Tap(const std::string& word);
    ordered_json PrefValue(const std::string& key);

    fs::path EventsFile() const { return fs::path(_app.pDataDirectory()) / "analytics.db"; }

    App& _app;
    FakeWallClock& _wall;
    const double FRAME;  // the headless frame's length (--dt), what game seconds are counted in
    int64_t _eventsSeen = 0;
};

// Returns the stored value in its own type, int, float or string. The result is null both when the
// key is not stored and when the preferences are not kept in SQLite.
ordered_json ScriptRunner::PrefValue(const std::string& key) {
    const auto* store = dynamic_cast<const SqlitePreferences*>(&_app.pPreferences());
    if (!store) return nullptr;
    const auto value = store->Peek(key);
    if (!value) return nullptr;
    if (const int* i = std::get_if<int>(&*value)) return *i;
    if (const float* f = std::get_if<float>(&*value)) return *f;
    // Whatever is neither int nor float is taken to be a string; a further type in the store's
    // variant would make std::get throw here, so it needs its own test above.
    return std::get<std::string>(*value);
}

// Builds the report without running a frame, so asking for it does not move the game. The set of
// keys is the same in and out of a level: what only a level has is null elsewhere, and a reader
// need not test for missing keys.
ordered_json ScriptRunner::Screen() {
    ordered_json out;
    out["scene"] = _app.pScenes().pActiveBuildIndex();
    Container* game = GameScope();
    out["state"] = game ? ordered_json(ToText(game->Resolve<GameStateManager>().CurrentState())) : ordered_json(nullptr);
    ordered_json elements = ordered_json::array();
    for (const VisibleElement& e : Elements()) {
        ordered_json item;
        item["name"] = e.name;
        item["text"] = e.hasText ? ordered_json(e.text) : ordered_json(nullptr);
        item["rect"] = {Pixel(e.rect.x), Pixel(e.rect.y), Pixel(e.rect.width), Pixel(e.rect.height)};
        item["interactable"] = e.interactable;
        elements.push_back(std::move(item));
    }
    out["elements"] = std::move(elements);
    out["coins"] = _app.pPreferences().GetInt(CoinController::PREFS_COINS, 0);
    if (game) {
        out["tripleSwap"] = game->Resolve<CannonInventoryHandler>().pUsingBoosterTripleSwap();
        out["level"] = game->Resolve<LevelLoader>().GetSelectedLevelId();
        out["score"] = game->Resolve<ScoreController>().pCurrentScore();
        out["bubblesLeft"] = game->Resolve<CannonInventoryHandler>().pBubbleQuantity();
    } else {
        out["tripleSwap"] = nullptr;
        out["level"] = nullptr;
        out["score"] = nullptr;
        out["bubblesLeft"] = nullptr;
    }
    return out;
}

void ScriptRunner::Tap(const std::string& word) {
    // Must live until the end of the method, because found holds pointers into this vector.
    std::vector<VisibleElement> elements = Elements();
    std::vector<const VisibleElement*> found;
    std::string tappable;
    for (const VisibleElement& e : elements) {
        // Elements that cannot be tapped are passed over before matching, so a plain caption with
        // the same text does not make a button ambiguous. Labels are gathered for the others
        // whether they match or not, to list the choices in the failure message.
        if (!e.interactable) continue;
        if (Matches(e, word)) found.push_back(&e);
        std::string label = e.name;
        if (e.hasText && !e.text.empty()) label += " \"" + e.text + "\"";
        for (const std::string& t : e.childTexts) label += " \"" + t + "\"";
        tappable += (tappable.empty() ? "" : ", ") + label;
    }
    // Exactly one match is required: with two buttons labelled OK the command fails instead of
    // picking one, which would make the script depend on their order.
    if (found.size() != 1)
        throw Failure(Format("tap {0}: {1} (tappable: {2})", word,
                             found.empty() ? std::string("nothing tappable matches")
                                           : Format("{0} tappable elements match", found.size()),
                             tappable.empty() ? std::string("nothing") : tappable));
    const PixelRect& r = found[0]->rect;
    // Touches the middle of the element: a left edge at 100 and a width of 50 give x 125.
    PressHoldRelease({r.x + r.width / 2, r.y + r.height / 2}, 1);
}

// Returns when the command held and throws Failure when it did not. It expects a command that
// CheckCommand has accepted, so the parsed numbers are dereferenced without a test.
void ScriptRunner::Run(const Command& c) {
    const std::string& v = c.verb;
    auto num = [&](size_t i) { return static_cast<double>(*ParseFloat(c.words[i])); };
    if (v == "wait") {
        Seconds(num(0));
    } else if (v == "frames") {
        Frames(*ParseInt(c.words[0]));
    } else if (v == "until") {
        // "until TEXT [SECONDS]": a last word that reads as a number is the limit.
        std::string text = c.text;
        double limit = DEFAULT_UNTIL_SECONDS;
        // For until Level 3 10 the limit is 10 and the text Level 3. Without the 10, the 3 would
        // be taken as the limit and the text would be Level, so a label that ends in a number
        // needs its limit written out. A single word is always the text, even when it is a number.
        if (c.words.size() > 1 && ParseFloat(c.words.back())) {
            limit = num(c.words.size() - 1);
            text = text.substr(0, text.rfind(c.words.back()));
            text.erase(text.find_last_not_of(" \t") + 1);
        }
        const int64_t frames = std::llround(limit / FRAME);
        // The screen is looked at before the first frame and again after the last, so a text that
        // already shows costs no game time and a limit of 0 still gets one look.
        for (int64_t i = 0; !Shows(text); ++i) {
            if (i >= frames) throw Failure(Format("until {0}: not shown after {1} s", text, limit));
            Frames(1);
        }
    } else if (v == "tap") {
        Tap(c.text);
    } else if (v == "tap-at") {
        PressHoldRelease({static_cast<float>(num(0)), static_cast<float>(num(1))}, 1);
    } else if (v == "drag") {
        const Vec2 from{static_cast<float>(num(0)), static_cast<float>(num(1))};
        const Vec2 to{static_cast<float>(num(2)), static_cast<float>(num(3))};
        // At least one step, so a drag of 0 seconds still moves. With a --dt of 0.1, half a second
        // is 5 steps: from frame 100 the press falls on 101, the moves on 102 to 106 and the
        // release on 107.
        const int64_t steps = std::max<int64_t>(1, std::llround(num(4) / FRAME));
        const int64_t start = Backend().pFrame() + 1;
        Backend().pPointer().PressAt(start, from);
        for (int64_t i = 1; i <= steps; ++i) {
            // t reaches exactly 1 on the last step, so the finger is at the end point before it
            // lifts.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Backend().pPointer().MoveTo(start + i, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        Backend().pPointer().ReleaseAt(start + steps + 1);
        // One frame for the press, one for each step and one for the release; fewer would leave
        // the finger down when the next command begins.
        Frames(steps + 2);
    } else if (v == "aim") {
        Container& game = RequireGame("aim");
        SettleTurn(game, "aim " + c.words[0]);
        const GameStates before = game.Resolve<GameStateManager>().CurrentState();
        // SettleTurn also returns when the level is won or lost or a panel is up, and a touch on
        // the board would then not be a shot.
        if (before != GameStates::WaitingForInput || PopupCoversBoard())
            throw Failure(Format("aim: the game is not waiting for a shot (it is in {0})", ToText(before)));
        const Vec3 cannon = game.Resolve<CannonView>().pCannonPosition();
        PressHoldRelease(WorldSpot(game, CannonAimHandler::PointTowards(cannon, num(0), Glimmer::Driver::PRESS_DISTANCE)),
                         Glimmer::Driver::HOLD_FRAMES);
        // A shot takes the game out of WaitingForInput, so finding it still there after the
        // release means that none was fired. The scope is compared first, because game must not be
        // used if the level has closed meanwhile.
        if (GameScope() == &game && game.Resolve<GameStateManager>().CurrentState() == GameStates::WaitingForInput)
            throw Failure(Format("aim {0}: the cannon refused the aim", c.words[0]));
        if (GameScope() == &game) SettleTurn(game, "aim " + c.words[0]);
    } else if (v == "press" || v == "swap") {
        Container& game = RequireGame(v);
        SettleTurn(game, v);
        Vec3 spot;
        if (v == "swap") {
            spot = game.Resolve<CannonView>().pSlotPosition(0);
        } else {
            const GUIButtonBooster* button = nullptr;
            // The script's name is turned into a type by comparing it with each type's text. A
            // level need not have every booster, so Find may leave the pointer null, which is
            // reported below.
            for (BubbleType type : Glimmer::Driver::REPORTED_BOOSTERS)
                if (ToText(type) == c.words[0]) button = game.Resolve<BoosterButtons>().Find(type);
            if (!button) throw Failure("press " + c.words[0] + ": this level has no such button");
            spot = button->transform().GetPosition();
        }
        // Both spots are positions in the level's world, so they go through the board's camera and
        // not through the element list that tap uses.
        PressHoldRelease(WorldSpot(game, spot), 1);
        if (GameScope() == &game) SettleTurn(game, v);
    } else if (v == "key") {
        const std::string& name = c.words[0];
        if (name == "Escape" || name == "Back") {
            Backend().PressBackAt(Backend().pFrame() + 1);
        } else {
            // "Ctrl+Shift+Z": the modifiers, then the key as the window names it.
            KeyPress press;
            std::string rest = name;
            // Each pass takes one modifier off the front: Ctrl+Shift+Z leaves Shift+Z and then Z,
            // with both flags set. A flag once set stays set, so the order of the modifiers does
            // not matter.
            for (size_t plus; (plus = rest.find('+')) != std::string::npos; rest = rest.substr(plus + 1)) {
                const std::string modifier = rest.substr(0, plus);
                press.ctrl = press.ctrl || modifier == "Ctrl";
                press.shift = press.shift || modifier == "Shift";
            }
            press.key = rest;
            Backend().PressKeyAt(Backend().pFrame() + 1, press);
        }
        // The key was scheduled for the next frame, so one frame has to run for the game to
        // receive it.
        Frames(1);
    } else if (v == "screen") {
        std::printf("%s\n", Screen().dump().c_str());
        std::fflush(stdout);
    } else if (v == "prefs") {
        ordered_json values = ordered_json::object();
        for (const std::string& key : c.words) values[key] = PrefValue(key);
        ordered_json out;
        out["prefs"] = std::move(values);
        std::printf("%s\n", out.dump().c_str());
        // A line at a time, so whoever reads the output (a kill test) sees each as it comes.
        std::fflush(stdout);
    } else if (v == "expect") {
        if (!Shows(c.text)) throw Failure("expect " + c.text + ": not on the screen");
    } else if (v == "expect-not") {
        if (Shows(c.text)) throw Failure("expect-not " + c.text + ": on the screen");
    } else if (v == "expect-pref") {
        const std::string& key = c.words[0];
        // The value is the rest of the line after the key, so it may contain spaces. For lives 5
        // the key ends at position 5 and one more skips the separator, leaving 5; further blanks
        // are dropped at the comparison.
        const std::string wanted = c.text.substr(c.text.find(key) + key.size() + 1);
        const ordered_json value = PrefValue(key);
        // Strings are compared bare, without the quotes that dump would add. Other values are
        // compared as JSON prints them: a stored float of 2 has to be written 2.0, and a key that
        // is not stored matches null.
        const std::string got = value.is_string() ? value.get<std::string>() : value.dump();
        if (got != wanted.substr(wanted.find_first_not_of(" \t")))
            throw Failure(Format("expect-pref {0}: stored {1}, expected {2}", key, value.dump(), wanted));
    } else if (v == "shot") {
        if (!_app.pBackend().SaveScreenshot(c.words[0])) throw Failure("shot: cannot write " + c.words[0]);
    } else if (v == "clock") {
        const std::string& d = c.words[0];
        // +15m gives the amount 15 and a unit of 60, so the clock moves on by 900 seconds. No
        // frame runs here, so the game gets to act on the new time only when a later command runs
        // frames.
        const int64_t amount = *ParseInt(d.substr(1, d.size() - 2));
        const int64_t unit = d.back() == 's' ? 1 : d.back() == 'm' ? 60 : d.back() == 'h' ? 3600 : 86400;
        _wall.Advance(amount * unit);
    } else if (v == "events") {
        ordered_json out;
        // Moves _eventsSeen forward, so each events command prints only what was stored since the
        // one before.
        out["events"] = EventsAfter(EventsFile(), _eventsSeen);
        std::printf("%s\n", out.dump().c_str());
    }
}

// A folder for a run that names none, removed at the end.
struct ScratchData {
    fs::path path;
    ScratchData() {
        // mkdtemp overwrites the six X characters in place with the name it chose, so it needs a
        // writable string, and path can be set only afterwards.
        std::string pattern = (fs::temp_directory_path() / "glimmer-drive-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder in " + pattern);
        path = pattern;
    }
    ~ScratchData() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Prints the problem and the usage text, and hands back the exit code so that callers can return
// it directly.
int Usage(const std::string& message) {
    std::fprintf(stderr, "glimmer-sim drive: %s\n%s", message.c_str(), DRIVE_USAGE);
    return EXIT_BAD_INPUT;
}

}  // namespace

int Drive(const std::vector<std::string>& args) {
    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    // Fixed like the default wall clock, so a run that gives no seed still repeats.
    settings.seed = 1;
    settings.logLevel = "warning";
    std::string script, scene, aspectText = "9:16", wallText = DEFAULT_WALL_CLOCK, editorLevel;
    bool editor = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name, value;
        if (const std::string problem = ReadOption(args, i, name, value); !problem.empty()) return Usage(problem);
        if (name == "script") {
            script = value;
        } else if (name == "data-dir") {
            settings.dataDir = value;
        } else if (name == "seed") {
            const std::optional<uint64_t> seed = ParseUnsigned(value);
            if (!seed) return Usage("--seed: '" + value + "' is not an unsigned whole number");
            settings.seed = *seed;
        } else if (name == "level") {
            const std::optional<int> level = ParseInt(value);
            if (!level || *level < 1) return Usage("--level: '" + value + "' is not a level number");
            settings.level = *level;
        } else if (name == "scene") {
            if (value != "map") return Usage("--scene: only map opens straight away (got '" + value + "')");
            scene = value;
        } else if (name == "editor") {
            // An empty editorLevel stands for a new level, which is why a separate flag has to
            // record that the option was given at all.
            editorLevel = value == "new" ? "" : value;
            editor = true;
        } else if (name == "network") {
            if (value != "online" && value != "offline") return Usage("--network: online or offline");
            settings.network = value;
        } else if (name == "ads") {
            settings.ads = value;
        } else if (name == "aspect") {
            aspectText = value;
        } else if (name == "assets") {
            settings.assetRoot = value;
        } else if (name == "pref") {
            // Splits at the first equals sign, so the value may contain more of them: a=b=c stores
            // b=c under a. An empty value is allowed, an empty key is not.
            const size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) return Usage("--pref: expected KEY=VALUE (got '" + value + "')");
            settings.prefs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "wall-clock") {
            wallText = value;
        } else if (name == "dt") {
            const std::optional<float> dt = ParseFloat(value);
            if (!dt || *dt <= 0 || *dt > 1) return Usage("--dt: '" + value + "' is not a frame length in seconds (0 < dt <= 1)");
            settings.frameDelta = *dt;
        } else {
            return Usage("unknown option '--" + name + "'");
        }
    }
    if (script.empty()) return Usage("--script is required");
    // --level refuses numbers below 1, so a level above 0 means that the option was given.
    if (settings.level > 0 && !scene.empty()) return Usage("--level and --scene do not go together");
    if (editor && (settings.level > 0 || !scene.empty())) return Usage("--editor goes with neither --level nor --scene");
    const std::optional<float> aspect = ParseAspect(aspectText);
    if (!aspect) return Usage("--aspect: '" + aspectText + "' is not a portrait screen shape W:H (1:4 to 1:1)");
    const std::optional<DateTime> wallStart = ParseWallClock(wallText);
    if (!wallStart) return Usage("--wall-clock: '" + wallText + "' is not YYYY-MM-DD HH:MM:SS");
    auto ads = SimulatedAdNetworksSettings::Parse(settings.ads);
    if (!ads) return Usage(ads.ErrorMessage());
    std::string error;
    const std::optional<std::vector<Command>> commands = ReadScript(script, error);
    if (!commands) {
        std::fprintf(stderr, "glimmer-sim drive: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }

    std::optional<ScratchData> scratch;
    // Only a run without --data-dir gets a folder that is deleted afterwards. scratch is declared
    // before app, so the app is destroyed first and the folder goes after it. emplace builds the
    // object in place; the destructor of a temporary copy would remove the folder early.
    if (settings.dataDir.empty()) settings.dataDir = scratch.emplace().path.string();
    HeadlessOptions options;
    options.screen.width = Platform::Screen::DESIGN_WIDTH;
    // The width is fixed and the shape sets the height: 9:16 is 0.5625, so the height becomes 16/9
    // of the width.
    options.screen.height = static_cast<int>(std::lround(static_cast<float>(options.screen.width) / *aspect));
    options.screen.safeArea = {0, 0, static_cast<float>(options.screen.width), static_cast<float>(options.screen.height)};
    AppParts parts;
    parts.backend = std::make_unique<HeadlessBackend>(options);
    auto wall = std::make_unique<FakeWallClock>(*wallStart);
    // Taken before ownership moves into parts. Moving the unique_ptr does not move the clock
    // itself, so the reference stays good for the clock command.
    FakeWallClock& wallClock = *wall;
    parts.wallClock = std::move(wall);
    std::unique_ptr<Editor::EditorSession> editorSession;  // outlives the app, whose scenes work on it
    App app(settings, "", std::move(parts));
    InstallGameApp(app, SafeAreaInset{}, *ads, nullptr);
    // Levels are looked up through the app's resources, so this test has to wait until the app
    // exists, unlike the other option checks.
    if (settings.level > 0 && !app.pResources().Exists(LevelLoader::LevelPath(settings.level))) {
        std::fprintf(stderr, "glimmer-sim drive: --level %d: there is no such level\n", settings.level);
        return EXIT_BAD_INPUT;
    }
    if (editor) {
        auto opened = Editor::OpenEditorSession(editorLevel, app.pResources());
        if (!opened) {
            std::fprintf(stderr, "glimmer-sim drive: %s\n", opened.ErrorMessage().c_str());
            return EXIT_BAD_INPUT;
        }
        editorSession = std::move(opened.Value());
        Editor::RegisterEditorScene(app, *editorSession);
        app.pScenes().LoadSceneNow(Editor::BUILD_INDEX);
    } else if (settings.level > 0) {
        // The choice is written to the preferences before the GAME scene loads, so that it is in
        // place when the scene starts.
        SelectLevelToTry(app.pPreferences(), settings.level);
        app.pScenes().LoadSceneNow(SceneIndices::GAME);
    } else if (scene == "map") {
        // The map shows the stars the project's level records hold: they are read at its start.
        app.Start();
        app.pScenes().LoadSceneNow(SceneIndices::MAP);
    } else {
        app.pScenes().LoadSceneNow(SceneIndices::LOADING);
    }
    app.Start();

    ScriptRunner driver(app, wallClock);
    // The first failure ends the run, since later commands build on the state the earlier ones
    // left. Only Failure is handled here; any other exception leaves Drive.
    for (const Command& c : *commands) {
        try {
            driver.Run(c);
        } catch (const Failure& f) {
            ordered_json out;
            out["result"] = "failed";
            out["line"] = c.line;
            out["error"] = f.what();
            // Two lines: the failure with its script line, then the screen as it stood, which
            // shows what could have been tapped or expected instead.
            std::printf("%s\n%s\n", out.dump().c_str(), driver.Screen().dump().c_str());
            return EXIT_INTERNAL;
        }
    }
    ordered_json done;
    done["result"] = "ok";
    // Counts the commands carried out, not the lines of the script; an empty script succeeds with
    // 0.
    done["commands"] = commands->size();
    std::printf("%s\n", done.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
