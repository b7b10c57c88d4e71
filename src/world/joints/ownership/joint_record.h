#pragma once

namespace qv {

class QVEntity;

namespace PhysicsHelper {

/// Every joint, body mover and constant force reports here when it takes hold of its parts, of which one may be null,
/// and when it lets go. This relates it to the bodies and avatars at its ends, and gives both ends one owner.
void CheckBodyJointRecord(QVEntity* parent, QVEntity* target, QVEntity& joint, bool isAdd);

}  // namespace PhysicsHelper
}  // namespace qv
