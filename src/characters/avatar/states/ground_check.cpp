// The ground under an avatar, its height above it, and the guards against ceilings and against falling through.
#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/states/player_state_manager.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/tasks/clock.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using enum PlayerActionStatus;

physics::World& SceneOf(const QVAvatar& avatar) {
    return QVEntityManager::GetPhysicsScene(avatar.owner);
}

// The first filter can also meet the avatar's own body, which its users must discard themselves.
// The second is for casts that start inside the avatar.
constexpr physics::QueryFilter kWithAvatars{LayerDefine::NoCollisionLayerMask1, physics::Triggers::Ignore};
constexpr physics::QueryFilter kWithoutAvatars{LayerDefine::NoCollisionLayerMask, physics::Triggers::Ignore};

// While this holds, the ground code reads and writes the node's position instead of the body's.
bool RagdollIsActive(const QVAvatar& avatar) {
    const anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    return ragdoll && ragdoll->Mode() == anim::RagdollMode::Active;
}

}  // namespace

void QVPlayerStateManagerComponent::RefreshCheckRange(Vector3 tempSize, Vector3 tempCenter) {
    if (!avatar_.RootBoxCollider()) return;
    size_ = {tempSize.x, tempSize.y, 0.9f * tempSize.z};
    RefreshXZDistance();
    // The box's bottom is the hip, a little above which the rays start.
    constexpr float kAboveHip = 0.02f;
    // With a box centre at 1.5 and a height of 1, the bottom is at 1.0, so groundDistance_ is 1.02
    // and checkDistance_ 2.04. A downward ray starting groundDistance_ above the body's position
    // therefore meets ground at or above that position within groundDistance_, and ground up to
    // 1.02 below it within checkDistance_.
    groundDistance_ = tempCenter.y - 0.5f * tempSize.y + kAboveHip;
    localStartPos_ = {0, groundDistance_, 0};
    checkDistance_ = 2 * groundDistance_;
}

bool QVPlayerStateManagerComponent::CheckAvatarPosition(Vector3 pos, Vector3 dir, physics::Hit& hit,
                                                        float distance) const {
    // Only the nearest hit is looked at, and `hit` is left untouched when the result is false. The
    // avatar needs a Rigidbody here: without one, static ground, whose hit has no body either,
    // would compare equal and be dropped. CheckGround sees to that before it probes.
    const std::optional<physics::Hit> found = SceneOf(avatar_).Raycast({pos, dir}, distance, kWithAvatars);
    if (!found || found->body == avatar_.Rigidbody()) return false;
    hit = *found;
    return true;
}

void QVPlayerStateManagerComponent::CheckGround() {
    // Carried only by ground that it stood on in the step before as well.
    std::optional<GroundPlace> last = std::exchange(ground_, std::nullopt);
    // ground_ is already empty at this point, so each early return also ends the carrying.
    // IsGround and the normal keep their last values on these returns.
    if (!avatar_.Rigidbody() || CurrPlayerState() == Jump) return;
    // A player's avatar is left to the peer with authority over it; other avatars are checked
    // regardless.
    if (!ownAuthorty_ && avatar_.IsPlayerAvatar()) return;
    // The carry comes before the probes, so that they start from where the ground has taken the
    // avatar.
    if (last) FollowPlacedGround(*last, true);
    if (!avatar_.RootBoxCollider()) {
        CheckGroundWithoutRootBox();
    } else if (CurrPlayerState() == Seat) {
        IsGround = true;
        GroundNormal = Vector3::Up();
    } else {
        CheckGroundWithProbes();
    }
}

