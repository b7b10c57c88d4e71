#include "engine/physics/collider.h"

#include "engine/physics/body.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/internal/node_pose.h"
#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/rigid.h"
#include "engine/physics/internal/simulation.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"

namespace qv::physics {

using namespace internal;

static_assert(alignof(Fixture) <= ChunkMemory::kAlignment);
static_assert(alignof(BoxCollider) <= ChunkMemory::kAlignment && alignof(SphereCollider) <= ChunkMemory::kAlignment &&
              alignof(CapsuleCollider) <= ChunkMemory::kAlignment && alignof(MeshCollider) <= ChunkMemory::kAlignment);

Collider::Collider() : Element(Stage::Attachment), fixture_(std::make_unique<Fixture>()) {
    fixture_->owner = this;
}
Collider::~Collider() = default;

Body* Collider::AttachedBody() const {
    // The body found at the last sync, unless a change since then may have given it another.
    if (!IsStale() && fixture_->graph) return fixture_->rigid ? fixture_->rigid->owner : nullptr;
    return FindBody();
}

bool Collider::IsTrigger() const {
    return fixture_->trigger;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger != IsTrigger()) {
        Withdraw();
        fixture_->trigger = trigger;
    }
}

const Material& Collider::GetMaterial() const {
    return fixture_->material;
}

void Collider::SetMaterial(const Material& material) {
    constexpr float kMaxFriction = 1e4f;
    const Material limited{Limited(material.staticFriction, 0, kMaxFriction),
                           Limited(material.dynamicFriction, 0, kMaxFriction), Limited(material.bounciness, 0, 1),
                           material.frictionCombine, material.bounceCombine};
    hasMaterial_ = true;
    if (std::exchange(fixture_->material, limited) != limited) {
        fixture_->Reconsider();
    }
}

Bounds Collider::WorldBounds() {
    const Fixture* fixture = Current();
    return fixture ? FromBullet(fixture->Place().WorldBounds()) : Bounds(GetNode().Position(), {});
}

std::optional<Hit> Collider::Raycast(const Ray& ray, float maxDistance) {
    const Fixture* fixture = Current();
    const std::optional<Path> path = Path::From(ray, maxDistance);
    const std::optional<Impact> impact = fixture && path ? CastRay(*path, fixture->Place()) : std::nullopt;
    return impact ? std::optional(fixture->ToHit(*impact)) : std::nullopt;
}

void Collider::IgnoreCollision(Collider& other, bool ignore) {
    if (ignore == IgnoresCollision(other)) {
        return;
    }
    for (const auto& [from, to] : {std::pair{this, &other}, {&other, this}}) {
        std::vector<Handle<Collider>>& ignored = from->fixture_->ignored;
        std::erase_if(ignored, [target = to](const Handle<Collider>& entry) { return !entry || entry == target; });
        if (ignore) ignored.emplace_back(to);
    }
    fixture_->Reconsider();
}

bool Collider::IgnoresCollision(const Collider& other) const {
    return fixture_->Ignores(*other.fixture_);
}

const Fixture* Collider::Current() {
    if (AutoSyncTransforms()) SyncTransforms();
    return fixture_->graph ? fixture_.get() : nullptr;
}

void Collider::Withdraw() {
    if (fixture_->graph) {
        fixture_->graph->Remove(*fixture_);
    }
    Invalidate();
}

void Collider::OnCreate() {
    // Its pose within its body is made of the local poses below the body, which a move of the body leaves alone.
    WatchNode(NodeChange::Moved | NodeChange::Layer, Carrying::Rider);
}
void Collider::OnEnable() {
    bodyKnown_ = false;
    shapeKnown_ = false;
    Invalidate();
}
void Collider::OnDisable() {
    Withdraw();
}

void Collider::OnNodeChanged(NodeChange changes, Node& origin) {
    if (HasAny(changes, NodeChange::Reparented)) {
        bodyKnown_ = false;
    }
    // Every change of a scale at or above the node reaches it, riders included, as no body carries a scale.
    if (HasAny(changes, NodeChange::Scaled | NodeChange::Reparented)) {
        shapeKnown_ = false;
    }
    // Already waiting for its sync, which reads the node as it will be then. An animator writes each bone of a chain in
    // turn, and the colliders at its end hear every one of them.
    if (IsStale()) {
        return;
    }
    if (!MovesWithBody(fixture_->rigid, changes, origin)) {
        Invalidate();
    }
}

bool Collider::AwaitsUpdate(NodeChange changes) const {
    // As `OnNodeChanged` has it: a collider waiting for its sync hears nothing but a new parent, and a new scale while
    // it still keeps a shape made for the old one.
    return IsStale() && !HasAny(changes, NodeChange::Reparented) &&
           (!shapeKnown_ || !HasAny(changes, NodeChange::Scaled));
}

