/*
 * Moves, turns and scales the parts below a model as one group, and keeps track of which of them
 * is its core part. Each operation takes its reference point from FindPivot, changes the parts
 * through ChangeMembers, which then rebuilds the welded assemblies, and ends by announcing the
 * operation with its original argument. The core part is chosen as descendants arrive, is passed
 * up through enclosing plain models, and is searched for anew when it leaves.
 */
#include "world/parts/containers/model.h"

#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/output_msg_system.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

// For changes that a client reproduces from the announced operation, so that single transforms
// need no syncing. Wheels are left alone because Displace places their colliders itself.
constexpr TransformOptions kUnmarked{.sync = false, .resetWheelPos = false};

// The classes that may take over as core part when the old one has left. The first descendant to
// be added is not held to this list.
constexpr int16_t kCoreClasses[] = {QVPartIndex,  QVHookIndex,           QVMeshPartIndex,
                                    QVSeatIndex,  QVVehicleSeatIndex,    QVWheelIndex,
                                    QVSpawnIndex, QVUnionOperationIndex, QVNegateOperationIndex};

/// Null for tools and accessories too, which keep their core part to themselves.
QVModel* AsPlainModel(QVEntity* entity) {
    return entity && entity->Info.ClassNameIndex() == QVModelIndex ? entity->As<QVModel>() : nullptr;
}

/// Calls `change(part)` for each part below the model, and then rebuilds the assemblies that they are welded into.
template <class Change>
void ChangeMembers(const QVModel& model, Change change) {
    // The assemblies are gathered in a map because many parts can share one, and each is to be
    // rebuilt once, after the last part has changed. One that is already executing is left out.
    OrderedMap<WeldedAssembly*, bool> assemblies;
    for (QVEntity* descendant : model.GetDescendants()) {
        auto* part = descendant->As<QVScenePrimitive>();
        if (!part) continue;
        WeldedAssembly* assembly = part->SplitParent();
        if (EntityExtension::IsValid(assembly) && !assembly->isExecuteing) assemblies.TryAdd(assembly);
        change(*part);
    }
    for (WeldedAssembly* assembly : assemblies.Keys()) {
        assembly->RebuildNow();
        // An assembly that was dirty before is not queued a second time; the others are marked and
        // queued with a forced update.
        if (std::exchange(assembly->dirty, true)) continue;
        assembly->isForceUpadate = true;
        QVEntityManager::AddDirtySplitParent(*assembly);
    }
}

/// Moves a part, and a wheel's collider with it, to `place(position)`.
template <class Place>
void Displace(QVScenePrimitive& part, Place place) {
    // The function is applied to the part and the wheel collider separately, each from its own
    // world position, so it must depend on nothing but the position given.
    part.Transform.SetDerivedLocalPosition(place(part.Transform.WorldPosition()), Coordinate::World, kUnmarked);
    if (Node* wheel = part.WheelColliderNode()) wheel->SetPosition(place(wheel->Position()));
}

template <class Message>
void TellClients(const QVModel& model, const Message& message) {
    if (model.IsServerEntity()) OutputMsgSystem::SendToPlayer(kEveryPlayer, message);
}

}  // namespace

// A core part wins over the first child. The result is null for a model without children, and also
// when there is no core part and the first child is no QVBasePrimitive.
QVBasePrimitive* QVModel::FindPivot() const {
    const std::vector<QVEntity*> children = GetChildren();
    if (children.empty()) return nullptr;
    QVBasePrimitive* core = GetCorePart();
    return core ? core : children.front()->As<QVBasePrimitive>();
}

// The shift is worked out before anything moves, since the pivot is usually among the parts that
// move. With the pivot at x = 1 and a target of x = 4, the parts below the model shift by 3.
void QVModel::MoveTo(Vector3 position) {
    const QVBasePrimitive* pivot = FindPivot();
    if (!pivot) return;
    const Vector3 delta = position - pivot->Transform.WorldPosition();
    ChangeMembers(*this, [&](QVScenePrimitive& part) { Displace(part, [&](Vector3 from) { return from + delta; }); });

    // The message carries the target and not the shift, so a receiver works out the shift from its
    // own pivot. During team editing the server hands it to a hook instead of sending it to the
    // players.
    const SC_ModelMoveTo message{.guid = GetGuid(), .position = position};
    if (IsServerEntity() && ObjectHooks::Get().IsTeamEditing()) {
        PartHooks::Get().modelMovedInTeamEdit.Emit(message);
    } else {
        TellClients(*this, message);
    }
}

void QVModel::TranslateBy(Vector3 delta) {
    if (const QVBasePrimitive* pivot = FindPivot()) MoveTo(pivot->Transform.WorldPosition() + delta);
}

void QVModel::RotationTo(Vector3 eulerAngles) {
    QVBasePrimitive* pivot = FindPivot();
    if (!pivot) return;
    const Quaternion rotation = Quaternion::Euler(eulerAngles);
    // The world rotation that leads from the pivot's present orientation to the wanted one: from
    // 30 to 90 degrees about one axis it is a turn of 60. It must be taken before the pivot is
    // turned, or it would be no turn at all.
    const Quaternion turn = rotation * pivot->Transform.WorldRotation().Inverse();
    const Vector3 center = pivot->Transform.WorldPosition();
    pivot->Transform.SetDerivedLocalOrientation(rotation, Coordinate::World, kUnmarked);
    ChangeMembers(*this, [&](QVScenePrimitive& part) {
        // The pivot already has its final orientation and stays where it is; going on would turn
        // it twice.
        if (&part == pivot) return;
        part.Transform.SetDerivedLocalOrientation(turn * part.Transform.Rotation(), Coordinate::World, kUnmarked);
        Displace(part, [&](Vector3 from) { return center + turn * (from - center); });
    });
    TellClients(*this, SC_ModelRotationTo{.guid = GetGuid(), .rotation = eulerAngles});
}

