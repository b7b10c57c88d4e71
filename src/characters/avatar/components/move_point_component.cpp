/*
 * Walks an avatar to a point, to a part or along a path by steering its PhysicMovement at each
 * update. A new move clears the previous one, stores its target and only then sets IsMoving, whose
 * setter starts the clock. From then on MoveUpdate chooses between path and straight walk by what
 * is stored, with a path or agent taking precedence. Straight walks are also bound by a time limit
 * and announce how they ended. Navigation waits for the mesh to be baked and finds its corners
 * through an agent on a node of its own.
 */
#include "characters/avatar/components/move_point_component.h"

#include <limits>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "core/scene_format/legacy/movement_records.h"
#include "engine/navigation/agent.h"
#include "engine/tasks/clock.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/sender_rights.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/physics/navigation/nav_mesh_builder.h"

namespace qv {
namespace {

// For a float, min() is the smallest normal positive value, not the most negative one, so "less
// than this" catches zero and all negative numbers.
constexpr float kSmallestPositive = std::numeric_limits<float>::min();
constexpr int32_t kNoPart = -1;

enum StopResult : int32_t { kStopRequest = 0, kArrived = 1, kNotArrived = 2 };

/// On the ground: y is dropped.
Vector3 Planar(Vector3 from, Vector3 to) {
    return {to.x - from.x, 0, to.z - from.z};
}

void RaiseMoveEnd(int32_t owner, int32_t avatarGuid, bool arrived) {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, kAvatarWalkToPointEnded, avatarGuid, arrived);
}

void OnStopMoving(const SC_CS_StopMovingMsg& stop, int32_t owner) {
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(stop.Guid, owner);
    if (!avatar) return;
    // A request ends the walk in this world. The other two results report a walk that has ended
    // elsewhere, so they only raise the script event and leave IsMoving alone.
    if (stop.Result == kStopRequest) {
        avatar->MovePoint.IsMoving.Set(false);
    } else {
        RaiseMoveEnd(owner, stop.Guid, stop.Result == kArrived);
    }
}

}  // namespace

QVMovePointComponent::QVMovePointComponent(QVAvatar& avatar) : QVComponent(avatar, SchemaOf<QVMovePointComponent>()) {}

QVMovePointComponent::~QVMovePointComponent() {
    // The agent's node hangs beside the avatar's body and not below it, so it has to be destroyed
    // separately.
    if (m_SteerAgent) EngineObjectFactory::DestoryAnyObject(m_SteerAgent.Get());
}

void QVMovePointComponent::Describe(Schema<QVMovePointComponent>& s) {
    using Self = QVMovePointComponent;
    s.Component("MovePoint", MovePointComponentIndex);
    s.Dropped<int32_t>("MoveToPart", Key{0});
    s.Dropped<Vector3>("MoveToPoint", Key{1});
    s.Dropped<float>("Movetime", Key{2});
    s.Dropped<float>("MovetimeOffset", Key{3});
    // Left out of the general cloning because Clone sets the flag itself, through the setter.
    s.Field("IsMove", Key{4}, &Self::IsMoving)
        .Setter(&Self::SetIsMoving)
        .NoClone()
        .Legacy(&legacy::MovePointComponent::IsMove);
    s.Dropped<bool>("IsFirst", Key{5});
    s.Dropped<float>("MoveDistance", Key{6});
    s.Dropped<int32_t>("MoveState", Key{7});
}

QVAvatar& QVMovePointComponent::Avatar() const {
    // The cast holds because the constructor accepts nothing but a QVAvatar.
    return static_cast<QVAvatar&>(Entity());
}

void QVMovePointComponent::SetIsMoving(bool moving) {
    // Store writes the value without running this setter again, as Set would. Setting true during
    // a walk restarts its clock.
    IsMoving.Store(moving);
    IsMoving.Mark();
    if (moving) {
        MoveStart();
    } else {
        MoveStateClear();
    }
}

void QVMovePointComponent::MoveStart() {
    // With a limit of zero the first update would find the time used up and end the walk as not
    // arrived.
    if (m_fMovetime < kSmallestPositive) m_fMovetime = kDefaultMoveTime;
    // With a stop distance of zero the squared distance could never be less than it, so the avatar
    // would never arrive. The square has to be kept in step, as it is what the walks compare with.
    if (m_fMoveDistance < kSmallestPositive) {
        m_fMoveDistance = m_kDefaultMinMoveDistance;
        m_fMoveDistanceSqrt = m_kDefaultMinMoveDistance * m_kDefaultMinMoveDistance;
    }
    IsMoving.Store(true);
    m_fMoveStartTime = Clock::Time();
}

