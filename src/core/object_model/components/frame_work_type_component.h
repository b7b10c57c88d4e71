#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// How an earlier format described a framework node. Roots now carry their type in the hierarchy's ServiceType, so
/// no entity class has this component; it is kept for the records that still name it.
class QVFrameWorkTypeComponent : public QVComponent {
public:
    explicit QVFrameWorkTypeComponent(QVEntity& entity);
    static void Describe(Schema<QVFrameWorkTypeComponent>& s);

    /// The root type of the node, stored as "Type".
    Property<qv::FrameWorkType> FrameWorkType{this, qv::FrameWorkType::INVALID};
    Property<bool> IsFrameworkNode{this};
    Property<bool> IsSecondaryService{this};
};

}  // namespace qv
