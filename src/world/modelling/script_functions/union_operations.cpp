/*
 * Offers uniting and cutting to scripts as two helper functions. Each turns an absent list into an
 * empty one, then lets the owner decide the path: either the operation is merely recorded for
 * others to carry out, or it is done here at once. Both paths return a GUID to the script.
 */
#include "world/modelling/union_operations.h"

#include <optional>
#include <vector>

#include "scripting/api/script_api.h"
#include "world/modelling/script_functions/script_functions.h"

namespace qv {
namespace {

using GuidList = std::optional<std::vector<int32_t>>;

int32_t UnionOperation(const GuidList& guids, int32_t owner, int32_t targetUnionGuidForClient) {
    const std::vector<int32_t> parts = guids.value_or(std::vector<int32_t>{});
    // The 0 fills the target slot, which a plain union does not use; the false marks the record as
    // no cut.
    if (UnionOperations::IsRecordedOnly(owner)) return UnionOperations::Record(false, parts, 0);
    return UnionOperations::Unite(parts, owner, targetUnionGuidForClient);
}

int32_t NegateOperation(int32_t target, const GuidList& guids, int32_t owner, int32_t targetUnionGuidForClient) {
    const std::vector<int32_t> cutters = guids.value_or(std::vector<int32_t>{});
    if (UnionOperations::IsRecordedOnly(owner)) return UnionOperations::Record(true, cutters, target);
    return UnionOperations::Cut(target, cutters, owner, targetUnionGuidForClient);
}

}  // namespace

void BindUnionOperations(ScriptApi& api) {
    // The default of -1 stands for the last argument, so a script that leaves it out names no
    // existing union to fill.
    api.Helper()
        .Function("QVMesh_UnionOperationForLua", &UnionOperation, lua::Defaults(-1),
                  "guids, owner [, TargetUnionGuidForClient]: the union's GUID, or -1 when the parts cannot be "
                  "united; a room server's union gets its mesh as the peers carry the operation out")
        .Function("QVMesh_NegateOperationForLua", &NegateOperation, lua::Defaults(-1),
                  "target, guids, owner [, TargetUnionGuidForClient]: the GUID of the union that holds target "
                  "less the parts, or -1");
}

}  // namespace qv