// The time limit and the stop distance stay, so the last stop distance given holds for later path moves too.
void QVMovePointComponent::MoveStateClear() {
    IsMoving.Store(false);
    m_nMoveToPart = kNoPart;
    m_vec3MoveToPoint = {};
    hasTarget_ = false;
    m_vec3Destination = {};
    m_objMoveToPart = nullptr;
    m_fMoveStartTime = 0;
    m_SteerPath.reset();
    m_nSteerPathIdx = 0;
    // Turns away a navigation callback that still waits for the bake.
    ++navigateRequest_;
    if (Node* agent = m_SteerAgent.Get()) EngineObjectFactory::DestoryAnyObject(agent);
    m_SteerAgent = nullptr;
    // PhysicMovement keeps its last direction until it gets another, so the avatar would walk on
    // without this zero one.
    Move({});
}

void QVMovePointComponent::Move(Vector3 toward) const {
    // Callers pass a y of zero, so x and z alone have length one: (3, 0, 4) steers by (0.6, 0.8).
    const Vector3 unit = toward.Normalized();
    Avatar().PhysicMovement.Steer({unit.x, unit.z}, {unit.x, unit.z}, true);
}

void QVMovePointComponent::MoveTo(int32_t partGuid, Vector3 point, float moveTime, float moveDistance) {
    MoveStateClear();
    m_nMoveToPart = partGuid;
    m_vec3MoveToPoint = point;
    // Tells a walk to the point (0, 0, 0) from having no target at all.
    hasTarget_ = true;
    m_fMovetime = moveTime;
    m_fMoveDistance = moveDistance;
    m_fMoveDistanceSqrt = moveDistance * moveDistance;
    SetIsMoving(true);
}

void QVMovePointComponent::MoveWithPath(std::vector<Vector3> points) {
    // Refused before anything is cleared, so an empty path leaves a walk under way untouched.
    if (points.empty()) {
        LogService::LogWarning("MoveWithPath path.length = 0");
        return;
    }
    MoveStateClear();
    m_vec3Destination = points.back();
    m_SteerPath = std::move(points);
    SetIsMoving(true);
}

Node* QVMovePointComponent::MakeAgentNode() const {
    QVAvatar& avatar = Avatar();
    const Node* body = avatar.GetGameObject();
    if (!body) return nullptr;
    Node& node =
        EngineObjectFactory::CreateGameObject("AvatarNavAgent_" + std::to_string(avatar.GetGuid()), avatar.owner);
    // As a sibling of the body, the agent does not inherit the avatar's own movement.
    node.SetParent(body->Parent());
    node.SetPositionAndRotation(body->Position(), body->Rotation());
    auto& agent = node.AddComponent<nav::Agent>(QVNavMeshBuilder::Instance().NavMesh());
    agent.radius = QVAvatar::AvatarRadius * avatar.PlayerStateManager.ScaleRate;
    agent.height = QVAvatar::AvatarCenter.y * 2;
    return &node;
}

void QVMovePointComponent::NavigateToPosition(Vector3 target) {
    // A script may ask for the same place again and again without restarting the walk. The limit
    // is a squared distance, so targets within 0.00001 units count as the same. Before the bake
    // ends there is no agent yet, and a repeated call simply replaces the waiting request.
    if (m_SteerAgent && (target - m_vec3Destination).SqrMagnitude() < 1e-10f) return;
    MoveStateClear();
    m_vec3Destination = target;
    // A stop or a new move before the bake ends makes this request stale.
    const uint32_t request = navigateRequest_;
    const Handle<QVEntity> avatar(&Avatar());
    QVNavMeshBuilder::Instance().WaitForCalculate([avatar, request] {
        auto* walker = avatar ? avatar->As<QVAvatar>() : nullptr;
        if (!walker || walker->MovePoint.navigateRequest_ != request) return;
        QVMovePointComponent& move = walker->MovePoint;
        if (!move.m_SteerAgent) move.m_SteerAgent = move.MakeAgentNode();
        Node* node = move.m_SteerAgent.Get();
        if (!node) return;
        auto* agent = node->GetComponent<nav::Agent>();
        if (agent->IsOnNavMesh() && agent->SetDestination(move.m_vec3Destination)) {
            // With no path stored, MoveFollowSteer fetches the corners from the agent as soon as
            // it has them.
            move.m_SteerPath.reset();
            move.SetIsMoving(true);
        } else {
            LogService::PrintLogErrorLua({.owner = walker->owner, .message = "Can not move to the destination"});
        }
    });
}

