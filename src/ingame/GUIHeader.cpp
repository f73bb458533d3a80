/*
 * Runs the level header from signals: the score with its bar, the three stars and the dimming
 * while the player aims. A score signal only sets a target; Tick moves the shown score towards it
 * and starts a star's flight, AchieveGoal, when a goal is passed. _reachedGoals is shared by all
 * paths and keeps a star from being earned twice. New goals reset everything, so they have to
 * arrive before the scores of their level.
 */
#include "ingame/GUIHeader.h"

#include <string>

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// Larger jumps count faster so that they do not drag on. OnScoreUpdated divides by the result: a
// difference of 600 gives 500 and a duration of 1.2, one of 100 gives 200 and 0.5. A negative
// difference also gets 200.
float GUIHeader::CountUpRate(float difference) {
    if (difference > 5000) return 3000;
    if (difference > 2000) return 1000;
    if (difference > 500) return 500;
    return 200;
}

// Places a goal on the bar, measured from the bar's centre. With a width of 600 and a third goal
// of 1000 the bar stands for 1200 points, so a goal of 300 lands at 150 - 300 = -150 and the third
// at 500 - 300 = 200.
float GUIHeader::StarAnchorX(float width, int goal, int thirdGoal) {
    // trunc(1.2 × thirdGoal) in whole numbers, where no rounding of 1.2 can put it one off.
    const int64_t barPoints = int64_t{thirdGoal} * 6 / 5;
    // Without a positive third goal there is no scale to divide by, and the star goes to the
    // centre.
    if (barPoints <= 0) return 0;
    return width * static_cast<float>(goal) / static_cast<float>(barPoints) - width / 2;
}

GUIHeader::GUIHeader(const HeaderTemplates::HeaderParts& parts, const Settings& settings, SignalBus& signalBus,
                     Header_StarAnimation::Factory& starAnimationFactory, IInGameStarSound& soundController,
                     TweenManager& tweens, const FrameTime& time)
    : _parts(parts),
      _settings(settings),
      _signalBus(signalBus),
      _starAnimationFactory(starAnimationFactory),
      _soundController(soundController),
      _tweens(tweens),
      _time(time) {
    // The handlers capture this, so the destructor has to unsubscribe each of them before the
    // header is gone.
    _subscriptions.push_back(_signalBus.Subscribe<Header_GoalScoresUpdated>(
        [this](const Header_GoalScoresUpdated& s) { OnGoalScoresUpdated(s); }));
    _subscriptions.push_back(
        _signalBus.Subscribe<Header_ScoreUpdated>([this](const Header_ScoreUpdated& s) { OnScoreUpdated(s); }));
    _subscriptions.push_back(_signalBus.Subscribe<Header_LevelUpdated>([this](const Header_LevelUpdated& s) {
        _parts.levelText->SetText("LEVEL " + std::to_string(s.level));
    }));
    _subscriptions.push_back(_signalBus.Subscribe<Header_Aiming>([this](const Header_Aiming& s) { OnAiming(s); }));
    _subscriptions.push_back(_signalBus.Subscribe<TutorialOnGameEnded>([this] { OnLevelEnded(); }));
    Reset();
}

GUIHeader::~GUIHeader() {
    for (Subscription& s : _subscriptions) _signalBus.Unsubscribe(s);
    for (auto& source : _achieveGoalCTSArray)
        if (source) source->CancelAndDispose();
    _tweens.KillById(FADING_IN_SEQUENCE);
    _tweens.KillById(FADING_OUT_SEQUENCE);
}

void GUIHeader::Reset() {
    // The stars on their way notice at their next wait: each logs, goes back to its pool and
    // leaves its star unlit.
    for (auto& source : _achieveGoalCTSArray)
        if (source) source->Cancel();
    _tweens.KillById(FADING_IN_SEQUENCE);
    _tweens.KillById(FADING_OUT_SEQUENCE);
    _parts.canvasGroup->SetAlpha(1);
    _currentScore = _targetScore = 0;
    _parts.scoreProgress->SetFillAmount(0);
    _parts.scoreText->SetText("0");
    _movingDuration = _currentMovingTime = _startMovingScore = 0;
    for (size_t i = 0; i < STAR_COUNT; ++i) SetStarLit(i, false);
    _reachedGoals.fill(false);
    SetEffectOn(false);
}