void QVPlayerStateManagerComponent::CheckGroundWithoutRootBox() {
    const Node* node = avatar_.GetGameObject();
    if (!node) return;
    // The ladder state scales its probes by this value too.
    ScaleRate = node->WorldScale().y;
    const Vector3 position = node->Position();
    physics::World& world = SceneOf(avatar_);
    auto take = [&](const physics::Hit& hit) {
        IsGround = true;
        GroundNormal = hit.normal;
        HitCollider = hit.collider;
    };

    // The start is lifted so that ground level with the node is still met. At a scale of 2 and a
    // check distance of 0.3, the ray starts 0.2 above the node and ends 0.4 below it.
    const Ray down{position + Vector3::Up() * (0.1f * ScaleRate), Vector3::Down()};
    const float steepest = std::cos(avatar_.Humanoid.MaxAngleSlope() * kDegToRad);
    const auto ray = world.Raycast(down, mGroundCheckDistance() * ScaleRate, kWithAvatars);
    // At a slope limit of 60 degrees the cosine is 0.5, so a normal with y of 0.5 or less is too
    // steep for this ray. Such a hit is not final: the wider casts below have no slope test.
    if (ray && ray->body != avatar_.Rigidbody() && ray->normal.y > steepest) return take(*ray);
    // A seated avatar counts as grounded even with nothing beneath it.
    if (CurrPlayerState() == Seat) {
        IsGround = true;
        GroundNormal = Vector3::Up();
        return;
    }
    IsGround = false;
    HitCollider = nullptr;
    GroundNormal = Vector3::Up();
    // A check distance this short also switches off the two wider casts, which leaves the avatar
    // in the air.
    if (mGroundCheckDistance() <= 0.01f) return;

    const float radius = QVAvatar::AvatarRadius * ScaleRate;
    const Vector3 centre = position + Vector3::Up() * radius;
    const physics::Box box{centre, Vector3{1, 0.1f, 1} * radius, node->Rotation()};
    // The box only settles the matter on a tilted surface or an edge. A hit with a normal straight
    // up goes on to the sphere, whose reach is shorter.
    if (const auto hit = world.Cast(box, Vector3::Down(), 0.15f * ScaleRate, kWithoutAvatars);
        hit && hit->normal != Vector3::Up()) {
        return take(*hit);
    }
    // The sphere is 0.01 smaller than its height above the node, so its bottom starts 0.01 above
    // the node and ends 0.04 below it, both times the scale.
    const physics::Sphere sphere{centre, (QVAvatar::AvatarRadius - 0.01f) * ScaleRate};
    if (const auto hit = world.Cast(sphere, Vector3::Down(), 0.05f * ScaleRate, kWithoutAvatars)) take(*hit);
}

float QVPlayerStateManagerComponent::CeilingClearance(float hipHeight, float groundHeight) const {
    const QVScenePrimitive* head = avatar_.GetAvatarHead();
    const Node* node = avatar_.GetGameObject();
    // Returning the hip height means that nothing is in the way: SetAvatarPosition then sees no
    // difference and keeps its placement.
    if (!avatar_.IsStableModeHard() || !ownAuthorty_ || !head || !head->GetGameObject() || !node) return hipHeight;

    const Node& headNode = *head->GetGameObject();
    const Vector3 size = head->Transform.Size();
    // Turns the head's size into the avatar's axes, so that height and depth are right for a head
    // that is itself rotated.
    const Vector3 local = Vector3::Abs(node->InverseTransformDirection(headNode.Rotation() * size));
    // An upright head 1 high is probed from 0.4 below its centre to 0.6 above it, which is 0.1
    // over its top.
    const Vector3 start = headNode.Position() - Vector3::Up() * (0.4f * local.y);
    std::vector<Vector3> origins{start};
    if (avatar_.IsPlayerAvatar()) {
        // With a depth of 1 the extra rays start 0.225 and 0.45 before and behind the first.
        for (const float share : {0.25f, 0.5f, -0.25f, -0.5f}) {
            origins.push_back(start + node->Forward() * (share * 0.9f * local.z));
        }
    }
    float sum = 0;
    int hits = 0;
    physics::Hit hit;
    for (const Vector3 origin : origins) {
        if (CheckAvatarPosition(origin, Vector3::Up(), hit, size.y)) {
            sum += hit.point.y;
            ++hits;
        }
    }
    // Rays that met nothing stay out of the mean: two hits at 2.0 and 2.2 over ground at 0.1 give
    // a clearance of 2.0.
    return hits == 0 ? hipHeight : sum / static_cast<float>(hits) - groundHeight;
}