std::vector<Vector3> QVMovePointComponent::CalculatePath(Vector3 destination) {
    // Uses an agent of its own that is destroyed before returning, so a walk under way keeps its
    // agent and path.
    Node* node = MakeAgentNode();
    std::optional<nav::Path> path;
    if (node) {
        const auto* agent = node->GetComponent<nav::Agent>();
        if (agent->IsOnNavMesh()) path = agent->CalculatePath(destination);
        EngineObjectFactory::DestoryAnyObject(node);
    }
    if (path && !path->corners.empty()) return path->corners;
    LogService::PrintLogErrorLua({.owner = Entity().owner, .message = "Can not calculate the way to the destination"});
    // The result is never empty: without a path it is the destination alone, which the receiver
    // walks to in a straight line.
    return {destination};
}

// Runs in both the plain and the fixed update. The time limit is measured from the start time and
// not summed up per call, so the extra calls do not shorten it.
void QVMovePointComponent::MoveUpdate() {
    if (!IsMoving()) return;
    if (m_SteerAgent || m_SteerPath) {
        MoveFollowSteer();
        return;
    }
    if (m_nMoveToPart == kNoPart) {
        // Without a target, as when a script only sets the flag, nothing moves until a move is given.
        if (hasTarget_) MoveToward(m_vec3MoveToPoint);
        return;
    }
    if (const QVBasePrimitive* part = m_objMoveToPart.Get()) {
        const Vector3 offset = m_vec3MoveToPoint;
        // Here the point is an offset along the world's axes, and the part's position is read anew
        // each time, so the walk follows a moving part. A part at (10, 2, 5) with the offset (1,
        // 9, 0) gives (11, 2, 5).
        MoveToward(part->Transform.Position() + Vector3{offset.x, 0, offset.z});
        return;
    }
    // A part that never turns up still ends the move in time.
    if (Clock::Time() - m_fMoveStartTime >= m_fMovetime) {
        OnMoveFinished(false);
        return;
    }
    // The walk towards it begins with the next call. If the part later disappears, the handle
    // turns null and the search starts again within the same time limit.
    m_objMoveToPart = Entity().Resolve<QVBasePrimitive>(m_nMoveToPart);
}

void QVMovePointComponent::MoveToward(Vector3 target) {
    // Time is checked before distance, so an avatar that gets there only once the limit is reached
    // counts as not arrived.
    if (Clock::Time() - m_fMoveStartTime >= m_fMovetime) {
        OnMoveFinished(false);
        return;
    }
    const Vector3 toward = Planar(Avatar().Transform.Position(), target);
    // Both sides are squares: with a stop distance of 2, an offset of (1, 0, 1) has 2 < 4 and has
    // arrived. Height plays no part.
    if (toward.SqrMagnitude() < m_fMoveDistanceSqrt) {
        OnMoveFinished(true);
    } else {
        Move(toward);
    }
}

void QVMovePointComponent::MoveFollowSteer() {
    if (!m_SteerPath) {
        const auto* agent = m_SteerAgent ? m_SteerAgent->GetComponent<nav::Agent>() : nullptr;
        // The agent may not have its path yet, so the walk stays on and asks again at the next
        // update.
        if (!agent || !agent->CurrentPath()) return;
        m_SteerPath = agent->CurrentPath()->corners;
    }
    // A path move ends without telling anybody.
    if (m_nSteerPathIdx >= m_SteerPath->size()) {
        SetIsMoving(false);
        return;
    }
    const Vector3 toward = Planar(Avatar().Transform.Position(), (*m_SteerPath)[m_nSteerPathIdx]);
    // This call still steers to the corner just reached, and the next one heads for the following
    // corner. After the last corner the index equals the size, which ends the walk.
    if (toward.SqrMagnitude() < m_fMoveDistanceSqrt) ++m_nSteerPathIdx;
    Move(toward);
}

