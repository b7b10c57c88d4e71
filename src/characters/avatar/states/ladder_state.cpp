// Climbing whatever the probes take for a ladder.
#include <algorithm>

#include "characters/avatar/avatar.h"
#include "characters/avatar/states/player_state_manager.h"
#include "characters/avatar/states/player_states.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"

namespace qv {
namespace {

using enum PlayerActionStatus;

constexpr physics::QueryFilter kProbes{LayerDefine::NoCollisionLayerMask, physics::Triggers::Ignore};
/// An underside this far above the top of the piece below it is a gap between rungs, in metres.
constexpr float kGap = 0.02f;
/// The vertical casts start this far beyond the mean distance of the rungs.
constexpr float kBeyondRungs = 0.01f;
constexpr size_t kMostHits = 100;

std::vector<physics::Hit> Nearest(std::vector<physics::Hit> hits) {
    if (hits.size() > kMostHits) hits.resize(kMostHits);
    // FoundClimbLadder relies on this order: the front is the hit nearest to the ray's start and
    // the back the farthest.
    std::ranges::sort(hits, {}, &physics::Hit::distance);
    return hits;
}

bool SameCollider(const std::optional<physics::Hit>& a, const std::optional<physics::Hit>& b) {
    // Two misses count as the same collider, which OnUpdateState takes as having nothing left to
    // climb.
    return (a ? a->collider : nullptr) == (b ? b->collider : nullptr);
}

}  // namespace

PlayerClimbLadderState::PlayerClimbLadderState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Climbing, {Ground, Fall, Normal}, ActionState::Climb, "climb_0") {}

// Rays forward at several heights collect the pieces in front and look for open space between
// them. If they show none, vertical casts through those pieces compare top faces with undersides.
// The two hits are results on failure as well: OnUpdateState compares their colliders to tell the
// end of the ladder from a lost rung.
bool PlayerClimbLadderState::FoundClimbLadder(std::optional<physics::Hit>& hitFromBottom,
                                              std::optional<physics::Hit>& hitFromTop) const {
    const QVAvatar& avatar = Avatar();
    const Node* node = avatar.GetGameObject();
    hitFromBottom.reset();
    hitFromTop.reset();
    if (!node) return false;
    physics::World& world = QVEntityManager::GetPhysicsScene(avatar.owner);
    const float s = manager_.ScaleRate;
    const float r = QVAvatar::AvatarRadius;
    const float h = QVAvatar::HipHeight;
    const float reach = MaxDistanceToCast * s;
    const Vector3 position = node->Position();
    const Vector3 forward = node->Forward();
    const Vector3 ahead = forward * (r * s / 2);
    const Vector3 top = position + Vector3::Up() * ((h - 2 * r) * s) + ahead;
    const Vector3 bottom = position + Vector3::Up() * (VerticalLinecaststartPoint * s) + ahead;

    hitFromTop = world.Raycast({top, forward}, reach, kProbes);
    hitFromBottom = world.Raycast({bottom, forward}, reach, kProbes);
    // One surface across the whole height is a wall.
    if (hitFromTop && hitFromBottom && hitFromTop->collider == hitFromBottom->collider) return false;

    std::vector<const physics::Collider*> counted;
    float sum = 0;
    for (const std::optional<physics::Hit>* hit : {&hitFromTop, &hitFromBottom}) {
        if (!*hit) continue;
        counted.push_back((*hit)->collider);
        sum += (*hit)->distance;
    }
    bool gap = false;
    bool newHit = false;
    // The two end heights have been cast already, so the loop takes only the heights between: with
    // 10 iterations, nine rays.
    const float step = s * (h - 2 * r - VerticalLinecaststartPoint) / Iterations;
    for (int j = 1; j < Iterations; ++j) {
        const Vector3 from =
            position + Vector3::Up() * (step * static_cast<float>(j) + VerticalLinecaststartPoint * s) + ahead;
        const std::optional<physics::Hit> hit = world.Raycast({from, forward}, reach, kProbes);
        if (!hit) {
            // Open space above a piece first met in this loop is a gap.
            if (newHit) gap = true;
            continue;
        }
        // Nothing was met at either end or lower down, so this first piece hangs free, which also
        // counts as a gap.
        if (counted.empty()) gap = true;
        // A piece met by several rays enters the mean distance once, so a tall one does not
        // outweigh the others.
        if (std::ranges::find(counted, hit->collider) != counted.end()) continue;
        // The loop runs upwards, so this is the lowest piece met when the bottom ray has missed.
        if (!hitFromBottom) hitFromBottom = hit;
        counted.push_back(hit->collider);
        sum += hit->distance;
        newHit = true;
    }
    if (counted.empty()) return false;

    // Distances of 0.30 and 0.40 give a depth of 0.36, which puts the vertical casts just behind
    // the mean front face.
    const float depth = sum / static_cast<float>(counted.size()) + kBeyondRungs;
    const Vector3 high = top + forward * depth;
    const Vector3 low = bottom + forward * depth;
    const float length = high.y - low.y;
    // The cast down meets top faces and the cast up undersides, over the same height.
    const std::vector<physics::Hit> down = Nearest(world.RaycastAll({high, Vector3::Down()}, length, kProbes));
    const std::vector<physics::Hit> up = Nearest(world.RaycastAll({low, Vector3::Up()}, length, kProbes));
    if (down.empty() && up.empty()) return false;
    if (down.empty() || up.empty()) {
        // Making both hits the same tells OnUpdateState that the climb is over. Without a top hit
        // they stay different, and it goes on moving.
        if (hitFromTop) hitFromBottom = hitFromTop;
        return false;
    }

    bool found = gap;
    if (!found) {
        // Each top face from above pairs with an underside from below, farthest first: a gap between them is a rung.
        const size_t pairs = std::min(down.size(), up.size());
        // Leaves out the highest surplus tops. With tops at 1.05, 0.55 and 0.2 and undersides at
        // 0.5 and 1.0, one is skipped and the first pair gives 1.0 - 0.55 = 0.45, well over kGap.
        const size_t skip = down.size() > up.size() ? down.size() - up.size() : 0;
        for (size_t i = 0; i < pairs && !found; ++i) {
            found = up[up.size() - 1 - i].point.y - down[skip + i].point.y > kGap;
        }
    }
    // The nearest underside becomes the point to hold on to. On failure both results get it, so
    // that their colliders match.
    hitFromBottom = up.front();
    if (!found) hitFromTop = up.front();
    return found;
}

