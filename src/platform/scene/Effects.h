#pragma once
// Particle effects and trails: small procedural world renderers that animate
// themselves in Scene::Update and draw as fading dots.
//
// Particles are deterministic: each effect draws its random numbers from its
// own generator, seeded from its creation number in the scene and the number of
// times it has been played, never from a shared generator. The same scene built
// the same way therefore shows the same particles frame after frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Renderers.h"

namespace Tolva::Platform {

class ParticleEffect : public WorldRenderer {
public:
    static constexpr int DEFAULT_MAX_PARTICLES = 64;

    ParticleEffect() { WantUpdates(); }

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
    void SetMaxParticles(int count) { _maxParticles = count > 0 ? count : 1; }
    // Replaces the seed taken from the creation number; a playing effect continues on the new sequence.
    void SetSeed(uint32_t seed);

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
    };
    float Random01();
    void Reseed();
    void Emit();

    std::vector<Particle> _particles;
    std::string _sprite = "particle";
    Color _startColor;
    float _rate = 20, _lifetime = 0.6f, _speed = 1.5f, _size = 0.15f;
    int _maxParticles = DEFAULT_MAX_PARTICLES;
    float _toEmit = 0;
    uint32_t _seed = 0, _state = 0, _plays = 0;
    bool _playing = false;
    bool _playOnEnable = true;
};

// Records its object's world position as it moves and draws the path as dots
// fading from the start colour (newest) to the end colour (oldest).
class TrailRenderer : public WorldRenderer {
public:
    static constexpr int MAX_DOTS = 256;

    TrailRenderer() { WantUpdates(); }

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

}  // namespace Tolva::Platform
