/*
 * Follows a shot by casting one ray per straight leg, then draws the result as a loop of moving
 * dots. CalculatePath and CalculatePathByFireball empty and refill the same leg and way point
 * lists, so a result lasts only until the next trace. DisplayPaths reads the legs left by the last
 * trace and moves the dots on by one frame's time, so a trace comes before it. HidePath turns the
 * dots off but leaves the legs alone. Initialize puts up the basic dots, and DisplayPaths spawns
 * more when a path needs them.
 */
#include "cannon/CannonAimHandler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/Board.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleFacade.h"
#include "bubbles/BubbleViews.h"
#include "level/BubbleColors.h"
#include "level/BubbleUtilities.h"
#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.y}; }
Vec3 Lift(Vec2 v) { return {v.x, v.y, 0}; }

}  // namespace

CannonAimHandler::CannonAimHandler(const Settings& settings, PhysicsWorld& physics, ICannonView& cannon,
                                   const ICannonLoadout& loadout, MemoryPool<AimDot>& dotPool, const FrameTime& time,
                                   const IPreferences* prefs)
    : _settings(settings), _physics(physics), _cannonView(cannon), _loadout(loadout), _dotPool(dotPool), _time(time),
      _prefs(prefs) {
    // Traces clear these buffers but keep their capacity, so a path of more than ten legs costs
    // one growth and later ones reuse it.
    _aimSections.reserve(10);
    _wayPoints.reserve(10);
    _hittedResults.reserve(PhysicsWorld::DEFAULT_MAX_HITS);
    _hittedResultsByFireball.reserve(20);
}

void CannonAimHandler::Initialize() {
    _aimSections.clear();
    _wayPoints.clear();
    _currentDistance = 0;
    // Reserved before the first spawn because SpawnDots compares the list with its capacity. The
    // max keeps a negative limit from turning into a huge size_t.
    _dots.reserve(static_cast<size_t>(std::max(0, _settings.dotCountLimit)));
    SpawnDots(_settings.dotCountBasic);
}

void CannonAimHandler::ApplyRemoteData() {
    // Without preferences the default settings apply, replacing whatever was read before.
    _remoteAimSettings = _prefs ? RemoteAimLineSettings::Read(*_prefs, PREFS_AIM_LINE_SETTINGS) : RemoteAimLineSettings{};
}

Vec3 CannonAimHandler::PointTowards(Vec3 from, double degrees, double distance) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {static_cast<float>(from.x + distance * std::cos(radians)),
            static_cast<float>(from.y + distance * std::sin(radians)), from.z};
}

// The angle is measured from the positive x axis. A touch 1 right and 1 up is at 45 degrees and
// passes; 3 right and 1 up is at about 18.4 and fails. A touch on the cannon itself has no
// direction, so it counts as angle 0 and fails too.
bool CannonAimHandler::CheckIfValidAimAngle(Vec3 cannon, Vec3 touch) {
    Vec2 v{touch.x - cannon.x, touch.y - cannon.y};
    float angle = v.Length() < 1e-15f ? 0.0f : AngleBetween(v, {1, 0});
    return cannon.y < touch.y && angle >= MIN_AIM_ANGLE && angle <= 180 - MIN_AIM_ANGLE;
}

// `travelled` is the summed length of the legs before this one. Readers rely on lengthFromRoot
// being the running total up to the leg's end, not the leg's own length.
void CannonAimHandler::AddLeg(Vec2 root, Vec2 target, float travelled) { _aimSections.emplace_back(root, target, travelled); }

// Decides what a hit means to the ray before its tag is looked at as an obstacle: NotAZone leaves
// it to CalculatePath, Skip lets the ray pass through, and Capture ends the path there.
CannonAimHandler::ZoneVerdict CannonAimHandler::JudgeZone(const Collider2D& collider, bool usingBooster,
                                                          BubbleColor color) const {
    const std::string& tag = collider.tag();
    const bool sniper = tag == _settings.sniperZoneColliderTag;
    const bool blackHole = !sniper && tag == _settings.blackholeZoneColliderTag;
    if (!sniper && !blackHole) return ZoneVerdict::NotAZone;
    // Booster shots fly through both kinds of zone, whatever bubble owns them.
    if (usingBooster) return ZoneVerdict::Skip;
    // The zone's collider sits on a child object; the bubble it belongs to is found through the
    // parent's BubbleView. Without a parent, view or facade the zone is passed through.
    const GameObject* owner = collider.gameObject().pParent();
    const BubbleView* view = owner ? owner->GetComponent<BubbleView>() : nullptr;
    const BubbleFacade* entity = view ? view->pFacade() : nullptr;
    if (!entity) return ZoneVerdict::Skip;
    if (sniper) {
        // The tag alone is not enough: the owner must be a sniper at this moment, and its colour
        // must match the shot's.
        if (!IsSniper(entity->pBubbleType())) return ZoneVerdict::Skip;
        return BubbleUtilities::CompareBubbleColorWithSniperType(color, entity->pBubbleType()) ? ZoneVerdict::Capture
                                                                                              : ZoneVerdict::Skip;
    }
    return entity->pBubbleType() == BubbleType::BlackHole ? ZoneVerdict::Capture : ZoneVerdict::Skip;
}

