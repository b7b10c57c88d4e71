#pragma once

#include <cstdint>
#include <string>

namespace qv {

class Node;
class QVEntity;
class QVSceneInfo;

/// Makes and destroys the nodes of entities, and finds the entity of a node.
namespace EngineObjectFactory {

/// The node "Game View", under which a world's nodes hang. It is made on first use.
Node& GetRoot(int32_t owner);
/// A node for the entity under its world's root, placed by its transform if it has one.
Node& CreateGo(QVEntity& entity);
/// A node under the world's root that belongs to no entity.
Node& CreateGameObject(std::string name, int32_t owner);
/// Hangs a node, if there is one, under the world's root where it stands.
void SetParent(Node* node, int32_t owner);

/// The node no longer leads to its entity.
void CleanEntityLink(Node& node);

/// Destroys a node, if there is one, at the end of the frame.
void DestoryAnyObject(Node* node);
/// Takes the object's node from it and destroys it at the end of the frame, with everything under it.
void DestroyGoOfEntity(QVSceneInfo& object);
/// Destroys the object's node now. The nodes of other entities below it survive, under the world's root.
void DestroyAllGameObject(QVSceneInfo& object);

/// Destroys both roots, and with them every node that leads to an entity.
void Reset();

}  // namespace EngineObjectFactory

namespace GameObjectExtensions {

/// The entity that this very node was made for, while it lives and the link has not been cleaned; null also for no
/// node.
QVEntity* GetQVEntity(const Node* node);

}  // namespace GameObjectExtensions
}  // namespace qv
