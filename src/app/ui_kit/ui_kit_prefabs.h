#pragma once

namespace qv {

/// Lets interface templates carry the kit's behaviours: `SnapList`, `ListItemUI`, `Birthday`, `City`, the
/// remembering dropdown and `UIInputField`.
void RegisterUiKitPrefabs();

}  // namespace qv
