#pragma once
// What the two pre-level boosters do, opened by the help button of the level start and lose
// popups (GUISelectBoostersDescriptionPopup_Showing); only its inset panel takes the hard theme.
// It ends with GUISelectBoostersDescriptionPopup_Hiding after its hide.
#include "contracts/PopupSignals.h"
#include "platform/signals/SignalBus.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"

namespace Tolva::Glimmer {

class GUISelectBoostersDescriptionPopup final : public IPopupShownBy<GUISelectBoostersDescriptionPopup_Showing>,
                                                public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 320;
    static constexpr float DIM_ALPHA = 0.85f;

    GUISelectBoostersDescriptionPopup(Tolva::Platform::Scene& scene, const PopupServices& base,
                                      Tolva::Platform::SignalBus& signals);
    ~GUISelectBoostersDescriptionPopup() override;

    void Close();
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }

private:
    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::Button* _closeButton = nullptr;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
