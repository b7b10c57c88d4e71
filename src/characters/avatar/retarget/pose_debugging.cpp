/*
 * Turns keypoint positions into chest and arm rotations, and draws keypoints as balls joined by
 * boxes. BodyRot works from the trunk outwards: the chest rotation feeds the clavicles, and a
 * clavicle feeds the upper arm when that arm is straight. BodyShow needs its balls before it can
 * hang boxes on them, and UpdateConnects must run again after balls move. The biped tables are
 * indexed by BIP::EP.
 */
#include "characters/avatar/retarget/pose_debugging.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/node.h"

namespace qv {
namespace BIP {

const std::array<const char*, bip_num> desc{
    "Biped Root",     "Pelvis",        "Spine",         "Spine1",       "Spine2",     "Neck",
    "Head",           "Left Clavicle", "Left UpperArm", "Left Forearm", "Left Hand",  "Right Clavicle",
    "Right UpperArm", "Right Forearm", "Right Hand",    "Left Thigh",   "Left Calf",  "Left Foot",
    "Left Toe0",      "Right Thigh",   "Right Calf",    "Right Foot",   "Right Toe0",
};
// The two parent tables differ in four bones: the clavicles (7 and 11) hang on spine2 here and on
// the neck in PID, the thighs (15 and 19) on the pelvis here and on spine in PID. In both, a
// parent's index is below its child's, so one forward pass meets parents first.
const std::array<int32_t, bip_num> PID_normal{-1, 0,  1,  2, 3,  4,  5,  4, 7,  8,  9, 4,
                                              11, 12, 13, 1, 15, 16, 17, 1, 19, 20, 21};
const std::array<int32_t, bip_num> PID{-1, 0, 1, 2, 3, 4, 5, 5, 7, 8, 9, 5, 11, 12, 13, 2, 15, 16, 17, 2, 19, 20, 21};
// For example l_upper_arm is bone 8 and maps to keypoint 3, sho_l.
const std::array<int32_t, bip_num> B2A{-1, 20, 25, 15, 14, 21, 22, 23, 3, 4, 5, 24,
                                       0,  1,  2,  9,  10, 11, 17, 6,  7, 8, 16};

namespace {

constexpr std::array<const char*, bip_num> kNames{
    "root",        "pelvis",     "spine",  "spine1",     "spine2",      "neck",       "head",   "l_clavicle",
    "l_upper_arm", "l_fore_arm", "l_hand", "r_clavicle", "r_upper_arm", "r_fore_arm", "r_hand", "l_thigh",
    "l_calf",      "l_foot",     "l_toe0", "r_thigh",    "r_calf",      "r_foot",     "r_toe0",
};

}  // namespace

std::string E2S(EP bone) {
    return I2S(static_cast<int32_t>(bone));
}

std::string I2S(int32_t value) {
    return value >= 0 && value < bip_num ? kNames[value] : std::to_string(value);
}

}  // namespace BIP

namespace {

// Compared with the sine of the angle between the upper arm and the line to the neck, so 0.01 is
// about 0.57 degrees off a straight line.
constexpr float kLimpLength = 0.01f;

Vector3 At(const std::vector<Vector3>& p, AIC::EP point) {
    // A keypoint missing from a short list reads as the origin.
    const auto index = static_cast<size_t>(AIC::E2I(point));
    return index < p.size() ? p[index] : Vector3{};
}

}  // namespace

BodyRot::BodyRot(const std::vector<Vector3>& points) {
    connects_rot.fill({0, 0, 0, 0});
    CaclChestRot(points);
    r_clavicle_rot = CaclClavicleRot(points, AIC::EP::sho_r);
    l_clavicle_rot = CaclClavicleRot(points, AIC::EP::sho_l);
    CaclUpperArmRot(points, AIC::EC::sho_elb_r);
    const std::array arms{r_clavicle_rot, r_upper_arm_rot, r_lower_arm_rot,
                          l_clavicle_rot, l_upper_arm_rot, l_lower_arm_rot};
    // The six land in slots 0 to 5, the arm rows of AIC::EC; the other ten keep their zeros.
    std::copy(arms.begin(), arms.end(), connects_rot.begin());
}

void BodyRot::CaclChestRot(const Points& p) {
    using enum AIC::EP;
    const Vector3 neckPoint = At(p, neck);
    const Vector3 a = At(p, sho_r) - neckPoint;
    const Vector3 b = At(p, sho_l) - neckPoint;
    const Vector3 d = (At(p, hip_r) + At(p, hip_l)) * 0.5f - neckPoint;
    // The shoulders' own term keeps its length: the narrower they stand around the neck, the less it counts.
    const Vector3 forward = (Vector3::Cross(b.Normalized(), a.Normalized()) + Vector3::Cross(d, a).Normalized() +
                             Vector3::Cross(b, d).Normalized())
                                .Normalized();
    // With the right shoulder towards +x and the head towards +y, forward comes out as +z and this
    // as -y, so it points from the neck towards the hips.
    const Vector3 up = Vector3::Cross((At(p, sho_r) - At(p, sho_l)).Normalized(), forward);
    chest_rot = Quaternion::LookRotation(forward, up);
}

Quaternion BodyRot::CaclClavicleRot(const Points& p, AIC::EP shoulder) const {
    const Vector3 v = At(p, shoulder) - At(p, AIC::EP::neck);
    // Both axes given to LookRotation are square to v, which leaves the third axis along the line
    // from neck to shoulder.
    const Vector3 up = Vector3::Cross(chest_rot * Vector3{0, 0, -1}, v).Normalized();
    return Quaternion::LookRotation(Vector3::Cross(v, up), up);
}

void BodyRot::CaclUpperArmRot(const Points& p, AIC::EC segment) {
    const auto& [first, second] = AIC::connects[static_cast<size_t>(segment)];
    const bool left = segment == AIC::EC::sho_elb_l;
    const Vector3 c0 = At(p, AIC::I2E(first));
    const Vector3 e = (At(p, AIC::I2E(second)) - c0).Normalized();
    Vector3 w = Vector3::Cross(e, (At(p, AIC::EP::neck) - c0).Normalized());
    // The cross product flips between mirrored arms. With both hanging down it is -z on the right
    // and +z on the left; the sign change brings them to the same side.
    if (left) w = -w;
    const float length = w.Magnitude();
    if (length < kLimpLength) {
        // A straight arm says nothing of its turn: lean on the clavicle's.
        const Vector3 fallback = left ? l_clavicle_rot * Vector3{0, -1, 0} : r_clavicle_rot * Vector3::Up();
        // At a length of 0.005 the fallback has 99.5% of the weight, so a nearly straight arm
        // takes its turn almost wholly from the clavicle.
        w = Vector3::Lerp(fallback, w, length).Normalized();
    }
    const Vector3 up = Vector3::Cross(w, e);
    // The fallback may lean along the arm; the two cross products drop that part and leave a frame
    // square to it.
    r_upper_arm_rot_yz = Quaternion::LookRotation(Vector3::Cross(e, up), up);
}

BodyShow::BodyShow(Node& rootNode, std::vector<Handle<Node>> ballNodes, Color connectColor)
    : root(rootNode), balls(std::move(ballNodes)) {
    CreateConnects(connectColor);
    UpdateConnects(0.01f);
}

BodyShow::BodyShow(const Node& ballTemplate, Color connectColor, Color colorMultiplier, const std::string& rootName,
                   float ballSize, int32_t pointCount) {
    const Color tint = colorMultiplier + Color{0.3f, 0.3f, 0.3f, 1};
    Node& top = Node::Create(rootName);
    top.SetPositionAndRotation({}, {});
    root = top;
    for (int32_t i = 0; i < pointCount && static_cast<size_t>(i) < AIC::kPointCount; ++i) {
        Node& ball = ballTemplate.Clone(&top);
        ball.SetName(AIC::I2S(i));
        ball.SetLocalScale(Vector3::One() * ballSize);
        if (auto* shown = ball.GetComponent<render::MeshRenderer>(); shown && shown->GetMaterial()) {
            // The colour goes to a copy, so the material that the renderer held before keeps its
            // own.
            auto tinted = std::make_shared<render::Material>(*shown->GetMaterial());
            tinted->SetColor(render::kBaseColor, AIC::part_color[i] * tint);
            shown->SetMaterial(std::move(tinted));
        }
        balls.emplace_back(ball);
    }
    CreateConnects(connectColor);
    UpdateConnects(0.01f);
}

void BodyShow::CreateConnects(Color color) {
    static const auto cube = std::make_shared<render::Mesh>(render::MakeCube(), "PoseConnect");
    auto material = std::make_shared<render::Material>();
    material->SetColor(render::kBaseColor, color);
    for (size_t i = 0; i < AIC::kSegmentCount; ++i) {
        const auto [a, b] = AIC::connects[i];
        const auto count = static_cast<int32_t>(balls.size());
        // With 14 balls the segment {13, 0} gets its box and {13, 14} does not; its handle stays
        // null, which UpdateConnects relies on.
        if (a >= count || b >= count || !balls[a] || !balls[b]) continue;
        Node& box = Node::Create(AIC::I2S(a) + "_to_" + AIC::I2S(b), balls[a].Get());
        box.AddComponent<render::MeshRenderer>(cube, material);
        connects[i] = box;
    }
}

void BodyShow::UpdateConnects(float thickness) {
    for (size_t i = 0; i < AIC::kSegmentCount; ++i) {
        Node* box = connects[i].Get();
        const auto [a, b] = AIC::connects[i];
        // The box is tested first: a segment whose indexes exceed `balls` has no box, so `balls`
        // is not read out of range. The list must not shrink after construction.
        if (!box || !balls[a] || !balls[b]) continue;
        const Vector3 from = balls[a]->Position();
        const Vector3 to = balls[b]->Position();
        box->SetPosition((from + to) * 0.5f);
        box->SetRotation(Quaternion::FromToRotation(Vector3::Right(), to - from));
        const Node* parent = box->Parent();
        const Vector3 scale = parent ? parent->LocalScale() : Vector3::One();
        // Dividing by the ball's scale undoes what the box inherits: balls 0.3 apart with a scale
        // of 0.05 give a local length of 6, and 6 * 0.05 is 0.3 again. The y scale serves for z
        // too, so a ball must be scaled alike on both.
        box->SetLocalScale({Vector3::Distance(from, to) / scale.x, thickness / scale.y, thickness / scale.y});
    }
}

}  // namespace qv
