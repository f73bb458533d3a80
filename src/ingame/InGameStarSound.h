#pragma once
// The one sound the header plays: a star earned during play. The game's sound service takes it
// over when it exists; until then the header is given the silent one.
namespace Tolva::Glimmer {

class IInGameStarSound {
public:
    virtual ~IInGameStarSound() = default;
    virtual void PlayInGameStar() = 0;
};

class SilentInGameStarSound final : public IInGameStarSound {
public:
    void PlayInGameStar() override {}
};

}  // namespace Tolva::Glimmer
