#pragma once
// Particle effects, trails and electric bolts: small procedural world renderers
// that animate themselves in Scene::Update and draw as tinted sprites.
//
// They are deterministic: each effect draws its random numbers from its own
// generator, seeded from its creation number in the scene and the number of
// times it has been played, never from a shared generator. The same scene built
// the same way therefore shows the same particles frame after frame.
//
// Nothing here allocates once an effect is made: particle and point buffers are
// reserved up front and reused from play to play.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene/Renderers.h"

namespace Tolva::Platform {

class ParticleEffect : public WorldRenderer {
public:
    static constexpr int DEFAULT_MAX_PARTICLES = 64;
    static constexpr int MAX_PALETTE = 8;

    ParticleEffect() {
        WantUpdates();
        _particles.reserve(DEFAULT_MAX_PARTICLES);
    }

    void Play();                     // starts emitting (particles already alive go on)
    void Stop(bool clear = false);   // stops emitting; clear drops the live particles too
    bool pIsPlaying() const { return _playing; }
    int pParticleCount() const { return static_cast<int>(_particles.size()); }

    Color GetStartColor() const { return _startColor; }
    void SetStartColor(Color color) { _startColor = color; }
    bool pPlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool on) { _playOnEnable = on; }
    const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    // Shape of the burst, in world units and seconds.
    void SetEmission(float perSecond, float lifetime, float speed, float size);
    // Room for this many live particles, reserved now so emitting never allocates.
    void SetMaxParticles(int count);
    // Replaces the seed taken from the creation number; a playing effect continues on the new sequence.
    void SetSeed(uint32_t seed);

    // ---- optional shaping; the defaults give a steady stream of fading dots in every direction ----
    // Particles thrown out together on the first frame after each Play (0, the default: none).
    // Evenly spread bursts share the direction range in equal steps (star bursts, cross-hairs).
    void SetBurst(int count, bool evenlySpread = false);
    // Continuous emission stops by itself after this many seconds of play (0, the default: never).
    void SetEmitDuration(float seconds) { _emitDuration = seconds > 0 ? seconds : 0; }
    // World units per second squared, and the share of velocity lost per second.
    void SetGravity(Vec2 acceleration) { _gravity = acceleration; }
    void SetDrag(float perSecond) { _drag = perSecond > 0 ? perSecond : 0; }
    // Directions from centre - spread / 2 to centre + spread / 2, degrees counter-clockwise from +x
    // (default: all round). Speeds are the emission speed times a factor in [minScale, maxScale]
    // (default 0.5 .. 1).
    void SetDirection(float centerDegrees, float spreadDegrees);
    void SetSpeedRange(float minScale, float maxScale);
    // Particles start anywhere on a segment of this half length along world x (the row of a
    // lightning), or anywhere within this radius of the effect; 0 (the default) is its position.
    void SetEmitLine(float halfLength) { _emitHalfLength = halfLength > 0 ? halfLength : 0; }
    void SetEmitRadius(float radius) { _emitRadius = radius > 0 ? radius : 0; }
    // Size multipliers: at birth and death (default 1 to 0.5), and a random factor per particle
    // (default 1 .. 1).
    void SetSizeOverLife(float startScale, float endScale);
    void SetSizeRange(float minScale, float maxScale);
    // Width over height of each particle's quad (default 1), turned along its velocity when aligned
    // (sparks, droplets); otherwise a random start angle and a spin up to this many degrees a second.
    void SetAspect(float widthOverHeight) { _aspect = widthOverHeight > 0 ? widthOverHeight : 1; }
    void SetAlignToVelocity(bool on) { _alignToVelocity = on; }
    void SetSpin(float maxDegreesPerSecond) { _maxSpin = maxDegreesPerSecond > 0 ? maxDegreesPerSecond : 0; }
    // Colour over life from the start colour to this one (alpha included), beginning once this
    // share of the life has passed. Without it, the default, particles keep their colour and fade out.
    void SetEndColor(Color color, float fromShare = 0);
    // Each particle takes one of these colours (picked at random) instead of the start colour;
    // up to MAX_PALETTE, an empty list goes back to the start colour.
    void SetPalette(std::initializer_list<Color> colors);
    // Share of a particle's life spent fading in (default 0: born at full strength).
    void SetFadeIn(float share) { _fadeIn = Clamp01(share); }