void QVMovePointComponent::OnMoveFinished(bool arrived) {
    // Cleared before anyone is told, so a new walk that a script begins in answer to the event is
    // not wiped out.
    SetIsMoving(false);
    const QVAvatar& avatar = Avatar();
    const SC_CS_StopMovingMsg end{.Guid = avatar.GetGuid(), .Result = arrived ? kArrived : kNotArrived};
    if (avatar.owner == SERVER_OWNER) {
        OutputMsgSystem::Send(SERVER_OWNER, kEveryPlayer, end);
    } else if (avatar.owner == CLIENT_OWNER) {
        OutputMsgSystem::SendToServer(end);
    }
    RaiseMoveEnd(avatar.owner, avatar.GetGuid(), arrived);
}

void QVMovePointComponent::Clone(QVComponent& target) const {
    QVComponent::Clone(target);
    auto* copy = dynamic_cast<QVMovePointComponent*>(&target);
    if (!copy) return;
    QVMovePointComponent& other = *copy;
    // Comes before the copies below, because the setter clears the other's move or gives it a new
    // start time. The copies then put this avatar's target, limits and start time in place, so
    // both walks run out together.
    other.SetIsMoving(IsMoving());
    other.m_fMoveDistance = m_fMoveDistance;
    other.m_fMoveDistanceSqrt = m_fMoveDistanceSqrt;
    other.m_fMovetime = m_fMovetime;
    other.m_vec3MoveToPoint = m_vec3MoveToPoint;
    other.hasTarget_ = hasTarget_;
    other.m_objMoveToPart = m_objMoveToPart;
    other.m_fMoveStartTime = m_fMoveStartTime;
    other.m_nMoveToPart = m_nMoveToPart;
    // The agent stays this avatar's: the other follows the corners that it has found so far.
    const auto* agent = m_SteerAgent ? m_SteerAgent->GetComponent<nav::Agent>() : nullptr;
    other.m_SteerPath =
        m_SteerPath || !agent || !agent->CurrentPath() ? m_SteerPath : std::optional(agent->CurrentPath()->corners);
    other.m_nSteerPathIdx = m_nSteerPathIdx;
    other.m_vec3Destination = m_vec3Destination;
}

namespace {

/// What the author reads when the server has sent this client's world a walk for an avatar that it does not hold.
void ReportMissingWalker() {
    LogService::PrintLogErrorLua({.owner = CLIENT_OWNER,
                                  .message = "Can't find the object to execute the instruction.",
                                  .guid = ScriptLine::kNoLocation});
}

}  // namespace

void ConnectMovePointMessages() {
    CmdProcessSystems::On<SC_CS_StopMovingMsg>([](const SC_CS_StopMovingMsg& stop, int32_t sender) {
        const auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(stop.Guid, SERVER_OWNER);
        // Nobody else may stop a player's avatar or report its arrival.
        if (avatar && MayCommandAvatar(sender, *avatar)) {
            OnStopMoving(stop, SERVER_OWNER);
        }
    });
    ClientCmdProcessSystem::On<SC_CS_StopMovingMsg>(
        [](const SC_CS_StopMovingMsg& stop) { OnStopMoving(stop, CLIENT_OWNER); });
    ClientCmdProcessSystem::On<SC_PlayerMoveToMsg>([](const SC_PlayerMoveToMsg& move) {
        auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(move.Guid, CLIENT_OWNER);
        if (!avatar) return ReportMissingWalker();
        // Goes straight to the component, since CoreFunction::MoveTo would decide again where the
        // walk belongs.
        avatar->MovePoint.MoveTo(move.ToPartGuid, move.Destination, move.StopTime, move.StopDistance);
    });
    ClientCmdProcessSystem::On<SC_PlayerNavigateToMsg>([](const SC_PlayerNavigateToMsg& move) {
        auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(move.Guid, CLIENT_OWNER);
        if (!avatar) return ReportMissingWalker();
        // A message without a path is passed over, and a walk under way goes on.
        if (move.Path) avatar->MovePoint.MoveWithPath(std::vector<Vector3>(move.Path->begin(), move.Path->end()));
    });
}

}  // namespace qv
