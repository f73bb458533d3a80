/*
 * Builds the loading screen in code: a camera, a canvas, a background over the whole canvas, and
 * the texts and bar inside the safe area. The view itself only keeps pointers to the canvas and
 * the fill image, which its accessors use unchecked, so Create has to set both before it returns.
 */
#include "services/shell/LoadingView.h"

#include <memory>

#include "platform/scene/Camera.h"
#include "platform/scene/UiBuilding.h"
#include "services/shell/CanvasSafeArea.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr Color BACKDROP{0.10f, 0.12f, 0.24f, 1};
constexpr Color TRACK{0.05f, 0.06f, 0.14f, 0.85f};
constexpr Color FILL{1.0f, 0.80f, 0.30f, 1};
constexpr Color SUBTITLE{0.78f, 0.85f, 1.0f, 1};
constexpr float BORDER = 8;

// The view lives as long as its scene: it is a component without behaviour on the canvas object.
class LoadingViewHolder final : public Component {
public:
    LoadingView view;
};

// Stops a graphic from catching pointer input and hands it back with its own type, so calls
// specific to Image can follow in the same expression.
template <class G>
G& Quiet(G& graphic) {
    graphic.SetRaycastTarget(false);
    return graphic;
}
}  // namespace

LoadingView& LoadingView::Create(Scene& scene, const Screen& screen, const std::string& background) {
    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    camera.SetMain(true);
    camera.FitScreen(screen);

    GameObject& object = scene.CreateObject("Loading");
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetWorldCamera(&camera);
    // The returned reference points into this component, so it must not be used after the scene's
    // object is gone.
    LoadingView& view = object.AddComponent<LoadingViewHolder>().view;
    view._canvas = &canvas;
    Transform& root = canvas.transform();

    Image& back = Quiet(CreateUiObject(scene, root, "Background", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
                            .gameObject()
                            .AddComponent<Image>());
    if (background.empty())
        back.SetColor(BACKDROP);
    else
        back.SetSprite(background);

    // Everything that reads sits in the safe area, clear of a phone's notch and home bar.
    RectTransform& safe = object.AddComponent<CanvasSafeArea>().Apply(screen);
    Transform& area = safe.transform();
    // Anchors from 0 to 1 across stretch the label over the safe area's width, so its own width is
    // given as 0; only the height and the offset from the middle are set.
    AddLabel(CreateUiObject(scene, area, "Title", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 200}, {0, 260}), "Glimmer",
             150, true, Color::White());
    AddLabel(CreateUiObject(scene, area, "Subtitle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 80}, {0, 120}),
             "a bubble shooter", 52, false, SUBTITLE);

    // The track is larger than the fill by BORDER on every side: 760 + 16 by 56 + 16, so 776 by 72
    // units.
    RectTransform& track = CreateUiObject(scene, area, "Progress Track", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                                          {BAR_WIDTH + 2 * BORDER, BAR_HEIGHT + 2 * BORDER}, {0, BAR_BOTTOM});
    Quiet(track.gameObject().AddComponent<Image>("panel")).SetColor(TRACK);
    RectTransform& fill = CreateUiObject(scene, track.transform(), "Progress", {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {BAR_WIDTH, BAR_HEIGHT}, {});
    // The fill image keeps the bar's full size and only its fill amount changes: at 0.25 a quarter
    // of the 760 units shows. It starts at 0 so no full bar is seen before progress is set.
    view._progress = &Quiet(fill.gameObject().AddComponent<Image>("panel"));
    view._progress->SetColor(FILL);
    view._progress->SetFillMethod(FillMethod::Horizontal);
    view._progress->SetFillAmount(0);
    // Centred 90 units above the bar's centre, so 350 above the safe area's bottom.
    AddLabel(CreateUiObject(scene, area, "Loading", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {BAR_WIDTH, 70},
                            {0, BAR_BOTTOM + 90}),
             "Loading...", 46, false, SUBTITLE);
    return view;
}

}  // namespace Tolva::Glimmer
