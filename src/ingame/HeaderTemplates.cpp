/*
 * Builds the header's object tree, the burst and the flying star, with the layout worked out from
 * the look's sizes and the animations written as keyframes. Header puts the backdrop and the
 * header side by side under the parent, then nests the remaining pieces with small helpers that
 * create an object and give it a picture or label. The returned parts are plain pointers to scene
 * objects and components, usable only while those exist. Clips are added to their animators here,
 * but none is started.
 */
#include "ingame/HeaderTemplates.h"

#include <cmath>

#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer::HeaderTemplates {

using namespace Tolva::Platform;

namespace {

constexpr Color SCORE_LABEL_COLOR{0.62f, 0.74f, 1.0f, 1.0f};
constexpr Color BAR_FRAME_COLOR{0.42f, 0.50f, 0.86f, 1.0f};
constexpr Color BURST_COLOR{1.0f, 0.92f, 0.55f, 1.0f};
constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
constexpr int BURST_SPARKLES = 8;

RectTransform& UiObject(Scene& scene, Transform& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size,
                        Vec2 position) {
    // The same point serves as both anchors, so the object keeps its given size whatever its
    // parent's, and `position` counts from that point.
    return CreateUiObject(scene, parent, name, anchor, anchor, pivot, size, position);
}

// Covers its parent's whole rect.
RectTransform& StretchedObject(Scene& scene, Transform& parent, const char* name) {
    RectTransform& rect = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    // With the anchors at opposite corners the size delta is added to the parent's size, so zero
    // matches it exactly.
    rect.SetSizeDelta({});
    return rect;
}

// The header shows and never takes a touch: aiming goes on under it.
template <class G>
G& Quiet(G& graphic) {
    graphic.SetRaycastTarget(false);
    return graphic;
}

Image& Picture(RectTransform& rect, const std::string& sprite, Color color) {
    Image& image = Quiet(rect.gameObject().AddComponent<Image>(sprite));
    image.SetColor(color);
    return image;
}

Text& Label(RectTransform& rect, const std::string& text, float fontSize, bool bold, Color color) {
    return AddLabel(rect, text, fontSize, bold, color);
}

// A ring that grows and fades, and sparkles thrown out evenly all round, turning as they go.
BurstParts Burst(Scene& scene, Transform& parent) {
    BurstParts parts;
    RectTransform& root = UiObject(scene, parent, "Achieve Star Effect", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {});
    parts.root = &root.gameObject();

    RectTransform& ring = UiObject(scene, root.transform(), "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {130, 130}, {});
    Picture(ring, "fx_ring", BURST_COLOR);
    AnimationClip ringClip;
    // The ring and the sparkles share one state name and one duration, so a caller can start every
    // piece with the same name.
    ringClip.name = BURST_STATE;
    ringClip.duration = BURST_SECONDS;
    // The ring grows from 39 to 247 units across (130 × 0.3 to 130 × 1.9) and has faded out by 0.5
    // s, before the sparkles do.
    ringClip.localScale = {{0, {0.3f, 0.3f, 1}}, {0.5f, {1.9f, 1.9f, 1}}};
    ringClip.alpha = {{0, 0.9f}, {0.5f, 0}};
    Animator& ringAnimator = ring.gameObject().AddComponent<Animator>();
    ringAnimator.AddClip(ringClip);
    parts.pieces.push_back(&ringAnimator);

    for (int k = 0; k < BURST_SPARKLES; ++k) {
        // The 45 is 360 / BURST_SPARKLES and has to change with it. Starting half a step in keeps
        // sparkles off the axes: k = 0 gives 22.5°, k = 1 gives 67.5° and k = 7 gives 337.5°.
        const float angle = (22.5f + 45.0f * static_cast<float>(k)) * DEGREES_TO_RADIANS;
        const Vec3 direction{std::cos(angle), std::sin(angle), 0};
        RectTransform& sparkle = UiObject(scene, root.transform(), "Sparkle", {0.5f, 0.5f}, {0.5f, 0.5f}, {44, 44}, {});
        Picture(sparkle, "fx_twinkle", BURST_COLOR);
        AnimationClip clip;
        clip.name = BURST_STATE;
        clip.duration = BURST_SECONDS;
        // Thrown out fast, then slowing: 40 units in the first 0.12 s, 70 in the remaining 0.68 s.
        clip.localPosition = {{0, direction * 20.0f}, {0.12f, direction * 60.0f}, {BURST_SECONDS, direction * 130.0f}};
        clip.localScale = {{0, {0.4f, 0.4f, 1}}, {0.15f, {1.1f, 1.1f, 1}}, {BURST_SECONDS, {0.3f, 0.3f, 1}}};
        clip.rotationZ = {{0, 0}, {BURST_SECONDS, k % 2 == 0 ? 200.0f : -200.0f}};
        clip.alpha = {{0, 1}, {0.4f, 1}, {BURST_SECONDS, 0}};
        Animator& animator = sparkle.gameObject().AddComponent<Animator>();
        animator.AddClip(clip);
        parts.pieces.push_back(&animator);
    }
    // Switching off the root hides all the pieces at once; it must be active again before the
    // burst can be seen.
    parts.root->SetActive(false);
    return parts;
}

}  // namespace

HeaderParts Header(Scene& scene, Transform& parent, const HeaderLook& look) {
    HeaderParts parts;
    // Not under the header's canvas group: dimmed while aiming, the header shows the backdrop.
    RectTransform& backdrop = scene.CreateObject("Header Backdrop", &parent).AddComponent<RectTransform>();
    backdrop.SetAnchors({0, 1}, {1, 1});
    backdrop.SetPivot({0.5f, 1});
    // The x of 0 adds nothing to the stretched width. By default the height is 16 + 190 = 206,
    // which ends level with the header's bottom, since the header hangs topMargin below the same
    // edge.
    backdrop.SetSizeDelta({0, look.topMargin + look.size.y});
    backdrop.SetAnchoredPosition({0, 0});
    Picture(backdrop, "white", look.backdropColor);
    parts.backdrop = &backdrop;
    RectTransform& container = UiObject(scene, parent, "Header", {0.5f, 1}, {0.5f, 1}, look.size, {0, -look.topMargin});
    parts.container = &container;
    parts.canvasGroup = &container.gameObject().AddComponent<CanvasGroup>();
    Transform& root = container.transform();

    Picture(StretchedObject(scene, root, "Panel"), "panel", look.panelColor);
    // The score block fills the left of the panel; the bar the rest, a margin from the right edge.
    const float margin = 36;
    // Measured from the panel's centre. By default 520 - 36 - 320 = 164, so the bar runs from -156
    // to 484, 36 short of the panel's edge at 520.
    const float barCentre = look.size.x * 0.5f - margin - look.barWidth * 0.5f;
    // Halfway between the panel's left edge and the bar's: (-520 - 156) / 2 = -338.
    const float scoreCentre = (-look.size.x * 0.5f + barCentre - look.barWidth * 0.5f) * 0.5f;
    // Two margins flank the score and the third lies right of the bar: 1040 - 640 - 108 = 292. A
    // wider bar takes its width straight from the score.
    const float scoreWidth = look.size.x - look.barWidth - 3 * margin;
    Label(UiObject(scene, root, "Score Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {scoreWidth, 48}, {scoreCentre, 40}), "SCORE",
          34, true, SCORE_LABEL_COLOR);
    parts.scoreText = &Label(UiObject(scene, root, "Score", {0.5f, 0.5f}, {0.5f, 0.5f}, {scoreWidth, 90},
                                      {scoreCentre, -22}),
                             "0", 74, true, Color::White());

    // The level's number over the bar, clear of the stars' tops.
    parts.levelText = &Label(UiObject(scene, root, "Level", {0.5f, 0.5f}, {0.5f, 0.5f}, {look.barWidth, 44},
                                      {barCentre, 60}),
                             "", 34, true, SCORE_LABEL_COLOR);
    // The bar sits centred in this frame, so the extra 12 units show as a border of 6 on each
    // side.
    RectTransform& frame = UiObject(scene, root, "Bar Frame", {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {look.barWidth + 12, look.barHeight + 12}, {barCentre, -22});
    Picture(frame, "white", BAR_FRAME_COLOR);
    RectTransform& bar = UiObject(scene, frame.transform(), "Bar", {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {look.barWidth, look.barHeight}, {});
    Picture(bar, "white", look.barColor);
    // The stars are centre-anchored children of the bar, so their x counts from its middle, from
    // -320 to 320 by default.
    parts.starsParent = &bar;
    Image& fill = Picture(StretchedObject(scene, bar.transform(), "Fill"), "white", look.fillColor);
    // Progress changes how much of the image is drawn, not its rect, which goes on covering the
    // whole bar.
    fill.SetFillMethod(FillMethod::Horizontal);
    fill.SetFillAmount(0);
    parts.scoreProgress = &fill;
    static constexpr const char* STAR_NAMES[] = {"Star 1", "Star 2", "Star 3"};
    for (size_t i = 0; i < parts.stars.size(); ++i) {
        // Evenly spread until the level's goals place them.
        const float x = look.barWidth * (static_cast<float>(i) + 1) / 4.0f - look.barWidth * 0.5f;
        // The three stars start at the bar's quarter points: -160, 0 and 160 for a width of 640.
        RectTransform& star = UiObject(scene, bar.transform(), STAR_NAMES[i], {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {look.starSize, look.starSize}, {x, 0});
        parts.stars[i] = &Picture(star, look.lockedStarSprite, Color::White());
    }
    parts.achieveStarEffect = Burst(scene, root);
    return parts;
}

StarAnimationParts StarAnimation(Scene& scene, Transform* parent, const std::string& sprite, float size,
                                 const char* showState, float showSeconds) {
    GameObject& object = scene.CreateObject("Header Star Animation", parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetSizeDelta({size, size});
    Quiet(object.AddComponent<Image>(sprite));
    AnimationClip clip;
    clip.name = showState;
    clip.duration = showSeconds;
    // A star of size 150 peaks at 195 units. The last key is at 0.35 s, so a `showSeconds` of 0.6
    // leaves 0.25 s of rest, and one below 0.35 would end the clip before the star settles.
    clip.localScale = {{0, {0, 0, 1}}, {0.22f, {1.3f, 1.3f, 1}}, {0.35f, {1, 1, 1}}};
    clip.rotationZ = {{0, -120}, {0.35f, 0}};
    clip.alpha = {{0, 0}, {0.15f, 1}};
    Animator& animator = object.AddComponent<Animator>();
    animator.AddClip(clip);
    return {&object, &rect, &animator};
}

}  // namespace Tolva::Glimmer::HeaderTemplates
