#pragma once
// A sprite catalog with a few fixed sprites for the scene tests.
#include <map>
#include <string>

#include "platform/render/SpriteCatalog.h"

namespace Tolva::Platform::Testing {

class TestCatalog final : public ISpriteCatalog {
public:
    TestCatalog() {
        sprites["bubble"] = {100, 100, 100.0f};
        sprites["banner"] = {400, 120, 200.0f};
    }
    const SpriteInfo* Find(std::string_view name) const override {
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : &it->second;
    }
    std::map<std::string, SpriteInfo> sprites;
};

}  // namespace Tolva::Platform::Testing
