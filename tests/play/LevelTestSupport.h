#pragma once
// A temporary asset root for level tests, and where the repository's own levels and fixtures are.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/PrefsTestSupport.h"

namespace Tolva::Glimmer::Testing {

// <repository>/tests/play, found from this header's own path.
inline std::filesystem::path PlayTestsFolder() { return std::filesystem::path(__FILE__).parent_path(); }
inline std::filesystem::path BrokenLevelsFolder() { return PlayTestsFolder() / "fixtures" / "levels"; }
inline std::filesystem::path ShippedAssetRoot() { return GLIMMER_TEST_ASSET_ROOT; }

class TempAssets {
public:
    const std::string& pRoot() const { return _folder.pPath(); }

    // Writes <root>/<relative>, creating its folders.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(pRoot()) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    Platform::Testing::TempFolder _folder;
};

}  // namespace Tolva::Glimmer::Testing
