#pragma once
// Registers the score and the header.
//
// InstallScoreAndHeader (the game scene): ScoreController; the header's settings
// (GUIHeader::Settings, Header_StarAnimation::Settings — the shipped look unless the scene bound
// its own); the star animation's pool (HeaderPoolSizes::STAR_ANIMATION) and factory; the star
// sound (silent unless an IInGameStarSound is bound); and GUIHeader, ticked, whose user
// interface is built under `parent` (a canvas, or an object on one) when the scope starts. Idle
// star animations wait under a hidden object beside it. Needs in the container (or a parent):
// the Scene, the SignalBus, the TweenManager and the FrameTime.
//
// InstallLevelScores (the project scope): LevelScoreHolder, also as ILevelScoreHolder, read at
// the scope's start. Needs IPreferences; uses the IWallClock when one is bound, else the system
// clock (only for naming a damaged record's copy).
#include <cstddef>

#include "platform/container/Container.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

struct HeaderPoolSizes {
    static constexpr size_t STAR_ANIMATION = 3;
};

void InstallScoreAndHeader(Tolva::Platform::Container& c, Tolva::Platform::Transform& parent);
void InstallLevelScores(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
