// Stepping up onto what lies ahead: a capsule swept over the band between the feet and the highest step finds faces,
// ten rays from above find their tops, and two more casts ask whether there is room on the top.
#include "characters/avatar/states/step_up_state.h"

#include <algorithm>
#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/states/player_state_manager.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/tasks/clock.h"

namespace qv {
namespace {

using enum PlayerActionStatus;

constexpr physics::QueryFilter kProbes{LayerDefine::NoCollisionLayerMask, physics::Triggers::Ignore};
/// The forward cast keeps its nearest hits only.
constexpr size_t kFrontHits = 5;
/// A top must face up at least this much.
constexpr float kFlatTop = 0.8f;

physics::World& SceneOf(const QVAvatar& avatar) {
    return QVEntityManager::GetPhysicsScene(avatar.owner);
}

Vector3 Horizontal(Vector3 v) {
    return {v.x, 0, v.z};
}

/// Nearest first, so that equal choices fall the same way on every peer.
std::vector<physics::Hit> Nearest(std::vector<physics::Hit> hits) {
    std::ranges::stable_sort(hits, {}, &physics::Hit::distance);
    return hits;
}

}  // namespace

PlayerStepUpState::PlayerStepUpState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Ground, {Ground, Normal}, ActionState::Idle, "stand_0") {
    // StepUpHigh is read once, here, and replaces the header's 0.4, so a later change of the
    // humanoid does not reach the probes by itself.
    VerticalLinecaststartPoint = manager.Avatar().Humanoid.StepUpHigh();
}

Vector3 PlayerStepUpState::ProbeDirection() const {
    const QVAvatar& avatar = Avatar();
    const Vector2 desired = avatar.PhysicMovement.DesDic;
    return Vector3{desired.x, avatar.GetGameObject()->Forward().y, desired.y}.Normalized();
}

std::optional<PlayerStepUpState::ProbeFrame> PlayerStepUpState::Frame() const {
    const Node* node = Avatar().GetGameObject();
    // The object must be tested first, because ProbeDirection dereferences it without a check.
    if (!node) return std::nullopt;
    return ProbeFrame{node, manager_.ScaleRate, CastCapsuleradius, ProbeDirection()};
}

bool PlayerStepUpState::IsOwn(const physics::Hit& hit) const {
    const Node* node = Avatar().GetGameObject();
    return hit.collider && node && hit.collider->GetNode().IsWithin(*node);
}

// Works in three steps: sweep forward, pair usable faces with their tops, pick the lowest top.
// With isAlreadyClimbing false no face is examined and the answer is false. On failure hit is
// empty, while m_topHit keeps its earlier value.
bool PlayerStepUpState::HasFoundLedge(std::optional<physics::Hit>& hit, bool isAlreadyClimbing) {
    hit.reset();
    const std::optional<ProbeFrame> frame = Frame();
    if (!frame) return false;
    const auto [node, s, r, dir] = *frame;
    const QVAvatar& avatar = Avatar();
    const Vector3 position = node->Position();
    // The sweep starts one radius behind the avatar, since a face the capsule already overlaps
    // gives no usable hit.
    const Vector3 back = dir * (r * s);
    // The ends are sphere centres, so they sit one radius inside the band. At scale 1, with
    // heights 0.4 and 0.05 and radius 0.15, they lie at 0.25 and 0.20 and the capsule covers
    // exactly 0.05 to 0.4.
    const physics::Capsule capsule{position + Vector3::Up() * ((VerticalLinecaststartPoint - r) * s) - back,
                                   position + Vector3::Up() * ((VerticalLinecastEndPoint + r) * s) - back, r * s};
    std::vector<physics::Hit> hits =
        Nearest(SceneOf(avatar).CastAll(capsule, dir, MaxDistanceToFindLedge * s, kProbes));
    if (hits.size() > kFrontHits) hits.resize(kFrontHits);

    std::vector<physics::Hit> front, top;
    if (isAlreadyClimbing) {
        for (const physics::Hit& each : hits) AddHitsToList(each, front, top);
    }
    if (top.empty()) return false;
    size_t lowest = 0;
    // The strict comparison leaves equal heights to the earlier, nearer face. The lists front and
    // top are filled in pairs, so one index serves both.
    for (size_t i = 1; i < top.size(); ++i) {
        if (top[i].point.y < top[lowest].point.y) lowest = i;
    }
    hit = front[lowest];
    m_topHit = top[lowest];
    return true;
}

void PlayerStepUpState::AddHitsToList(const physics::Hit& hit, std::vector<physics::Hit>& front,
                                      std::vector<physics::Hit>& top) {
    // A cast that starts inside a collider learns nothing of its face.
    if (hit.distance == 0 && hit.point == Vector3::Zero()) return;
    // A wall has a normal with y 0 and passes; a 30° ramp has about 0.87, above 0.707, and is
    // refused.
    if (IsOwn(hit) || Vector3::Dot(Vector3::Up(), hit.normal) >= inclinationAngle) return;
    if (hit.point.y <= Avatar().GetGameObject()->Position().y) return;
    if (std::optional<physics::Hit> found = CastLedgeFromTop(hit)) {
        top.push_back(*found);
        front.push_back(hit);
    }
}

