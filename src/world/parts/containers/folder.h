#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// Groups its children, and has no place of its own.
class QVFolder : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Folder", QVFolderIndex); }
};

}  // namespace qv
