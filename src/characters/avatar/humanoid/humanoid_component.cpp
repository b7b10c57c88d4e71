/*
 * Describes the humanoid's properties to the schema and wires each change to whatever must follow
 * it. Changes to the name and display distance go to the name plate, the step height goes to the
 * avatar's states, and health goes through SetHealth, which may alter the value before it is
 * stored. Clone adds the plain members that the schema does not know. The handlers for health and
 * stable mode are defined with the code for dying and for the skeleton.
 */
#include "characters/avatar/humanoid/humanoid_component.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/humanoid/health_panel.h"
#include "characters/avatar/states/step_up_state.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using Self = QVHumanoidComponent;

constexpr double kMaxSetting = 999;
/// The name of the root part, which stays invisible.
constexpr int32_t kCoreCubeText = 110263;

// Turns a method of the plate into a change handler. Without a plate, as on a server or before
// Awake, the handler does nothing, so a change made then reaches no plate.
auto TellPanel(void (HealthPanel::*refresh)()) {
    return [refresh](Self& self) {
        if (HealthPanel* panel = self.GetHealthPanel()) (panel->*refresh)();
    };
}

/// Health was once a float, and scripts may still treat it as one.
void DescribeAsFloat(Schema<Self>& s, std::string_view name, Key key, Property<int32_t> Self::*field) {
    // Scripts and files see a float, but the integer property is the only storage. Writing goes
    // through Set, not Store, so that the write counts as an ordinary change of that property.
    const auto get = [field](const Self& self) { return static_cast<float>((self.*field)()); };
    const auto set = [field](Self& self, float value) { (self.*field).Set(TruncateToInt(value)); };
    s.Accessor(name, key, get, set).LoadOnly();
}

}  // namespace

QVHumanoidComponent::QVHumanoidComponent(QVAvatar& avatar) : QVComponent(avatar, SchemaOf<Self>()) {}

QVHumanoidComponent::~QVHumanoidComponent() = default;

void QVHumanoidComponent::Describe(Schema<QVHumanoidComponent>& s) {
    using Old = legacy::HumanoidComponent;
    s.Component("Humanoid", HumanoidComponentIndex);
    s.Field("DisplayDistance", Key{0}, &Self::DisplayDistance)
        .Range(0, kMaxSetting)
        .OnChange(TellPanel(&HealthPanel::UpdateMaxDistance))
        .Legacy(&Old::DisplayDistance);
    s.Field("DisplayName", Key{1}, &Self::DisplayName)
        .OnChange(TellPanel(&HealthPanel::SetName))
        .Legacy(&Old::DisplayName);
    s.Field("HealthDisplayType", Key{2}, &Self::HealthDisplayType)
        .OnChange(&Self::RefreshHealth)
        .Legacy(&Old::HealthDisplayType);
    // Keys 3 and 4 have no storage of their own: they are float views of the integers described
    // under keys 32 and 33.
    DescribeAsFloat(s, "UPVSHealth", Key{3}, &Self::Health);
    DescribeAsFloat(s, "UPVSMaxHealth", Key{4}, &Self::MaxHealth);
    s.Field("NameOcclusion", Key{5}, &Self::NameOcclusion).Always().Legacy(&Old::NameOcclusion);
    s.Field("TemplateName", Key{6}, &Self::TemplateName).Legacy(&Old::TemplateName);
    s.Field("NameEnable", Key{7}, &Self::NameEnable)
        .OnChange(TellPanel(&HealthPanel::UpdateShowName))
        .Legacy(&Old::NameEnable);
    s.Field("MoveSpeed", Key{8}, &Self::MoveSpeed)
        .Range(0, kMaxSetting)
        .OnChange([](Self& self) { QVPlayerStateManagerComponent::NoteMoveSpeed(self.MoveSpeed()); })
        .Legacy(&Old::MoveSpeed);
    s.Field("JumpSpeed", Key{9}, &Self::JumpSpeed).Range(0, kMaxSetting).Legacy(&Old::JumpSpeed);
    s.Field("ClimbRate", Key{10}, &Self::ClimbRate).Range(0, 2).Legacy(&Old::ClimbRate);
    s.Field("MaxAngleSlope", Key{11}, &Self::MaxAngleSlope).Legacy(&Old::MaxAngleSlope);
    s.Field("CarVelocity", Key{12}, &Self::CarVelocity).Legacy(&Old::CarVelocity);
    s.Field("ExternalRalationType", Key{13}, &Self::ExternalRalationType).Legacy(&Old::ExternalRalationType);
    s.Field("DisplayNameColor", Key{14}, &Self::DisplayNameColor).Color255().NoClone().Legacy(&Old::DisplayNameColor);
    s.Field("HumanCameraOffset", Key{15}, &Self::HumanCameraOffset).Legacy(&Old::HumanCameraOffset);
    s.Field("ForceFiledDuration", Key{16}, &Self::ForceFiledDuration).ReadOnly().Legacy(&Old::ForceFiledDuration);
    s.Field("StepUpHigh", Key{17}, &Self::StepUpHigh)
        .Range(0, 10)
        .OnChange(&Self::OnStepUpHigh)
        .Legacy(&Old::StepUpHigh);
    s.Field("IsLoading", Key{18}, &Self::IsLoading).Marks(Marking::Never).NoClone();
    s.Field("DeadMode", Key{19}, &Self::DeadMode).Legacy(&Old::DeadMode);
    s.Field("GravityMultiplier", Key{20}, &Self::GravityMultiplier).Range(0, 30).Legacy(&Old::GravityMultiplier);
    s.Field("BoneType", Key{21}, &Self::BoneType).Legacy(&Old::BoneType);
    s.Field("IsAutoRotate", Key{22}, &Self::IsAutoRotate).Legacy(&Old::IsAutoRotate);
    s.Field("ResurrectionTime", Key{23}, &Self::ResurrectionTime).Range(0, kMaxSetting).Legacy(&Old::ResurrectionTime);
    s.Field("EffectSwitch", Key{24}, &Self::EffectSwitch).Legacy(&Old::EffectSwitch);
    // Keeps key 25 and its type known to the schema although no member holds the value.
    s.Dropped<int32_t>("humanoidVersion", Key{25});
    s.Field("OldHealth", Key{26}, &Self::OldHealth).Marks(Marking::Never).Legacy(&Old::oldHealth);
    s.Field("IsLostControlState", Key{27}, &Self::IsLostControlState).Legacy(&Old::IsLostControlState);
    s.Field("LostControlMode", Key{28}, &Self::LostControlMode).Legacy(&Old::LostControlMode);
    s.Field("IsCollisionCallBack", Key{29}, &Self::IsCollisionCallBack).NoScript().NoClone();
    // Calls the same refresh as DisplayName, since the text on the plate depends on both: a
    // ShowName that is not empty wins, and clearing it brings DisplayName back.
    s.Field("ShowName", Key{30}, &Self::ShowName).OnChange(TellPanel(&HealthPanel::SetName));
    s.Field("StableMode", Key{31}, &Self::StableMode).Apply(&Self::OnStableMode);
    // Uses a setter and not a change handler because the value may have to be corrected before it
    // is stored, as for an immortal avatar.
    s.Field("Health", Key{32}, &Self::Health).Min(0).Setter(&Self::SetHealth).Legacy<Old>([](const Old& old) {
        return TruncateToInt(old.Health);
    });
    // OnMaxHealth lowers Health to the new maximum. With a maximum of at least 1, that alone
    // cannot take a living avatar down to 0 and kill it.
    s.Field("MaxHealth", Key{33}, &Self::MaxHealth).Min(1).OnChange(&Self::OnMaxHealth).Legacy<Old>([](const Old& old) {
        return TruncateToInt(old.MaxHealth);
    });
}