// Each turn of the loop casts one leg. A wall mirrors the direction and goes round again; a
// capture zone, a bubble collider or another solid collider returns true; a ray that meets
// nothing, or too many walls, returns false.
bool CannonAimHandler::CalculatePath(Vec3 touch, bool usingBooster, BubbleColor shootBubbleColor,
                                     bool customRootPosition, Vec3 rootPosition) {
    _aimSections.clear();
    _wayPoints.clear();
    Vec2 start = customRootPosition ? Flat(rootPosition) : Flat(_cannonView.pCannonPosition());
    Vec2 travel = Flat(touch) - start;
    if (!CheckIfValidAimAngle(Lift(start), touch)) return false;

    _wayPoints.push_back({Lift(start), nullptr});
    float travelled = 0;
    for (;;) {
        // Only the small start offset uses the unit vector. `travel` keeps the touch's length,
        // which mirroring does not change.
        Vec2 unit = travel.Normalized();
        // Only the nearest hits matter (the first one not skipped ends the leg): ask for a few, so
        // the cast stops near the cannon on a tall board, and for them all only when every one of
        // those few was skipped.
        int count = _physics.RaycastAll(start + unit * RAY_START_STEP, travel, RAY_LENGTH, _settings.interactableMask,
                                        _hittedResults, NEAREST_HITS);
        const RaycastHit2D* hit = nullptr;
        for (int i = 0; i < count; ++i) {
            const RaycastHit2D& candidate = _hittedResults[static_cast<size_t>(i)];
            if (!candidate.collider) continue;
            ZoneVerdict verdict = JudgeZone(*candidate.collider, usingBooster, shootBubbleColor);
            if (verdict == ZoneVerdict::Skip) {
                // The last of the eight nearest hits was skipped too, so the same ray is cast
                // again for the full list. The loop then carries on at index 8, as the first eight
                // are already judged. The cast overwrites the buffer `candidate` refers to, so
                // nothing may read it after this.
                if (i + 1 == count && count == static_cast<int>(NEAREST_HITS))
                    count = _physics.RaycastAll(start + unit * RAY_START_STEP, travel, RAY_LENGTH,
                                                _settings.interactableMask, _hittedResults);
                continue;
            }
            if (verdict == ZoneVerdict::Capture) {
                // A captured shot ends where the ray enters the zone, with no pull-back as there
                // is for a bubble.
                AddLeg(start, candidate.point, travelled);
                _wayPoints.push_back({Lift(candidate.point), &candidate.collider->gameObject()});
                _hittedPoint = candidate;
                return true;
            }
            hit = &candidate;
            break;
        }
        if (!hit) {
            _hittedPoint = {};
            return false;
        }
        AddLeg(start, hit->point, travelled);
        const std::string& tag = hit->collider->tag();
        if (tag == _settings.bubbleColliderTag) {
            // The way point stops one bubble radius short of the contact, back along the flight
            // direction, while the leg itself runs to the contact. It reads the last leg's
            // direction, so AddLeg has to come first.
            _wayPoints.push_back(
                {Lift(hit->point - _aimSections.back().direction * Board::BUBBLE_RADIUS), &hit->collider->gameObject()});
            _hittedPoint = *hit;
            return true;
        }
        // Whatever is neither bubble nor wall ends the path at the contact point, so a new
        // collider tag in the mask stops shots unless it is handled above.
        if (tag != _settings.wallColliderTag) {
            _hittedPoint = *hit;
            _wayPoints.push_back({Lift(hit->point), &hit->collider->gameObject()});
            return true;
        }
        // A wall. When the legs are used up here the shot would end on the wall with no cell
        // to take: that aim is refused rather than fired.
        if (static_cast<int>(_aimSections.size()) >= _settings.hitCountLimit) {
            // With a limit of 3, a third leg that ends on a wall gets here, while one that ends on
            // a bubble has already returned true. Emptying the legs also makes DisplayPaths return
            // without drawing.
            _aimSections.clear();
            _wayPoints.clear();
            _hittedPoint = {};
            return false;
        }
        _wayPoints.push_back({Lift(hit->point), &hit->collider->gameObject()});
        travelled = _aimSections.back().lengthFromRoot;
        // Mirrors the direction on the wall's normal. For travel (3, 4) and normal (-1, 0) the dot
        // product is -3, so (6, 0) is taken away and (-3, 4) remains: sideways motion flips, climb
        // stays.
        travel = travel - hit->normal * (2 * Vec2::Dot(travel, hit->normal));
        start = hit->point;
    }
}