bool PlayerClimbLadderState::TryEnterAbility() {
    // The tests on state and input come first, so the casts are made only for an avatar that could
    // really start to climb.
    if (!CanEnter()) return false;
    const QVAvatar& avatar = Avatar();
    const PlayerBaseState* current = manager_.CurrState();
    const bool falling = current && current->Status() == Fall;
    // A falling avatar takes hold without input.
    if (avatar.PhysicMovement.OriginInput == Vector2::Zero() && !falling) return false;
    if (!CanChangeStateToThis()) return false;
    std::optional<physics::Hit> bottom, top;
    if (!FoundClimbLadder(bottom, top)) return false;
    // A true result guarantees a bottom hit, so it can be read unchecked. The point is kept for
    // OnEnterState and checkInputYDir, even if the angle then refuses the climb.
    bottomhit_ = bottom->point;
    return GetTarAngle() < reachTarAngle;
}

void PlayerClimbLadderState::SetCharacterPositionOnLadder(Vector3 hit) const {
    QVAvatar& avatar = Avatar();
    Node* node = avatar.GetGameObject();
    if (!node) return;
    const float keep = OffSetFromLadder * manager_.ScaleRate + QVAvatar::AvatarRadius * avatar.AvatarDepthScale;
    const Vector3 at = hit - node->Forward() * keep;
    // Only the horizontal place changes. With an offset of 0.1, a radius of 0.5 and both scales at
    // 1, the avatar stands 0.6 back from the hit, at the height it had.
    const Vector3 placed{at.x, node->Position().y, at.z};
    if (physics::Body* body = avatar.Rigidbody()) {
        body->SetPosition(placed);
    } else {
        node->SetPosition(placed);
    }
}

