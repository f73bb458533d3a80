#pragma once
// Answers to popups the level states open and then wait on, for a scope that shows no such
// popup: the tools' headless game (the player gives up when out of moves), a test that declines
// an offer at once, a scene without the piggy bank's controller. A state that opens one waits for
// its hiding record; with nothing listening it would wait for ever. ClosedWithNoReward answers
// the showing record by firing the hiding record on the next frame, default-made: hasRewarded
// false, no amounts, nothing granted. The next frame, not at once, because a state may fire the
// showing record before it notes that the popup is open.
//
// A real popup binds itself as IPopupShownBy<its showing record>; an answer here is bound only
// where nothing answers that record yet (composition/DeclaredServicesInstaller.h).
#include <utility>

#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"

namespace Tolva::Glimmer {

// Marks what answers a showing record in a scope; it has no operations.
template <class Showing>
class IPopupShownBy {
public:
    virtual ~IPopupShownBy() = default;
};

// Answers the showing record by firing `answer` at the next update pass.
template <class Showing, class Hiding>
class AnsweredPopup : public IPopupShownBy<Showing> {
public:
    using ShowingRecord = Showing;
    using HidingRecord = Hiding;

    // Listens from construction until the scope that made it ends.
    AnsweredPopup(Tolva::Platform::SignalBus& signalBus, Hiding answer)
        : _signalBus(signalBus),
          _answer(std::move(answer)),
          _subscription(signalBus.Subscribe<Showing>(std::function<void()>([this] { Close().Forget(); }))) {}
    ~AnsweredPopup() override { _signalBus.Unsubscribe(_subscription); }
    AnsweredPopup(const AnsweredPopup&) = delete;
    AnsweredPopup& operator=(const AnsweredPopup&) = delete;

private:
    // Started from the signal handler, so it belongs to the scope's lifetime and never
    // outlives this object.
    Tolva::Platform::Task<void> Close() {
        co_await Tolva::Platform::NextFrame();
        _signalBus.Fire(_answer);
    }

    Tolva::Platform::SignalBus& _signalBus;
    Hiding _answer;
    Tolva::Platform::Subscription _subscription;
};

template <class Showing, class Hiding>
class ClosedWithNoReward final : public AnsweredPopup<Showing, Hiding> {
public:
    explicit ClosedWithNoReward(Tolva::Platform::SignalBus& signalBus) : AnsweredPopup<Showing, Hiding>(signalBus, Hiding{}) {}
};

// The free random booster offer: declined.
using FreeRandomBoosterPopupClosed = ClosedWithNoReward<GUIFreeRandomBoosterPopup_Showing, GUIFreeRandomBoosterPopup_Hiding>;
// Out of moves: given up, so the level is lost.
using OutOfMovesPopupClosed = ClosedWithNoReward<GUIPopupOutOfMoves_Show, GUIPopupOutOfMoves_Hide>;
// The piggy bank's coin drop after a win: no coins dropped.
using PiggyBankCoinDropClosed = ClosedWithNoReward<GUIPiggyBankCollectCoin_Showing, GUIPiggyBankCollectCoin_Hiding>;

}  // namespace Tolva::Glimmer
