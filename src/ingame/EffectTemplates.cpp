/*
 * Builds the look of each effect by hanging child objects under the given transform and giving
 * each a particle, bolt or trail component. Burst makes a bare one-shot throw, Swell, Haze and
 * Sparks dress it for a common use, and the public functions go on setting the reference they get
 * back, so a later setter replaces what a helper set. Nothing is kept here between calls; Firework
 * and the two trail builders hand back the pieces that are coloured or played later. Within an
 * effect the sorting orders count up from one base number, soft clouds and glows mostly lowest.
 */
#include "ingame/EffectTemplates.h"

#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// ColorRowOf may give a null pointer, and the test turns that into white. Callers can therefore
// pass whatever BubbleColor they hold and still get a visible tint.
Color EffectColorOf(BubbleColor color) {
    const BubbleColorRow* row = ColorRowOf(color);
    return row ? row->effect : Color::White();
}

namespace EffectTemplates {
namespace {

constexpr Color WHITE = Color::White();

// Keeps red, green and blue and drops only the opacity, so a particle that ends in Faded(c) thins
// out in its own hue instead of darkening on the way.
Color Faded(Color c) { return c.WithAlpha(0); }
// t is the share of b: Towards(c, WHITE, 0.45f) lifts a channel of 0.2 to 0.2 + 0.8 × 0.45 = 0.56.
Color Towards(Color a, Color b, float t) { return Lerp(a, b, t); }

// A throw of `count` particles on the first frame of each showing, no stream after it.
ParticleEffect& Burst(Scene& scene, Transform& visual, const char* name, const char* sprite, int order, int count,
                      float life, float speed, float size) {
    // The object becomes a child of visual, so it moves with the effect it belongs to. Whatever is
    // not set below, colours included, stays at the component's defaults until the caller sets it.
    ParticleEffect& fx = scene.CreateObject(name, &visual).AddComponent<ParticleEffect>();
    fx.SetSprite(sprite);
    fx.SetSortingOrder(order);
    // The first value is the rate of the stream: 0 leaves the particles to SetBurst alone.
    // BoosterTrail passes 90 and 120 there to get a steady flow.
    fx.SetEmission(0, life, speed, size);
    fx.SetBurst(count);
    return fx;
}

// One particle that stays on the spot and grows (or shrinks) from `from` to `to` of its size
// while its colour goes over: flashes, rings, glows.
ParticleEffect& Swell(Scene& scene, Transform& visual, const char* name, const char* sprite, int order, float life,
                      float size, float from, float to, Color start, Color end) {
    // The count of 1 and the speed of 0 keep this a single shape on the spot. As from and to are
    // shares of size, ColorPop's ring of 1.3 going from 0.8 to 2.6 grows from 1.04 to 3.38.
    ParticleEffect& fx = Burst(scene, visual, name, sprite, order, 1, life, 0, size);
    fx.SetSizeOverLife(from, to);
    fx.SetStartColor(start);
    fx.SetEndColor(end);
    return fx;
}

// A soft cloud swelling where the effect stands: mist, frost.
ParticleEffect& Haze(Scene& scene, Transform& visual, const char* name, int order, int count, float life, float speed,
                     Color start, Color end) {
    // The size is fixed at 1.3 and swells from 0.6 to 1.6 of it, so from 0.78 to 2.08. The emit
    // radius spreads the particles a little, so they overlap into a cloud instead of lying on one
    // point.
    ParticleEffect& fx = Burst(scene, visual, name, "particle_dot", order, count, life, speed, 1.3f);
    fx.SetEmitRadius(0.4f);
    fx.SetSizeOverLife(0.6f, 1.6f);
    fx.SetStartColor(start);
    fx.SetEndColor(end);
    return fx;
}

// Streaks turned along their flight, slowed by the air.
ParticleEffect& Sparks(Scene& scene, Transform& visual, int order, int count, float life, float speed, float size,
                       Color start, Color end) {
    ParticleEffect& fx = Burst(scene, visual, "Sparks", "fx_spark", order, count, life, speed, size);
    // Alignment and aspect belong together: the aspect stretches the sprite into a streak, and
    // without the alignment the streaks would not point the way they fly.
    fx.SetAlignToVelocity(true);
    fx.SetAspect(4.5f);
    fx.SetSpeedRange(0.4f, 1.0f);
    // Only a base value: Bomb and Firework set their own drag on the returned reference, which
    // works because their call comes later.
    fx.SetDrag(3);
    fx.SetSizeOverLife(1, 0.4f);
    fx.SetStartColor(start);
    fx.SetEndColor(end);
    return fx;
}

}  // namespace

// Five layers stand on one base order, from the bits at o to the glints at o + 4, so the flash
// covers the ring and the pieces while the glints stay visible over it. The bubble's tints all
// come from c and its lighter mix, so the effect colour is the one value that decides them.
void ColorPop(Scene& scene, Transform& visual, const PopEffectSettings& settings, BubbleColor color) {
    const int o = settings.sortingOrder;
    const Color c = EffectColorOf(color);
    const Color light = Towards(c, WHITE, 0.45f);
    ParticleEffect& bits = Burst(scene, visual, "Bits", "aim_dot", o, 20, 0.55f, 9, 0.32f);
    bits.SetSpeedRange(0.35f, 1.0f);
    bits.SetSizeRange(0.6f, 1.3f);
    bits.SetSizeOverLife(1, 0.4f);
    bits.SetDrag(3.5f);
    bits.SetGravity({0, -7});
    // The palette gives the dots two starting tints, but the end colour is one for both: the
    // bubble's own without opacity.
    bits.SetPalette({c, light});
    bits.SetEndColor(Faded(c), 0.6f);
    // Pieces of the bubble's own skin, tumbling away.
    ParticleEffect& skin = Burst(scene, visual, "Skin", "fx_shard", o + 1, 6, 0.55f, 5, 0.42f);
    skin.SetSpeedRange(0.5f, 1.0f);
    skin.SetSpin(720);
    skin.SetDrag(2);
    // Stronger gravity and less drag than the bits have (-12 and 2 against -7 and 3.5) let the
    // skin drop away like heavier matter.
    skin.SetGravity({0, -12});
    skin.SetPalette({c, light});
    skin.SetEndColor(Faded(c), 0.5f);
    // Swell sets the end colour without a second argument; the chained call sets the same colour
    // again with 0.3f, so it has to come after Swell.
    Swell(scene, visual, "Ring", "fx_ring", o + 2, 0.32f, 1.3f, 0.8f, 2.6f, light, Faded(c)).SetEndColor(Faded(c), 0.3f);
    // A life of 0.16 is the shortest in the pop: the flash marks the hit and is gone while the
    // pieces it covered are still flying.
    Swell(scene, visual, "Flash", "particle_dot", o + 3, 0.16f, 2.8f, 0.5f, 1.1f, WHITE, Faded(c));
    // No start colour is given, so the glints begin in the component's default and only their
    // fading end takes the light tint.
    ParticleEffect& glints = Burst(scene, visual, "Glints", "fx_twinkle", o + 4, 5, 0.4f, 3.2f, 0.45f);
    glints.SetSpeedRange(0.5f, 1.0f);
    glints.SetDrag(2);
    glints.SetSpin(300);
    glints.SetEndColor(Faded(light), 0.4f);
}

namespace {

// Both chain breaks come through here and differ only in the number of links and their speed. The
// sparks follow the links with four more: 7 links bring 11 sparks, 14 bring 18.
void Chains(Scene& scene, Transform& visual, const PopEffectSettings& settings, int links, float speed) {
    const int o = settings.sortingOrder;
    const Color steel{0.90f, 0.92f, 0.97f, 1};
    Swell(scene, visual, "Snap", "fx_ring", o, 0.25f, 1.1f, 0.9f, 1.9f, steel.WithAlpha(0.9f), Faded(steel));
    ParticleEffect& pieces = Burst(scene, visual, "Links", "fx_link", o + 1, links, 0.85f, speed, 0.55f);
    pieces.SetAspect(40.0f / 28.0f);
    pieces.SetSpeedRange(0.5f, 1.0f);
    pieces.SetDirection(90, 300);
    pieces.SetSpin(500);
    // Over a life of 0.85 this adds 16 × 0.85 = 13.6 of downward speed, more than the 5 or 6.5 the
    // links are thrown with, so links thrown upwards end up falling too.
    pieces.SetGravity({0, -16});
    pieces.SetSizeRange(0.85f, 1.15f);
    pieces.SetSizeOverLife(1, 0.9f);
    pieces.SetStartColor(steel);
    // A darker steel than the start, so the links grow dull while they vanish; Faded(steel) would
    // keep them bright to the end.
    pieces.SetEndColor({0.55f, 0.58f, 0.66f, 0}, 0.6f);
    Sparks(scene, visual, o + 2, links + 4, 0.3f, 8, 0.2f, {1, 0.95f, 0.6f, 1}, {1, 0.5f, 0.1f, 0});
}

}  // namespace

void BreakChain(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    Chains(scene, visual, settings, 7, 5);
}

void BreakDoubleChain(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    Chains(scene, visual, settings, 14, 6.5f);
}

// The mist lies lowest, the ring over it and the drops on top, so the soft cloud does not veil the
// sharp shapes.
void BreakWater(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    const Color water{0.45f, 0.75f, 1.0f, 0.95f};
    Haze(scene, visual, "Mist", o, 6, 0.6f, 0.8f, {0.7f, 0.88f, 1, 0.45f}, {0.8f, 0.95f, 1, 0});
    Swell(scene, visual, "Splash", "fx_ring", o + 1, 0.4f, 1.2f, 0.9f, 2.6f, {0.75f, 0.92f, 1, 1}, Faded(water));
    ParticleEffect& drops = Burst(scene, visual, "Droplets", "fx_drop", o + 2, 22, 0.75f, 7, 0.42f);
    drops.SetAspect(32.0f / 24.0f);
    drops.SetAlignToVelocity(true);
    drops.SetDirection(90, 220);
    drops.SetSpeedRange(0.4f, 1.0f);
    // No drag is set, so a drop thrown straight up at 7 turns after 7 / 18, about 0.39, roughly
    // half of its 0.75 life. The fan is seen both rising and falling; a much weaker pull would let
    // the drops fade while still going up.
    drops.SetGravity({0, -18});
    drops.SetSizeRange(0.55f, 1.15f);
    drops.SetSizeOverLife(1, 0.75f);
    drops.SetStartColor(water);
    drops.SetEndColor({0.6f, 0.85f, 1, 0}, 0.6f);
}

// The shards tumble by SetSpin where the drops of BreakWater are turned along their flight. That
// and the glints tell ice from water, as both effects use pale blues.
void BreakIce(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    Haze(scene, visual, "Frost", o, 7, 0.65f, 0.9f, {0.88f, 0.97f, 1, 0.6f}, {0.9f, 1, 1, 0});
    ParticleEffect& shards = Burst(scene, visual, "Shards", "fx_shard", o + 1, 14, 0.8f, 5.5f, 0.55f);
    shards.SetSpeedRange(0.4f, 1.0f);
    shards.SetSpin(800);
    shards.SetGravity({0, -14});
    shards.SetSizeRange(0.5f, 1.3f);
    shards.SetSizeOverLife(1, 0.8f);
    shards.SetStartColor({0.85f, 0.96f, 1, 1});
    shards.SetEndColor({0.6f, 0.85f, 1, 0}, 0.6f);
    ParticleEffect& glints = Burst(scene, visual, "Glints", "fx_twinkle", o + 2, 7, 0.55f, 2.5f, 0.5f);
    glints.SetSpeedRange(0.3f, 1.0f);
    // Drag without gravity leaves the glints hanging near the spot while the shards fall away from
    // under them.
    glints.SetDrag(2);
    glints.SetSpin(300);
    glints.SetEndColor({0.7f, 0.9f, 1, 0}, 0.4f);
}

// The smoke has to stay the lowest layer: it is dark and lives longest, 1.0 against 0.6 for the
// sparks, so above the others it would hide the blast it is meant to outlast.
void Bomb(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    ParticleEffect& smoke = Burst(scene, visual, "Smoke", "fx_puff", o, 10, 1.0f, 1.8f, 1.7f);
    smoke.SetEmitRadius(0.9f);
    smoke.SetSizeOverLife(0.7f, 1.9f);
    // A positive y pulls upwards, which is what makes the smoke rise; ByFireball does the same
    // with its smoke and flames.
    smoke.SetGravity({0, 1.0f});
    smoke.SetDrag(1.5f);
    smoke.SetSpin(60);
    smoke.SetStartColor({0.30f, 0.27f, 0.26f, 0.85f});
    smoke.SetEndColor({0.20f, 0.20f, 0.22f, 0}, 0.3f);
    smoke.SetFadeIn(0.15f);
    ParticleEffect& fire = Burst(scene, visual, "Fire", "particle_dot", o + 1, 18, 0.5f, 3.5f, 1.6f);
    fire.SetEmitRadius(0.6f);
    fire.SetSizeOverLife(0.8f, 1.5f);
    fire.SetDrag(3);
    fire.SetStartColor({1, 0.78f, 0.25f, 1});
    fire.SetEndColor({0.85f, 0.15f, 0.05f, 0}, 0.2f);
    // The ring ends at 1.4 × 4.6 = 6.44 and the flash below at 6.0 × 1.1 = 6.6, so the two agree
    // on how far the blast reaches. Change one and the other should follow.
    Swell(scene, visual, "Blast", "fx_ring", o + 2, 0.45f, 1.4f, 0.6f, 4.6f, {1, 0.92f, 0.55f, 1}, {1, 0.3f, 0.05f, 0});
    Swell(scene, visual, "Flash", "particle_dot", o + 3, 0.22f, 6.0f, 0.5f, 1.1f, {1, 1, 0.9f, 1}, {1, 0.6f, 0.1f, 0});
    ParticleEffect& sparks =
        Sparks(scene, visual, o + 4, 32, 0.6f, 13, 0.26f, {1, 0.97f, 0.7f, 1}, {1, 0.4f, 0.05f, 0});
    sparks.SetGravity({0, -6});
    // Replaces the 3 that Sparks set, as the next line replaces its end colour to add a second
    // argument. Both calls must stay after the helper.
    sparks.SetDrag(2.5f);
    sparks.SetEndColor({1, 0.4f, 0.05f, 0}, 0.4f);
}

// Everything is laid out evenly around 0 and reaches lightningHalfWidth to each side: with a value
// of 5 the bolts run from -5 to 5. One setting therefore stretches the bolts, the band, the sparks
// and the glints together.
void Lightning(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    const float half = settings.lightningHalfWidth;
    const Color glow{0.45f, 0.75f, 1.0f, 0.85f};
    // A soft band of light along the whole row, under the streak.
    ParticleEffect& band = Swell(scene, visual, "Band", "particle_dot", o, 0.35f, 1.8f, 1.0f, 1.3f,
                                 {0.55f, 0.8f, 1, 0.65f}, {0.4f, 0.6f, 1, 0});
    // Dividing by 1.8, the size given to Swell above, turns a wanted length of 2.4 × half into a
    // ratio: a half of 4.5 gives 10.8 / 1.8 = 6. The bolts are 9 long then, so the band's soft
    // ends reach past them. The two 1.8s have to change together.
    band.SetAspect(2.4f * half / 1.8f);
    // The second bolt is an echo of the first. Fewer segments and more jitter give it another
    // shape, and it is thinner, fainter and gone sooner (0.35 against 0.5), so the main streak is
    // the one that reads.
    for (int i = 0; i < 2; ++i) {
        BoltRenderer& bolt = scene.CreateObject(i == 0 ? "Bolt" : "Bolt Echo", &visual).AddComponent<BoltRenderer>();
        // The two bolts take o + 1 and o + 2, which is why the sparks begin at o + 3.
        bolt.SetSortingOrder(o + 1 + i);
        bolt.SetEnds({-half, 0}, {half, 0});
        bolt.SetSegments(i == 0 ? 26 : 18);
        bolt.SetJitter(i == 0 ? 0.32f : 0.45f);
        bolt.SetFlicker(i == 0 ? 0.05f : 0.07f);
        bolt.SetLife(i == 0 ? 0.5f : 0.35f);
        bolt.SetColors(WHITE, i == 0 ? glow : glow.WithAlpha(0.5f));
        bolt.SetWidths(i == 0 ? 0.12f : 0.06f, i == 0 ? 0.9f : 0.5f);
    }
    ParticleEffect& sparks =
        Sparks(scene, visual, o + 3, 44, 0.45f, 5, 0.2f, {0.88f, 0.96f, 1, 1}, {0.3f, 0.6f, 1, 0});
    // The same half as the bolts use, so the sparks leave the whole streak and not just its
    // middle.
    sparks.SetEmitLine(half);
    ParticleEffect& glints = Burst(scene, visual, "Glints", "fx_twinkle", o + 4, 16, 0.5f, 0.8f, 0.45f);
    glints.SetEmitLine(half);
    glints.SetSpin(400);
    glints.SetEndColor({0.4f, 0.7f, 1, 0}, 0.3f);
}

void Rainbow(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    // auto makes this an initializer list, which needs each element to be of type Color: a bare
    // brace list for the orange would not compile. The array behind it lives until the function
    // returns, so both palettes below can read it.
    const auto hues = {EffectColorOf(BubbleColor::Red),   Color{1.0f, 0.6f, 0.15f, 1}, EffectColorOf(BubbleColor::Yellow),
                       EffectColorOf(BubbleColor::Green), EffectColorOf(BubbleColor::Blue),
                       EffectColorOf(BubbleColor::Violet)};
    ParticleEffect& bits = Burst(scene, visual, "Bits", "aim_dot", o, 34, 0.75f, 6.5f, 0.32f);
    bits.SetSpeedRange(0.25f, 1.0f);
    bits.SetDrag(2.5f);
    bits.SetSizeRange(0.7f, 1.3f);
    bits.SetSizeOverLife(1, 0.3f);
    bits.SetPalette(hues);
    bits.SetEndColor(Faded(WHITE), 0.5f);
    Swell(scene, visual, "Ring", "fx_ring", o + 1, 0.5f, 1.3f, 0.8f, 3.6f, WHITE, {1, 0.5f, 0.9f, 0});
    Swell(scene, visual, "Flash", "particle_dot", o + 2, 0.25f, 3.2f, 0.6f, 1.1f, WHITE, {1, 0.9f, 1, 0});
    ParticleEffect& stars = Burst(scene, visual, "Stars", "fx_twinkle", o + 3, 24, 0.85f, 7, 0.62f);
    // Replaces the burst that the helper set, so the count stands in two places and both have to
    // change together.
    stars.SetBurst(24, true);
    // The narrow range keeps the stars at nearly one speed, so they open as a ring, while the
    // bits, with a range from 0.25, fill the inside.
    stars.SetSpeedRange(0.85f, 1.0f);
    stars.SetDrag(2.2f);
    stars.SetSpin(300);
    stars.SetSizeOverLife(1, 0.45f);
    stars.SetPalette(hues);
    stars.SetEndColor(Faded(WHITE), 0.55f);
}

// Sized for a single bubble: the lengths are fixed here, and lightningHalfWidth plays no part.
void ByLightning(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    const Color glow{0.5f, 0.8f, 1.0f, 0.85f};
    Swell(scene, visual, "Glow", "particle_dot", o, 0.3f, 1.9f, 1.0f, 1.4f, {0.6f, 0.85f, 1, 0.85f}, {0.3f, 0.5f, 1, 0});
    // Each pair is a point and its mirror image about the centre, so the three zaps cross in the
    // middle. Their lengths are close, about 1.71, 1.84 and 1.80, so none of them dominates.
    const Vec2 ends[3][2] = {{{-0.1f, -0.85f}, {0.1f, 0.85f}}, {{-0.8f, 0.45f}, {0.8f, -0.45f}},
                             {{-0.75f, -0.5f}, {0.75f, 0.5f}}};
    for (const auto& e : ends) {
        BoltRenderer& zap = scene.CreateObject("Zap", &visual).AddComponent<BoltRenderer>();
        zap.SetSortingOrder(o + 1);
        zap.SetEnds(e[0], e[1]);
        zap.SetSegments(7);
        zap.SetJitter(0.22f);
        zap.SetFlicker(0.04f);
        zap.SetLife(0.32f);
        zap.SetColors(WHITE, glow);
        zap.SetWidths(0.07f, 0.5f);
    }
    Sparks(scene, visual, o + 2, 14, 0.32f, 8, 0.18f, {0.9f, 0.97f, 1, 1}, {0.3f, 0.6f, 1, 0});
}

void ByFireball(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    ParticleEffect& smoke = Burst(scene, visual, "Smoke", "fx_puff", o, 4, 0.75f, 1.0f, 0.9f);
    smoke.SetDirection(90, 60);
    smoke.SetGravity({0, 1.5f});
    smoke.SetSizeOverLife(0.8f, 1.7f);
    smoke.SetStartColor({0.25f, 0.22f, 0.2f, 0.7f});
    smoke.SetEndColor({0.2f, 0.2f, 0.2f, 0}, 0.3f);
    smoke.SetFadeIn(0.3f);
    Swell(scene, visual, "Core", "particle_dot", o + 1, 0.35f, 2.4f, 0.8f, 1.3f, {1, 0.62f, 0.18f, 1}, {1, 0.25f, 0, 0});
    Swell(scene, visual, "Ring", "fx_ring", o + 2, 0.3f, 1.1f, 0.8f, 2.2f, {1, 0.6f, 0.2f, 1}, {0.9f, 0.2f, 0, 0});
    ParticleEffect& flames = Burst(scene, visual, "Flames", "fx_flame", o + 3, 14, 0.6f, 3.2f, 1.1f);
    flames.SetAspect(32.0f / 48.0f);
    flames.SetEmitRadius(0.4f);
    flames.SetDirection(90, 160);
    flames.SetSpeedRange(0.3f, 1.0f);
    flames.SetDrag(1.5f);
    flames.SetGravity({0, 5});
    flames.SetSizeRange(0.6f, 1.2f);
    flames.SetSizeOverLife(1.0f, 0.4f);
    flames.SetStartColor({1, 0.78f, 0.32f, 1});
    flames.SetEndColor({0.85f, 0.15f, 0.05f, 0}, 0.3f);
    ParticleEffect& embers = Burst(scene, visual, "Embers", "aim_dot", o + 4, 14, 0.7f, 6, 0.14f);
    embers.SetSpeedRange(0.3f, 1.0f);
    embers.SetDrag(1.5f);
    // The embers are the one part that is pulled down, against 5 upwards for the flames and 1.5
    // for the smoke, so they separate from the rising fire.
    embers.SetGravity({0, -4});
    embers.SetStartColor({1, 0.85f, 0.35f, 1});
    embers.SetEndColor({1, 0.2f, 0, 0}, 0.4f);
}

// The sight runs against the usual growth: from 1.1 to 0.35 of 2.4, so from 2.64 down to 0.84. It
// ends at an opacity of 0.2 instead of 0, so it can still be seen once it has closed.
void BySniper(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    const Color red{1, 0.2f, 0.16f, 1};
    ParticleEffect& bits = Burst(scene, visual, "Bits", "aim_dot", o, 10, 0.4f, 5, 0.2f);
    bits.SetSpeedRange(0.4f, 1.0f);
    bits.SetDrag(3);
    bits.SetStartColor(red);
    bits.SetEndColor({0.6f, 0.05f, 0.05f, 0}, 0.4f);
    // The sight closes in on the bubble while a white cross flashes outwards from it.
    Swell(scene, visual, "Sight", "fx_ring", o + 1, 0.4f, 2.4f, 1.1f, 0.35f, red, red.WithAlpha(0.2f));
    ParticleEffect& cross = Burst(scene, visual, "Cross", "fx_spark", o + 2, 4, 0.45f, 6, 0.36f);
    cross.SetBurst(4, true);
    cross.SetDirection(0, 360);
    // Equal ends give the four streaks one speed, so the arms of the cross stay equally long.
    cross.SetSpeedRange(1, 1);
    cross.SetAlignToVelocity(true);
    cross.SetAspect(6);
    cross.SetDrag(6);
    cross.SetSizeOverLife(1.2f, 0.6f);
    cross.SetEndColor({1, 0.15f, 0.1f, 0}, 0.3f);
    Swell(scene, visual, "Flash", "particle_dot", o + 3, 0.2f, 1.8f, 1.2f, 0.4f, WHITE, Faded(red));
}

// Two pale layers with no ring, flash or sparks keep this quieter than the pops and breaks.
void DropPuff(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    const int o = settings.sortingOrder;
    ParticleEffect& dust = Burst(scene, visual, "Dust", "fx_puff", o, 7, 0.55f, 2.2f, 0.9f);
    dust.SetEmitRadius(0.3f);
    dust.SetSpeedRange(0.4f, 1.0f);
    dust.SetDrag(3);
    dust.SetSizeRange(0.7f, 1.1f);
    dust.SetSizeOverLife(0.8f, 1.5f);
    dust.SetSpin(40);
    dust.SetStartColor({0.95f, 0.93f, 0.88f, 0.8f});
    dust.SetEndColor({0.9f, 0.88f, 0.85f, 0}, 0.25f);
    ParticleEffect& motes = Burst(scene, visual, "Motes", "aim_dot", o + 1, 6, 0.45f, 1.8f, 0.09f);
    motes.SetDrag(2);
    motes.SetStartColor({1, 1, 0.95f, 0.8f});
}

FireworkParts Firework(Scene& scene, Transform& visual, int o) {
    FireworkParts parts;
    parts.stars = &Burst(scene, visual, "Stars", "aim_dot", o, 44, 1.2f, 8, 0.3f);
    parts.stars->SetBurst(44, true);
    parts.stars->SetSpeedRange(0.85f, 1.0f);
    parts.stars->SetDrag(1.8f);
    parts.stars->SetGravity({0, -2.5f});
    parts.stars->SetSizeOverLife(1, 0.3f);
    parts.sparkles = &Burst(scene, visual, "Sparkles", "fx_twinkle", o + 1, 30, 1.3f, 6, 0.45f);
    parts.sparkles->SetSpeedRange(0.3f, 1.0f);
    parts.sparkles->SetDrag(2);
    parts.sparkles->SetGravity({0, -2});
    parts.sparkles->SetSpin(360);
    parts.sparkles->SetFadeIn(0.2f);
    // The whites passed here and to Swell below only fill the arguments: TintFirework replaces
    // them before the function returns.
    parts.streaks = &Sparks(scene, visual, o + 2, 24, 0.6f, 11, 0.26f, WHITE, WHITE);
    parts.streaks->SetBurst(24, true);
    parts.streaks->SetDrag(2);
    parts.flash = &Swell(scene, visual, "Flash", "particle_dot", o + 3, 0.2f, 3.5f, 0.6f, 1.2f, WHITE, WHITE);
    // Leaves a complete set of colours behind, so the firework can be shown even before a shot has
    // tinted it.
    TintFirework(parts, WHITE);
    return parts;
}

// Sets colours and nothing else, so it can be repeated on the same parts for each shot. The four
// pointers are used unchecked: the parts must come from Firework and their effects must still
// exist. Only the stars start in the shot's colour, a fifth of the way to white; the rest start
// white and take the colour as they fade.
void TintFirework(const FireworkParts& parts, Color color) {
    parts.stars->SetStartColor(Towards(color, WHITE, 0.2f));
    parts.stars->SetEndColor(Faded(color), 0.5f);
    parts.sparkles->SetStartColor(WHITE);
    parts.sparkles->SetEndColor(Faded(color), 0.3f);
    parts.streaks->SetStartColor(WHITE);
    parts.streaks->SetEndColor(Faded(color), 0.3f);
    parts.flash->SetStartColor(WHITE);
    parts.flash->SetEndColor(Faded(color));
}

TrailRenderer& ColorTrail(Scene& scene, Transform& parent, int sortingOrder) {
    TrailRenderer& trail = scene.CreateObject("Trail", &parent).AddComponent<TrailRenderer>();
    trail.SetSprite("particle_dot");
    trail.SetSortingOrder(sortingOrder);
    trail.SetTime(0.2f);
    trail.SetWidth(0.9f, 0.15f);
    // The ribbon stays off until its owner turns emitting on, so placing the trail on a bubble
    // draws no streak.
    trail.SetEmitting(false);
    return trail;
}

BoosterTrailParts BoosterTrail(Scene& scene, Transform& parent, int sortingOrder) {
    BoosterTrailParts parts;
    ParticleEffect& embers = scene.CreateObject("Embers", &parent).AddComponent<ParticleEffect>();
    embers.SetPlayOnEnable(false);
    embers.SetSprite("particle_dot");
    embers.SetSortingOrder(sortingOrder);
    embers.SetEmission(90, 0.3f, 0.3f, 0.55f);
    // At a rate of 90 and a life of 0.3 about 27 embers are alive at once, so the cap of 48 leaves
    // room. For the sparkles below it is 120 × 0.45 = 54 under a cap of 80. Check the cap when
    // raising a rate or a life.
    embers.SetMaxParticles(48);
    embers.SetEmitRadius(0.15f);
    embers.SetSizeOverLife(1, 0.3f);
    embers.SetStartColor({1, 0.85f, 0.4f, 0.7f});
    embers.SetEndColor({1, 0.4f, 0.1f, 0});
    ParticleEffect& sparkles = scene.CreateObject("Sparkles", &parent).AddComponent<ParticleEffect>();
    sparkles.SetPlayOnEnable(false);
    sparkles.SetSprite("fx_twinkle");
    sparkles.SetSortingOrder(sortingOrder + 1);
    sparkles.SetEmission(120, 0.45f, 0.7f, 0.34f);
    sparkles.SetMaxParticles(80);
    sparkles.SetEmitRadius(0.3f);
    sparkles.SetSpin(360);
    sparkles.SetSizeOverLife(1, 0.2f);
    sparkles.SetPalette({{1, 0.9f, 0.4f, 1}, WHITE, {1, 0.7f, 0.25f, 1}});
    sparkles.SetEndColor({1, 0.6f, 0.1f, 0});
    parts.sparkles = &sparkles;
    parts.embers = &embers;
    return parts;
}

}  // namespace EffectTemplates

}  // namespace Tolva::Glimmer