void GUIHeader::OnLevelEnded() {
    // The end-of-level panel opens over the header: it shows the final score at once, with the
    // stars that score earned (those on their way land), at full opacity. The next level's goals
    // reset it.
    _tweens.KillById(FADING_IN_SEQUENCE);
    _tweens.KillById(FADING_OUT_SEQUENCE);
    _parts.canvasGroup->SetAlpha(1);
    // Nothing is being counted, so the score on screen is already the final one.
    if (_currentScore == _targetScore) return;
    _currentScore = _targetScore;
    ShowScore();
    for (size_t i = 0; i < GoalCount(); ++i) {
        if (_reachedGoals[i] || _currentScore < static_cast<float>(_goals[i])) continue;
        _reachedGoals[i] = true;
        SetStarLit(i, true);
    }
}

void GUIHeader::OnGoalScoresUpdated(const Header_GoalScoresUpdated& signal) {
    Reset();
    // Stored before the length check, so a list that is too short stays in place; ShowScore tests
    // the length again and keeps the bar empty.
    _goals = signal.goals;
    if (_goals.size() < STAR_COUNT) {
        Log::ErrorF("Header: {0} goal(s) given where the stars need {1}", _goals.size(), STAR_COUNT);
        return;
    }
    const float width = _parts.starsParent->pRectWidth();
    // The first star's height is given to all of them, which keeps them on one line.
    const float y = _parts.stars[0]->pRectTransform().GetAnchoredPosition().y;
    for (size_t i = 0; i < STAR_COUNT; ++i)
        _parts.stars[i]->pRectTransform().SetAnchoredPosition({StarAnchorX(width, _goals[i], _goals[2]), y});
}

void GUIHeader::OnScoreUpdated(const Header_ScoreUpdated& signal) {
    _targetScore = static_cast<float>(signal.score);
    // A forced score skips the count and the flights: the stars light at once, and marking their
    // goals keeps Tick from starting a flight for them later.
    if (signal.forceUpdate) {
        _currentScore = _targetScore;
        ShowScore();
        for (size_t i = 0; i < GoalCount(); ++i) {
            if (_currentScore < static_cast<float>(_goals[i])) continue;
            _reachedGoals[i] = true;
            SetStarLit(i, true);
        }
        return;
    }
    const float difference = _targetScore - _currentScore;
    _movingDuration = difference / CountUpRate(difference);
    _currentMovingTime = 0;
    // The count starts from what is shown now, so a score arriving in the middle of a count
    // carries on without a jump.
    _startMovingScore = _currentScore;
}

void GUIHeader::Tick() {
    _frameCount = (_frameCount + 1) % 2;
    // The counter alternates between 0 and 1, so the text and the bar are refreshed on every
    // second call at most.
    if (_frameCount != 0 || _currentScore == _targetScore) return;
    _currentMovingTime += static_cast<float>(_time.pDeltaTime());
    // Takes over the target itself at the end, because the exact comparison above is what stops
    // the count. A target below the shown score gives a negative duration and so lands here at
    // once.
    if (_currentMovingTime >= _movingDuration)
        _currentScore = _targetScore;
    else
        _currentScore = Lerp(_startMovingScore, _targetScore, Clamp01(_currentMovingTime / _movingDuration));
    ShowScore();
    for (size_t i = 0; i < GoalCount(); ++i) {
        if (_reachedGoals[i] || _currentScore < static_cast<float>(_goals[i])) continue;
        // Marked before the flight starts, or the next pass would launch the same star again.
        _reachedGoals[i] = true;
        AchieveGoal(i).Forget();
    }
}

