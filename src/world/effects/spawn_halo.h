#pragma once

namespace qv {

class Node;

/// Puts the glow of a protecting spawn point on `ring`, a node whose y axis stands up through the character: sparks
/// born on a ring about it that rise slowly and fade. Does nothing where nothing is drawn.
void AddSpawnHalo(Node& ring);

}  // namespace qv
