#include "ui/widgets/image_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_widget_records.h"

namespace qv {

QVUiImageComponent::QVUiImageComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUiImageComponent>()) {}

void QVUiImageComponent::Describe(Schema<QVUiImageComponent>& s) {
    using Self = QVUiImageComponent;
    using Old = legacy::UiImageComponent;
    s.Component("UiImage", UiImageComponentIndex);
    s.Field("FillAmount", Key{0}, &Self::FillAmount).Always().Range(0, 1).Legacy(&Old::FillAmount);
    s.Field("FillCenter", Key{1}, &Self::FillCenter).Legacy(&Old::FillCenter);
    s.Field("FillClockwise", Key{2}, &Self::FillClockwise).Legacy(&Old::FillClockwise);
    s.Field("FillMethod", Key{3}, &Self::FillMethod).Legacy(&Old::FillMethod);
    s.Field("Border", Key{4}, &Self::Border).Range(0, 10000).Legacy(&Old::Border);
    s.Field("FillOrigin", Key{5}, &Self::FillOrigin).Always().Legacy(&Old::FillOrigin);
    s.Field("ImageColor", Key{6}, &Self::ImageColor).Always().Range(0, 255).Color255().Legacy(&Old::ImageColor);
    s.Field("ImageColorA", Key{7}, &Self::ImageColorA).Range(0, 1).Legacy(&Old::ImageColorA);
    s.Field("ImageCurType", Key{8}, &Self::ImageCurType).Legacy(&Old::ImageCurType);
    s.Field("PreserveAspect", Key{9}, &Self::PreserveAspect).Legacy(&Old::PreserveAspect);
    s.Field("IgnoreRayCast", Key{10}, &Self::IgnoreRayCast).Legacy(&Old::RayCastTarget);
    s.Field("SourceImage", Key{11}, &Self::SourceImage).Legacy(&Old::SourceImage);
    s.Field("SourceImageByte", Key{12}, &Self::SourceImageByte).Legacy(&Old::SourceImageByte);
    s.Dropped<int64_t>("GoodsID_SourceImage", Key{13});
}

}  // namespace qv
