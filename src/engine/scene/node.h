#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/chunk_memory.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node_list.h"

namespace qv {

class Scene;
class TaskScope;

/// Which of its two poses a node keeps when it gets another parent.
enum class Keep { World, Local };

/// Whether a search also looks at nodes that are not active in the hierarchy.
enum class Inactive { Skip, Include };

/// An object in a scene: a name, a pose, children and components. Its scene owns it. Main thread only.
class Node final : public Tracked {
public:
    static constexpr int kLayerCount = 32;

    /// Makes an active node on layer 0 at its parent's origin. Without a parent it is a root of the active scene.
    static Node& Create(std::string name = {}, Node* parent = nullptr);
    /// Makes a root of `scene`.
    static Node& Create(std::string name, Scene& scene);
    /// Makes a node as the first does, standing at a world position and rotation with a local scale.
    static Node& Create(std::string name, Node* parent, const Vector3& position, const Quaternion& rotation,
                        const Vector3& localScale);
    /// Copies this subtree with its local poses, and the components that can be cloned.
    Node& Clone(Node* parent = nullptr) const;

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    /// Nodes lie together, in the order that they are made: see ChunkMemory. The class is final, so a delete always
    /// gets the size that was allocated.
    static void* operator new(size_t bytes) { return ChunkMemory::Allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { ChunkMemory::Free(block, bytes); }

    /// Destroys the node and everything under it at the end of the frame; until then nothing changes.
    void Destroy();
    /// Destroys them now. Handles turn null at once; the memory stays until the end of the frame.
    void DestroyImmediate();
    bool IsDestroyed() const { return destroyed_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// A positive number that no other node of this process has.
    int32_t InstanceId() const { return instanceId_; }
    /// The object of a layer above that this node was made to show, or null once that object is gone. Each such layer
    /// keeps objects of one class here, so that it finds its object from a node without a table of its own.
    Tracked* LinkedObject() const { return Tracked::FromHandleId(linked_); }
    /// Null unlinks. A copy of the node is linked to nothing.
    void LinkObject(const Tracked* object) { linked_ = object ? object->GetHandleId() : HandleId{}; }
    int Layer() const { return layer_; }
    /// Changes this node alone. A number outside the 32 layers is logged and ignored.
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    /// The node's own flag.
    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene& GetScene() const { return *scene_; }
    /// Makes the node a root of `scene`, where it stands. `Scene::Persistent()` lets it survive scene loads.
    void MoveToScene(Scene& scene);

    Node* Parent() const { return parent_; }
    Node& Root();
    /// Makes the node the last child of `parent` or, given null, a root of its scene.
    /// Returns false and changes nothing if that would close a loop, or if either node is destroyed.
    bool SetParent(Node* parent, Keep keep = Keep::World);
    /// True if `ancestor` is this node or lies above it.
    bool IsWithin(const Node& ancestor) const;
    const NodeList& Children() const { return children_; }
    int ChildCount() const { return children_.Count(); }
    int SiblingIndex() const;
    /// An index out of range makes the node last.
    void SetSiblingIndex(int index);

    /// The node at a path of child names such as "Body/Head", active or not.
    Node* Find(std::string_view path) const;
    /// The first node of that name below this one, depth first.
    Node* FindDescendant(std::string_view name) const;

    /// Calls `visit(Node&)` for this node and all below it, parents first. It must not move or destroy nodes.
    template <class Visit>
    void ForEachInSubtree(Visit&& visit) {
        visit(*this);
        for (Node* child = children_.First(); child; child = child->next_) {
            child->ForEachInSubtree(visit);
        }
    }

    // The setters of the pose log and ignore a value that is not finite, and normalise rotations.
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const;
    void SetLocalPosition(const Vector3& position);
    void SetLocalRotation(const Quaternion& rotation);
    void SetLocalScale(const Vector3& scale);
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Position() const { return World().position; }
    Quaternion Rotation() const { return World().rotation; }
    /// The product, axis by axis, of the local scales from the root down.
    Vector3 WorldScale() const;
    Vector3 EulerAngles() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    /// The same move made by `mover`, a carrier on this node such as a body writing back its pose, which is not told
    /// of it. Where nothing else here or below hears every move, the components are not looked at.
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation, const Component& mover);

    Vector3 Right() const;
    Vector3 Up() const;
    Vector3 Forward() const;
    /// Turns the node so that `Forward` points at a world position; does nothing if it stands there.
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());
    /// Swings the node about a world axis through a world point.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

