#pragma once

namespace qv {

/// Lets interface templates carry the kit's behaviours: `SnapList`, `ListItemUI`, `Birthday` and `City`.
void RegisterUiKitPrefabs();

}  // namespace qv