Body* Collider::BodyBehind() {
    // An animated limb syncs in every step, deep in its avatar's tree, and the climb was much of the sync.
    if (!bodyKnown_ || bodyComings_ != Body::Comings()) {
        body_ = FindBody();
        bodyComings_ = Body::Comings();
        bodyKnown_ = true;
    }
    return body_;
}

void Collider::Sync() {
    const Node& node = GetNode();
    Body* body = BodyBehind();
    Rigid* rigid = body ? body->rigid_.get() : nullptr;
    ContactGraph& graph = World::Of(node.GetScene()).simulation_->Graph();
    Fixture& fixture = *fixture_;
    const bool mayBeConcave = !IsTrigger() && (!body || body->IsKinematic());
    const bool shapeKnown =
        shapeKnown_ && fixture.graph == &graph && fixture.rigid == rigid && shapeMayBeConcave_ == mayBeConcave;
    const std::optional<Shape> shape =
        shapeKnown ? std::optional(fixture.shape) : MakeShape(node.WorldScale(), mayBeConcave);
    shapeKnown_ = shape.has_value();
    shapeMayBeConcave_ = mayBeConcave;

    if (fixture.graph && (!shape || fixture.graph != &graph || fixture.rigid != rigid)) {
        fixture.graph->Remove(fixture);
    }
    if (!shape) {
        return;
    }
    fixture.reported = IsListenedTo();
    const bool layerChanged = std::exchange(fixture.layer, static_cast<uint8_t>(node.Layer())) != node.Layer();
    const btTransform local = PoseWithin(body ? &body->GetNode() : nullptr, node, center_);
    if (!fixture.graph) {
        graph.Add(fixture, rigid, *shape, local);
    } else if (layerChanged || fixture.shape != *shape) {
        graph.Reshape(fixture, *shape, local);
    } else if (!(fixture.local == local)) {
        graph.Move(fixture, local);
    }
}

void Collider::PrefetchSync(int step) const {
    if (step == 0) {
        Prefetch(*fixture_);
        Prefetch(GetNode());
    } else {
        // Its leaf in the broad phase, which following the fixture reads last, and the first node that its climb to
        // the body reaches, which the next collider's climb most often reaches too.
        __builtin_prefetch(fixture_->leaf);
        if (const Node* parent = GetNode().Parent()) Prefetch(*parent);
    }
}

template <class T>
T& Collider::AddCopy(Node& node) const {
    T& added = node.AddComponent<T>();
    Collider& copy = added;
    copy.center_ = center_;
    copy.hasMaterial_ = hasMaterial_;
    copy.fixture_->material = GetMaterial();
    copy.SetTrigger(IsTrigger());
    copy.SetEnabled(IsEnabled());
    return added;
}

std::optional<Shape> BoxCollider::MakeShape(Vector3 scale, bool) const {
    return Shape::Box(Vector3::Scale(size_, scale) / 2);
}

void BoxCollider::CloneOnto(Node& copy) const {
    AddCopy<BoxCollider>(copy).SetSize(size_);
}

std::optional<Shape> SphereCollider::MakeShape(Vector3 scale, bool) const {
    scale = Vector3::Abs(scale);
    return Shape::Capsule({}, radius_ * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::CloneOnto(Node& copy) const {
    AddCopy<SphereCollider>(copy).SetRadius(radius_);
}

std::optional<Shape> CapsuleCollider::MakeShape(Vector3 scale, bool) const {
    scale = Vector3::Abs(scale);
    const int axis = static_cast<int>(direction_);
    const float radius = std::abs(radius_) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    Vector3 halfSegment;
    halfSegment[axis] = NonNegative(std::abs(height_) * scale[axis] / 2 - radius);
    return Shape::Capsule(halfSegment, radius);
}

void CapsuleCollider::CloneOnto(Node& copy) const {
    CapsuleCollider& capsule = AddCopy<CapsuleCollider>(copy);
    capsule.SetRadius(radius_);
    capsule.SetHeight(height_);
    capsule.SetDirection(direction_);
}

void MeshCollider::SetMesh(CollisionMesh mesh) {
    if (mesh != mesh_) {
        // The counterpart points into the old mesh, which may die here.
        Withdraw();
        mesh_ = std::move(mesh);
    }
}

std::optional<Shape> MeshCollider::MakeShape(Vector3 scale, bool mayBeConcave) const {
    return mesh_.IsEmpty() ? std::nullopt : std::optional(Shape::OfMesh(*mesh_.data_, scale, convex_ || !mayBeConcave));
}

void MeshCollider::CloneOnto(Node& copy) const {
    MeshCollider& collider = AddCopy<MeshCollider>(copy);
    collider.SetMesh(mesh_);
    collider.SetConvex(convex_);
}

}  // namespace qv::physics
