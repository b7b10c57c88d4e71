/*
 * Builds the skeleton and the body parts of a figure from two tables that describe the middle and
 * the right side; left-hand entries are mirrored in x. Bones come first, because each part points
 * at the bone it sits on. Both lists are made once, on first use, and stay at fixed addresses, so
 * lookups compare bone pointers. Positions in the tables are upright, and are turned into a bone's
 * or part's own axes only when asked for or stored.
 */
#include "asset_builder/figure/anatomy.h"

#include <optional>

#include "engine/base/text.h"

namespace qv::assets::figure {
namespace {

/// Where a bone points in the T-pose. An arm points outward there, and hangs in the pose that parts are described in.
enum class Aim { None, Up, Down, Outward, Arm };

/// A name with "{}" stands for a left and a right one, and the right one is described.
struct BoneRow {
    Limb limb;
    std::string_view name;
    // Must name a limb from an earlier row, because MakeBones looks for the parent among the bones
    // made so far.
    std::optional<Limb> parent;
    // Measured in the figure's space and not from the parent; LocalPosition() works out the
    // offset.
    Vector3 position;
    Aim aim;
};

constexpr float kLegX = 0.082f, kThighY = 0.53f, kArmX = 0.166f, kArmY = 0.852f;

constexpr BoneRow kBoneRows[] = {
    {Limb::Root, "Bip001", {}, {0, kHipHeight, 0}, Aim::None},
    {Limb::Hip, "Bip001 Pelvis", Limb::Root, {0, kHipHeight, 0}, Aim::Up},
    {Limb::Thigh, "Bip001 {} Thigh", Limb::Hip, {kLegX, kThighY, 0}, Aim::Down},
    {Limb::Calf, "Bip001 {} Calf", Limb::Thigh, {kLegX, kThighY - kThighLength, 0}, Aim::Down},
    {Limb::Foot, "Bip001 {} Foot", Limb::Calf, {kLegX, kThighY - kThighLength - kCalfLength, 0}, Aim::Down},
    {Limb::Toe, "Bip001 {} Toe", Limb::Foot, {kLegX, 0.02f, 0.1f}, Aim::Down},
    {Limb::Chest, "Bip001 Spine1", Limb::Hip, {0, 0.64f, 0}, Aim::Up},
    {Limb::Head, "Bip001 Head", Limb::Chest, {0, 0.945f, 0}, Aim::Up},
    {Limb::Crown, "Bip001 Head1", Limb::Head, {0, 1.33f, 0}, Aim::Up},
    {Limb::Shoulder, "Bip001 {} Shoulder", Limb::Chest, {0.06f, kArmY, 0}, Aim::Outward},
    {Limb::Arm, "Bip001 {} UpperArm", Limb::Shoulder, {kArmX, kArmY, 0}, Aim::Arm},
    {Limb::Forearm, "Bip001 {} Forearm", Limb::Arm, {kArmX + kArmLength, kArmY, 0}, Aim::Arm},
    {Limb::Palm, "Bip001 {} Hand", Limb::Forearm, {kArmX + kArmLength + kForearmLength, kArmY, 0}, Aim::Arm},
};

/// Points are upright and from the part's joint.
struct PartRow {
    Limb limb;
    // Part names differ from bone names: the "{}Hand" part sits on the forearm, and the bone
    // called "Hand" carries "{}Palm".
    std::string_view name, chineseName;
    std::vector<Point> points;
};

// Of two parts on one bone, retargeting takes the later: the hip must follow the waist.
std::vector<PartRow> PartRows() {
    return {
        {Limb::Root, "Root", "根", {}},
        {Limb::Waist, "Waist", "腰", {{"WaistPoint", {0, 0.06f, 0}}, {"BeltPoint", {0, 0.04f, 0.11f}}}},
        {Limb::Hip, "Hip", "臀", {{"HipPoint", {}}, {"TailPoint", {0, -0.02f, -0.11f}}}},
        {Limb::Chest,
         "Chest",
         "胸",
         {{"ChestPoint", {0, 0.16f, 0}},
          {"FrontChestPoint", {0, 0.16f, 0.12f}},
          {"BackChestPoint", {0, 0.16f, -0.12f}}}},
        {Limb::Head,
         "Head",
         "头",
         {{"HeadPoint", {0, 0.19f, 0}},
          {"HairPoint", {0, 0.3f, 0}},
          {"NeckPoint", {}},
          {"FacePoint", {0, 0.13f, 0.18f}},
          {"GlassesPoint", {0, 0.18f, 0.19f}},
          {"HatPoint", {0, 0.39f, 0}},
          {"EarringPoint", {0, 0.12f, 0}}}},
        {Limb::Shoulder, "{}Shoulder", "{}肩", {{"{}ShoulderPoint", {0.11f, 0.06f, 0}}}},
        {Limb::Arm, "{}Arm", "{}上臂", {{"{}ArmPoint", {0, -0.09f, 0}}}},
        {Limb::Forearm, "{}Hand", "{}前臂", {{"{}HandPoint", {0, -0.12f, 0}}, {"{}HandlePoint", {0, -0.2f, 0}}}},
        {Limb::Palm, "{}Palm", "{}手掌", {{"{}PalmPoint", {0, -0.05f, 0}}}},
        {Limb::Thigh, "{}UpperLeg", "{}大腿", {{"{}UpperLegPoint", {0, -0.11f, 0}}}},
        {Limb::Calf, "{}LowerLeg", "{}小腿", {{"{}LowerLegPoint", {0, -0.1f, 0}}}},
        {Limb::Foot, "{}Foot", "{}脚", {{"{}FootPoint", {0, -0.04f, 0.03f}}}},
    };
}

// The row's name alone decides this. A point in a two-sided row needs its own "{}", or left and
// right would get the same name.
std::vector<Side> SidesOf(std::string_view name) {
    return Contains(name, "{}") ? std::vector{Side::Left, Side::Right} : std::vector{Side::Middle};
}

// A pattern without "{}" comes back unchanged, as fmt ignores the spare argument; so middle names
// can pass through here too.
std::string Named(std::string_view pattern, Side side, std::string_view left, std::string_view right) {
    return fmt::format(fmt::runtime(pattern), side == Side::Left ? left : right);
}

// A left or right bone finds its parent on its own side or in the middle: the left calf gets the
// left thigh, and the left thigh gets the pelvis. An empty `limb` equals no bone's, so the root
// gets null.
const Bone* FindBone(const std::vector<Bone>& bones, std::optional<Limb> limb, Side side) {
    const auto found = std::ranges::find_if(
        bones, [&](const Bone& bone) { return bone.limb == limb && (bone.side == side || bone.side == Side::Middle); });
    return found == bones.end() ? nullptr : &*found;
}

/// A bone runs along its -x and has y forward, so that it bends about z: the angle that scripts replace.
Quaternion StandingAxes(Aim aim, Side side) {
    if (aim == Aim::None) return {};
    // An arm shares the downward case, for its hanging pose; `spread` holds the quarter turn to
    // the T-pose separately.
    const Vector3 x = aim == Aim::Outward ? OnSide({-1, 0, 0}, side) : Vector3{0, aim == Aim::Up ? -1.0f : 1.0f, 0};
    return Quaternion::LookRotation(Vector3::Cross(x, Vector3::Forward()), Vector3::Forward());
}

std::vector<Bone> MakeBones() {
    std::vector<Bone> bones;
    // Room for 26 bones, of which 21 are made. If the vector grew midway, the parent pointers
    // already stored would dangle.
    bones.reserve(2 * std::size(kBoneRows));  // They point at each other.
    for (const BoneRow& row : kBoneRows) {
        for (const Side side : SidesOf(row.name)) {
            const float spread = row.aim == Aim::Arm ? 90.0f * static_cast<int>(side) : 0;
            bones.push_back({Named(row.name, side, "L", "R"), FindBone(bones, row.parent, side), row.limb, side,
                             OnSide(row.position, side), StandingAxes(row.aim, side), Quaternion::Euler(0, 0, spread)});
        }
    }
    // Returning the local hands over its buffer, so the parent pointers stay valid. A copy's bones
    // would still point into the old vector.
    return bones;
}

std::vector<Part> MakeParts() {
    std::vector<Part> parts;
    for (const PartRow& row : PartRows()) {
        for (const Side side : SidesOf(row.name)) {
            // The waist has no bone of its own and borrows the pelvis, so two parts share that
            // bone.
            Part part{Named(row.name, side, "Left", "Right"), Named(row.chineseName, side, "左", "右"), row.limb,
                      FindBone(Bones(), row.limb == Limb::Waist ? Limb::Hip : row.limb, side)};
            for (const auto& [name, position] : row.points) {
                part.points.push_back({Named(name, side, "Left", "Right"), ToPartAxes(OnSide(position, side))});
            }
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

}  // namespace

Vector3 OnSide(Vector3 v, Side side) {
    return {side == Side::Left ? -v.x : v.x, v.y, v.z};
}

// A mirrored turn keeps its x and flips y and z: (10, 20, 30) on the right becomes (10, -20, -30)
// on the left.
Vector3 TurnOnSide(Vector3 turn, Side side) {
    return side == Side::Left ? -OnSide(turn, side) : turn;
}

// Up becomes +z and forward becomes -y, so (0, 0.16, 0.12) is stored as (0, -0.12, 0.16). The -90
// degrees about x in Part::Rotation() undo this, so the two must change together.
Vector3 ToPartAxes(Vector3 upright) {
    return {upright.x, -upright.z, upright.y};
}

// The offset is turned into the parent's axes, as a child's place is given in them. The root has
// no parent and keeps its position.
Vector3 Bone::LocalPosition() const {
    return parent ? parent->Rotation().Inverse() * (position - parent->position) : position;
}

Quaternion Bone::LocalRotation() const {
    return parent ? parent->Rotation().Inverse() * Rotation() : Rotation();
}

// Climbs to the root and joins the names on the way back, as in "Bip001/Bip001 Pelvis/Bip001 L
// Thigh".
std::string Bone::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

std::string Part::SlotName() const {
    return ToLower(name) + "_slot";
}

Quaternion Part::Rotation() const {
    return bone->spread * Quaternion::Euler(-90, 0, 0);
}

const std::vector<Bone>& Bones() {
    static const std::vector<Bone> bones = MakeBones();
    return bones;
}

const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = MakeParts();
    return parts;
}

// The bone alone is not enough, as the waist and hip share one; OwnsBone() settles it. Bones
// without a part, such as the toes, give null.
const Part* PartOn(const Bone* bone) {
    const auto found =
        std::ranges::find_if(Parts(), [&](const Part& part) { return part.bone == bone && part.OwnsBone(); });
    return found == Parts().end() ? nullptr : &*found;
}

// The part itself comes first, then the owners of direct child bones, so an upper arm never lists
// its palm. The address of `part` is kept, so pass an element of Parts() and not a temporary copy.
std::vector<const Part*> JointsOn(const Part& part) {
    if (!part.OwnsBone()) return {};
    std::vector joints{&part};
    for (const Part& other : Parts()) {
        if (other.OwnsBone() && other.bone->parent == part.bone) joints.push_back(&other);
    }
    return joints;
}

}  // namespace qv::assets::figure
