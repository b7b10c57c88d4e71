#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// The hidden root that holds what was deleted in the editor, so that it can be brought back.
class QVEditorDelete : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("EditorDelete", QVEditorDeleteIndex); }
    void OnConstructed() override;
    /// Becomes its world's delete root, and wakes.
    void OnEntityDeserializered() override;
    /// Also answers to the index that its Info carries.
    bool IsA(int16_t classIndex) const override;
};

}  // namespace qv
