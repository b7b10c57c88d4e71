/*
 * Registers the template switches for storage, for both the present and the legacy format, and can
 * turn ten of them off in one go. Nothing here acts on a value; the switches are only kept for
 * others to read.
 */
#include "world/settings/inner_process_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"

namespace qv {

QVInnerProcessComponent::QVInnerProcessComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVInnerProcessComponent>()) {}

void QVInnerProcessComponent::Describe(Schema<QVInnerProcessComponent>& s) {
    using Self = QVInnerProcessComponent;
    using Old = legacy::InnerProcessComponent;
    // A copy keeps its own choice.
    const auto field = [&s](std::string_view name, Key key, auto member) {
        // Every field goes through this helper, so a field added with it is kept out of cloning as
        // well.
        return s.Field(name, key, member).NoClone();
    };
    s.Component("InnerProcess", InnerProcessComponentIndex);
    field("UseUIDefaultTemplate", Key{0}, &Self::UseUIDefaultTemplate).Legacy(&Old::UseUIDefaultTemplate);
    field("MiniMapTemplate", Key{1}, &Self::MiniMapTemplate).Legacy(&Old::MiniMapTemplate);
    field("JoystickTemplate", Key{2}, &Self::JoystickTemplate).Legacy(&Old::JoystickTemplate);
    field("BackpackTemplate", Key{3}, &Self::BackpackTemplate).Legacy(&Old::BackpackTemplate);
    field("ChatTemplate", Key{4}, &Self::ChatTemplate).Legacy(&Old::ChatTemplate);
    field("JumpTemplate", Key{5}, &Self::JumpTemplate).Legacy(&Old::JumpTemplate);
    field("ScoreTemplate", Key{6}, &Self::ScoreTemplate).Legacy(&Old::ScoreTemplate);
    field("TeamTemplate", Key{7}, &Self::TeamTemplate).Legacy(&Old::TeamTemplate);
    field("DownloadTemplateToLocal", Key{8}, &Self::DownloadTemplateToLocal).Legacy(&Old::DownloadTemplateToLocal);
    field("CameraTemplate", Key{9}, &Self::CameraTemplate).Legacy(&Old::CameraTemplate);
    field("FirstPersonTemplate", Key{10}, &Self::FirstPersonTemplate).Legacy(&Old::FirstPersonTemplate);
    // This one has no legacy counterpart, so converting an old record does not set it.
    field("AnimateTemplate", Key{11}, &Self::AnimateTemplate);
}

// Goes by a list of pointers to the properties. A new template switch must be added to it:
// switches start on, and one left out would stay on in a map that never chose any templates.
void QVInnerProcessComponent::SetInnerProcessFalse() {
    for (Property<bool>* flag :
         {&MiniMapTemplate, &JoystickTemplate, &BackpackTemplate, &ChatTemplate, &JumpTemplate, &ScoreTemplate,
          &TeamTemplate, &CameraTemplate, &FirstPersonTemplate, &AnimateTemplate}) {
        flag->Set(false);
    }
}

}  // namespace qv
