/*
 * Makes the nodes that stand for entities, hangs them under one root for each world and takes them
 * down again. The link set in CreateGo is what leads from a node back to its entity; TakeNode cuts
 * it, and the object's own hold on the node, before the node is destroyed.
 */
#include "core/object_model/placed/engine_object_factory.h"

#include <array>
#include <charconv>
#include <limits>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/base_primitive.h"
#include "engine/scene/node.h"

namespace qv {
namespace EngineObjectFactory {
namespace {

PerWorld<Handle<Node>> roots;

/// Moves the nodes of entities out of a subtree that is about to go. Each keeps the pose that its transform stores,
/// which is what it reads back when it falls asleep in its turn.
void RescueEntityNodes(const Node& doomed) {
    // Walks a copy of the list, because SetParent takes children out of the original.
    for (Node* child : doomed.Children().ToVector()) {
        const QVEntity* entity = GameObjectExtensions::GetQVEntity(child);
        if (!entity) {
            // A node of no entity goes with the subtree, but entity nodes may hang deeper inside
            // it.
            RescueEntityNodes(*child);
            continue;
        }
        const auto* primitive = entity->As<QVBasePrimitive>();
        // Whatever hangs below the entity's node moves along with it, so the walk goes no deeper
        // here.
        child->SetParent(&GetRoot(entity->owner),
                         primitive && primitive->Transform.IsWorldTransform() ? Keep::World : Keep::Local);
    }
}

/// The entity's name followed by its GUID.
std::string NodeName(const QVEntity& entity) {
    // digits10 is 9 for int32_t; two more make room for the tenth digit and a minus sign, as in
    // -2147483648, which has 11 characters.
    std::array<char, std::numeric_limits<int32_t>::digits10 + 2> digits{};
    char* const first = digits.data();
    // to_chars writes no terminator, so the length comes from the end that it returns. "Door" with
    // GUID 42 becomes "Door42".
    const size_t length =
        static_cast<size_t>(std::to_chars(first, first + digits.size(), entity.GetGuid()).ptr - first);
    std::string name;
    name.reserve(entity.Name().size() + length);
    name.append(entity.Name()).append(digits.data(), length);
    return name;
}

Node* TakeNode(QVSceneInfo& object) {
    Node* node = object.GetGameObject();
    object.SetGameObject(nullptr);
    if (node) CleanEntityLink(*node);
    return node;
}

}  // namespace

Node& GetRoot(int32_t owner) {
    Handle<Node>& root = roots[owner];
    // Reset does not clear the handles; a root is made anew once its handle tests false.
    if (!root) root = Node::Create("Game View", QVEntityManager::GetScene(owner));
    return *root;
}

Node& CreateGo(QVEntity& entity) {
    std::string name = NodeName(entity);
    const auto* primitive = entity.As<QVBasePrimitive>();
    Node& node = primitive ? Node::Create(std::move(name), &GetRoot(entity.owner), primitive->Transform.Position(),
                                          primitive->Transform.Rotation(), primitive->Transform.Scale())
                           : CreateGameObject(std::move(name), entity.owner);
    node.LinkObject(&entity);
    // Comes last, so that the placing above does not stay noted as a change.
    node.ClearChanged();
    return node;
}

Node& CreateGameObject(std::string name, int32_t owner) {
    return Node::Create(std::move(name), &GetRoot(owner));
}

void SetParent(Node* node, int32_t owner) {
    if (node) node->SetParent(&GetRoot(owner));
}

void CleanEntityLink(Node& node) {
    node.LinkObject(nullptr);
}

void DestoryAnyObject(Node* node) {
    if (node) node->Destroy();
}

void DestroyGoOfEntity(QVSceneInfo& object) {
    DestoryAnyObject(TakeNode(object));
}

void DestroyAllGameObject(QVSceneInfo& object) {
    if (!object.GetGameObject()) return;
    // Sent while the object still has its node, so that listeners can reach it.
    QVEventService::SendOut(EventTypeDestroyGameObject, object);
    // Asks for the node again, since a listener may have taken it away.
    if (Node* node = TakeNode(object)) {
        // Must come before the destruction, which takes everything still below the node.
        RescueEntityNodes(*node);
        node->DestroyImmediate();
    }
}

void Reset() {
    for (const Handle<Node>& root : {roots.server, roots.client}) {
        if (root) root->DestroyImmediate();
    }
}

}  // namespace EngineObjectFactory

QVEntity* GameObjectExtensions::GetQVEntity(const Node* node) {
    // CreateGo is the only place that links a node, and it links entities alone.
    return node ? static_cast<QVEntity*>(node->LinkedObject()) : nullptr;
}

}  // namespace qv
