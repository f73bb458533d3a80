/*
 * Plays a scripted list of aims through a headless game and prints one JSON line per turn and a
 * summary. The option values that need parsing and the level itself are checked before any game is
 * built, so bad input costs no run and prints nothing on stdout. The level text is then placed in
 * a throw-away asset folder, and each aim goes through PrepareTurn, then Fire, then a printed
 * line. Finish runs after the last turn and before the summary is read, because a level that ended
 * is played on there and its score can still grow.
 */
#include "Play.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "SimSupport.h"
#include "contracts/Constants.h"
#include "ingame/ScoreController.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Sim {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

const char* const PLAY_USAGE =
    "play    Plays the level in FILE through the real game scene, headless on a virtual clock\n"
    "        (1/60 s frames, a 540x960 screen), from its start: for each aim Ai (degrees, 0 right,\n"
    "        90 straight up, 0 to 180) the finger presses at the point that way from the cannon,\n"
    "        holds four frames and lets go; the next aim waits until the turn has ended and the\n"
    "        cannon has reloaded. --swap-before T1,T2,... taps the cannon's swap spot before those\n"
    "        turns (counted from 1). --press T:BOOSTER,... taps a booster button (Bomb, Lightning,\n"
    "        Rainbow, Fireball) or the cancel button (Cancel) before turn T, in the order given\n"
    "        (3:Bomb,5:Cancel); --give-boosters N adds N of each booster to the stock first. One\n"
    "        JSON object per turn, then a summary:\n"
    "          {\"turn\": 1, \"angle\": 90.0, \"shot\": \"Red\", \"booster\": null, \"cell\": 30,\n"
    "           \"actions\": [...], \"score\": 90, \"bubblesLeft\": 29, \"colorsInBoard\": [...],\n"
    "           \"queue\": [\"Blue\", ...], \"boosters\": {\"Bomb\": {\"state\": \"WaitingForRewards\",\n"
    "           \"stock\": 0, \"progress\": 0.0}, \"Lightning\": {...}, \"Rainbow\": {...}, \"Fireball\": {...}}}\n"
    "          {\"result\": \"Win\" | \"GameOver\" | \"Playing\", \"turns\": N, \"score\": S, \"stars\": K,\n"
    "           \"unlocked\": U, \"highestLost\": L}\n"
    "        actions as `shot` prints them, in playback order; cell is the shot's landing cell, null\n"
    "        for a shot taken by a black hole or sniper; queue the colours the cannon shows, the\n"
    "        loaded one first; booster the booster shot (Bomb, ...) or null; boosters each button's\n"
    "        state, the stock and the earning progress (0 to 1) after the turn. An aim the cannon refuses (flatter than 20 degrees) is the line\n"
    "        {\"turn\": T, \"angle\": A, \"refused\": true} and fires nothing. Play stops at a win or\n"
    "        when the cannon is out of bubbles (no more bubbles are offered: the level is lost), or\n"
    "        after the last aim. A level that ended is played on to its popup: the win's score holds\n"
    "        the bubbles the cannon throws out, and unlocked and highestLost are the progress it\n"
    "        stored (the highest unlocked level, the highest lost level; absent while Playing).\n"
    "        --number N is the level number the game believes it plays (default: N of a file named\n"
    "        level_N.json, else 1); --seed S seeds the game's random generator (default 1). The\n"
    "        progress is kept in a throw-away folder unless --data-dir DIR names one. The same\n"
    "        level, seed and aims give the same output, byte for byte.\n";

