/*
 * Binds an entity's name, class index and two flags to schema rows, and announces changes of name
 * or class. A new name reaches the scripts first, then the event service, then the entity's own
 * OnNameChange.
 */
#include "core/object_model/components/info_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVInfoComponent::QVInfoComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVInfoComponent>()) {}

void QVInfoComponent::Describe(Schema<QVInfoComponent>& s) {
    using Self = QVInfoComponent;
    using Old = legacy::InfoComponent;
    s.Component("Info", InfoComponentIndex);
    s.Field("Name", Key{0}, &Self::Name).OnChange(&Self::AnnounceName).Legacy(&Old::Name);
    // Key 1 stays declared as a string with no field behind it: values are stored back to back, so
    // a reader must know its type to reach the next one.
    s.Dropped<std::string>("ClassName", Key{1});
    s.Field("ClassNameIndex", ScriptIndex{1}, &Self::ClassNameIndex).OnChange(&Self::AnnounceClass);
    s.Field("IsShowByEditorTree", Key{2}, &Self::IsShowByEditorTree).Always();
    s.Field("Cloneable", Key{3}, &Self::Cloneable);
}

void QVInfoComponent::AnnounceName() {
    // Without a parent no script event is raised, but the two announcements below still follow.
    if (const QVEntity* parent = Entity().GetParent()) {
        ObjectHooks::Get().RaiseScriptEvent(Owner(), ObjectScriptEvent::ChildRenamed,
                                            {parent->GetGuid(), GetObjGuid()});
    }
    QVEventService::SendOut(EventTypeNameChange, Entity());
    Entity().OnNameChange();
}

void QVInfoComponent::AnnounceClass() {
    QVEventService::SendOut(EventTypeClassNameChange, Entity());
}

}  // namespace qv
