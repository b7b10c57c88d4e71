#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// The base of the entities whose only content is one typed value.
class QVValue : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("Value", QVValueIndex); }
};

}  // namespace qv
