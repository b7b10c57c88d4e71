/*
 * Declares the factors that shape an avatar's body and passes them on to the avatar above the
 * entity. A change to a scale factor, or to the entity's parent, runs SetRetarget, which copies
 * values to the avatar and flags it for retargeting.
 */
#include "characters/avatar/outfit/body_size.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/avatar_records.h"

namespace qv {

QVBodySizeComponent::QVBodySizeComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVBodySizeComponent>()) {}

void QVBodySizeComponent::Describe(Schema<QVBodySizeComponent>& s) {
    using Self = QVBodySizeComponent;
    using Old = legacy::BodySizeComponent;
    // These carry no change handler, so setting one does not by itself have the avatar retargeted.
    const auto slider = [&](const char* name, Key key, Property<float> Self::*field, float Old::*old) {
        s.Field(name, key, field).LoadOnly().NoClone().Range(0.5, 2).Legacy(old);
    };
    const auto factor = [&](const char* name, Key key, Property<float> Self::*field) {
        s.Field(name, key, field).OnChange(&Self::SetRetarget).Range(0.1, 99);
    };
    s.Component("BodySize", BodySizeComponentIndex);
    slider("Arm", Key{0}, &Self::Arm, &Old::Arm);
    slider("Leg", Key{1}, &Self::Leg, &Old::Leg);
    slider("Chest", Key{2}, &Self::Chest, &Old::Chest);
    slider("Fat", Key{3}, &Self::Fat, &Old::Fat);
    slider("Body", Key{4}, &Self::Body, &Old::Body);
    factor("HeightScale", Key{5}, &Self::HeightScale);
    factor("WidthScale", Key{6}, &Self::WidthScale);
    factor("DepthScale", Key{7}, &Self::DepthScale);
    factor("HeadScale", Key{8}, &Self::HeadScale);
}

// Does nothing while the parent is no avatar. Factors set that early are not lost, since the
// change of parent calls this again.
void QVBodySizeComponent::SetRetarget() const {
    auto* avatar = dynamic_cast<QVAvatar*>(Entity().GetParent());
    if (!avatar) return;
    avatar->IsMarkRetarget = true;
    avatar->HipHeightScale = HeightScale();
    avatar->AvatarDepthScale = DepthScale();
    avatar->AvatarHeadScale = HeadScale();
}

// The C++ base is QVEntity, yet by class index it also counts as an avatar appearance.
bool QVBodySize::IsA(int16_t classIndex) const {
    return classIndex == QVAvatarAppearanceIndex || QVEntity::IsA(classIndex);
}

}  // namespace qv