void GUIHeader::ShowScore() {
    _parts.scoreText->SetText(std::to_string(static_cast<int64_t>(_currentScore)));
    const float thirdGoal = _goals.size() >= STAR_COUNT ? static_cast<float>(_goals[2]) : 0;
    // The bar is longer than the stretch up to the third goal by the factor
    // BAR_LENGTH_IN_THIRD_GOALS. No goals, or a third goal of 0, leave it empty instead of
    // dividing by 0.
    _parts.scoreProgress->SetFillAmount(thirdGoal > 0 ? _currentScore / thirdGoal / BAR_LENGTH_IN_THIRD_GOALS : 0);
}

void GUIHeader::OnAiming(const Header_Aiming& signal) {
    if (signal.holding) {
        _tweens.KillById(FADING_OUT_SEQUENCE);
        // Aiming fires this every frame the finger is down: the sequence already waiting keeps
        // its second, so the header dims a second after the finger went down; once dimmed it
        // stays so without a new sequence every frame.
        if (_fadingIn.pIsAlive() || _parts.canvasGroup->GetAlpha() == Clamp01(AIMING_ALPHA)) return;
        // The id covers the wait and the fade as one, so letting go early kills both and a short
        // touch never dims the header.
        _fadingIn = _tweens.CreateSequence()
                        .AppendInterval(FADING_DELAY)
                        .Append(_tweens.Fade(*_parts.canvasGroup, AIMING_ALPHA, FADING_DURATION))
                        .SetId(FADING_IN_SEQUENCE);
        return;
    }
    _tweens.KillById(FADING_IN_SEQUENCE);
    _tweens.KillById(FADING_OUT_SEQUENCE);
    _tweens.Fade(*_parts.canvasGroup, 1, FADING_DURATION).SetId(FADING_OUT_SEQUENCE);
}

void GUIHeader::SetStarLit(size_t i, bool lit) {
    _parts.stars[i]->SetSprite(lit ? _settings.normalStarSprite : _settings.lockedStarSprite);
}

void GUIHeader::SetEffectOn(bool on) { _parts.achieveStarEffect.root->SetActive(on); }

// Flies a star from the pool to its place, lights it on landing, then shows the burst for
// ACHIEVE_EFFECT_SECONDS. Cancelling ends either wait with an exception, and the clean-up follows
// after the handler.
Task<void> GUIHeader::AchieveGoal(size_t i) {
    auto& source = _achieveGoalCTSArray[i];
    if (source) source->CancelAndDispose();
    source.emplace();
    // Numbers this run, so that its end can tell whether a newer flight has taken over the same
    // star.
    const uint64_t run = ++_achieveRuns[i];
    const CancellationToken token = source->Token();
    _soundController.PlayInGameStar();
    Header_StarAnimation* animation = &_starAnimationFactory.Create();
    Image& star = *_parts.stars[i];

    bool cancelled = false;
    std::string message;
    try {
        co_await animation->Show(_parts.container->transform(), star.transform().GetPosition(), token);
        animation->Despawn();
        // Cleared once handed back, so a cancel during the wait below does not return it to the
        // pool a second time.
        animation = nullptr;
        SetStarLit(i, true);
        _parts.achieveStarEffect.root->transform().SetPosition(star.transform().GetPosition());
        SetEffectOn(true);
        for (Animator* piece : _parts.achieveStarEffect.pieces) piece->Play(HeaderTemplates::BURST_STATE);
        co_await Delay(ACHIEVE_EFFECT_SECONDS, token);
        SetEffectOn(false);
    } catch (const OperationCanceledException& e) {
        cancelled = true;
        message = e.what();
    }
    if (cancelled) {
        Log::Info("Header achieve goal error: " + message);
        if (animation) animation->Despawn();
        // A forced score shown since the reset may have lit the star again: that stands.
        if (!_reachedGoals[i]) SetStarLit(i, false);
        SetEffectOn(false);
    }
    // If run 1 is cancelled and run 2 starts before run 1 has finished, the source here already
    // belongs to run 2. Run 1 then finds 1 against 2 and leaves it alone.
    if (run == _achieveRuns[i] && source) {
        source->Dispose();
        source.reset();
    }
}

}  // namespace Tolva::Glimmer
