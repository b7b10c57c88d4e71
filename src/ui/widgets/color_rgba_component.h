#pragma once

#include "core/object_model/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace qv {

/// Implemented by the entities that want to hear of their colour component's changes while they are awake.
class IColorChangedListener {
public:
    virtual void OnColorChanged(Color color) = 0;

protected:
    ~IColorChangedListener() = default;
};

/// One colour, stored as red, green and blue with a separate transparency, and kept combined for the engine.
class QVColorRGBAComponent : public QVComponent {
public:
    explicit QVColorRGBAComponent(QVEntity& entity);
    static void Describe(Schema<QVColorRGBAComponent>& s);

    /// Red, green and blue, each 0 to 1.
    Property<Vector3> Color{this};
    /// The alpha, 0 to 1.
    Property<float> Transparency{this, 1};

    /// The combined colour; all zero until a value changes or the owner wakes.
    qv::Color GetColor() const { return color_; }
    /// For the owner to call when it wakes: combines the colour without telling the owner.
    void OnAwake() { Combine(); }

private:
    void SetColor(Vector3 rgb);
    void Combine();
    void Tell();

    qv::Color color_{0, 0, 0, 0};
};

}  // namespace qv
