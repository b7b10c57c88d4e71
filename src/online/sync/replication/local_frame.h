#pragma once

namespace qv {

class QVEntity;

/// Whether changes of the entity's transform travel in its parent's frame, because each peer moves that parent itself:
/// true for the parts of a welded assembly or of a humanoid, and for a hook that hangs on one.
bool TravelsInLocalFrame(const QVEntity& entity);

}  // namespace qv