// Lays a row of vertical rays from the avatar outwards and returns the hits ray by ray, starting
// at the avatar, and from top to bottom within a ray. CastLedgeFromTop relies on that order.
std::vector<physics::Hit> PlayerStepUpState::CastDown(Vector3 towards) const {
    const QVAvatar& avatar = Avatar();
    const Vector3 position = avatar.GetGameObject()->Position();
    const float s = manager_.ScaleRate;
    const Vector3 n = Horizontal(towards - position).Normalized();
    // With the header's values at scale 1 this is 0.05, so the ten rays stand 0 to 0.45 from the
    // avatar.
    const float step = MaxDistanceToFindLedge * s / static_cast<float>(Iterations);
    const float length = (VerticalLinecaststartPoint - VerticalLinecastEndPoint) * s;
    std::vector<physics::Hit> hits;
    if (length <= 0) return hits;
    for (int32_t i = 0; i < Iterations; ++i) {
        const Vector3 from =
            position + Vector3::Up() * (VerticalLinecaststartPoint * s) + n * (step * static_cast<float>(i));
        for (const physics::Hit& hit : Nearest(SceneOf(avatar).RaycastAll({from, Vector3::Down()}, length, kProbes))) {
            hits.push_back(hit);
        }
    }
    return hits;
}

// Takes the first hit on the same collider whose normal has y above 0.8, which is less than about
// 37° from level, so the top of a neighbouring object is never paired with this face.
std::optional<physics::Hit> PlayerStepUpState::CastLedgeFromTop(const physics::Hit& frontHit) {
    const auto same = [&](const physics::Hit& hit) {
        return hit.collider == frontHit.collider && hit.normal.y > kFlatTop;
    };
    const std::vector<physics::Hit> hits = CastDown(frontHit.point);
    const auto found = std::ranges::find_if(hits, same);
    if (found == hits.end()) return std::nullopt;
    return *found;
}

bool PlayerStepUpState::IsSameDirection(const QVEntity& entity) const {
    const auto* avatar = entity.As<QVAvatar>();
    if (!avatar) return false;
    const QVPhysicMovementComponent& movement = avatar->PhysicMovement;
    if (movement.CurDic == movement.DesDic || !movement.AutoTurn) return true;
    return Vector2::Dot(movement.CurDic, movement.DesDic) > verticalAngle;
}

// Reads m_topHit, so HasFoundLedge must have succeeded just before; otherwise an older top would
// be tested.
bool PlayerStepUpState::FreeAboveLedge() const {
    const std::optional<ProbeFrame> frame = Frame();
    if (!m_topHit || !frame) return false;
    const auto [node, s, r, dir] = *frame;
    const QVAvatar& avatar = Avatar();
    // The lower sphere's underside hangs 0.1 above the top, so the probe does not start in contact
    // with it, and the capsule stands back by one radius.
    const Vector3 a = m_topHit->point + Vector3::Up() * ((r + 0.1f) * s) - dir * (r * s);
    // Two radii come off because the end spheres add them again: the capsule is half of HipHeight
    // tall in all.
    const Vector3 b = a + Vector3::Up() * ((QVAvatar::HipHeight * 0.5f - 2 * r) * s);
    const physics::Capsule probe{a, b, r * s};
    physics::World& world = SceneOf(avatar);
    // Something to stand on under the probe, the avatar's own layer aside.
    const physics::QueryFilter besidesAvatar{~(1 << node->Layer()), physics::Triggers::Ignore};
    if (!world.Cast(probe, Vector3::Down(), 2 * r * s, besidesAvatar)) return false;
    return world.CastAll(probe, dir, 2 * r * s, kProbes).empty();
}

// Repeats the entry's downward rays from where the avatar is now towards the remembered face
// point. Without a remembered face it answers true, which lets the state end.
bool PlayerStepUpState::RemoveStepUp() {
    if (!m_frontHit) return true;
    const std::vector<physics::Hit> hits1 = CastDown(m_frontHit->point);
    return std::ranges::none_of(hits1, [&](const physics::Hit& hit) { return !IsOwn(hit); });
}

bool PlayerStepUpState::TryEnterAbility() {
    if (!CanEnter() || VerticalLinecaststartPoint <= 0) return false;
    QVAvatar& avatar = Avatar();
    // The order matters: HasFoundLedge fills m_frontHit and m_topHit, which FreeAboveLedge and
    // later OnEnterState use.
    if (!HasFoundLedge(m_frontHit, true) || !IsSameDirection(avatar) || !FreeAboveLedge()) return false;
    const PlayerBaseState* last = manager_.LastState();
    return !last || last->Status() != Jump || manager_.IsGround;
}

