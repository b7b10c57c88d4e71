/*
 * Keeps, for each body part of an avatar, the offsets of the nodes at which things are worn, and
 * moves those nodes in the skeleton. One table row per part says which point names it owns and how
 * an old record fills them; schemas, keys and node names are all derived from it. A written point
 * is stored and marked first, and its node moves at once only if the component is executable and
 * the avatar has the slot. Awake places the stored points on an avatar that is already active and
 * loaded.
 */
#include "characters/avatar/outfit/body_point.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/body_part_records.h"
#include "engine/base/text.h"

namespace qv {
namespace {

using Self = QVBodyPointComponent;

/// How far from its slot a script may put a point, on each axis, in metres.
constexpr double kMaxScriptOffset = 100;

/// In the order of HookHumanoidBodyPart, in which the points of each part stand together.
constexpr std::string_view kPointNames[] = {
    "HeadPoint",          "HairPoint",      "NeckPoint",          "FacePoint",          "GlassesPoint",
    "HatPoint",           "EarringPoint",   "ChestPoint",         "FrontChestPoint",    "BackChestPoint",
    "WaistPoint",         "BeltPoint",      "HipPoint",           "TailPoint",          "LeftArmPoint",
    "LeftShoulderPoint",  "LeftHandPoint",  "LeftHandlePoint",    "LeftPalmPoint",      "RightArmPoint",
    "RightShoulderPoint", "RightHandPoint", "RightHandlePoint",   "RightPalmPoint",     "LeftUpperLegPoint",
    "LeftLowerLegPoint",  "LeftFootPoint",  "RightUpperLegPoint", "RightLowerLegPoint", "RightFootPoint"};

// What sets one part apart from another. Its points are a run of `count` names in kPointNames that
// starts at `first`: the chest's run starts at 7, so its key 1 is name 8, FrontChestPoint.
struct PartPoints {
    QVComponentIndex index;
    HookHumanoidBodyPart first;
    int count;
    /// Declares what the part takes from the older format, if anything.
    std::function<void(Schema<Self>&)> describeLegacy = {};
};

/// The fields of an old record, in the order of their keys.
template <class Old, class... Rest>
auto From(Vector3 Old::*first, Rest... rest) {
    // The place of a field in the argument list becomes its key, so the list must follow the
    // part's run of names. The lambdas hold the array by value because they outlive this call.
    return [fields = std::array{first, rest...}](Schema<Self>& s) {
        s.Legacy<Old>([fields](Self& self, const Old& old) {
            for (int key = 0; const auto field : fields) {
                // An offset about equal to the present one is not written, since SetPoint would
                // mark it even so. The key still advances past it, or the next field would land on
                // the wrong point.
                if (!Approximately(old.*field, self.Point(key))) self.SetPoint(key, old.*field);
                ++key;
            }
        });
    };
}

// Rows are found by the slot's number alone, so a new slot needs its row in the same place. Root
// has no row and must not be passed. The table is built on the first call and stays, so the
// reference may be kept.
const PartPoints& PointsOfPart(BodySlot slot) {
    using namespace legacy;
    using enum HookHumanoidBodyPart;
    // In the order of BodySlot.
    static const PartPoints kParts[] = {
        {HeadComponentIndex, HeadPoint, 7,
         From(&HeadComponent::HeadPoint, &HeadComponent::HairPoint, &HeadComponent::NeckPoint,
              &HeadComponent::FacePoint, &HeadComponent::GlassesPoint, &HeadComponent::HatPoint,
              &HeadComponent::EarringPoint)},
        {ChestComponentIndex, ChestPoint, 3,
         From(&ChestComponent::ChestPoint, &ChestComponent::FrontChestPoint, &ChestComponent::BackChestPoint)},
        {LeftArmComponentIndex, LeftArmPoint, 1, From(&LeftArmComponent::LeftArmPoint)},
        {LeftHandComponentIndex, LeftHandPoint, 2,
         From(&LeftHandComponent::LeftHandPoint, &LeftHandComponent::LeftHandlePoint)},
        {RightArmComponentIndex, RightArmPoint, 1, From(&RightArmComponent::RightArmPoint)},
        {RightHandComponentIndex, RightHandPoint, 2,
         From(&RightHandComponent::RightHandPoint, &RightHandComponent::RightHandlePoint)},
        {WaistComponentIndex, WaistPoint, 2, From(&WaistComponent::WaistPoint, &WaistComponent::BeltPoint)},
        {HipComponentIndex, HipPoint, 2, From(&HipComponent::HipPoint, &HipComponent::TailPoint)},
        {LeftUpperLegComponentIndex, LeftUpperLegPoint, 1, From(&LeftUpperLegComponent::LeftUpperLegPoint)},
        {LeftLowerLegComponentIndex, LeftLowerLegPoint, 1, From(&LeftLowerLegComponent::LeftLowerLegPoint)},
        {LeftFootComponentIndex, LeftFootPoint, 1, From(&LeftFootComponent::LeftFootPoint)},
        {RightUpperLegComponentIndex, RightUpperLegPoint, 1, From(&RightUpperLegComponent::RightUpperLegPoint)},
        {RightLowerLegComponentIndex, RightLowerLegPoint, 1, From(&RightLowerLegComponent::RightLowerLegPoint)},
        {RightFootComponentIndex, RightFootPoint, 1, From(&RightFootComponent::RightFootPoint)},
        {LeftPalmComponentIndex, LeftPalmPoint, 1, From(&LeftPalmComponent::LeftPalmPoint)},
        {RightPalmComponentIndex, RightPalmPoint, 1, From(&RightPalmComponent::RightPalmPoint)},
        {LeftShoulderComponentIndex, LeftShoulderPoint, 1},
        {RightShoulderComponentIndex, RightShoulderPoint, 1},
    };
    return kParts[static_cast<size_t>(slot)];
}

// Declares the part's points under keys from 0 to count - 1. The left hand gets LeftHandPoint and
// LeftHandlePoint; the palm, though next in the list of names, is a part of its own.
void Describe(Schema<Self>& s, BodySlot slot) {
    const PartPoints& part = PointsOfPart(slot);
    s.Component(NameOf(slot), part.index);
    for (int key = 0; key < part.count; ++key) {
        // Both lambdas copy the key, as they are used after the loop has moved on. Writing goes
        // through SetPoint, so a value set by way of the schema can move the node too.
        const auto get = [key](const Self& self) { return self.Point(key); };
        const auto set = [key](Self& self, Vector3 offset) { self.SetPoint(key, offset); };
        s.Accessor(kPointNames[static_cast<int>(part.first) + key], Key{key}, get, set)
            .Cloned()
            .Range(-kMaxScriptOffset, kMaxScriptOffset);
    }
    // The shoulders take nothing from the older format, and calling an empty std::function would
    // throw.
    if (part.describeLegacy) part.describeLegacy(s);
}

/// One class serves all the parts, so each part has a schema of its own.
const ComponentSchema& SchemaOfPart(BodySlot slot) {
    // Expands to one schema for each slot number below Root, so the parts must be numbered from 0
    // without gaps and Root must come after them. The slot is a template argument, which lets the
    // inner lambda do without captures.
    static const auto schemas = []<size_t... kSlots>(std::index_sequence<kSlots...>) {
        return std::array{ComponentSchema([](ComponentSchema& empty) {
            Schema<Self> typed(empty);
            Describe(typed, static_cast<BodySlot>(kSlots));
        })...};
    }(std::make_index_sequence<static_cast<size_t>(BodySlot::Root)>());
    return schemas[static_cast<size_t>(slot)];
}

}  // namespace

std::string_view NameOf(HookHumanoidBodyPart point) {
    const auto index = static_cast<size_t>(point);
    // The cast makes a negative value huge, so this one comparison turns away everything outside
    // the table.
    return index < std::size(kPointNames) ? kPointNames[index] : std::string_view();
}

// The schema is chosen by the parameter because slot_ is set only after the base class is built.
QVBodyPointComponent::QVBodyPointComponent(QVEntity& entity, BodySlot slot)
    : QVComponent(entity, SchemaOfPart(slot)), slot_(slot) {}

int QVBodyPointComponent::PointCount() const {
    return PointsOfPart(slot_).count;
}

// The key has to be below PointCount(); at() throws only from kMaxPoints on.
void QVBodyPointComponent::SetPoint(int key, Vector3 offset) {
    points_.at(static_cast<size_t>(key)) = offset;
    // An int does not convert to a string_view, so this is the inherited overload and not the one
    // by name, which would call back into SetPoint.
    ReplaceProperty(key);
    QVAvatar* avatar = static_cast<QVBodyPoint&>(Entity()).GetAvatar();
    if (const Node* slot = avatar && Executable() ? SlotOn(*avatar) : nullptr) PlacePoint(*slot, key);
}

void QVBodyPointComponent::ExecuteAvatarPoint(QVAvatar& avatar) const {
    const Node* slot = SlotOn(avatar);
    if (!slot) return;
    for (int key = 0; key < PointCount(); ++key) PlacePoint(*slot, key);
}

std::string QVBodyPointComponent::GetSlotName() const {
    return ToLower(NameOf(slot_)) + "_slot";
}

QVAvatar* QVBodyPointComponent::TryGetAvatarEntity() const {
    const QVEntity& entity = Entity();
    return entity.IsDestroyed() ? nullptr : dynamic_cast<QVAvatar*>(entity.GetParent());
}

void QVBodyPointComponent::ReplaceProperty(std::string_view proName) {
    if (slot_ != BodySlot::Waist) return;
    const QVAvatar* avatar = TryGetAvatarEntity();
    if (!avatar || !QVHumanLoadedServices::Singleton().Contains(*avatar)) return;
    if (proName == "WaistPoint") {
        // Writing a point's own value back is not idle: SetPoint marks it and moves the node
        // regardless. Keys 0 and 1 follow the waist's row in the table.
        SetPoint(0, Point(0));
    } else if (proName == "BeltPoint") {
        SetPoint(1, Point(1));
    }
}

const Node* QVBodyPointComponent::SlotOn(QVAvatar& avatar) const {
    return avatar.GetSoltByName(GetSlotName());
}

void QVBodyPointComponent::PlacePoint(const Node& slot, int key) const {
    // Behind the points hang the body part and what is worn, which a slot with too few points must leave alone.
    const std::string_view name = kPointNames[static_cast<int>(PointsOfPart(slot_).first) + key];
    if (Node* node = slot.Find(name)) node->SetLocalPosition(Point(key));
}

QVBodyPointComponent* QVBodyPoint::PointsOf(BodySlot slot) const {
    // Root is turned away before the table is read, as it has no row there.
    return slot == BodySlot::Root ? nullptr : static_cast<Self*>(FindComponent(PointsOfPart(slot).index));
}

void QVBodyPoint::Awake() {
    QVAvatarAppearance::Awake();
    QVAvatar* avatar = GetAvatar();
    if (!avatar || !avatar->IsActive || !avatar->IsHumanLoaded) return;
    // The trunk first, then the limbs from the shoulder down, then the palms and the shoulders, which came later.
    for (const QVBodyPointComponent* points : {&Chest, &Head, &Waist, &Hip, &LeftArm, &LeftHand, &RightHand, &RightArm,
                                               &LeftUpperLeg, &LeftLowerLeg, &LeftFoot, &RightUpperLeg, &RightLowerLeg,
                                               &RightFoot, &LeftPalm, &RightPalm, &LeftShoulder, &RightShoulder}) {
        points->ExecuteAvatarPoint(*avatar);
    }
}

}  // namespace qv