// There are no bounces and no zones here: one straight leg for drawing, and two parallel rays that
// gather bubbles. It returns true for a valid angle even when no bubble is met, and it leaves no
// way points.
bool CannonAimHandler::CalculatePathByFireball(Vec3 touch) {
    _aimSections.clear();
    _wayPoints.clear();
    _hittedResultsByFireball.clear();
    _hittedPoint = {};
    Vec3 cannon3 = _cannonView.pCannonPosition();
    Vec2 cannon = Flat(cannon3);
    Vec2 v = Flat(touch) - cannon;
    Vec2 u = v.Normalized();
    // The two perpendiculars of the aim. Aiming straight up with v = (0, 5) gives (-1, 0) and (1,
    // 0), so the rays run 0.45 to either side of the cannon.
    Vec2 left = Vec2{-v.y, v.x}.Normalized();
    Vec2 right = Vec2{v.y, -v.x}.Normalized();
    const float range = 18 * Board::ROW_HEIGHT;
    if (!CheckIfValidAimAngle(cannon3, touch)) return false;
    // The drawn leg has a fixed length, is not cut short by hits and does not depend on the rays'
    // range.
    AddLeg(cannon, cannon + u * FIREBALL_FLIGHT, 0);
    // The left ray's hits all come before the right ray's, and a bubble met by both is listed
    // twice.
    for (Vec2 side : {left, right}) {
        int count = _physics.RaycastAll(cannon + side * FIREBALL_BAND_HALF_WIDTH + u * RAY_START_STEP, v, range,
                                        _settings.interactableMask, _hittedResults);
        for (int i = 0; i < count; ++i) {
            const RaycastHit2D& hit = _hittedResults[static_cast<size_t>(i)];
            if (hit.collider && hit.collider->tag() == _settings.bubbleColliderTag) _hittedResultsByFireball.push_back(hit);
        }
    }
    return true;
}

// Takes a plain length, not a squared one, and drops the fraction: 2.7 with sections of 0.5 gives
// 5 dots. The section length must not be zero.
int CannonAimHandler::CalculateDotAmountFromSqrDistance(float distance) const {
    return static_cast<int>(distance / _settings.sectionLength);
}

// Unlike std::fmod, the result lies between 0 and a positive b for negative a as well: (7.5, 5)
// gives 2.5 and (-1, 5) gives 4.
float CannonAimHandler::ModulusFloat(float a, float b) { return a - std::floor(a / b) * b; }

