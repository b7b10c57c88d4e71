/*
 * Describes the Tags row, whose conversion needs a function because the older list, and each tag
 * in it, may be absent.
 */
#include "core/object_model/components/tag_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVTagComponent::QVTagComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVTagComponent>()) {}

void QVTagComponent::Describe(Schema<QVTagComponent>& s) {
    using Self = QVTagComponent;
    using Old = legacy::TagComponent;
    s.Component("Tag", TagComponentIndex);
    s.Field("Tags", Key{0}, &Self::Tags).Always().Legacy<Old>([](const Old& old) {
        // A tag that the file left absent is an empty one.
        std::optional<std::vector<std::string>> tags;
        // An absent list stays nullopt, while a present but empty one becomes an empty vector.
        if (old.Tags) {
            tags.emplace();
            // An absent tag keeps its place: three entries with the middle one absent still give
            // three.
            for (const OptionalString& tag : *old.Tags) tags->push_back(tag.value_or(""));
        }
        return tags;
    });
}

}  // namespace qv