    const Matrix4x4& LocalToWorld() const {
        World();
        if (matrixIsStale_) ComputeMatrix();
        return world_.matrix;
    }
    Matrix4x4 WorldToLocal() const;
    /// From local to world space: a point is scaled, turned and moved, a vector scaled and turned, a direction turned.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    /// From world to local space. An axis of scale zero gives zero.
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;

    /// Set whenever the world pose may have changed; only `ClearChanged` clears it.
    bool HasChanged() const;
    void ClearChanged();
    /// A mark of the last change to the pose or the place of this node or of any above it: equal marks mean that none
    /// of them has changed between.
    uint64_t LastChange() const;
    /// A mark of the last change anywhere to which nodes lie where, to their components and to what those watch,
    /// carry or run. Poses do not count.
    static uint64_t LastReshape() { return reshapes_; }

    /// Constructs a `T`, then runs its `OnCreate` and, on an active node, its `OnEnable`.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    /// The first component that is a `T`, or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (T* match = Match<T>(*component)) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    T& GetOrAddComponent() {
        T* existing = GetComponent<T>();
        return existing ? *existing : AddComponent<T>();
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }

    /// The `T` of this node or else of its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent(Inactive inactive = Inactive::Skip) const {
        T* found = IsSearched(inactive) ? GetComponent<T>() : nullptr;
        return found || !parent_ ? found : parent_->GetComponentInParent<T>(inactive);
    }

    /// The first `T` of this node or below it, depth first.
    template <class T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        T* found = IsSearched(inactive) ? GetComponent<T>() : nullptr;
        for (Node* child = children_.First(); child && !found; child = child->next_) {
            found = child->GetComponentInChildren<T>(inactive);
        }
        return found;
    }

    /// Every `T` of this node and below it, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) {
        std::vector<T*> found;
        ForEachInSubtree([&](const Node& node) {
            if (node.IsSearched(inactive)) {
                node.AppendComponents(found);
            }
        });
        return found;
    }

    /// Tasks that end when this node is destroyed. Being inactive does not pause them.
    TaskScope& Tasks();

