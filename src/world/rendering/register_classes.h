#pragma once

namespace qv {

/// Enters this folder's entity classes in the class table.
void RegisterRenderingClasses();

}  // namespace qv