bool PlayerStepUpState::TryExitAbility() {
    return Avatar().PhysicMovement.DesDic == Vector2::Zero() || RemoveStepUp();
}

void PlayerStepUpState::OnEnterState() {
    QVAvatar& avatar = Avatar();
    const float moveSpeed = avatar.Humanoid.MoveSpeed();
    Speed = moveSpeed * 0.25f;
    if (physics::Body* body = avatar.Rigidbody()) body->SetKinematic(false);
    if (m_topHit && avatar.GetGameObject()) {
        const Vector3 p = m_topHit->point;
        const Vector3 position = avatar.GetGameObject()->Position();
        // The rise is timed to end when the avatar, at full move speed, reaches the top point.
        // With d 0.4, speed 4 and a rise of 0.3, t is 0.1 and the climb 3 m/s. The floors on d and
        // t keep the quotient finite when the avatar is already there.
        const float d = Horizontal(p - position).Magnitude();
        // Without a move speed the climb would take for ever: it does not rise.
        const float t = std::max(std::max(d, 0.02f) / moveSpeed, 0.001f);
        verticalVec = {0, std::isfinite(t) ? std::abs(p.y - position.y) / t : 0, 0};
    }
    ChangeActionState(Speed * 4, false);
    PlayerBaseState::OnEnterState();
}

void PlayerStepUpState::OnExitState() {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    if (body) body->SetKinematic(false);
    PlayerBaseState::OnExitState();
    if (body) {
        const Vector3 velocity = body->Velocity();
        body->SetVelocity({velocity.x, 0, velocity.z});
    }
    verticalVec = Vector3::Zero();
}

void PlayerStepUpState::MoveUpdate() {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    const Node* node = avatar.GetGameObject();
    if (!body || !node) return;
    const QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    if (movement.DesDic == Vector2::Zero()) return body->SetVelocity(Vector3::Zero());
    // The climb is added after the projection; before it, level ground with normal (0, 1, 0) would
    // strip it out.
    const Vector3 along =
        Vector3::ProjectOnPlane({movement.DesDic.x, node->Forward().y, movement.DesDic.y}, movement.GroundNormal);
    body->SetVelocity(along * avatar.Humanoid.MoveSpeed() + Vector3{0, verticalVec.y, 0});
}

Vector3 PlayerStepUpState::CalculatePositionOnLedge() const {
    const Node* node = Avatar().GetGameObject();
    const Vector3 position = node ? node->Position() : Vector3::Zero();
    const Vector3 point = m_frontHit ? m_frontHit->point : Vector3::Zero();
    const Vector3 base = point == Vector3::Zero() ? position : point;
    const physics::Body* body = Avatar().Rigidbody();
    const float carried = body ? Horizontal(body->Velocity()).Magnitude() * Clock::FixedDeltaTime() : 0;
    const Vector3 normal = m_frontHit ? m_frontHit->normal : Vector3::Zero();
    // The face normal points back at the avatar, so the target lies in front of the face. Moving
    // at 4 m/s with a 0.02 s step carries 0.08, which with 0.3 makes 0.38.
    const Vector3 ahead = base + normal * (ForwardDeltaFromLedge + carried);
    const float top = m_topHit ? m_topHit->point.y : position.y;
    return {ahead.x, top - VerticalDeltaFromLedge, ahead.z};
}

Quaternion PlayerStepUpState::CalculateRotation() const {
    // The normal points away from the step, so half a turn makes the avatar face it: normal (0, 0,
    // -1) gives 180 + 180, which is yaw 0.
    return GetRotationFromDirection(m_frontHit ? m_frontHit->normal : Vector3::Forward(), 180);
}

Quaternion PlayerStepUpState::GetRotationFromDirection(Vector3 direction, float yawOffset) {
    return Quaternion::Euler(0, std::atan2(direction.x, direction.z) * kRadToDeg + yawOffset, 0);
}

bool PlayerStepUpState::UpdateCharacterPos() {
    QVAvatar& avatar = Avatar();
    Node* node = avatar.GetGameObject();
    if (!node) return false;
    const float interval = Clock::FixedDeltaTime();
    // Target and speed are fixed on the first call; recomputing them while the avatar moves would
    // shift the goal. A distance of 0.5 over 0.1 s gives speed 5, or 0.1 for a 0.02 s step.
    if (!placement_) {
        const Vector3 target = CalculatePositionOnLedge();
        placement_ = Placement{target, CalculateRotation(),
                               Vector3::Distance(node->Position(), target) / PositioningSmoothnessTime, 0};
    }
    if (placement_->counter < PositioningSmoothnessTime) {
        node->SetPosition(Vector3::MoveTowards(node->Position(), placement_->target, placement_->speed * interval));
        node->SetRotation(Quaternion::Lerp(node->Rotation(), placement_->rotation, 0.1f));
        placement_->counter += interval;
        return true;
    }
    if (physics::Body* body = avatar.Rigidbody()) body->SetKinematic(false);
    placement_.reset();
    return false;
}

}  // namespace qv
