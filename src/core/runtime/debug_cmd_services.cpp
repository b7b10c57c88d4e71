#include "core/runtime/debug_cmd_services.h"

#include <utility>

namespace qv {

DebugCmdServices& DebugCmdServices::sharedInstance() {
    static DebugCmdServices services;
    return services;
}

void DebugCmdServices::SetIsDebugNet(bool value) {
    if (std::exchange(isDebugNet_, value) != value) DebugNetChanging.Emit();
}

}  // namespace qv
