/*
 * Sets up the root for deleted entities in two steps, its identity at construction and its
 * registration after loading.
 */
#include "core/object_model/hierarchy/editor_delete.h"

#include "core/object_model/hierarchy/root_obj_service.h"

namespace qv {

void QVEditorDelete::OnConstructed() {
    IsCannotDestory = true;
    Info.ClassNameIndex.Set(EditorDeleteInfoIndex);
    GoTree.SetServiceType(FrameWorkType::EditorDelete);
    SetShowByEditorTree(false);
}

void QVEditorDelete::OnEntityDeserializered() {
    QVEntity::OnEntityDeserializered();
    // Registration comes first, so whatever waking runs finds this root already set.
    RootObjService::SetRootEntity(*this, owner);
    Awake();
}

bool QVEditorDelete::IsA(int16_t classIndex) const {
    return classIndex == EditorDeleteInfoIndex || QVEntity::IsA(classIndex);
}

}  // namespace qv
