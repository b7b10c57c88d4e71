#pragma once

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <span>
#include <unordered_set>

#include "engine/physics/contact_listener.h"
#include "engine/physics/internal/broad_phase.h"
#include "engine/physics/internal/pair.h"

namespace qv::physics::internal {

/// What listeners are to hear about one pair. The vectors are as `a` sees them.
struct Report {
    Handle<Collider> a;
    Handle<Collider> b;
    ContactPhase phase;
    bool trigger;
    Vector3 point;
    Vector3 normal;
    Vector3 impulse;
    Vector3 relativeVelocity;
    const btPersistentManifold* manifold = nullptr;  ///< To read the impulse from, until the step ends.
};

/// The fixtures of one world and the pairs between them. It works only on what has moved or changed.
class ContactGraph {
public:
    BroadPhase& Trees() { return trees_; }

    void Add(Fixture& fixture, Rigid* rigid, const Shape& shape, const btTransform& local);
    void Remove(Fixture& fixture);
    void Reshape(Fixture& fixture, const Shape& shape, const btTransform& local);
    /// Places a fixture anew on its body, as a teleport places a body: it searches only once it leaves its padded box.
    void Move(Fixture& fixture, const btTransform& local);
    void Reconsider(Fixture& fixture);

    /// Follows a fixture whose body has moved, or which has moved or changed on it.
    void Follow(Fixture& fixture);
    /// Follows the fixtures of a body that has moved, looking only at its row of them while they stay in their boxes.
    void Follow(Rigid& rigid);
    /// Has a fixture that was moved from outside wake what it touched or now touches, in the next step.
    void Disturb(Fixture& fixture) { disturbed_.Add(fixture); }

    /// Finds new pairs, within the step's share of `ContactSettings()`, and updates those of disturbed fixtures.
    void BeginStep(uint32_t step, float seconds);
    /// Brings the pairs of a fixture up to date, each at most once in a step.
    void UpdatePairs(Fixture& fixture);
    void EndStep();

    size_t PairCount() const { return paired_.size(); }
    /// How many leaves the last step's searches tested their fixtures against.
    size_t SearchTests() const { return searchTests_; }

    /// The step's reports, to be handed back once delivered: the next step's reuse their room.
    std::vector<Report> TakeReports() { return std::exchange(reports_, std::move(spare_)); }
    void GiveBack(std::vector<Report> delivered) {
        delivered.clear();
        spare_ = std::move(delivered);
    }

private:
    /// A leaf that a shared walk has found, with its padded box.
    struct Candidate {
        Fixture* fixture;
        btDbvtVolume padded;
    };

    /// Two fixtures, the one at the lower address first: only looked up, never walked, so their order cannot show.
    using Key = std::pair<const Fixture*, const Fixture*>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.first) * 0x9E3779B97F4A7C15u ^ std::hash<const void*>()(key.second);
        }
    };
    static Key KeyOf(const Fixture& a, const Fixture& b) { return std::less<>()(&a, &b) ? Key{&a, &b} : Key{&b, &a}; }
    bool ArePaired(const Fixture& a, const Fixture& b) const;

    /// The end of the run of searchers from `first` on that share one walk of the trees. `together`, the padded box
    /// of the first, grows to hold those of the run.
    static size_t EndOfSharedWalk(const std::vector<Fixture*>& searching, size_t first, btDbvtVolume& together);
    /// Pairs each searcher with what its padded box overlaps, in the order of the searchers; `together` holds their
    /// boxes. A searcher that met a pair that the world had no room for is searched again in the next step.
    void FindPairs(std::span<Fixture* const> searchers, const btDbvtVolume& together);
    void Update(Pair& pair);
    void Destroy(Pair& pair);
    void AddReport(const Pair& pair, ContactPhase phase);

    BroadPhase trees_;
    btRigidBody ground_{0, nullptr, nullptr};
    IndexedList<Fixture, &Fixture::searchIndex> searching_;
    IndexedList<Fixture, &Fixture::disturbedIndex> disturbed_;
    std::vector<Report> reports_;
    std::vector<Report> spare_;
    /// What a step took of `searching_` and `disturbed_`, whose blocks the two lists and these take in turn.
    std::vector<Fixture*> searchers_;
    std::vector<Fixture*> disturbers_;
    std::vector<Proximity> scratch_;
    std::vector<Candidate> candidates_;
    /// Every pair, so that a fixture among thousands of pairs finds one at once.
    std::unordered_set<Key, KeyHash> paired_;
    size_t searchTests_ = 0;
    uint32_t step_ = 0;
    float seconds_ = 0;
};

}  // namespace qv::physics::internal
