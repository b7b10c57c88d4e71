/*
 * Keeps the tree of nodes consistent while nodes are created, cloned, moved and destroyed. Link
 * and Unlink join a node to its parent or scene and carry its subtree's watcher counts along;
 * Relocate wraps them to keep the pose and refresh the active flags. Destruction takes a node out
 * of the tree at once but leaves its memory to the end-of-frame queue. Callbacks can re-enter most
 * of this, so flags and links are set before anyone is told.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/base/console.h"
#include "engine/scene/destruction.h"
#include "engine/scene/node_links.h"
#include "engine/scene/scene.h"
#include "engine/tasks/guarded_call.h"
#include "engine/tasks/task.h"

namespace qv {

// Node's operator new takes its blocks from ChunkMemory, which must therefore align them strictly
// enough.
static_assert(alignof(Node) <= ChunkMemory::kAlignment);

namespace {

uint64_t nodeLinks = 0;

int32_t NextInstanceId() {
    static int32_t last = 0;
    last = last == INT32_MAX ? 1 : last + 1;
    return last;
}

}  // namespace

Node::Node(std::string name) : instanceId_(NextInstanceId()), changedAt_(NextChangeCount()), name_(std::move(name)) {}

Node::~Node() = default;

Node& Node::Create(std::string name, Node* parent) {
    if (!parent) {
        return Create(std::move(name), Scene::Active());
    }
    Node& node = *new Node(std::move(name));
    // Copied directly rather than refreshed: a new node has no components to tell.
    node.activeInHierarchy_ = parent->activeInHierarchy_;
    node.Link(parent, *parent->scene_);
    // The caller still gets a valid reference: the node is dead, but its memory stays until the
    // end of the frame.
    if (parent->destroyed_) {
        node.DestroyImmediate();
    }
    return node;
}

Node& Node::Create(std::string name, Scene& scene) {
    Node& node = *new Node(std::move(name));
    node.Link(nullptr, scene);
    if (scene.unloaded_) {
        node.DestroyImmediate();
    }
    return node;
}

Node& Node::Create(std::string name, Node* parent, const Vector3& position, const Quaternion& rotation,
                   const Vector3& localScale) {
    Node& node = Create(std::move(name), parent);
    node.Place(node.PositionInParent(position), node.RotationInParent(rotation));
    if (localScale.IsFinite()) {
        node.localScale_ = localScale;
    } else {
        node.ReportNotFinite();
    }
    // A new node has nothing on it or below it, so nobody to tell: only its own world pose is marked stale.
    node.changedAt_ = NextChangeCount();
    node.worldIsStale_ = true;
    return node;
}

Node& Node::Clone(Node* parent) const {
    // The copy is finished apart from `parent`, which may lie in the very subtree that is being walked.
    std::vector<std::pair<const Component*, Node*>> components;
    Node& copy = CloneNodes(nullptr, components);
    // This fails if the parent is destroyed. The caller then gets a destroyed copy without
    // components, which is readable for the rest of the frame.
    if (parent && !copy.SetParent(parent, Keep::Local)) {
        copy.DestroyImmediate();
        return copy;
    }
    for (const auto& [component, target] : components) {
        component->CloneOnto(*target);
    }
    return copy;
}

Node& Node::CloneNodes(Node* parent, std::vector<std::pair<const Component*, Node*>>& components) const {
    Node& copy = Create(name_, parent);
    copy.tag_ = tag_;
    copy.layer_ = layer_;
    copy.localPosition_ = localPosition_;
    copy.localRotation_ = localRotation_;
    copy.localScale_ = localScale_;
    // No callback runs here, as the copy has no components yet; Clone adds them once all nodes are
    // in place.
    copy.SetActive(activeSelf_);
    for (const Component* component : GetComponents<Component>()) {
        components.emplace_back(component, &copy);
    }
    for (const Node* child : children_) {
        child->CloneNodes(&copy, components);
    }
    return copy;
}

void Node::Destroy() {
    DestroyAtEndOfFrame(*this);
}

void Node::DestroyImmediate() {
    // The flag is set first, so a callback that destroys this node again returns here at once.
    if (std::exchange(destroyed_, true)) {
        return;
    }
    // With destroyed_ set, this turns the whole subtree inactive, so its components are told to
    // stop before the first of them is destroyed.
    RefreshActive();
    if (tasks_) {
        tasks_->Close();
    }
    // GetComponents returns a list of its own, so a component that leaves components_ does not
    // upset the loop.
    for (Component* component : GetComponents<Component>()) {
        component->DestroyImmediate();
    }
    // The first child is fetched anew each time, since either branch takes it out of the list and
    // callbacks may change the rest.
    while (Node* child = children_.First()) {
        // A child whose own callback is destroying this node is still on its way out, further up the stack.
        child->destroyed_ ? child->Unlink() : child->DestroyImmediate();
    }
    // The parent is told while handles to this node still work. After that they turn null, and the
    // queue takes over ownership.
    Unlink();
    ExpireHandles();
    FreeAtEndOfFrame(std::unique_ptr<Node>(this));
}

void Node::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        console::Error("Node \"{}\" cannot go on layer {}", name_, layer);
    } else if (layer != layer_) {
        layer_ = static_cast<uint8_t>(layer);
        Notify(NodeChange::Layer, *this);
    }
}

void Node::SetLayerRecursively(int layer) {
    ForEachInSubtree([layer](Node& node) { node.SetLayer(layer); });
}

void Node::SetActive(bool active) {
    activeSelf_ = active;
    RefreshActive();
}

void Node::RefreshActive() {
    // All flags are right before the first callback runs, since a callback may look at or change any of them.
    std::vector<Component*> affected;
    UpdateActiveFlags(affected);
    for (Component* component : affected) {
        component->RefreshRunning();
    }
}

void Node::UpdateActiveFlags(std::vector<Component*>& affected) {
    // A node is active only if its own flag and its parent's state both allow it: SetActive(true)
    // under an inactive parent changes activeSelf_ alone.
    const bool active = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    // The nodes below depend on this one only through this flag, so if it stays the same the whole
    // subtree can be skipped.
    if (std::exchange(activeInHierarchy_, active) == active) {
        return;
    }
    for (const auto& component : components_) {
        affected.push_back(component.get());
    }
    for (Node* child : children_) {
        child->UpdateActiveFlags(affected);
    }
}

void Node::MoveToScene(Scene& scene) {
    if (!destroyed_ && !scene.unloaded_) {
        Relocate(nullptr, scene, Keep::World);
    }
}

Node& Node::Root() {
    return parent_ ? parent_->Root() : *this;
}

bool Node::SetParent(Node* parent, Keep keep) {
    // IsWithin also holds for the node itself, so this rules out its becoming its own parent as
    // well as a child of its own descendant.
    if (destroyed_ || (parent && (parent->destroyed_ || parent->IsWithin(*this)))) {
        return false;
    }
    Relocate(parent, parent ? *parent->scene_ : *scene_, keep);
    return true;
}

void Node::Relocate(Node* parent, Scene& scene, Keep keep) {
    if (parent == parent_ && &scene == scene_) {
        return;
    }
    // Read before the links change: a stale pose would otherwise be worked out from the new
    // parent.
    const WorldPose pose = World();
    // The whole subtree changes scene before Unlink, which still finds the old list because it
    // goes through siblings_ and not scene_.
    if (&scene != scene_) {
        ForEachInSubtree([&scene](Node& node) { node.scene_ = &scene; });
    }
    Unlink();
    Link(parent, scene);
    if (keep == Keep::World) {
        AdoptWorldPose(pose);
    }
    PoseChanged(NodeChange::Moved | NodeChange::Scaled | NodeChange::Reparented, *this);
    // Comes last, as the new parent may differ in being active, and the callbacks should find
    // links and pose settled.
    RefreshActive();
}

uint64_t LastNodeLink() {
    return nodeLinks;
}

void Node::Link(Node* parent, Scene& scene) {
    ++ReshapeCount();
    ++nodeLinks;
    parent_ = parent;
    scene_ = &scene;
    (parent ? parent->children_ : scene.roots_).Insert(*this, nullptr);
    if (parent) {
        // The new ancestors take on what this subtree watches. If 3 components in it hear every
        // move, Unlink takes 3 from the old ancestors' counts and this adds 3 to the new; watched
        // kinds are never taken back.
        parent->WatchBelow(watchedBelow_);
        if (moveWatchersBelow_ != 0) parent->CountMoveWatchers(moveWatchersBelow_);
        parent->Notify(NodeChange::Children, *parent);
    }
}

void Node::Unlink() {
    ++ReshapeCount();
    if (siblings_) {
        siblings_->Remove(*this);
    }
    // A child that its dying parent has unlinked comes here again on its way out. Its parent_ is
    // null by then, so nothing is counted or told twice.
    if (Node* parent = std::exchange(parent_, nullptr)) {
        if (moveWatchersBelow_ != 0) parent->CountMoveWatchers(-moveWatchersBelow_);
        parent->Notify(NodeChange::Children, *parent);
    }
}

bool Node::IsWithin(const Node& ancestor) const {
    return this == &ancestor || (parent_ && parent_->IsWithin(ancestor));
}

int Node::SiblingIndex() const {
    int index = 0;
    for (const Node* node = previous_; node; node = node->previous_) {
        ++index;
    }
    return index;
}

void Node::SetSiblingIndex(int index) {
    ++ReshapeCount();
    if (NodeList* siblings = siblings_) {
        // Removed first, so the index counts the other siblings: moving A to 1 in A B C leaves B
        // C, and A goes in before C.
        siblings->Remove(*this);
        siblings->Insert(*this, siblings->At(index));
    }
    if (parent_) {
        parent_->Notify(NodeChange::Children, *parent_);
    }
}

Node* Node::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    for (Node* child : children_) {
        // For "Body/Head" this compares "Body", then searches that child for "Head". If it has
        // none, the search goes on to the next child called "Body".
        if (child->name_ != path.substr(0, slash)) {
            continue;
        }
        if (Node* found = slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

Node* Node::FindDescendant(std::string_view name) const {
    for (Node* child : children_) {
        if (Node* found = child->name_ == name ? child : child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

TaskScope& Node::Tasks() {
    if (!tasks_) {
        tasks_ = std::make_unique<TaskScope>();
        // DestroyImmediate closes only a scope that exists, so one first asked for on a dead node
        // is closed here.
        if (destroyed_) {
            tasks_->Close();
        }
    }
    return *tasks_;
}

Component& Node::Attach(std::unique_ptr<Component> owned) {
    ++ReshapeCount();
    // The reference is to the component itself, not to its place in the vector, so it survives
    // OnCreate adding further components.
    Component& component = *components_.emplace_back(std::move(owned));
    component.node_ = this;
    // The component is registered as a watcher before OnCreate runs, so a move made there is
    // already accounted for.
    Watch(component.watched_);
    CountCarrier(component, 1);
    if (component.HearsEveryMove()) CountMoveWatchers(1);
    GuardedCall("OnCreate", [&component] { component.OnCreate(); });
    // The node may have been dead before, or OnCreate may have destroyed it.
    if (destroyed_) {
        component.DestroyImmediate();
    }
    component.RefreshRunning();
    return component;
}

std::unique_ptr<Component> Node::Detach(Component& component) {
    // The component must be on this node. Ownership passes to the caller, and the others keep
    // their order, on which GetComponent depends.
    const auto place = std::find_if(components_.begin(), components_.end(),
                                    [&component](const auto& owned) { return owned.get() == &component; });
    ++ReshapeCount();
    std::unique_ptr<Component> owned = std::move(*place);
    components_.erase(place);
    // Undoes the counts made in Attach. What the component watched stays noted, as those sets only
    // grow.
    CountCarrier(component, -1);
    if (component.HearsEveryMove()) CountMoveWatchers(-1);
    return owned;
}

}  // namespace qv
