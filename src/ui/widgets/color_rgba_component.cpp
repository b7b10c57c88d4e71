#include "ui/widgets/color_rgba_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"

namespace qv {

QVColorRGBAComponent::QVColorRGBAComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVColorRGBAComponent>()) {}

void QVColorRGBAComponent::Describe(Schema<QVColorRGBAComponent>& s) {
    using Self = QVColorRGBAComponent;
    s.Component("ColorRGBA", ColorRGBAComponentIndex);
    // Scripts see the colour in steps of 0 to 255, as every other colour of the interface.
    // Any change of a channel is one, however small: the owner is told of every colour that it is to show.
    s.Field("Color", Key{0}, &Self::Color)
        .Color255()
        .Always()
        .Setter(&Self::SetColor)
        .OnChange(&Self::Combine)
        .Apply(&Self::Tell);
    s.Field("Transparency", Key{1}, &Self::Transparency).OnChange(&Self::Combine).Apply(&Self::Tell);
}

void QVColorRGBAComponent::SetColor(Vector3 rgb) {
    if (rgb != Color()) Color.Assign(rgb);
}

void QVColorRGBAComponent::Combine() {
    color_ = {Color().x, Color().y, Color().z, Transparency()};
}

void QVColorRGBAComponent::Tell() {
    if (auto* listener = Entity().As<IColorChangedListener>()) listener->OnColorChanged(color_);
}

}  // namespace qv
