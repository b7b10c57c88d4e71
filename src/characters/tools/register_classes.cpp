/*
 * Registers QVTool as the entity class for QVToolIndex.
 */
#include "characters/tools/register_classes.h"

#include "characters/tools/tool.h"

namespace qv {

void RegisterToolClasses() {
    RegisterEntityClass<QVTool>(QVToolIndex);
}

}  // namespace qv