    void Update(float dt) override;
    void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1, size = 0.1f;
        float rotation = 0, spin = 0;
        int color = -1;  // index into the palette, -1 for the start colour
    };
    float Random01();
    void Reseed();
    void Emit(int burstIndex, int burstCount);

    std::vector<Particle> _particles;
    std::string _sprite = "particle";
    Color _startColor;
    Color _endColor;
    Color _palette[MAX_PALETTE];
    int _paletteSize = 0;
    float _rate = 20, _lifetime = 0.6f, _speed = 1.5f, _size = 0.15f;
    int _maxParticles = DEFAULT_MAX_PARTICLES;
    float _toEmit = 0;
    int _burst = 0;
    bool _burstEven = false;
    bool _burstPending = false;
    float _emitDuration = 0, _playTime = 0;
    Vec2 _gravity;
    float _drag = 0;
    float _directionStart = 0, _directionSpread = 360;
    float _speedMin = 0.5f, _speedMax = 1;
    float _emitHalfLength = 0, _emitRadius = 0;
    float _sizeStart = 1, _sizeEnd = 0.5f, _sizeMin = 1, _sizeMax = 1;
    float _aspect = 1;
    bool _alignToVelocity = false;
    float _maxSpin = 0;
    bool _hasEndColor = false;
    float _endColorFrom = 0;
    float _fadeIn = 0;
    uint32_t _seed = 0, _state = 0, _plays = 0;
    bool _playing = false;
    bool _playOnEnable = true;
};

// Records its object's world position as it moves and draws the path as dots
// fading from the start colour (newest) to the end colour (oldest).
class TrailRenderer : public WorldRenderer {
public:
    static constexpr int MAX_DOTS = 256;
    static constexpr int RESERVED_POINTS = 64;  // a fast shot's path over a short trail time, kept between flights

    TrailRenderer() {
        WantUpdates();
        _points.reserve(RESERVED_POINTS);
    }

    Color GetStartColor() const { return _startColor; }
    void SetStartColor(Color color) { _startColor = color; }
    Color GetEndColor() const { return _endColor; }
    void SetEndColor(Color color) { _endColor = color; }
    bool pEmitting() const { return _emitting; }
    void SetEmitting(bool on) { _emitting = on; }
    float GetTime() const { return _time; }        // seconds a point stays
    void SetTime(float seconds) { _time = seconds > 0 ? seconds : 0.01f; }
    void SetWidth(float start, float end) { _startWidth = start; _endWidth = end; }
    const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    void Clear() { _points.clear(); }
    int pPointCount() const { return static_cast<int>(_points.size()); }

    void Update(float dt) override;
    void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const override;

private:
    struct Point {
        Vec2 position;
        float age = 0;
    };
    std::vector<Point> _points;  // oldest first
    std::string _sprite = "particle";
    Color _startColor;
    Color _endColor = Color::Clear();
    float _time = 0.3f;
    float _startWidth = 0.2f, _endWidth = 0.05f;
    float _minDistance = 0.05f;
    bool _emitting = true;
};

// A jagged electric streak between two points given relative to its object: a bright core over
// a soft glow, with two thinner strands twisting round it. The zigzag is drawn anew every flicker
// interval from the effect's own generator (seeded like the particles), and the streak fades out
// over its life, counted from each Play; it plays when its object is switched on.
class BoltRenderer : public WorldRenderer {
public:
    static constexpr int MAX_SEGMENTS = 32;
    static constexpr int STRANDS = 3;

    BoltRenderer() { WantUpdates(); }

    void Play();
    bool pIsPlaying() const { return _playing; }
    void SetEnds(Vec2 localFrom, Vec2 localTo) {
        _from = localFrom;
        _to = localTo;
    }
    void SetSegments(int count) { _segments = count < 1 ? 1 : (count > MAX_SEGMENTS ? MAX_SEGMENTS : count); }
    int pSegments() const { return _segments; }
    // Largest distance of a bend from the straight line, world units.
    void SetJitter(float amplitude) { _jitter = amplitude; }
    void SetFlicker(float seconds) { _flicker = seconds > 0 ? seconds : 0.01f; }
    // Seconds until it has faded out; 0 never fades.
    void SetLife(float seconds) { _life = seconds > 0 ? seconds : 0; }
    void SetColors(Color core, Color glow) {
        _coreColor = core;
        _glowColor = glow;
    }
    void SetWidths(float core, float glow) {
        _coreWidth = core;
        _glowWidth = glow;
    }
    void SetSeed(uint32_t seed);

    void Update(float dt) override;
    void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const override;

protected:
    void OnAwake() override;
    void OnEnable() override { Play(); }
    void OnDisable() override { _playing = false; }

private:
    float Random01();
    void Reshape();

    std::array<float, (MAX_SEGMENTS + 1) * STRANDS> _bends{};  // offsets along the normal, per strand
    Vec2 _from{-1, 0}, _to{1, 0};
    int _segments = 12;
    float _jitter = 0.25f, _flicker = 0.05f, _life = 0.5f;
    Color _coreColor = Color::White();
    Color _glowColor{0.4f, 0.7f, 1.0f, 0.8f};
    float _coreWidth = 0.08f, _glowWidth = 0.5f;
    float _age = 0, _sinceReshape = 0, _strength = 1;
    uint32_t _seed = 0, _state = 1, _plays = 0;
    bool _playing = false;
};

}  // namespace Tolva::Platform