void QVHumanoidComponent::Clone(QVComponent& target) const {
    // The base class copies first; the members below are no schema fields and have to be carried
    // over by hand.
    QVComponent::Clone(target);
    auto& copy = static_cast<Self&>(target);
    copy.Destination = Destination;
    copy.IgnoreTouched = IgnoreTouched;
    copy.friction = Friction;
    copy.frictionWeight = FrictionWeight;
    // The flag of a new component starts out true, so passing true returns early and sums nothing.
    // Passing false clears it, and the copy keeps the mass it has.
    copy.SetNeedCalcMass(needCalcMass_);
}

// Each step-up state holds its own copy of the height, so a new value has to be pushed into it.
// Outside the workspace the states are left alone.
void QVHumanoidComponent::OnStepUpHigh() {
    if (Entity().GoTree.ServiceType() != FrameWorkType::WorkSpace) return;
    for (const auto& state : Avatar().PlayerStateManager.GetAllState()) {
        if (auto* stepUp = dynamic_cast<PlayerStepUpState*>(state.get())) {
            stepUp->VerticalLinecaststartPoint = StepUpHigh();
        }
    }
}

void QVHumanoidComponent::SetNeedCalcMass(bool need) {
    // Asking again while the flag is already set does not sum the mass a second time.
    if (need == needCalcMass_) return;
    // Must be stored before the sum, because CalcPlayerMass clears the flag; stored afterwards, it
    // would stay true with the mass already up to date. Outside the workspace it stays set until
    // the mass is summed.
    needCalcMass_ = need;
    if (need && Entity().GoTree.ServiceType() == FrameWorkType::WorkSpace) Avatar().CalcPlayerMass();
}

void QVHumanoidComponent::HideCoreCube(QVEntity* entity) {
    auto* part = entity ? entity->As<QVScenePrimitive>() : nullptr;
    if (!part || part->Name() != LanguageUtils::GetLanguage(kCoreCubeText)) return;
    if (part->Material.Transparency() != 0) part->Material.Transparency.Set(0);
}

bool QVHumanoidComponent::IsDrive(const QVAvatar* avatar) {
    // Null counts as not seated.
    return avatar && avatar->CurrPlayerState() == PlayerActionStatus::Seat;
}

QVAvatar& QVHumanoidComponent::Avatar() const {
    // The cast holds because the constructor accepts nothing but a QVAvatar as the entity.
    return static_cast<QVAvatar&>(Entity());
}

}  // namespace qv