void QVModel::ScaleTo(Vector3 factor) {
    const QVBasePrimitive* pivot = FindPivot();
    if (!pivot) return;
    const Vector3 center = pivot->Transform.WorldPosition();
    ChangeMembers(*this, [&](QVScenePrimitive& part) {
        QVLocalTransformComponent& transform = part.Transform;
        // Only the distance from the pivot is scaled, so the pivot itself stays: with the pivot at
        // x = 10 and a factor of 2, a part at x = 12 goes to x = 14. Since present sizes are
        // multiplied, two calls with 2 enlarge the group fourfold.
        const Vector3 position = center + Vector3::Scale(transform.WorldPosition() - center, factor);
        transform.SetDerivedLocalPosition(position, Coordinate::World, {.sync = false});
        transform.SetDerivedLocalScale(Vector3::Scale(transform.Size(), factor), Coordinate::Parent, kUnmarked);
    });
    TellClients(*this, SC_ModelScaleTo{.guid = GetGuid(), .scale = factor});
}

Vector3 QVModel::GetExtents() const {
    std::optional<Bounds> total;
    for (const QVEntity* descendant : GetDescendants()) {
        const auto* placed = descendant->As<QVBasePrimitive>();
        if (!placed) continue;
        const Bounds box(placed->Transform.WorldPosition(), placed->Transform.GetDerivedLocalScale(Coordinate::World));
        // The box starts as a point at the first placed descendant, so the world origin does not
        // count unless something is there. Boxes 2 wide at x = 0 and x = 5 span from -1 to 6,
        // which gives 7. Without placed descendants the result is zero.
        if (!total) total = Bounds(box.center, {});
        total->Encapsulate(box);
    }
    return total ? total->Size() : Vector3{};
}

// The first arrival sets the core part, and later ones change nothing. A plain model contributes
// its own core part; if it has none, this model stays without one too.
void QVModel::DoDescendantAdded(QVEntity&, QVEntity& descendant) {
    if (HasSubject()) return;
    const QVModel* inner = AsPlainModel(&descendant);
    SetCore(inner ? inner->CorePart.Subject() : descendant.GetGuid());
}

// The climb goes on past models that already have a core part, leaving theirs alone, and ends at
// the first parent that is not a plain model. This model itself may be a tool or an accessory.
void QVModel::SetCore(int32_t subject) {
    for (QVModel* model = this; model; model = AsPlainModel(model->GetParent())) {
        if (!model->HasSubject()) model->CorePart.Subject.Set(subject);
    }
}

// The subject is cleared first, so it stays none if no successor turns up. The leaving entity is
// passed on to be ignored, as the child list may still name it.
void QVModel::DoDescendantRemoved(QVEntity&, QVEntity& descendant) {
    if (!HasSubject() || CorePart.Subject() != descendant.GetGuid()) return;
    CorePart.Subject.Set(QVCorePartComponent::kNone);
    if (!IsDestroyed()) TryToFindNewCorePart(descendant.GetGuid());
}

void QVModel::TryToFindNewCorePart(int32_t ignore) {
    for (const int32_t guid : GoTree.Childs()) {
        QVEntity* child = Resolve(guid);
        if (!child || !child->IsMarkDestroyed() || child->IsDestroyed()) continue;
        if (guid != ignore && std::ranges::count(kCoreClasses, child->Info.ClassNameIndex()) > 0) {
            return CorePart.Subject.Set(guid);
        }
        // An inner model without a core part searches its own children first, and keeps what it
        // finds. Whichever child in list order yields a core part first ends the search.
        if (QVModel* inner = AsPlainModel(child)) {
            if (!inner->HasSubject()) inner->TryToFindNewCorePart(ignore);
            if (inner->HasSubject()) return CorePart.Subject.Set(inner->CorePart.Subject());
        }
    }
}

// The qualified call skips virtual dispatch, so a core part that is itself a model does not go on
// to ask its own. Without a core part the point is the world origin.
Vector3 QVModel::GetCameraFollowPoint() {
    QVBasePrimitive* core = GetCorePart();
    return core ? core->QVSceneInfo::GetCameraFollowPoint() : Vector3{};
}

std::array<Vector3, 6> QVModel::GetSubjectAllMarginCenter() {
    // The base's answer, because models may name each other or themselves.
    QVBasePrimitive* core = GetCorePart();
    return (core ? core : this)->QVSceneInfo::GetSubjectAllMarginCenter();
}

// Nodes without a model entity are passed over. A guid of kNone would match a model that has no
// core part.
bool ModelServiceCSharp::IsSlelectedCorePart(std::span<const Node* const> selection, int32_t guid) {
    return std::ranges::any_of(selection, [guid](const Node* node) {
        const auto* model = dynamic_cast<QVModel*>(GameObjectExtensions::GetQVEntity(node));
        return model && model->CorePart.Subject() == guid;
    });
}

}  // namespace qv
