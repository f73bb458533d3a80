/*
 * Shows a fixed card that explains the two pre-level boosters. Its content is built in the
 * constructor from a small table, so a show only applies the theme of the selected level and opens
 * the popup, and closing fires the hiding signal from the hide's callback.
 */
#include "popups/GUISelectBoostersDescriptionPopup.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 BODY{900, 1000};

GUIBasePopup::Look DescriptionLook() {
    GUIBasePopup::Look look;
    look.name = "GUISelectBoostersDescriptionPopup";
    look.sortingOrder = GUISelectBoostersDescriptionPopup::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {800, 720};
    look.miniPosition = {0, -40};
    return look;
}

}  // namespace

GUISelectBoostersDescriptionPopup::GUISelectBoostersDescriptionPopup(Scene& scene, const PopupServices& base,
                                                                     SignalBus& signals)
    : GUIBasePopup(scene, DescriptionLook(), base), _signals(signals) {
    pHeaderTitle()->SetText("Boosters");
    Transform& mini = pMiniBackground()->gameObject().transform();
    struct Entry {
        const char* sprite;
        const char* title;
        const char* line1;
        const char* line2;
        float y;
    };
    // One y places a whole entry: with 180 the title sits at 250 and the text lines at 175 and
    // 120, with -150 at -80, -155 and -210. The text is split by hand into two labels, so each
    // half has to fit its 500 width.
    const Entry entries[] = {
        {"prebooster_extra_bubbles", "Extra Bubbles", "Start the level with", "5 more bubbles.", 180},
        {"prebooster_triple_swap", "Triple Swap", "A third bubble to swap", "in the cannon.", -150},
    };
    for (const Entry& e : entries) {
        AddImage(mini, e.title, e.sprite, {-250, e.y}, {220, 220});
        // The suffix keeps the label's object name apart from the icon's, which is the bare title.
        AddText(mini, std::string(e.title) + " Title", e.title, {110, e.y + 70}, {500, 70}, 54, Color{1.0f, 0.88f, 0.35f, 1}, true);
        AddText(mini, std::string(e.title) + " Line 1", e.line1, {110, e.y - 5}, {500, 60}, 40);
        AddText(mini, std::string(e.title) + " Line 2", e.line2, {110, e.y - 60}, {500, 60}, 40);
    }
    _closeButton = &AddCloseButton([this] { Close(); });
    _shown = _signals.Subscribe<GUISelectBoostersDescriptionPopup_Showing>(
        [this](const GUISelectBoostersDescriptionPopup_Showing& shown) {
            ApplyTheme(shown.selectedLevel, MINI);
            ShowStandard(DIM_ALPHA);
        });
}

// The handler captured this, so it must not stay subscribed past the popup's life.
GUISelectBoostersDescriptionPopup::~GUISelectBoostersDescriptionPopup() { _signals.Unsubscribe(_shown); }

void GUISelectBoostersDescriptionPopup::Close() {
    HideStandard([this] { _signals.Fire(GUISelectBoostersDescriptionPopup_Hiding{}); });
}

}  // namespace Tolva::Glimmer
