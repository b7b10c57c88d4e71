#pragma once

namespace qv {

namespace anim {
class Ragdoll;
}

class Node;

/// The ragdoll of a standard skeleton that stands in its rest pose, on a node "PhysAnim" of its own. Pelvis and chest
/// are boxes, the head is a sphere and the limbs are capsules, all measured from the bones. A missing bone gets no
/// muscle.
anim::Ragdoll& BuildRagdoll(Node& avatarNode, Node& bones);

}  // namespace qv
