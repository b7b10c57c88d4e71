/*
 * Small helpers for destroying nodes, reporting failed assertions and hashing files, which keep no
 * state of their own beyond the assertion switch.
 */
#include "world/terrain/voxel_utilities.h"

#include <vector>

#include "core/helpers/digest.h"
#include "core/runtime/app_service.h"
#include "engine/base/console.h"

namespace qv {

void Utility::DestroyOrDestroyImmediate(Node& node) {
    if (QVAppService::sharedInstance().IsStudioAndNonePlay()) {
        node.DestroyImmediate();
    } else {
        node.Destroy();
    }
}

void Utility::DestroyImmediateWithChildren(Node& node) {
    console::Warning("This function will be removed!");
    // The children are copied first because destroying one may change the list being walked. For A
    // holding B holding C, the order is C, B, A.
    std::vector<Node*> children;
    for (Node* child : node.Children()) children.push_back(child);
    for (Node* child : children) DestroyImmediateWithChildren(*child);
    node.DestroyImmediate();
}

// A failed condition only logs; execution carries on.
void DebugUtils::Assert(bool condition, std::string_view message) {
    if (assertionsEnabled && !condition) console::Warning("Voxelith Assert() failed: {}", message);
}

void Installation::ValidateAndFix() {}

std::optional<Bytes> Installation::GetChecksum(const std::filesystem::path& file) {
    return Sha256OfFile(file);
}

}  // namespace qv
