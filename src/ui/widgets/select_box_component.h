#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/part_enums.h"
#include "engine/math/vector3.h"

namespace qv {

/// How a selection outline around an object looks: its lines, its surface, the object that it belongs to and its
/// shape. It only keeps, saves and sends these, so that records that carry it stay readable; it draws nothing.
class QVSelectBoxComponent : public QVComponent {
public:
    explicit QVSelectBoxComponent(QVEntity& entity);
    static void Describe(Schema<QVSelectBoxComponent>& s);

    /// Colours are 0 to 1, with their opacity apart.
    Property<Vector3> LineColor{this};
    Property<Vector3> SurfaceColor{this};
    Property<float> LineWidth{this, 1};
    Property<float> LineColorA{this, 1};
    Property<float> SurfaceColorA{this, 1};
    Property<float> SurfaceId{this};
    /// The GUID of the object that it outlines, or -1.
    Property<int32_t> ParentID{this, -1};
    Property<bool> isShow{this, true};
    /// It stays where the object is.
    Property<bool> isAnchoring{this};
    Property<SelectBoxType> selectBoxType{this};
};

}  // namespace qv
