/*
 * Declares a tip's text and its show flag as two stored fields that also load from the legacy
 * record; neither has an applier, so changing them updates nothing else here.
 */
#include "ui/widgets/tool_tips_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_widget_records.h"

namespace qv {

QVToolTipsComponent::QVToolTipsComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVToolTipsComponent>()) {}

void QVToolTipsComponent::Describe(Schema<QVToolTipsComponent>& s) {
    using Self = QVToolTipsComponent;
    using Old = legacy::ToolTipsComponent;
    s.Component("ToolTips", ToolTipsComponentIndex);
    s.Field("ToolTips", Key{0}, &Self::ToolTips).Legacy(&Old::ToolTips);
    s.Field("IsShow", Key{1}, &Self::IsShow).Legacy(&Old::isShow);
}

}  // namespace qv
