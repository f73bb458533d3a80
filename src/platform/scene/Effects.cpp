/*
 * Simulates particles, trails and flickering bolts and turns their state into sprite draw items.
 * Update ages and moves things, while AppendDrawItems only reads that state and derives size,
 * colour and rotation from age. Particles and bolts each own a random state that is rebuilt from
 * the seed and the play count, so the same seed and the same sequence of calls repeat the same
 * look. Adding, removing or reordering random draws therefore changes every effect that follows in
 * the sequence.
 */
#include "platform/scene/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace Tolva::Platform {

namespace {

// xorshift32: small, fast, and each effect's own.
float NextRandom01(uint32_t& state) {
    // A state of 0 would stay 0 through all three steps; PlayState makes sure the sequence never
    // starts there.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The upper 24 bits fit a float exactly, so the largest result is just below 1 and 1 itself is
    // never returned.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

// A fresh, reproducible sequence per play.
uint32_t PlayState(uint32_t seed, uint32_t plays) {
    // The play count is mixed in so that each play looks different while the seed still decides
    // the whole series. The product wraps, as unsigned arithmetic does.
    uint32_t state = seed ^ (plays * 0x9E3779B9u);
    return state == 0 ? 1 : state;
}

// Only the low 32 bits are kept. The multiplier is odd, so ids that differ in their low 32 bits
// get different seeds.
uint32_t SeedFromId(uint64_t id) { return static_cast<uint32_t>(id * 2654435761u); }

}  // namespace

// ---- ParticleEffect ----------------------------------------------------------------------

void ParticleEffect::OnAwake() { _seed = SeedFromId(pId()); }

void ParticleEffect::OnEnable() {
    if (_playOnEnable) Play();
}

void ParticleEffect::OnDisable() { Stop(true); }

void ParticleEffect::Play() {
    // Playing again while already playing changes nothing; a restart needs Stop first. After
    // Stop(false) the old particles live on beside the new ones.
    if (_playing) return;
    _playing = true;
    _toEmit = _rate > 0 ? 1.0f : 0.0f;  // the first particle of a stream shows on the first frame
    _burstPending = _burst > 0;
    _playTime = 0;
    ++_plays;
    Reseed();
}

void ParticleEffect::SetSeed(uint32_t seed) {
    _seed = seed;
    Reseed();
}

void ParticleEffect::Reseed() { _state = PlayState(_seed, _plays); }

void ParticleEffect::Stop(bool clear) {
    _playing = false;
    _burstPending = false;
    // Without clear, the remaining particles live out their time, because Update moves and ages
    // them before it looks at _playing.
    if (clear) _particles.clear();
}

void ParticleEffect::SetEmission(float perSecond, float lifetime, float speed, float size) {
    _rate = std::max(0.0f, perSecond);
    // The lower limit keeps a particle's life above zero, since drawing divides its age by it.
    _lifetime = std::max(0.01f, lifetime);
    _speed = speed;
    _size = size;
}

void ParticleEffect::SetMaxParticles(int count) {
    _maxParticles = count > 0 ? count : 1;
    _particles.reserve(static_cast<size_t>(_maxParticles));
}

void ParticleEffect::SetBurst(int count, bool evenlySpread) {
    _burst = std::max(0, count);
    _burstEven = evenlySpread;
    // Raises the limit so that a whole burst fits into an empty effect. Particles still alive
    // count against the limit too.
    if (_burst > _maxParticles) SetMaxParticles(_burst);
}

void ParticleEffect::SetDirection(float centerDegrees, float spreadDegrees) {
    _directionSpread = Clamp(spreadDegrees, 0.0f, 360.0f);
    // A centre of 90 with a spread of 60 degrees covers 60 to 120.
    _directionStart = centerDegrees - _directionSpread * 0.5f;
}

void ParticleEffect::SetSpeedRange(float minScale, float maxScale) {
    _speedMin = minScale;
    _speedMax = maxScale;
}

void ParticleEffect::SetSizeOverLife(float startScale, float endScale) {
    _sizeStart = startScale;
    _sizeEnd = endScale;
}

void ParticleEffect::SetSizeRange(float minScale, float maxScale) {
    _sizeMin = minScale;
    _sizeMax = maxScale;
}

void ParticleEffect::SetEndColor(Color color, float fromShare) {
    _endColor = color;
    _hasEndColor = true;
    // Held below 1 because drawing divides by one minus this share.
    _endColorFrom = std::min(Clamp01(fromShare), 0.99f);
}

void ParticleEffect::SetPalette(std::initializer_list<Color> colors) {
    _paletteSize = 0;
    for (Color c : colors) {
        if (_paletteSize == MAX_PALETTE) break;
        _palette[_paletteSize++] = c;
    }
}

float ParticleEffect::Random01() { return NextRandom01(_state); }

void ParticleEffect::Emit(int burstIndex, int burstCount) {
    if (static_cast<int>(_particles.size()) >= _maxParticles) return;
    Particle p;
    p.position = transform().GetPosition().XY();
    // The default shape draws exactly angle, speed and life, in that order; each option adds its own draws.
    float angle = burstCount > 0
                      ? _directionStart + _directionSpread * static_cast<float>(burstIndex) / static_cast<float>(burstCount)
                      : _directionStart + Random01() * _directionSpread;
    float scale = std::fabs(transform().pLossyScale().x);
    p.velocity = Rotate({_speed * Lerp(_speedMin, _speedMax, Random01()), 0}, angle);
    // Lives vary between 70 and 100 percent of the set lifetime, so a burst does not vanish all at
    // once.
    p.life = _lifetime * (0.7f + 0.3f * Random01());
    p.size = _size * scale;
    if (_sizeMin != _sizeMax) p.size *= Lerp(_sizeMin, _sizeMax, Random01());
    if (_emitHalfLength > 0) p.position.x += (Random01() * 2 - 1) * _emitHalfLength * scale;
    // The square root spreads the particles evenly over the disc; a plain random radius would
    // crowd them at the centre.
    if (_emitRadius > 0) p.position += Rotate({_emitRadius * scale * std::sqrt(Random01()), 0}, Random01() * 360.0f);
    if (_maxSpin > 0) {
        p.rotation = Random01() * 360.0f;
        p.spin = (Random01() * 2 - 1) * _maxSpin;
    }
    // With three colours a draw of 0.5 gives 1.5 and so index 1. The upper limit guards against
    // the product rounding up to the palette size.
    if (_paletteSize > 0) p.color = std::min(static_cast<int>(Random01() * _paletteSize), _paletteSize - 1);
    _particles.push_back(p);
}

void ParticleEffect::Update(float dt) {
    if (!(dt > 0)) return;
    // This form stays between 0 and 1 however long the frame is, so drag cannot reverse a
    // velocity: drag 2 over 0.5 s keeps half of it.
    float keep = _drag > 0 ? 1.0f / (1.0f + _drag * dt) : 1.0f;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + _gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Removing the dead before emitting frees their places under the particle limit. New particles
    // are added after the move, so they are first drawn where they were emitted.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
    if (!_playing) return;
    if (_burstPending) {
        _burstPending = false;
        // A count of 0 tells Emit to pick a random angle instead of an even one.
        for (int i = 0; i < _burst; ++i) Emit(_burstEven ? i : 0, _burstEven ? _burst : 0);
    }
    _playTime += dt;
    // Comes after the burst, so even a very short emission time lets the burst out. Only emission
    // ends here; later updates still move the living particles.
    if (_emitDuration > 0 && _playTime > _emitDuration) {
        _playing = false;
        return;
    }
    // Fractions carry over: from 0, a rate of 30 over 0.05 s gives 1.5, which emits one particle
    // and leaves 0.5 for the next frame. The count goes down even when Emit refuses at the limit,
    // so no backlog builds up.
    _toEmit += _rate * dt;
    while (_toEmit >= 1) {
        _toEmit -= 1;
        Emit(0, 0);
    }
}

void ParticleEffect::AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const {
    for (const Particle& p : _particles) {
        float t = Clamp01(p.age / p.life);
        DrawItem& item = out.emplace_back();
        item.kind = DrawItem::Kind::Sprite;
        item.sprite = _sprite;
        item.center = p.position;
        float size = p.size * Lerp(_sizeStart, _sizeEnd, t);
        item.size = {size * _aspect, size};
        item.rotation = _alignToVelocity && p.velocity.SqrLength() > 0
                            ? std::atan2(p.velocity.y, p.velocity.x) * RAD_TO_DEG
                            : p.rotation;
        Color base = p.color >= 0 ? _palette[p.color] : _startColor;
        // With an end colour the blend begins at its share of life: from 0.5, a particle at 0.75
        // is halfway there. Without one, the base colour fades linearly to transparent.
        Color color = _hasEndColor ? Lerp(base, _endColor, Clamp01((t - _endColorFrom) / (1 - _endColorFrom)))
                                   : base.WithAlpha(base.a * (1.0f - t));
        if (_fadeIn > 0 && t < _fadeIn) color.a *= t / _fadeIn;
        item.color = color;
    }
}

// ---- TrailRenderer -----------------------------------------------------------------------

void TrailRenderer::Update(float dt) {
    if (dt > 0)
        for (Point& p : _points) p.age += dt;
    std::erase_if(_points, [this](const Point& p) { return p.age >= _time; });
    // Ageing and removal come first, so a trail that stopped emitting still shrinks away.
    if (!_emitting) return;
    Vec2 here = transform().GetPosition().XY();
    // Points are appended, so the list runs from oldest to newest. An object at rest adds no more
    // until its last point expires.
    if (_points.empty() || Vec2::Distance(_points.back().position, here) >= _minDistance) _points.push_back({here, 0});
}

void TrailRenderer::AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const {
    if (_points.empty()) return;
    // Dots no further apart than half the narrow end, so fast flights still read as a line.
    float spacing = std::max(_minDistance, 0.5f * std::min(_startWidth, _endWidth));
    int budget = MAX_DOTS;
    auto dot = [&](Vec2 position, float age) {
        float t = Clamp01(age / _time);  // 0 newest .. 1 oldest
        float width = Lerp(_startWidth, _endWidth, t);
        DrawItem& item = out.emplace_back();
        item.kind = DrawItem::Kind::Sprite;
        item.sprite = _sprite;
        item.center = position;
        item.size = {width, width};
        item.color = Lerp(_startColor, _endColor, t);
        --budget;
    };
    for (size_t i = 0; i + 1 < _points.size() && budget > 1; ++i) {
        const Point& a = _points[i];
        const Point& b = _points[i + 1];
        // At least one step, and always one dot held back for the newest point after the loop. A
        // gap of 1 with spacing 0.25 gives dots at 0, 0.25, 0.5 and 0.75; the next segment or the
        // final dot covers the end.
        int steps = std::clamp(static_cast<int>(Vec2::Distance(a.position, b.position) / spacing), 1, budget - 1);
        for (int s = 0; s < steps; ++s) {
            float f = static_cast<float>(s) / static_cast<float>(steps);
            dot(Lerp(a.position, b.position, f), Lerp(a.age, b.age, f));
        }
    }
    dot(_points.back().position, _points.back().age);
}

// ---- BoltRenderer ------------------------------------------------------------------------

void BoltRenderer::OnAwake() { _seed = SeedFromId(pId()); }

void BoltRenderer::SetSeed(uint32_t seed) {
    _seed = seed;
    _state = PlayState(_seed, _plays);
}

float BoltRenderer::Random01() { return NextRandom01(_state); }

// Unlike the particle effect, this restarts a bolt that is already playing. The state must be
// seeded before Reshape, which draws from it.
void BoltRenderer::Play() {
    _playing = true;
    _age = 0;
    ++_plays;
    _state = PlayState(_seed, _plays);
    Reshape();
}

void BoltRenderer::Reshape() {
    _sinceReshape = 0;
    _strength = 0.75f + 0.25f * Random01();
    for (int s = 0; s < STRANDS; ++s) {
        // A bolt of n segments has n + 1 points, hence the stride. The point lambda in
        // AppendDrawItems uses the same layout.
        float* bends = &_bends[static_cast<size_t>(s * (MAX_SEGMENTS + 1))];
        // A walk that starts and ends on the line: each bend leans off the last one, pulled back home.
        float offset = 0;
        float amplitude = s == 0 ? _jitter : _jitter * 0.7f;
        for (int k = 0; k <= _segments; ++k) {
            float towardsEnd = static_cast<float>(k) / static_cast<float>(_segments);
            // Zero at both ends and 1 in the middle, so the bolt stays fixed to its end points and
            // bends most halfway along.
            float envelope = std::sin(towardsEnd * PI);
            offset = Clamp(offset * 0.35f + (Random01() * 2 - 1) * amplitude, -amplitude, amplitude);
            bends[k] = offset * envelope;
        }
    }
}

void BoltRenderer::Update(float dt) {
    if (!_playing || !(dt > 0)) return;
    _age += dt;
    _sinceReshape += dt;
    // A long frame causes one new shape, not one for each flicker interval that passed.
    if (_sinceReshape >= _flicker) Reshape();
}

void BoltRenderer::AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const {
    if (!_playing) return;
    // A life of 0 or less never fades. Otherwise the fade alone hides a finished bolt, since
    // Update leaves _playing set.
    float fade = _life > 0 ? 1.0f - Clamp01(_age / _life) : 1.0f;
    if (fade <= 0) return;
    // The square root keeps the bolt bright for longer: at a fade of 0.25 it still has half its
    // strength.
    float alpha = _strength * std::sqrt(fade);
    Vec2 origin = transform().GetPosition().XY();
    float scale = std::fabs(transform().pLossyScale().x);
    Vec2 from = origin + _from * scale;
    Vec2 to = origin + _to * scale;
    Vec2 along = to - from;
    float length = along.Length();
    // The normal below divides by this length, so a bolt whose ends coincide draws nothing.
    if (length <= 0) return;
    Vec2 normal = Vec2{-along.y, along.x} / length;
    auto point = [&](int strand, int k) {
        float t = static_cast<float>(k) / static_cast<float>(_segments);
        return from + along * t + normal * (_bends[static_cast<size_t>(strand * (MAX_SEGMENTS + 1) + k)] * scale);
    };
    auto bar = [&](const char* sprite, Vec2 a, Vec2 b, float width, float stretch, Color color) {
        Vec2 d = b - a;
        float l = d.Length();
        DrawItem& item = out.emplace_back();
        item.kind = DrawItem::Kind::Sprite;
        item.sprite = sprite;
        item.center = (a + b) * 0.5f;
        // The extra half width makes neighbouring bars overlap, which covers the gaps at the
        // bends.
        item.size = {l * stretch + width * 0.5f, width};
        item.rotation = std::atan2(d.y, d.x) * RAD_TO_DEG;
        item.color = color;
    };
    // Glow under everything, then the thin strands, then the main core on top.
    for (int k = 0; k < _segments; ++k)
        bar("particle_dot", point(0, k), point(0, k + 1), _glowWidth * scale, 1.8f,
            _glowColor.WithAlpha(_glowColor.a * alpha));
    // Strand 0 is the main core and was given the full jitter; the others bend less and are drawn
    // thinner, in a colour halfway between glow and core.
    for (int s = 1; s < STRANDS; ++s)
        for (int k = 0; k < _segments; ++k)
            bar("white", point(s, k), point(s, k + 1), _coreWidth * 0.45f * scale, 1.0f,
                Lerp(_glowColor, _coreColor, 0.5f).WithAlpha(0.8f * alpha));
    for (int k = 0; k < _segments; ++k)
        bar("white", point(0, k), point(0, k + 1), _coreWidth * scale, 1.0f, _coreColor.WithAlpha(_coreColor.a * alpha));
}

}  // namespace Tolva::Platform
