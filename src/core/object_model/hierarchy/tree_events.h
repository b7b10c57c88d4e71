#pragma once

namespace qv {

class QVEntity;

/// Tells entities, and the scripts that asked (QVEntityManager::AddDestoryEvent), of changes in the tree.
namespace TreeEvents {

/// Wakes or puts to sleep the moved subtree, then tells the old ancestors and the new ones.
void Moved(QVEntity& moved, QVEntity* oldParent, QVEntity* parent);
/// Tells the ancestors of one entity that is being destroyed.
void Destroyed(QVEntity& entity, QVEntity& parent);
/// Tells the script state that holds a reference to a destroyed entity.
void ClearReference(const QVEntity& entity);

}  // namespace TreeEvents
}  // namespace qv
