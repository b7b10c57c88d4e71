#include "engine/physics/world.h"

#include <array>
#include <span>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/simulation.h"
#include "engine/scene/destruction.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/guarded_call.h"

namespace qv::physics {

using namespace internal;

namespace {

constexpr float kShortestStep = 1e-5f;
constexpr float kLongestStep = 1;

void Tell(Element& element, const Report& report, const Contact& contact) {
    const std::vector<Handle<ContactListener>>& known = element.NodeListeners();
    if (known.empty()) {
        return;
    }
    // A listener may add or remove others, which fills the node's list again, so it is gone through as it was. A node
    // has a listener or two, which a copy on the stack holds without an allocation for every report.
    constexpr size_t kFew = 4;
    std::array<Handle<ContactListener>, kFew> few;
    std::vector<Handle<ContactListener>> many;
    std::span<const Handle<ContactListener>> listeners;
    if (known.size() <= kFew) {
        listeners = std::span(few.begin(), std::ranges::copy(known, few.begin()).out);
    } else {
        listeners = many = known;
    }
    for (const Handle<ContactListener>& handle : listeners) {
        ContactListener* listener = handle.Get();
        if (!listener || !listener->IsActiveAndEnabled() || contact.own->IsDestroyed() ||
            contact.other->IsDestroyed()) {
            continue;
        }
        GuardedCall("a contact listener", [&] {
            report.trigger ? listener->OnTrigger(report.phase, *contact.own, *contact.other)
                           : listener->OnContact(report.phase, contact);
        });
    }
}

void TellOwnSide(const Report& report, const Contact& contact) {
    Collider& own = *contact.own;
    Body* body = own.AttachedBody();
    if (!body) {
        Tell(own, report, contact);
        return;
    }
    const bool apart = &own.GetNode() != &body->GetNode();
    Tell(*body, report, contact);
    if (report.trigger && apart) {
        Tell(own, report, contact);
    }
}

void Deliver(const Report& report) {
    Collider* a = report.a.Get();
    Collider* b = report.b.Get();
    if (a && b) {
        TellOwnSide(report, {a, b, report.point, report.normal, report.impulse, report.relativeVelocity});
        TellOwnSide(report, {b, a, report.point, -report.normal, -report.impulse, -report.relativeVelocity});
    }
}

}  // namespace

World::World(Scene& scene) : scene_(scene), simulation_(std::make_unique<Simulation>()) {}
World::~World() = default;

World& World::Of(Scene& scene) {
    static auto& worlds = *new std::vector<std::shared_ptr<World>>;
    // Every sync of a body or collider asks, nearly always for the scene of the one before.
    static World* last = nullptr;
    if (last && last->scene_ == &scene) return *last;
    for (const auto& world : worlds) {
        if (world->scene_ == &scene) return *(last = world.get());
    }
    // The worlds of unloaded scenes are empty, but a listener of one may be the caller.
    std::erase_if(worlds, [](const std::shared_ptr<World>& world) {
        if (world->scene_) return false;
        if (world.get() == last) last = nullptr;
        FreeAtEndOfFrame(world);
        return true;
    });
    return *(last = worlds.emplace_back(new World(scene)).get());
}

void World::Step(float seconds) {
    if (!(seconds >= kShortestStep)) {
        return;
    }
    SyncTransforms();
    simulation_->Step(std::min(seconds, kLongestStep));

    std::vector<Body*> moved;
    for (const Rigid* rigid : simulation_->TakeMoved()) moved.push_back(rigid->owner);
    Body::WritePoses(std::move(moved), std::nullopt);

    // A listener may step the world again, which takes and hands back reports of its own meanwhile.
    std::vector<Report> reports = simulation_->Graph().TakeReports();
    for (const Report& report : reports) Deliver(report);
    simulation_->Graph().GiveBack(std::move(reports));
}

void World::Interpolate(float fraction) {
    SyncTransforms();
    std::vector<Body*> shown;
    for (Rigid* rigid : simulation_->Awake()) {
        if (rigid->owner->GetInterpolation() != Interpolation::None) {
            shown.push_back(rigid->owner);
            simulation_->MarkMoved(*rigid);
        }
    }
    Body::WritePoses(std::move(shown), Limited(fraction, 0, 1));
}

}  // namespace qv::physics
