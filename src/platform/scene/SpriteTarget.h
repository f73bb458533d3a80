#pragma once
// Anything whose picture can be swapped by sprite name (sprite renderers, images):
// what an animator's sprite keys write to.
#include <string>

namespace Tolva::Platform {

class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual void SetSpriteName(const std::string& sprite) = 0;
};

}  // namespace Tolva::Platform
