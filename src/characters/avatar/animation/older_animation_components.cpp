/*
 * Describes two older animation components to the object model. Each constructor hands its type's
 * schema to the base class, and Describe fills such a schema with the component's name and index,
 * then ties each field's name and key to a member and to its counterpart in the legacy record.
 */
#include "characters/avatar/animation/older_animation_components.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/animation_records.h"

namespace qv {

QVAnimationComponent::QVAnimationComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVAnimationComponent>()) {}

void QVAnimationComponent::Describe(Schema<QVAnimationComponent>& s) {
    using Self = QVAnimationComponent;
    using Old = legacy::AnimationComponent;
    s.Component("Animation", AnimationComponentIndex);
    // Key 4 is taken by the dropped field below, so a new field needs a number beyond it.
    s.Field("ClipId", Key{0}, &Self::ClipId).Legacy(&Old::ClipId);
    s.Field("Action", Key{1}, &Self::Action).Legacy(&Old::Action);
    s.Field("LocalClipId", Key{2}, &Self::LocalClipId).Legacy(&Old::LocalClipId);
    s.Field("Speed", Key{3}, &Self::Speed).Legacy(&Old::Speed);
    // The store's id of the clip, which the clip id replaced.
    s.Dropped<int64_t>("GoodsID_ClipId", Key{4});
}

QVAdditiveAnimationComponent::QVAdditiveAnimationComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVAdditiveAnimationComponent>()) {}

void QVAdditiveAnimationComponent::Describe(Schema<QVAdditiveAnimationComponent>& s) {
    using Self = QVAdditiveAnimationComponent;
    using Old = legacy::AdditiveAnimationComponent;
    s.Component("AdditiveAnimation", AdditiveAnimationComponentIndex);
    // Keys start from 0 again, as they are numbered within each component. The six flags and
    // priorities each pair with the member of the same name in the old record.
    s.Field("UpperBodyPriority", Key{0}, &Self::UpperBodyPriority).Legacy(&Old::UpperBodyPriority);
    s.Field("UnderBodyPriority", Key{1}, &Self::UnderBodyPriority).Legacy(&Old::UnderBodyPriority);
    s.Field("LeftPriority", Key{2}, &Self::LeftPriority).Legacy(&Old::LeftPriority);
    s.Field("RightPriority", Key{3}, &Self::RightPriority).Legacy(&Old::RightPriority);
    s.Field("Loop", Key{4}, &Self::Loop).Legacy(&Old::Loop);
    s.Field("Play", Key{5}, &Self::Play).Legacy(&Old::Play);
}

}  // namespace qv
