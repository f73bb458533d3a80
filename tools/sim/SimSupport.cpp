#include "SimSupport.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log/Format.h"
#include "play/LevelChecker.h"

namespace Tolva::Glimmer::Sim {

using Tolva::Platform::Format;

std::optional<BubbleColor> ParseColor(const std::string& name) {
    for (BubbleColor color : {BubbleColor::Blue, BubbleColor::DarkBlue, BubbleColor::Green, BubbleColor::Yellow,
                              BubbleColor::Red, BubbleColor::Violet})
        if (ToText(color) == name) return color;
    return std::nullopt;
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<BoardData> ReadLevel(const std::string& path, std::vector<std::string>& problems) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(Format("{0}: cannot be read: {1}", path, std::strerror(errno)));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    problems = CheckLevelText(text.str(), path);
    if (!problems.empty()) return std::nullopt;
    Tolva::Platform::Result<BoardData> level = ParseBoardDataText(text.str(), path);
    if (!level.pOk()) {
        problems.push_back(level.ErrorMessage());
        return std::nullopt;
    }
    return *level;
}

}  // namespace Tolva::Glimmer::Sim