namespace {

// A fixed default, so that runs without --seed repeat each other.
constexpr uint64_t DEFAULT_SEED = 1;

// Keeps one sink registered with Log for as long as the object lives. Tying removal to the
// destructor covers each return path of the function that holds it.
class ScopedStderrLog {
public:
    ScopedStderrLog() { Log::AddSink(_sink); }
    ~ScopedStderrLog() { Log::RemoveSink(_sink); }

private:
    // Built before the constructor body runs, so AddSink gets a ready sink. The pointer is kept
    // because RemoveSink has to be given the same one.
    std::shared_ptr<ILogSink> _sink = std::make_shared<StderrLogSink>();
};

// Empty parts are kept, not skipped: "90,,45" gives "90", "" and "45", and an empty text gives one
// empty part. The callers' number parsers then refuse the empty part, so a stray comma is reported
// instead of shifting the turns.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // With no further comma the count is far larger than the text, and substr cuts it to what
        // is left. After a trailing comma start equals the text's size, which substr still accepts
        // and answers with "".
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// A tap --press asks for before a turn: a booster button's type, or Color for the cancel button.
struct Press {
    // Counted from 1, like the turn numbers printed; 0 is never a valid turn.
    int turn = 0;
    BubbleType button = BubbleType::Color;
};

// The match is exact, case included, against the names ToText gives the reported boosters, so the
// option accepts the same spelling the turn lines print. Anything else, the empty name too, gives
// nullopt.
std::optional<BubbleType> PressedButton(const std::string& name) {
    if (name == "Cancel") return BubbleType::Color;
    for (BubbleType type : Driver::REPORTED_BOOSTERS)
        if (name == ToText(type)) return type;
    return std::nullopt;
}

// N of ".../level_N.json", else 1.
int NumberFromFileName(const std::string& path) {
    // Only the last path component counts, so a folder called level_7 has no effect on the number.
    const std::string name = fs::path(path).filename().string();
    constexpr std::string_view prefix = "level_", suffix = ".json";
    // The size test demands at least one character between prefix and suffix, which together take
    // 11. "level_.json" has exactly 11 and falls back to 1; "level_12.json" has 13 and leaves the
    // two characters "12". It also keeps the subtraction below from wrapping.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // ParseInt would accept a minus sign, so anything but digits is turned away first.
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 1;
    const std::optional<int> n = ParseInt(digits);
    // Digits too large for an int parse to nothing and, like 0, give 1.
    return n && *n >= 1 ? *n : 1;
}

// What a turn line shows of the game once the turn has ended.
void AddTurnEnd(nlohmann::ordered_json& line, const Driver::TurnEnd& end) {
    line["score"] = end.score;
    line["bubblesLeft"] = end.bubblesLeft;
    line["colorsInBoard"] = ColorsJson(end.colorsInBoard);
    line["queue"] = ColorsJson(end.queue);
    // Keyed by the booster's name instead of listed, in the order the readings come.
    nlohmann::ordered_json boosters = nlohmann::ordered_json::object();
    for (const Driver::BoosterReading& b : end.boosters) {
        nlohmann::ordered_json entry;
        entry["state"] = b.state;
        entry["stock"] = b.stock;
        entry["progress"] = Rounded(b.progress);
        boosters[ToText(b.type)] = entry;
    }
    line["boosters"] = boosters;
}

}  // namespace