void QVPlayerStateManagerComponent::CheckGroundWithProbes() {
    IsGround = false;
    HitCollider = nullptr;
    GroundNormal = Vector3::Up();
    // Spreads the rows over half the depth to either side: a depth of 0.9 and an axisZCount_ of 3
    // give 0.15, with the last row at 0.45.
    zDistance_ = size_.z / static_cast<float>(2 * axisZCount_);

    const Node* node = avatar_.GetGameObject();
    physics::Body* body = avatar_.Rigidbody();
    if (!node) return;
    const Vector3 bodyPosition = RagdollIsActive(avatar_) ? node->Position() : body->Position();
    const Vector3 origin = bodyPosition + localStartPos_;
    const float hipHeight = QVAvatar::HipHeight * avatar_.HipHeightScale;
    const bool player = avatar_.IsPlayerAvatar();

    float heightSum = 0;
    int hitCount = 0;
    std::optional<physics::Hit> chosen;
    bool centreGrounded = false;
    auto probe = [&](Vector3 from, bool centre) {
        physics::Hit hit;
        if (!CheckAvatarPosition(from, Vector3::Down(), hit, checkDistance_)) return;
        // Ground as deep as checkDistance_ enters the mean height, but only a hit within
        // groundDistance_ makes the avatar stand. With groundDistance_ at 1, hits at distances 0.8
        // and 1.6 ground it at their mean, 0.2 below the body's position.
        heightSum += hit.point.y;
        ++hitCount;
        if (hit.distance > groundDistance_) return;
        // The last qualifying probe supplies the collider and normal, while centreGrounded stays
        // set once the centre ray has qualified.
        chosen = hit;
        centreGrounded = centreGrounded || centre;
    };
    probe(origin, true);
    const int rows = player ? axisZCount_ : 0;
    for (int i = 1; i <= rows; ++i) {
        const Vector3 offset = node->Forward() * (static_cast<float>(i) * zDistance_);
        probe(origin + offset, false);
        probe(origin - offset, false);
    }
    if (chosen) {
        HitCollider = chosen->collider;
        GroundNormal = chosen->normal;
        // hitCount can't be zero, since a probe counts its hit before it may become the chosen
        // one.
        const float groundHeight = heightSum / static_cast<float>(hitCount);
        SetAvatarPosition(bodyPosition, groundHeight, hipHeight, CeilingClearance(hipHeight, groundHeight));
        LandOn(*chosen, centreGrounded);
        return;
    }
    if (!player) return;

    // Reached only when no ray on the centre line grounds a player. The side rays have the shorter
    // reach, and the lowest ground they meet is used as it is, without a mean.
    std::optional<physics::Hit> lowest;
    for (int i = 1; i <= axisXCount_; ++i) {
        const Vector3 offset = node->Right() * (static_cast<float>(i) * xDistance_);
        for (const Vector3 from : {origin + offset, origin - offset}) {
            physics::Hit hit;
            if (CheckAvatarPosition(from, Vector3::Down(), hit, groundDistance_) &&
                (!lowest || hit.point.y < lowest->point.y)) {
                lowest = hit;
            }
        }
    }
    if (!lowest) return;
    HitCollider = lowest->collider;
    GroundNormal = lowest->normal;
    SetAvatarPosition(bodyPosition, lowest->point.y, hipHeight, CeilingClearance(hipHeight, lowest->point.y));
    LandOn(*lowest, true);
}

void QVPlayerStateManagerComponent::LandOn(const physics::Hit& hit, bool centreGrounded) {
    avatar_.GroundCarry.PlayerFrictionMove(hit, ExtraVector);
    // The belt carries only an avatar whose middle stands on it, or one held by the side rays, for
    // which the caller passes true.
    if (centreGrounded) avatar_.GroundCarry.AvatarBeltMoveLogic(hit, GroundNormal, ExtraVector);
    RememberGround(hit);
    AddGroundForce(hit);
}

void QVPlayerStateManagerComponent::RememberGround(const physics::Hit& hit) {
    // A simulated body has a velocity of its own, which the friction carry takes.
    if (!hit.collider || (hit.body && !hit.body->IsKinematic())) return;
    const Node& node = hit.collider->GetNode();
    ground_ = GroundPlace{hit.collider, node.Position(), node.Rotation()};
}

// Moves the avatar by what its ground has moved and turned since `last`, and brings `last` up to
// date. Only the position follows; the avatar's own rotation stays.
void QVPlayerStateManagerComponent::FollowPlacedGround(GroundPlace& last, bool inStep) {
    const physics::Collider* collider = last.collider.Get();
    physics::Body* body = avatar_.Rigidbody();
    Node* avatarNode = avatar_.GetGameObject();
    // The handle gives null once the collider is gone, and the avatar then simply stays where it
    // is.
    if (!collider || !body || !avatarNode || body->IsKinematic()) return;
    if (CurrPlayerState() == Climbing || CurrPlayerState() == Seat || CurrPlayerState() == Death) return;
    const Node& node = collider->GetNode();
    const GroundPlace now{last.collider, node.Position(), node.Rotation()};
    // Between steps the engine's transform is what is drawn, and the body takes it at the next step.
    const bool byTransform = !inStep || RagdollIsActive(avatar_);
    const Vector3 from = byTransform ? avatarNode->Position() : body->Position();
    // Where the avatar would be had it been fixed to the ground since then.
    const Vector3 moved = now.position + now.rotation * last.rotation.Inverse() * (from - last.position) - from;
    // Stored before the distance test, so that a refused jump is not counted again at the next
    // call. The limit applies to the avatar's own path: on ground that turns by 10 degrees, an
    // avatar 2 from the axis moves about 0.35 and is carried.
    last = now;
    // Ground put somewhere else at once is not followed.
    constexpr float kMostAtOnce = 1;
    if (moved.SqrMagnitude() < 1e-12f || moved.SqrMagnitude() > kMostAtOnce * kMostAtOnce) return;
    if (byTransform) {
        avatarNode->SetPosition(from + moved);
    } else {
        body->SetPosition(from + moved);
    }
}

