#pragma once
// Predicts where a shot goes and draws the prediction as crawling dots.
//
// A trace is a chain of straight legs: from the cannon towards the touch, mirrored
// off the side walls, ending at the first bubble or roof collider, at the capture
// zone of a matching sniper or of a black hole, or at the ground. The legs are the
// path the shot flies; the hit that ends them decides its cell. The fireball's trace
// instead collects every bubble along a band one bubble wide.
//
// Mended on purpose: a path that would need more than hitCountLimit legs ends on a
// wall, where a shot could never land, so it is an invalid aim (false, empty hit),
// not a valid one. hitCountLimit is far above what any real board needs.
//
// Main thread only; a trace reuses the handler's buffers and allocates nothing.
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "bubbles/AimSection.h"
#include "bubbles/WayPoint.h"
#include "cannon/AimDot.h"
#include "cannon/CannonSettings.h"
#include "cannon/ICannonView.h"
#include "platform/container/Lifecycle.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/FrameTime.h"
#include "services/remote/RemoteAimLineSettings.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class AimDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CannonAimHandler final : public Tolva::Platform::IInitializable {
public:
    using Settings = CannonAimHandlerSettings;
    static constexpr const char* PREFS_AIM_LINE_SETTINGS = "prefs_aim_line_settings";
    static constexpr float RAY_START_STEP = 0.05f;  // keeps a ray off the wall it just left
    static constexpr float RAY_LENGTH = 200;
    static constexpr size_t NEAREST_HITS = 8;  // hits asked of a trace's cast before all of them
    static constexpr float MIN_AIM_ANGLE = 20;      // degrees above either side
    static constexpr float FIREBALL_FLIGHT = 20;
    static constexpr float FIREBALL_BAND_HALF_WIDTH = 0.45f;
    static constexpr float DOT_SCALE = 0.3f;
    static constexpr int DOT_ORDER = 40;
    static constexpr int FIREBALL_DOT_ORDER = 60;

    CannonAimHandler(const Settings& settings, Tolva::Platform::PhysicsWorld& physics, ICannonView& cannon,
                     const ICannonLoadout& loadout, Tolva::Platform::MemoryPool<AimDot>& dotPool,
                     const Tolva::Platform::FrameTime& time, const Tolva::Platform::IPreferences* prefs);

    void Initialize() override;
    // Reads the aim line's remote settings from the preferences.
    void ApplyRemoteData();

    // A normal shot towards `touch`; true when the aim is valid and the trace ended on something.
    bool CalculatePath(Tolva::Platform::Vec3 touch, bool usingBooster, BubbleColor shootBubbleColor,
                       bool customRootPosition = false, Tolva::Platform::Vec3 rootPosition = {});
    bool CalculatePathByFireball(Tolva::Platform::Vec3 touch);
    // Strictly above the cannon and between 20 and 160 degrees.
    static bool CheckIfValidAimAngle(Tolva::Platform::Vec3 cannon, Tolva::Platform::Vec3 touch);
    // The point `distance` from `from` at `degrees` (0 right, 90 straight up, counter-clockwise):
    // where a finger aiming that way touches. Worked out in double, so 90 is vertical to the last
    // bit of a float (a float pi tilts it enough to change which cell a dead-centre hit takes).
    static Tolva::Platform::Vec3 PointTowards(Tolva::Platform::Vec3 from, double degrees, double distance);

    void DisplayPaths(bool enableForceDisplay = false);
    void HidePath(bool forceHide = false);

    const std::vector<AimSection>& pAimSections() const { return _aimSections; }
    const std::vector<WayPoint>& pWayPoints() const { return _wayPoints; }
    const Tolva::Platform::RaycastHit2D& pHittedPoint() const { return _hittedPoint; }
    const std::vector<Tolva::Platform::RaycastHit2D>& pHittedResultsByFireball() const {
        return _hittedResultsByFireball;
    }
    // The board cells (not the roof) whose colliders the last fireball trace met, in the order it
    // met them, into `out`; returns out.
    std::vector<int>& FireballCells(std::vector<int>& out) const;
    const std::vector<AimDot*>& pDots() const { return _dots; }
    const RemoteAimLineSettings& pRemoteAimSettings() const { return _remoteAimSettings; }
    bool pShowingPath() const { return _showingPath; }
    // How many dots the current path shows (the rest are off).
    int pShownDotCount() const { return _shownDots; }

    int CalculateDotAmountFromSqrDistance(float distance) const;
    static float ModulusFloat(float a, float b);

private:
    enum class ZoneVerdict { NotAZone, Skip, Capture };
    ZoneVerdict JudgeZone(const Tolva::Platform::Collider2D& collider, bool usingBooster, BubbleColor color) const;
    void SpawnDots(int count);
    void AddLeg(Tolva::Platform::Vec2 root, Tolva::Platform::Vec2 target, float travelled);

    const Settings& _settings;
    Tolva::Platform::PhysicsWorld& _physics;
    ICannonView& _cannonView;
    const ICannonLoadout& _loadout;
    Tolva::Platform::MemoryPool<AimDot>& _dotPool;
    const Tolva::Platform::FrameTime& _time;
    const Tolva::Platform::IPreferences* _prefs;
    RemoteAimLineSettings _remoteAimSettings;

    std::vector<AimSection> _aimSections;
    std::vector<WayPoint> _wayPoints;
    Tolva::Platform::RaycastHit2D _hittedPoint;
    std::vector<Tolva::Platform::RaycastHit2D> _hittedResults;
    std::vector<Tolva::Platform::RaycastHit2D> _hittedResultsByFireball;
    Tolva::Platform::Color _normalDotColor{1, 1, 1, 1};
    Tolva::Platform::Color _fireballDotColor{1, 1, 1, 0.7f};
    std::vector<AimDot*> _dots;
    float _currentDistance = 0;
    int _shownDots = 0;
    bool _showingPath = false;
    bool _enableForceDisplay = false;
};

}  // namespace Tolva::Glimmer
