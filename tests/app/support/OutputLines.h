#pragma once
// Reading a child game's printed lines back.
#include <string>

namespace Tolva::Glimmer::Testing {

// The text after `prefix` up to the end of its line, or "" when the prefix never came.
inline std::string LineAfter(const std::string& output, const std::string& prefix) {
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    return output.substr(start, output.find('\n', start) - start);
}

}  // namespace Tolva::Glimmer::Testing
