#pragma once
// The more-bubbles icon: a small round sign that slides in from the left edge of the game scene
// offering extra bubbles for a rewarded video — 5 at the start of a hard level, 3 when 5 bubbles
// are left — with a light turning behind it. The tap on it and the video belong to the
// waiting-for-input state, which finds it by its tag and reads the offer shown
// (IMoreBubblesController).
//
// MoreBubblesView owns the objects: under an anchor on the board camera's left edge, the content
// (sign, light, "+N" text, the tap area) moves between a parking place left of the view and a
// display place just inside it. The anchor follows the camera's width each frame (FollowCamera),
// so a level's camera fit keeps the icon at the edge, parked or shown.
//
// MoreBubblesController decides: on TutorialOnStartGame a hard level that opens with neither a
// tutorial message nor a new-obstacle popup gets the start-of-level offer, which parks itself after
// AUTO_HIDE_SECONDS of game time; an in-level offer is shown at most once an attempt (the
// start-of-level one does not count); the icon parks on IconMoreBubbles_Hiding,
// GUIPopupOutOfMoves_Show, PopupWin_Show and TutorialOnGameEnded (which also starts a new attempt's
// count).
#include <optional>
#include <string>
#include <vector>

#include "contracts/IHardLevelController.h"
#include "contracts/IMoreBubblesController.h"
#include "contracts/INewObstacleLevels.h"
#include "contracts/ITutorialController.h"
#include "contracts/PopupSignals.h"
#include "platform/container/Lifecycle.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class MoreBubblesView {
public:
    static constexpr float MOVE_SECONDS = 0.7f;
    static constexpr float LIGHT_TURN_SECONDS = 5;
    static constexpr const char* LIGHT_ROTATION_ID = "more_bubbles_light_rotation";
    static constexpr float RADIUS = 0.62f;   // the sign's and the tap area's radius, world units
    static constexpr float HEIGHT = -2.4f;   // from the camera's centre: beside the cannon's queue
    static constexpr float EDGE_GAP = 0.5f;  // from the view's left edge to the shown sign

    // Built under the camera's transform; `tag` is what the waiting state knows the tap by.
    MoreBubblesView(Tolva::Platform::Scene& scene, Tolva::Platform::Camera& camera,
                    Tolva::Platform::TweenManager& tweens, const std::string& tag, int layer, int sortingOrder);
    ~MoreBubblesView();
    MoreBubblesView(const MoreBubblesView&) = delete;
    MoreBubblesView& operator=(const MoreBubblesView&) = delete;

    void SetAmount(int amount);
    // Tap area on, into view, the light turning.
    void Show();
    // Tap area off, back to the parking place, the light stopped; switched off once there.
    void Hide();
    // At the parking place at once, tap area off, switched off.
    void Park();

    bool pTapEnabled() const { return _collider->pEnabled(); }
    bool pDrawn() const { return _content->gameObject().pActiveSelf(); }
    Tolva::Platform::Transform& pContent() const { return *_content; }
    Tolva::Platform::Transform& pLight() const { return *_light; }
    Tolva::Platform::TextRenderer& pAmountText() const { return *_amountText; }
    // Puts the anchor on the view's left edge, for the camera's width now.
    void FollowCamera();
    // The view's left edge (camera space) and the two places, in the anchor's space.
    float pLeftEdge() const;
    static constexpr float DISPLAY_X = RADIUS + EDGE_GAP;
    static constexpr float PARKING_X = -RADIUS * 2.6f;

private:
    void MoveTo(float x);

    Tolva::Platform::Transform* _anchor = nullptr;
    float _edge = 1;  // the edge the anchor stands on (never positive: 1 is none yet)

    const Tolva::Platform::Camera& _camera;
    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Transform* _content = nullptr;
    Tolva::Platform::Transform* _light = nullptr;
    Tolva::Platform::TextRenderer* _amountText = nullptr;
    Tolva::Platform::Collider2D* _collider = nullptr;
    Tolva::Platform::Tween _move;
};

class MoreBubblesController final : public IMoreBubblesController, public Tolva::Platform::IInitializable,
                                    public Tolva::Platform::ILateTickable, public Tolva::Platform::IDisposable {
public:
    static constexpr int START_OFFER = 5;
    static constexpr double AUTO_HIDE_SECONDS = 5;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        MoreBubblesView& view;
        const ITutorialController& tutorial;
        const INewObstacleLevels& newObstacles;
        const IHardLevelController& hardLevels;
        const Tolva::Platform::IPreferences& prefs;
    };

    explicit MoreBubblesController(const Services& services);

    void Initialize() override;
    // After the camera's fit of the frame: the icon stays at the view's edge.
    void LateTick() override { _s.view.FollowCamera(); }
    void Dispose() override;

    int pBubbleAmount() const override { return _bubbleAmount; }
    bool pIsBeginingGame() const override { return _isBeginingGame; }
    bool pIsShown() const { return _shown; }
    int pShownTimePerGame() const { return _shownTimePerGame; }

private:
    void OnStartGame();
    void OnShowing(const IconMoreBubbles_Showing& showing);
    void Hide();
    void DropAutoHide();
    Tolva::Platform::Task<void> AutoHide(Tolva::Platform::CancellationToken token);

    Services _s;
    int _bubbleAmount = 0;
    bool _isBeginingGame = false;
    bool _shown = false;
    int _shownTimePerGame = 0;
    std::optional<Tolva::Platform::CancellationTokenSource> _autoHideCTS;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

}  // namespace Tolva::Glimmer
