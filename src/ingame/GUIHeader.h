#pragma once
// The game scene's header: the score, counted up smoothly to each new value, and a progress bar
// on which the level's three stars sit at their goals. Its full length stands for 1.2 times the
// three-star score. When the shown score passes a goal, a star flies up to it and lights it with
// a burst of sparkles. While the player holds the finger down to aim for more than a second the
// header dims, and it comes back when the finger lifts.
//
// It hears the score controller's Header_GoalScoresUpdated and Header_ScoreUpdated, the aim's
// Header_Aiming and the end of a level (TutorialOnGameEnded: the final score and stars stay under the
// end-of-level panel until the next level's goals reset it). It stays where its
// template puts it, at the top of its canvas, so Header_PositionUpdated leaves it as it is.
//
// Ticked every frame; the count-up works on every second tick, and each working tick moves the
// count-up on by that frame's (scaled) time only, so a count-up takes twice its nominal duration.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "contracts/HeaderSignals.h"
#include "ingame/HeaderStarAnimation.h"
#include "ingame/HeaderTemplates.h"
#include "ingame/InGameStarSound.h"
#include "platform/container/Lifecycle.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUIHeader final : public Tolva::Platform::ITickable {
public:
    using Settings = HeaderLook;

    static constexpr const char* FADING_IN_SEQUENCE = "header_fading_in_sequence";
    static constexpr const char* FADING_OUT_SEQUENCE = "header_fading_out_sequence";
    static constexpr float FADING_DELAY = 1.0f;
    static constexpr float FADING_DURATION = 0.5f;
    static constexpr float AIMING_ALPHA = 0.3f;
    // The bar's full length, in third goals.
    static constexpr float BAR_LENGTH_IN_THIRD_GOALS = 1.2f;
    static constexpr float ACHIEVE_EFFECT_SECONDS = 1.0f;
    static constexpr size_t STAR_COUNT = 3;

    // Points per second of a count-up over `difference` points: 3000 above 5000, 1000 above
    // 2000, 500 above 500, else 200.
    static float CountUpRate(float difference);
    // The x anchor of a goal's star on a bar of `width` whose length stands for
    // trunc(1.2 × thirdGoal) points, measured from the bar's centre.
    static float StarAnchorX(float width, int goal, int thirdGoal);

    GUIHeader(const HeaderTemplates::HeaderParts& parts, const Settings& settings, Tolva::Platform::SignalBus& signalBus,
              Header_StarAnimation::Factory& starAnimationFactory, IInGameStarSound& soundController,
              Tolva::Platform::TweenManager& tweens, const Tolva::Platform::FrameTime& time);
    ~GUIHeader() override;
    GUIHeader(const GUIHeader&) = delete;
    GUIHeader& operator=(const GUIHeader&) = delete;

    // The count-up.
    void Tick() override;
    // Cancels every star on its way, shows 0 on an empty bar with unlit stars, full opacity.
    void Reset();

    float pCurrentScore() const { return _currentScore; }  // the shown value
    float pTargetScore() const { return _targetScore; }
    float pMovingDuration() const { return _movingDuration; }
    const std::vector<int>& pGoals() const { return _goals; }
    bool pReachedGoal(size_t i) const { return _reachedGoals.at(i); }
    // Whether star i is on its way (its cancellation source is alive).
    bool pIsAchievingGoal(size_t i) const { return _achieveGoalCTSArray.at(i).has_value(); }
    const HeaderTemplates::HeaderParts& pParts() const { return _parts; }

private:
    void OnLevelEnded();
    void OnGoalScoresUpdated(const Header_GoalScoresUpdated& signal);
    void OnScoreUpdated(const Header_ScoreUpdated& signal);
    void OnAiming(const Header_Aiming& signal);
    // Text and fill of the shown value.
    void ShowScore();
    size_t GoalCount() const { return std::min(_goals.size(), STAR_COUNT); }
    void SetStarLit(size_t i, bool lit);
    void SetEffectOn(bool on);
    Tolva::Platform::Task<void> AchieveGoal(size_t i);

    HeaderTemplates::HeaderParts _parts;
    const Settings& _settings;
    Tolva::Platform::SignalBus& _signalBus;
    Header_StarAnimation::Factory& _starAnimationFactory;
    IInGameStarSound& _soundController;
    Tolva::Platform::TweenManager& _tweens;
    const Tolva::Platform::FrameTime& _time;

    std::vector<int> _goals;
    std::array<bool, STAR_COUNT> _reachedGoals{};
    float _currentScore = 0;
    float _targetScore = 0;
    float _movingDuration = 0;
    float _currentMovingTime = 0;
    float _startMovingScore = 0;
    int _frameCount = 0;
    std::array<std::optional<Tolva::Platform::CancellationTokenSource>, STAR_COUNT> _achieveGoalCTSArray;
    // Which lighting of each star owns its source, so a cancelled one never clears its successor's.
    std::array<uint64_t, STAR_COUNT> _achieveRuns{};
    Tolva::Platform::Sequence _fadingIn;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

}  // namespace Tolva::Glimmer