void PlayerClimbLadderState::OnEnterState() {
    RaiseEnter();
    QVAvatar& avatar = Avatar();
    if (bottomhit_) SetCharacterPositionOnLadder(*bottomhit_);
    // The climb sets the velocity outright, and gravity would pull a hanging avatar down. The root
    // box becomes a trigger so that it does not push against the rungs; OnExitState takes both
    // back.
    if (physics::Body* body = avatar.Rigidbody()) body->SetUseGravity(false);
    if (physics::Collider* rootBox = avatar.RootBoxCollider()) rootBox->SetTrigger(true);
    PlayerBaseState::OnEnterState();
}

void PlayerClimbLadderState::OnUpdateState() {
    QVAvatar& avatar = Avatar();
    std::optional<physics::Hit> bottom, top;
    if (FoundClimbLadder(bottom, top)) return MoveUpdate();
    physics::Body* body = avatar.Rigidbody();
    const float speed = avatar.Humanoid.MoveSpeed();
    const int dir = checkInputDir();
    if (SameCollider(bottom, top)) {
        // Over the top: with input towards the ladder, a hop up and onto it.
        if (dir >= 1 && body && avatar.GetGameObject()) {
            body->SetVelocity(Vector3::Up() * (speed * avatar.Humanoid.ClimbRate()) +
                              avatar.GetGameObject()->Forward() * speed);
        }
        // Only a request: TryExitAbility reads the flag and lets the state end.
        removeClimb_ = true;
        return;
    }
    // No ladder was found, but the two hits differ, so the avatar climbs on in the same direction.
    if (body) body->SetVelocity(Vector3::Up() * (static_cast<float>(dir) * speed * avatar.Humanoid.ClimbRate()));
    ChangeActionState(speed * static_cast<float>(dir), false);
}

void PlayerClimbLadderState::MoveUpdate() {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    // Only the peer with authority over the avatar drives its body.
    if (!avatar.IsOwnAuthority() || !body) return;
    const float speed = avatar.Humanoid.MoveSpeed();
    const int dir = checkInputDir();
    // Without input it hangs still.
    body->SetVelocity(Vector3::Up() * (static_cast<float>(dir) * speed * avatar.Humanoid.ClimbRate()));
    ChangeActionState(speed * static_cast<float>(dir), false);
}

int PlayerClimbLadderState::checkInputDir() const {
    if (Avatar().PhysicMovement.DesDic == Vector2::Zero()) return 0;
    return checkInputYDir() >= 1 ? 1 : -1;
}

int PlayerClimbLadderState::checkInputYDir() const {
    const QVAvatar& avatar = Avatar();
    const Node* node = avatar.GetGameObject();
    // Without a known point on the ladder, input counts as climbing up.
    if (!node || !bottomhit_) return 1;
    const Vector2 desired = avatar.PhysicMovement.DesDic;
    const Vector3 wanted = Vector3{desired.x, 0, desired.y}.Normalized();
    const Vector3 toLadder = *bottomhit_ - node->Position();
    // Input away from the ladder climbs down. With the ladder towards +z, an input of (0, -1)
    // gives -1, while a sideways (1, 0) has a product of 0 and still climbs up.
    return Vector3::Dot(wanted, Vector3{toLadder.x, 0, toLadder.z}.Normalized()) < 0 ? -1 : 1;
}

bool PlayerClimbLadderState::TryExitAbility() {
    // At the foot only downward input lets go; upward input must not, or a climb begun from the
    // ground would end at once.
    return removeClimb_ || (manager_.IsGround && checkInputDir() < 0);
}

void PlayerClimbLadderState::OnExitState() {
    QVAvatar& avatar = Avatar();
    if (physics::Body* body = avatar.Rigidbody()) body->SetUseGravity(true);
    ChangeActionState(0, false);
    // Outside the hard stable mode the root box stays a trigger, while gravity comes back in any
    // case.
    if (physics::Collider* rootBox = avatar.RootBoxCollider(); rootBox && avatar.IsStableModeHard()) {
        rootBox->SetTrigger(false);
    }
    PlayerBaseState::OnExitState();
    RaiseExit();
}

void PlayerClimbLadderState::Reset() {
    // A flag left set would make TryExitAbility end the next climb as soon as it is asked.
    removeClimb_ = false;
}

}  // namespace qv
