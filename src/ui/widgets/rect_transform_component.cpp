#include "ui/widgets/rect_transform_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"

namespace qv {

QVUiRectTransformComponent::QVUiRectTransformComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUiRectTransformComponent>()) {}

void QVUiRectTransformComponent::Describe(Schema<QVUiRectTransformComponent>& s) {
    using Self = QVUiRectTransformComponent;
    using Old = legacy::UiRectTransfromComponent;
    s.Component("UiRectTransform", UiRectTransfromComponentIndex);
    s.Field("AnchoredPosition", Key{0}, &Self::AnchoredPosition).Always().Legacy(&Old::AnchoredPosition);
    s.Field("AnchoredPosition3D", Key{1}, &Self::AnchoredPosition3D)
        .Setter([](Self&, Vector3) {})
        .Marks(Marking::Never)
        .ReadOnly();
    s.Field("AnchorMin", Key{3}, &Self::AnchorMin)
        .Always()
        .Range(0, 1)
        .OnChange(&Self::OnAnchors)
        .Legacy(&Old::AnchorMin);
    s.Field("LocalPosition", Key{4}, &Self::LocalPosition).Marks(Marking::Never).ReadOnly().Legacy(&Old::LocalPosition);
    s.Field("LocalScale", Key{5}, &Self::LocalScale).Range(0, 50).Legacy(&Old::LocalScale);
    s.Field("OffsetMax", Key{6}, &Self::OffsetMax).ReadOnly().Legacy(&Old::OffsetMax);
    s.Field("OffsetMin", Key{7}, &Self::OffsetMin).ReadOnly().Legacy(&Old::OffsetMin);
    s.Field("Pivot", Key{8}, &Self::Pivot).Range(0, 1).Legacy(&Old::Pivot);
    s.Field("Position", Key{9}, &Self::Position).Always().Legacy(&Old::Position);
    s.Field("SizeDelta", Key{10}, &Self::SizeDelta).Always().Range(-4096, 4096).Legacy(&Old::SizeDelta);
    s.Field("Rotation", Key{11}, &Self::Rotation).Euler().ReadOnly().Legacy(&Old::Rotation);
    s.Field("IsVisible", Key{12}, &Self::IsVisible).Legacy(&Old::IsVisable);
    s.Field("LocalEulerAngles", Key{13}, &Self::LocalEulerAngles).Legacy(&Old::LocalEulerAngles);
    s.Field("ZIndex", Key{14}, &Self::ZIndex).Legacy(&Old::ZIndex);
    s.Field("RelativeSize", Key{15}, &Self::RelativeSize).ReadOnly().Legacy(&Old::RelativeSize);
    s.Field("AnchorMax", Key{16}, &Self::AnchorMax)
        .Always()
        .Range(0, 1)
        .OnChange(&Self::OnAnchors)
        .Legacy(&Old::AnchorMax);
}

}  // namespace qv
