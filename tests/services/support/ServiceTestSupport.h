#pragma once
// Where the repository's shipped assets are, found from this header's own path (so the tests
// pass wherever the project is built).
#include <filesystem>

namespace Tolva::Glimmer::Testing {

inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

}  // namespace Tolva::Glimmer::Testing