void QVPlayerStateManagerComponent::FollowGroundBetweenSteps() {
    // ground_ is updated through the reference, so the next step's carry adds only what the ground
    // has moved since this call.
    if (ground_ && ownAuthorty_) FollowPlacedGround(*ground_, false);
}

void QVPlayerStateManagerComponent::SetAvatarPosition(Vector3 avatarPostion, float y, float avh, float curheight) {
    IsGround = true;
    physics::Body* body = avatar_.Rigidbody();
    // Climbing and kinematic avatars are marked as grounded, but their position and velocity are
    // left alone.
    if (CurrPlayerState() == Climbing || body->IsKinematic()) return;
    Vector3 velocity = body->Velocity();
    const float up = std::max(velocity.y, 0.0f);

    const bool below = avatarPostion.y < y;
    constexpr float kSettled = 0.001f;
    constexpr float kRising = 0.01f;
    // An avatar already within a millimetre is not moved. One that rises is not pulled down to the
    // ground, so an upward push can lift it off; one below the ground is raised if it isn't rising
    // or rises faster than kRising.
    if (std::abs(avatarPostion.y - y) > kSettled && (up == 0 || (below && up > kRising))) {
        float target = y;
        // Onto a step, the ground state climbs at a bounded speed.
        if (below && CurrPlayerState() == Ground) {
            // With an AvatarYSpeed of 5 and a step of 0.02 the avatar gains at most 0.1 per step,
            // so a ledge 0.3 high takes three. Going down, and in other states, it is placed at
            // once.
            target = std::max(std::min(y, avatarPostion.y + AvatarYSpeed * Clock::FixedDeltaTime()), avatarPostion.y);
        }
        const Vector3 placed{avatarPostion.x, target, avatarPostion.z};
        if (RagdollIsActive(avatar_) && avatar_.GetGameObject()) {
            avatar_.GetGameObject()->SetPosition(placed);
        } else {
            body->SetPosition(placed);
        }
    }
    // Downward speed is dropped on the ground: -3 becomes 0, while +2 stays.
    velocity.y = up;
    body->SetVelocity(velocity);

    // Under a ceiling lower than the hip, go back to where the last step stood clear.
    if (avh - curheight >= kSettled) {
        // Without an earlier pose the current one stands in, and going back then changes nothing.
        const std::pair<Vector3, Vector3> last = lastPose_.value_or(std::pair{body->Position(), body->Velocity()});
        const QVScenePrimitive* head = avatar_.GetAvatarHead();
        const float headHeight = head ? head->Transform.Size().y : 0;
        // A pose a head's height away or farther is not returned to, and lastPose_ is kept as it
        // was. Without a head the limit is 0, so this always returns.
        if (Vector3::Distance(last.first, body->Position()) >= headHeight) return;
        body->SetPosition(last.first);
        body->SetVelocity(last.second);
    }
    lastPose_ = std::pair{body->Position(), body->Velocity()};
}

void QVPlayerStateManagerComponent::AddGroundForce(const physics::Hit& hit) const {
    physics::Body* floating = hit.body;
    physics::Body* body = avatar_.Rigidbody();
    // Only a simulated body without gravity is pushed down, by an impulse as large as the avatar's
    // mass at the point where it stands.
    if (!floating || !body || floating->IsKinematic() || floating->UsesGravity()) return;
    floating->AddForceAtPosition(Vector3::Down() * body->Mass(), hit.point, physics::ForceMode::Impulse);
}

void QVPlayerStateManagerComponent::DefensePenetrating() {
    physics::Body* body = avatar_.Rigidbody();
    if (IsGround || !body) return;
    Vector3 velocity = body->Velocity();
    // Only a fall faster than fallMaxVelocity is worth a ray.
    if (velocity.y >= fallMaxVelocity) return;
    const float step = Clock::FixedDeltaTime();
    const Ray down{body->Position(), Vector3::Down()};
    // The ray looks two steps ahead and 0.5 more: at -50 and a step of 0.02 it is 2.5 long.
    const auto hit = SceneOf(avatar_).Raycast(down, 0.5f - 2 * velocity.y * step, kWithoutAvatars);
    if (!hit) return;
    // The next step may carry the avatar at most 0.1 below what the ray met.
    constexpr float kMostBelow = 0.1f;
    // For ground 0.6 below, a step of 0.02 allows (0.6 + 0.1) / 0.02 = 35, so a fall at -50 is
    // slowed to -35.
    const float slowest = -(hit->distance + kMostBelow) / step;
    if (velocity.y >= slowest) return;
    velocity.y = slowest;
    body->SetVelocity(velocity);
}

}  // namespace qv
