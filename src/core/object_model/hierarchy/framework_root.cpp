/*
 * Overwrites a root's name only in Studio and only when its class has an ORConfig row; Chinese
 * editors get the row's Name, others its ObjectName.
 */
#include "core/object_model/hierarchy/framework_root.h"

#include "core/helpers/language_utils.h"
#include "core/runtime/app_service.h"
#include "core/runtime/tables/object_rows.h"

namespace qv {

void NameRootForEditor(QVEntity& root) {
    if (!CoreFunction::IsStudioAppType()) return;
    if (const config::ORConfig* row = config::ORConfigHelper::GetDataByEntityIndex(root.Class().Index())) {
        root.SetName(LanguageUtils::GetLanguageType() == SystemLanguage::Chinese ? row->Name : row->ObjectName);
    }
}

}  // namespace qv