int Play(const std::map<std::string, std::string>& options) {
    // level is tested first, so with both missing the message names --level.
    for (const char* required : {"level", "aim"})
        if (!options.contains(required)) return InputError("play", Format("--{0} is required", required));

    std::vector<float> aims;
    for (const std::string& part : SplitCommas(options.at("aim"))) {
        const std::optional<float> angle = ParseFloat(part);
        // Both ends are allowed. ParseFloat returns finite numbers only, so these two comparisons
        // are enough. An angle in range that the cannon will not take is no input error: it
        // becomes a refused turn later.
        if (!angle || *angle < 0 || *angle > 180)
            return InputError("play", Format("--aim: '{0}' is not an angle from 0 to 180 degrees", part));
        aims.push_back(*angle);
    }
    // A set, so naming a turn twice still asks for one swap: "2,2" acts like "2".
    std::set<int> swapBefore;
    if (options.contains("swap-before"))
        for (const std::string& part : SplitCommas(options.at("swap-before"))) {
            const std::optional<int> turn = ParseInt(part);
            if (!turn || *turn < 1)
                return InputError("play", Format("--swap-before: '{0}' is not a turn number from 1 up", part));
            // The aims are parsed before this option because their count is the limit: with three
            // aims turn 3 passes and turn 4 is refused.
            if (*turn > static_cast<int>(aims.size()))
                return InputError("play", Format("--swap-before: turn {0} is after the last aim (turn {1})", *turn,
                                                 aims.size()));
            swapBefore.insert(*turn);
        }
    // A list, since both order and repeats matter: "3:Bomb,3:Cancel" taps the booster button and
    // then the cancel button before turn 3.
    std::vector<Press> presses;
    if (options.contains("press"))
        for (const std::string& part : SplitCommas(options.at("press"))) {
            const size_t colon = part.find(':');
            // A part without a colon gets no turn and is refused just below. The name after the
            // colon is therefore cut out only when colon is a real position; npos + 1 would wrap
            // to 0 and take the whole part.
            const std::optional<int> turn = colon == std::string::npos ? std::nullopt : ParseInt(part.substr(0, colon));
            if (!turn || *turn < 1)
                return InputError("play", Format("--press: '{0}' is not TURN:BUTTON with a turn number from 1 up", part));
            if (*turn > static_cast<int>(aims.size()))
                return InputError("play", Format("--press: turn {0} is after the last aim (turn {1})", *turn, aims.size()));
            const std::optional<BubbleType> button = PressedButton(part.substr(colon + 1));
            if (!button)
                return InputError("play", Format("--press: '{0}' is not Bomb, Lightning, Rainbow, Fireball or Cancel",
                                                 part.substr(colon + 1)));
            presses.push_back(Press{*turn, *button});
        }
    int giveBoosters = 0;
    if (options.contains("give-boosters")) {
        const std::optional<int> n = ParseInt(options.at("give-boosters"));
        if (!n || *n < 0)
            return InputError("play", Format("--give-boosters: '{0}' is not a count from 0 up", options.at("give-boosters")));
        giveBoosters = *n;
    }
    uint64_t seed = DEFAULT_SEED;
    if (options.contains("seed")) {
        const std::optional<uint64_t> s = ParseUnsigned(options.at("seed"));
        if (!s) return InputError("play", Format("--seed: '{0}' is not a whole number from 0 up", options.at("seed")));
        seed = *s;
    }
    const std::string& file = options.at("level");
    // The file name only supplies the default; an explicit --number replaces it.
    int number = NumberFromFileName(file);
    if (options.contains("number")) {
        const std::optional<int> n = ParseInt(options.at("number"));
        if (!n || *n < 1)
            return InputError("play", Format("--number: '{0}' is not a level number from 1 up", options.at("number")));
        number = *n;
    }
    // Run for its verdict alone: the parsed level is dropped, because the game is given the file's
    // text and parses it for itself. The text is read separately just below, and that read can
    // fail on its own.
    if (!ReadLevelOrReport(file)) return EXIT_BAD_INPUT;
    Result<std::string> text = ReadRegularFile(file, BoardData::MAX_FILE_BYTES);
    if (!text) return InputError("play", text.ErrorMessage());

    // The game reads its level from its assets: the file goes there under the number it plays.
    Driver::ThrowAwayAssets folder("glimmer-sim-play", number, text.Value());
    AppSettings settings = Driver::HeadlessSettings(folder, seed, "warning");
    // Overrides the data folder the headless settings came with, and asks for durable stores so
    // that progress is kept there.
    if (options.contains("data-dir")) {
        settings.dataDir = options.at("data-dir");
        settings.stores = AppSettings::StoreChoice::Durable;
    }
    // Registered before the game is built and removed after it is destroyed, so messages from its
    // start and its shutdown reach the sink too.
    ScopedStderrLog log;
    Driver::HeadlessGame game(settings, number, giveBoosters);

    int turns = 0;
    // Over is asked before each aim, so a level that ends on turn 3 of five aims leaves the last
    // two unused and the summary says 3 turns.
    for (size_t i = 0; i < aims.size() && !game.Over(); ++i) {
        const int turn = static_cast<int>(i) + 1;
        // Collected afresh for each turn, in the order the option gave them.
        std::vector<BubbleType> buttons;
        for (const Press& press : presses)
            if (press.turn == turn) buttons.push_back(press.button);
        // Comes before Fire because swaps and button taps decide what is loaded. It also runs for
        // an aim the cannon then refuses, so those taps have been made either way.
        game.PrepareTurn(turn, swapBefore.contains(turn), buttons);
        const Driver::Shot shot = game.Fire(turn, aims[i]);
        // Counted before the refusal test, so refused aims are included: three aims with one
        // refused give 3 turns.
        ++turns;

        nlohmann::ordered_json line;
        line["turn"] = turn;
        line["angle"] = Rounded(aims[i]);
        // A refused aim has no shot to describe, so the line ends here with three keys, and play
        // goes on with the next aim.
        if (shot.refused) {
            line["refused"] = true;
            std::printf("%s\n", line.dump().c_str());
            continue;
        }
        line["shot"] = ToText(shot.color);
        line["booster"] = shot.booster ? nlohmann::ordered_json(ToText(*shot.booster)) : nlohmann::ordered_json(nullptr);
        // Any negative cell means the shot did not land and prints as null; 0 is a real cell and
        // prints as 0.
        line["cell"] = shot.cell >= 0 ? nlohmann::ordered_json(shot.cell) : nlohmann::ordered_json(nullptr);
        line["actions"] = ActionsJson(shot.actions);
        AddTurnEnd(line, shot.end);
        std::printf("%s\n", line.dump().c_str());
    }

    // Taken before Finish, so the test below tells whether the level had ended by the last turn,
    // whatever Finish changes.
    const bool over = game.Over();
    game.Finish();
    nlohmann::ordered_json summary;
    summary["result"] = game.ResultName();
    summary["turns"] = turns;
    summary["score"] = game.Score().pCurrentScore();
    summary["stars"] = game.Score().GetGoalAmountReached();
    // The two keys are left out altogether, not set to null, when the aims ran out before the
    // level ended.
    if (over) {
        // The progress the level's end stored.
        IPreferences& prefs = game.pApp().pProject().Resolve<IPreferences>();
        summary["unlocked"] = prefs.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1);
        summary["highestLost"] = prefs.GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, 1);
    }
    std::printf("%s\n", summary.dump().c_str());
    return EXIT_OK;
}

}  // namespace Tolva::Glimmer::Sim