private:
    friend class Component;
    friend class NodeList;
    friend class PoseBatch;

    struct WorldPose {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 position;
        Vector3 scale;
    };

    explicit Node(std::string name);

    template <class T>
    static T* Match(Component& component) {
        if (component.IsDestroyed()) return nullptr;
        // A final class has no subclasses, so its exact type decides. That spares the dynamic cast's walk through the
        // hierarchy, which compares type names at each step, on paths as hot as finding a collider's body.
        if constexpr (std::is_final_v<T>) {
            return typeid(component) == typeid(T) ? static_cast<T*>(&component) : nullptr;
        } else {
            return dynamic_cast<T*>(&component);
        }
    }

    template <class T>
    void AppendComponents(std::vector<T*>& found) const {
        for (const auto& component : components_) {
            if (T* match = Match<T>(*component)) {
                found.push_back(match);
            }
        }
    }

    const WorldPose& World() const {
        if (worldIsStale_) {
            ComputeWorld();
        }
        return world_;
    }

    bool IsSearched(Inactive inactive) const { return activeInHierarchy_ || inactive == Inactive::Include; }
    Component& Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Component> Detach(Component& component);
    Node& CloneNodes(Node* parent, std::vector<std::pair<const Component*, Node*>>& components) const;

    void Link(Node* parent, Scene& scene);
    void Unlink();
    void Relocate(Node* parent, Scene& scene, Keep keep);
    void RefreshActive();
    void UpdateActiveFlags(std::vector<Component*>& affected);

    static uint64_t NextChangeCount();
    /// Counts every change to which nodes lie where, to their components and to what those watch, carry or run: all
    /// that decides whom a move reaches, apart from poses and the staleness of world poses.
    static uint64_t& ReshapeCount() { return reshapes_; }
    /// Works out the world pose but for its matrix, which only `LocalToWorld` asks for.
    void ComputeWorld() const;
    void ComputeMatrix() const;
    void AdoptWorldPose(const WorldPose& pose);
    Vector3 PositionInParent(const Vector3& worldPosition) const;
    Quaternion RotationInParent(const Quaternion& worldRotation) const;
    void ReportNotFinite() const;
    /// Notes that a component of this node watches `changes`.
    void Watch(NodeChange changes);
    void WatchBelow(NodeChange changes);
    /// Adds to the count of components that hear every move, here and in each ancestor.
    void CountMoveWatchers(int added);
    /// Counts a component that starts or stops watching as a carrier, or comes or goes as one.
    void CountCarrier(const Component& component, int added) {
        if (component.carrying_ == Carrying::Carrier) carriers_ = static_cast<uint16_t>(carriers_ + added);
    }
    /// Tells the components; once a move has come through a carrier, `carried`, its riders are left out.
    /// Returns whether the move is carried from here on down.
    /// `mover`, a component of this node, is left out.
    bool Notify(NodeChange changes, Node& origin, bool carried = false, const Component* mover = nullptr);
    /// Whether a carrier of this node carries the subtree now.
    bool CarriesHere() const;
    /// Takes a local pose; returns whether it differs from the one before.
    bool Place(const Vector3& position, const Quaternion& rotation);
    void PoseChanged(NodeChange changes, Node& origin);
    void MarkStale(NodeChange changes, Node& origin, bool carried, const Component* mover = nullptr);

    static inline uint64_t reshapes_ = 0;

    int32_t instanceId_;
    HandleId linked_;
    Node* parent_ = nullptr;
    Node* previous_ = nullptr;
    Node* next_ = nullptr;
    NodeList* siblings_ = nullptr;
    NodeList children_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;

    uint8_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    /// A stale node has only stale nodes below it: a world pose is worked out from its parent's, which that makes
    /// fresh in turn. So a change need not walk on into a subtree that is stale already and that nobody watches.
    mutable bool worldIsStale_ = true;
    /// The matrix of a fresh world pose is worked out when it is first asked for: a body's node, or a bone that a
    /// muscle follows, is read for its position and rotation alone, and only a parent's matrix places its children.
    mutable bool matrixIsStale_ = true;
    /// What the components of this node, and of the nodes below it, watch. These only grow, so they may hold more
    /// than is watched now, which costs a visit and nothing else.
    NodeChange watchedHere_ = NodeChange::None;
    NodeChange watchedBelow_ = NodeChange::None;
    /// The components of this node and below that hear every move, riders left out: all that a move needs to reach
    /// once it is carried. A count, not a set that only grows, as an avatar's parts lose the bodies that they were
    /// made with.
    int moveWatchersBelow_ = 0;
    /// The components here that watch as carriers, which `CarriesHere` looks through: a part that joins an avatar loses
    /// its body, and the avatar's every walk of its bones would look through what is left on the part's node.
    uint16_t carriers_ = 0;
    /// For a `PoseBatch` under way: the node has been written, or lies on the way down to one that has.
    bool batchWritten_ = false;
    bool batchPath_ = false;
    /// `HasChanged` compares these with the changes made on the node and its ancestors, in the order of one count,
    /// so that a change need not visit every node below it to set a flag.
    uint64_t changedAt_;
    uint64_t clearedAt_ = 0;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    mutable WorldPose world_;

    std::string name_;
    std::string tag_;
    std::unique_ptr<TaskScope> tasks_;
};

}  // namespace qv
