/*
 * Declares how the selection outline's ten properties are stored: each row ties a name and a
 * number key to one property and to the member of the older record that it is read from. The rows
 * carry no setter and no apply step, so a new value only changes what is stored.
 */
#include "ui/widgets/select_box_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_widget_records.h"

namespace qv {

QVSelectBoxComponent::QVSelectBoxComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVSelectBoxComponent>()) {}

void QVSelectBoxComponent::Describe(Schema<QVSelectBoxComponent>& s) {
    using Self = QVSelectBoxComponent;
    using Old = legacy::SelectBoxComponent;
    s.Component("SelectBox", SelectBoxComponentIndex);
    // The keys run from 0 to 9 without a gap; a further row takes 10, as stored data is matched by
    // key.
    s.Field("LineColor", Key{0}, &Self::LineColor).Legacy(&Old::LineColor);
    s.Field("SurfaceColor", Key{1}, &Self::SurfaceColor).Legacy(&Old::SurfaceColor);
    s.Field("LineWidth", Key{2}, &Self::LineWidth).Legacy(&Old::LineWidth);
    s.Field("LineColorA", Key{3}, &Self::LineColorA).Legacy(&Old::LineColorA);
    s.Field("SurfaceColorA", Key{4}, &Self::SurfaceColorA).Legacy(&Old::SurfaceColorA);
    s.Field("SurfaceId", Key{5}, &Self::SurfaceId).Legacy(&Old::SurfaceId);
    s.Field("ParentID", Key{6}, &Self::ParentID).Legacy(&Old::ParentID);
    s.Field("isShow", Key{7}, &Self::isShow).Legacy(&Old::isShow);
    s.Field("isAnchoring", Key{8}, &Self::isAnchoring).Legacy(&Old::isAnchoring);
    s.Field("selectBoxType", Key{9}, &Self::selectBoxType).Legacy(&Old::selectBoxType);
}

}  // namespace qv
