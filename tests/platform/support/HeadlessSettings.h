#pragma once
// The settings a test's App starts from: headless, logging errors only, a fixed seed, the given data
// folder and asset root ("" leaves the App to look for one). Callers set anything else they need.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/app/AppSettings.h"

namespace Tolva::Platform::Testing {

inline AppSettings HeadlessSettings(std::string dataDir, uint64_t seed, std::string assetRoot = "") {
    AppSettings s;
    s.backend = AppSettings::BackendChoice::Headless;
    s.dataDir = std::move(dataDir);
    s.assetRoot = std::move(assetRoot);
    s.seed = seed;
    s.logLevel = "error";
    return s;
}

}  // namespace Tolva::Platform::Testing
