#pragma once

namespace qv {

/// The containers of the interface, and the bases of its widgets.
void RegisterUiClasses();

}  // namespace qv
