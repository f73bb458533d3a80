#include "popups/GUIPopupLose.h"

#include <string>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{900, 1000};
constexpr float TOP = BODY.y / 2;
constexpr Color FAILED{1.0f, 0.86f, 0.35f, 1};
constexpr Color SOFT_TEXT{0.92f, 0.95f, 1.0f, 0.95f};

GUIBasePopup::Look LoseLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPopupLose";
    look.sortingOrder = GUIPopupLose::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {780, 380};
    look.miniPosition = {0, -10};
    return look;
}

}  // namespace

GUIPopupLose::GUIPopupLose(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, LoseLook(), base), _s(services) {
    BuildContent();
    _shown = _s.signals.Subscribe<PopupLose_Show>(std::function<void()>([this] { Show(); }));
}

GUIPopupLose::~GUIPopupLose() {
    _s.signals.Unsubscribe(_shown);
    if (Alive()) _base.tweens.KillById(LIGHT_ROTATION_ID);
}

void GUIPopupLose::BuildContent() {
    Transform& body = pBody().transform();
    _titleText = pHeaderTitle();
    _failedText = &AddText(body, "_failedText", "Level failed", {0, TOP - 150}, {820, 110}, 84, FAILED, true);
    Transform& mini = pMiniBackground()->gameObject().transform();
    _lightRectTrans = &CreateUiObject(_scene, mini, "_lightRectTrans", MIDDLE, MIDDLE, MIDDLE, {520, 520}, {0, 0});
    _lightRectTrans->gameObject().AddComponent<Image>("more_bubbles_light").SetRaycastTarget(false);
    AddImage(mini, "Broken Heart", "icon_heart", {0, 30}, {220, 220});
    AddText(mini, "Message", "Out of bubbles. Try again?", {0, -140}, {740, 70}, 48, SOFT_TEXT, true);
    _replayButton = &AddButton(body, "_replayButton", "Replay", {0, -TOP + 140}, {600, 180}, [this] { Replay(); });
    _closeButtonObject = &AddCloseButton([this] { Close(); }).gameObject();
    // Closing leads back to the map: named so for the scripts that tap it.
    _closeButtonObject->SetName("Map");
}

void GUIPopupLose::Show() {
    _selectedLevel = _s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    _closeButtonObject->SetActive(_selectedLevel > CLOSE_ABOVE_LEVEL);
    ApplyTheme(_selectedLevel, ALL);
    _titleText->SetText(Format("Level {0}", _selectedLevel));

    _base.tweens.KillById(LIGHT_ROTATION_ID);
    _lightRectTrans->transform().SetLocalRotationZ(0);
    _base.tweens.RotateZ(_lightRectTrans->transform(), -360, LIGHT_TURN_SECONDS)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(LIGHT_ROTATION_ID);
    ShowStandard(DIM_ALPHA);
}

void GUIPopupLose::Replay() {
    if (!pIsOpen()) return;
    AnalyticsHelper::LogEvent("replay_gameover", {{"level_name", std::to_string(_s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1))}});
    _base.sound.PlayClick();
    Hide();
    _s.manager->ChangeState(GameStates::Replay);
}

void GUIPopupLose::Close() {
    if (!pIsOpen()) return;
    Hide();
    _s.manager->ChangeState(GameStates::BackToMap);
}

void GUIPopupLose::Hide() {
    _base.tweens.KillById(LIGHT_ROTATION_ID);
    HideStandard([this] { _s.signals.Fire(PopupLose_Hide{}); });
}

}  // namespace Tolva::Glimmer
