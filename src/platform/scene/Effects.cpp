#include "platform/scene/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace Tolva::Platform {

// ---- ParticleEffect ----------------------------------------------------------------------

void ParticleEffect::OnAwake() { _seed = static_cast<uint32_t>(pId() * 2654435761u); }

void ParticleEffect::OnEnable() {
    if (_playOnEnable) Play();
}

void ParticleEffect::OnDisable() { Stop(true); }

void ParticleEffect::Play() {
    if (_playing) return;
    _playing = true;
    _toEmit = 1;  // the first particle shows on the first frame
    ++_plays;
    Reseed();
}

void ParticleEffect::SetSeed(uint32_t seed) {
    _seed = seed;
    Reseed();
}

void ParticleEffect::Reseed() {
    // A fresh, reproducible sequence per play.
    _state = _seed ^ (_plays * 0x9E3779B9u);
    if (_state == 0) _state = 1;
}

void ParticleEffect::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleEffect::SetEmission(float perSecond, float lifetime, float speed, float size) {
    _rate = std::max(0.0f, perSecond);
    _lifetime = std::max(0.01f, lifetime);
    _speed = speed;
    _size = size;
}

float ParticleEffect::Random01() {
    // xorshift32: small, fast, and ours alone.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Emit() {
    if (static_cast<int>(_particles.size()) >= _maxParticles) return;
    Particle p;
    p.position = transform().GetPosition().XY();
    float angle = Random01() * 360.0f;
    p.velocity = Rotate({_speed * (0.5f + 0.5f * Random01()), 0}, angle);
    p.life = _lifetime * (0.7f + 0.3f * Random01());
    p.size = _size * std::fabs(transform().pLossyScale().x);
    _particles.push_back(p);
}

void ParticleEffect::Update(float dt) {
    if (!(dt > 0)) return;
    for (Particle& p : _particles) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
    if (!_playing) return;
    _toEmit += _rate * dt;
    while (_toEmit >= 1) {
        _toEmit -= 1;
        Emit();
    }
}

void ParticleEffect::AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const {
    for (const Particle& p : _particles) {
        float t = Clamp01(p.age / p.life);
        DrawItem& item = out.emplace_back();
        item.kind = DrawItem::Kind::Sprite;
        item.sprite = _sprite;
        item.center = p.position;
        float size = p.size * (1.0f - 0.5f * t);
        item.size = {size, size};
        item.color = _startColor.WithAlpha(_startColor.a * (1.0f - t));
    }
}

// ---- TrailRenderer -----------------------------------------------------------------------

void TrailRenderer::Update(float dt) {
    if (dt > 0)
        for (Point& p : _points) p.age += dt;
    std::erase_if(_points, [this](const Point& p) { return p.age >= _time; });
    if (!_emitting) return;
    Vec2 here = transform().GetPosition().XY();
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
        int steps = std::clamp(static_cast<int>(Vec2::Distance(a.position, b.position) / spacing), 1, budget - 1);
        for (int s = 0; s < steps; ++s) {
            float f = static_cast<float>(s) / static_cast<float>(steps);
            dot(Lerp(a.position, b.position, f), Lerp(a.age, b.age, f));
        }
    }
    dot(_points.back().position, _points.back().age);
}

}  // namespace Tolva::Platform
