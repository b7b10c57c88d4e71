#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// Says to which official template a script or a panel belongs. The game settings switch each type on or off.
class QVOfficialTagComponent : public QVComponent {
public:
    explicit QVOfficialTagComponent(QVEntity& entity);
    static void Describe(Schema<QVOfficialTagComponent>& s);

    Property<OfficialTagType> OfficialTag_type{this};
    /// The author took a copy of the template into the map.
    Property<bool> IsDownLoaded{this};
};

}  // namespace qv
