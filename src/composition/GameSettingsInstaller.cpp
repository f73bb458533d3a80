/*
 * Gives the installers of a scene one record per settings type: the type is the key, so a record
 * bound earlier stands and the matching one from here is dropped.
 */
#include "composition/GameSettingsInstaller.h"

#include <memory>

namespace Tolva::Glimmer {

using Tolva::Platform::Container;

namespace {

template <class T>
void BindRecord(Container& c, const T& record) {
    // The factory captures its own copy, because it may run after this call and InstallGameScene
    // can pass a GameSettings that ends with it.
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([record](Container&) { return std::make_unique<T>(record); });
}

}  // namespace

void InstallGameSettings(Container& c, const GameSettings& s) {
    BindRecord(c, s.general.shooting);
    BindRecord(c, s.general.matching);
    BindRecord(c, s.general.newObstacles);
    BindRecord(c, s.ball.bubble);
    BindRecord(c, s.ball.shield);
    BindRecord(c, s.ball.halfColor);
    BindRecord(c, s.ball.sniper);
    BindRecord(c, s.ball.highlight);
    BindRecord(c, s.cannon.input);
    BindRecord(c, s.cannon.aim);
    BindRecord(c, s.cannon.inventory);
    BindRecord(c, s.effects.pop);
    BindRecord(c, s.effects.colorBubbleTrail);
    BindRecord(c, s.effects.boosterTrail);
    BindRecord(c, s.effects.headerStar);
    BindRecord(c, s.effects.winFirework);
}

}  // namespace Tolva::Glimmer
