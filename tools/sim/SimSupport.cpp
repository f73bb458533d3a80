/*
 * Gives the commands strict parsing of option text, level reading, error reporting and the JSON
 * shapes they print. The parsers answer nullopt for anything they cannot read in full and leave
 * the wording of the message to the caller. InputError prints that message and hands back the exit
 * code, so a command can return its result directly.
 */
#include "SimSupport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "level/BubbleColors.h"
#include "platform/log/Format.h"
#include "play/LevelChecker.h"

namespace Tolva::Glimmer::Sim {

std::optional<BubbleColor> ParseColor(const std::string& name) {
    return BubbleColorNamed(name);
}

std::string ColorRefusal(const std::string& given) {
    return Tolva::Platform::Format("--color: '{0}' is not a bubble colour ({1})", given, BubbleColorNames(", ", ", "));
}

namespace {
// The whole text as one number of type T, or nothing.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    // from_chars skips no spaces and takes no plus sign, and it reports a value outside T's range
    // as an error. It stops quietly at the first character it cannot use, so ptr has to be
    // compared with end: "12x" is refused, not read as 12.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int> ParseInt(const std::string& text) { return ParseWhole<int>(text); }

std::optional<uint64_t> ParseUnsigned(const std::string& text) { return ParseWhole<uint64_t>(text); }

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which would slip through callers' range checks, so
    // they are dropped here.
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string ReadOption(const std::vector<std::string>& args, size_t& i, std::string& name, std::string& value) {
    const std::string& arg = args[i];
    // A bare "--" names no option and is refused along with plain words.
    if (!arg.starts_with("--") || arg.size() == 2) return "unexpected argument '" + arg + "'";
    name = arg.substr(2);
    value.clear();
    // Splits at the first equals sign, so the value may hold more of them: "--a=b=c" gives name
    // "a" and value "b=c". The value is copied out before name is cut short. "--a=" reads as an
    // empty value, not as a missing one.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
    } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, which lets a negative number through.
        // i is left on the value itself.
        value = args[++i];
    } else {
        return "--" + name + " needs a value";
    }
    return "";
}

std::optional<float> ParseAspect(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::optional<float> w = ParseFloat(text.substr(0, colon));
    const std::optional<float> h = ParseFloat(text.substr(colon + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    // 9:16 gives 0.5625 and passes; 16:9 gives about 1.78 and is refused.
    const float aspect = *w / *h;
    // A phone held upright, give or take: anything from a square to 1:4.
    if (aspect < 0.25f || aspect > 1.0f) return std::nullopt;
    return aspect;
}

std::optional<BoardData> ReadLevel(const std::string& path, std::vector<std::string>& problems) {
    LevelReport report = CheckLevelFile(path);
    // Replaces whatever the caller's list held. Any problem at all means no level is returned.
    problems = std::move(report.problems);
    if (!problems.empty()) return std::nullopt;
    return std::move(report.level);
}

std::optional<BoardData> ReadLevelOrReport(const std::string& path) {
    std::vector<std::string> problems;
    std::optional<BoardData> level = ReadLevel(path, problems);
    if (!level)
        for (const std::string& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
    return level;
}

int InputError(const char* command, const std::string& message) {
    std::fprintf(stderr, "glimmer-sim: %s: %s\n", command, message.c_str());
    return EXIT_BAD_INPUT;
}

double Rounded(float v) {
    // Worked in double so that scaling adds no float error: 1.23456 becomes 1.235.
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    // A small negative such as -0.0004 rounds to -0.0, which equals 0 and is swapped for plain
    // 0.0, so equal places print alike.
    return r == 0 ? 0.0 : r;
}

nlohmann::ordered_json Point(Tolva::Platform::Vec2 p) { return nlohmann::ordered_json::array({Rounded(p.x), Rounded(p.y)}); }

nlohmann::ordered_json ActionsJson(const std::vector<MatchingAction>& actions) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const MatchingAction& action : actions) {
        nlohmann::ordered_json a;
        a["type"] = ToText(action.type);
        a["bubbleIndexInBoard"] = action.bubbleIndexInBoard;
        a["matchingBubbleColor"] = ToText(action.matchingBubbleColor);
        a["actionTime"] = action.actionTime;
        // The zone's key appears only on the kind of action it belongs to; other actions lack it
        // instead of holding a null.
        if (action.type == MatchingActionType::PopByBlackHole)
            a["blackHoleBubbleIndexInBoard"] = action.blackHoleBubbleIndexInBoard;
        if (action.type == MatchingActionType::PopBySniper) a["sniperBubbleIndexInBoard"] = action.sniperBubbleIndexInBoard;
        out.push_back(std::move(a));
    }
    return out;
}

nlohmann::ordered_json ColorsJson(const std::vector<BubbleColor>& colors) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (BubbleColor c : colors) out.push_back(ToText(c));
    return out;
}

}  // namespace Tolva::Glimmer::Sim