void CannonAimHandler::DisplayPaths(bool enableForceDisplay) {
    _enableForceDisplay = enableForceDisplay;
    if (_aimSections.empty()) return;
    _showingPath = true;

    bool fireballStyle = false;
    BubbleColor color = BubbleColor::Blue;
    // A loaded booster decides the look even when a bubble is loaded too. A bubble that is not of
    // the Color type borrows the blue dots.
    if (const BubbleFacade* booster = _loadout.pLoadedBooster()) {
        fireballStyle = booster->pBubbleType() == BubbleType::Fireball;
        color = BubbleColor::Red;
    } else if (const BubbleFacade* bubble = _loadout.pLoadedBubble()) {
        color = bubble->pBubbleType() == BubbleType::Color ? bubble->pBubbleColor() : BubbleColor::Blue;
    } else {
        throw AimDisplayError("AimHandler: Cannon display paths: Somehow loadedInCannonBubble null!");
    }
    // Stays null when no row has the colour; the dots then keep the sprite they have.
    const std::string* sprite = nullptr;
    for (const AimDotSpriteByColor& row : _settings.dotSpriteByColors)
        if (row.bubbleColor == color) {
            sprite = &row.dotSprite;
            break;
        }

    const float s = _settings.sectionLength;
    int n = 0;
    float shown = 0;
    if (_remoteAimSettings.enableInfinity) {
        shown = _aimSections.back().lengthFromRoot;
        n = CalculateDotAmountFromSqrDistance(shown);
    } else {
        float l1 = _aimSections[0].lengthFromRoot;
        if (_aimSections.size() == 1) {
            n = CalculateDotAmountFromSqrDistance(l1);
            shown = l1;
        } else {
            float l2 = _aimSections[1].lengthFromRoot;
            // The short line covers the first leg and at most three sections of the second. With
            // sections of 0.5 and a first leg of 4, a path reaching 5 is shown whole with 10 dots,
            // while one reaching 10 gets 8 + 3 = 11.
            if (3 * s > l2 - l1) {
                n = CalculateDotAmountFromSqrDistance(l2);
                shown = l2;
            } else {
                n = CalculateDotAmountFromSqrDistance(l1) + 3;
                shown = l1 + 3 * s;
            }
        }
    }
    (void)shown;
    // The dot list never grows past its capacity, in either mode.
    n = std::clamp(n, 0, std::max(0, _settings.dotCountLimit));
    _shownDots = n;
    if (static_cast<int>(_dots.size()) < n) SpawnDots(n - static_cast<int>(_dots.size()));

    _currentDistance += _settings.dotMovingSpeed * static_cast<float>(_time.pDeltaTime());
    // The dots circle over whole sections, not the exact path length, so their spacing stays even
    // when the first one follows the last.
    const float loop = s * static_cast<float>(n);
    for (size_t j = 0; j < _dots.size(); ++j) {
        AimDot& dot = *_dots[j];
        if (static_cast<int>(j) >= n) {
            dot.SetEnable(false);
            continue;
        }
        dot.SetEnable(true);
        if (sprite) dot.SetSprite(*sprite);
        dot.SetSortingOrder(fireballStyle ? FIREBALL_DOT_ORDER : DOT_ORDER);
        dot.SetColor(fireballStyle ? _fireballDotColor : _normalDotColor);
        // With sections of 0.5 and 5 dots the loop is 2.5 long. After a crawl of 0.7 the last dot
        // would be at 2.0 + 0.7 = 2.7 and reappears at 0.2, near the cannon.
        float d = ModulusFloat(s * static_cast<float>(j) + _currentDistance, loop);
        // Looks for the first leg whose end lies beyond d; the length before that leg is then
        // taken off to get the distance along it.
        size_t k = 0;
        while (k < _aimSections.size() && !(_aimSections[k].lengthFromRoot > d)) ++k;
        if (k == _aimSections.size()) k = 0;
        float before = k == 0 ? 0.0f : _aimSections[k - 1].lengthFromRoot;
        const AimSection& leg = _aimSections[k];
        dot.SetPosition(Lift(leg.rootPosition + leg.direction * (d - before)));
        // A leg going straight up is at 90 degrees and leaves the dot unrotated.
        dot.SetRotationZ(AngleBetween(leg.direction, {1, 0}) - 90);
    }
}

void CannonAimHandler::HidePath(bool forceHide) {
    // A path shown with the force flag stays up until the caller hides it with forceHide.
    if (!_showingPath || (_enableForceDisplay && !forceHide)) return;
    _currentDistance = 0;
    for (AimDot* dot : _dots) dot->SetEnable(false);
    _showingPath = false;
}

void CannonAimHandler::SpawnDots(int count) {
    for (int i = 0; i < count; ++i) {
        // Once the list is full the rest of `count` is dropped silently, so callers must go by the
        // list's size.
        if (_dots.size() >= _dots.capacity() && _dots.capacity() > 0 &&
            static_cast<int>(_dots.size()) >= _settings.dotCountLimit)
            return;
        AimDot& dot = _dotPool.Spawn();
        dot.SetParent(&_cannonView.pAimDotContainer());
        dot.SetPosition({});
        dot.SetScale(DOT_SCALE);
        dot.SetEnable(false);
        _dots.push_back(&dot);
    }
}

// Roof colliders carry negative indices and are left out. A cell met by both rays appears twice,
// so the caller has to cope with duplicates.
std::vector<int>& CannonAimHandler::FireballCells(std::vector<int>& out) const {
    out.clear();
    for (const RaycastHit2D& burned : _hittedResultsByFireball) {
        const BubbleCollider* cell = burned.collider ? BubbleCollider::Of(*burned.collider) : nullptr;
        if (cell && cell->pIndexInBoard() >= 0) out.push_back(cell->pIndexInBoard());
    }
    return out;
}

}  // namespace Tolva::Glimmer
