/*
 * Counts the memory that map scripts cause to be held, separately for the server and the client
 * world, and refuses growth past a limit. Each entity has a share made of parts: itself, its
 * property texts and its tags. Change is where parts grow and shrink, and it keeps the entity's
 * total and the world's total equal to the sum of the parts. New parts are counted only while a
 * script is running, which EnterScript and LeaveScript track.
 */
#include "core/object_model/map_budget.h"

#include <fmt/format.h>

#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/object_model/object_hooks.h"

namespace qv::MapBudget {
namespace {

/// The part of an entity's share that is the entity itself; properties are keyed by their rows, tags by their texts.
constexpr uintptr_t kItself = 0;

struct EntityShare {
    size_t total = 0;
    std::unordered_map<uintptr_t, size_t> parts;
};

struct World {
    size_t total = 0;
    std::unordered_map<int32_t, EntityShare> entities;
};

struct Budget {
    size_t limit = size_t{512} << 20;
    int openScripts = 0;
    World server, client;
    /// BytesOf of the entities of each class seen so far, by class number.
    std::unordered_map<int32_t, size_t> bytesByClass;
};

Budget& State() {
    static Budget budget;
    // Connected once, at the first use of the budget, and kept for the life of the program.
    static const Subscription onCleared = ObjectHooks::Get().worldsCleared.Connect([] { Reset(); });
    return budget;
}

World& Of(int32_t owner) {
    return owner == SERVER_OWNER ? State().server : State().client;
}

// Listeners are told before the throw, since nothing after it runs. Callers rely on it never
// returning.
[[noreturn]] void Refuse(int32_t owner) {
    const std::string reason =
        fmt::format("the map's scripts hold more than the {} MiB that they may of the program's memory", Limit() >> 20);
    ObjectHooks::Get().budgetRefused.Emit(owner, reason);
    throw std::length_error(reason);
}

uintptr_t TagKey(std::string_view tag) {
    // Apart from the rows of properties, which are addresses and so even.
    return std::hash<std::string_view>()(tag) | 1;
}

/// Makes one part of the entity's share `bytes`. Growth may be refused.
void Change(const QVEntity& entity, uintptr_t key, size_t bytes, bool mayRefuse) {
    World& world = Of(entity.owner);
    const auto found = world.entities.find(entity.GetGuid());
    const size_t before = [&] {
        if (found == world.entities.end()) return size_t{0};
        const auto part = found->second.parts.find(key);
        return part == found->second.parts.end() ? 0 : part->second;
    }();
    // Tested before anything is written, so a refusal leaves the counts as they were. With a limit
    // of 100 and a total of 90, a part growing from 20 to 35 would give 105 and is refused.
    // Shrinking is always allowed, even above the limit.
    if (mayRefuse && bytes > before && world.total - before + bytes > State().limit) Refuse(entity.owner);
    // Also covers the removal of a part that was never counted, which must not create an empty
    // share.
    if (bytes == before) return;
    EntityShare& share = found != world.entities.end() ? found->second : world.entities[entity.GetGuid()];
    world.total = world.total - before + bytes;
    share.total = share.total - before + bytes;
    // Parts of zero bytes are not kept, and the entity goes with its last part. The share must not
    // be used after that erase.
    if (bytes == 0) {
        share.parts.erase(key);
        if (share.parts.empty()) world.entities.erase(entity.GetGuid());
    } else {
        share.parts[key] = bytes;
    }
}

}  // namespace

void SetLimit(size_t bytes) {
    State().limit = bytes;
}

size_t Limit() {
    return State().limit;
}

size_t Held(int32_t owner) {
    return Of(owner).total;
}

void EnterScript() {
    ++State().openScripts;
}

void LeaveScript() {
    // The count stops at zero, so a leave that arrives after LeaveAllScripts does not wrap it
    // around.
    if (State().openScripts > 0) --State().openScripts;
}

void LeaveAllScripts() {
    State().openScripts = 0;
}

bool IsScriptRunning() {
    return State().openScripts > 0;
}

size_t BytesOf(const QVEntity& entity) {
    return entity.IsKindOf(QVScenePrimitiveIndex) ? kPartBytes : kEntityBytes;
}

size_t BytesOfClass(int32_t classIndex) {
    const auto found = State().bytesByClass.find(classIndex);
    // A class of which no entity has been seen yet is taken to cost as much as a part.
    return found == State().bytesByClass.end() ? kPartBytes : found->second;
}

void Require(int32_t owner, size_t bytes) {
    // The first comparison keeps the subtraction in the second from wrapping below zero. With a
    // limit of 100 and 70 held, 30 more bytes pass and 31 are refused.
    if (IsScriptRunning() && (bytes > Limit() || Held(owner) > Limit() - bytes)) Refuse(owner);
}

void NoteEntity(const QVEntity& entity) {
    const size_t bytes = BytesOf(entity);
    // Learned even when no script is running, so that BytesOfClass can answer later.
    State().bytesByClass.try_emplace(entity.Class().Index(), bytes);
    // The entity exists already, so it is counted without a refusal; Require is the call that can
    // refuse beforehand.
    if (IsScriptRunning()) Change(entity, kItself, bytes, false);
}

void ForgetEntity(int32_t owner, int32_t guid) {
    World& world = Of(owner);
    if (const auto found = world.entities.find(guid); found != world.entities.end()) {
        world.total -= found->second.total;
        world.entities.erase(found);
    }
}

void SetPropertyText(const QVEntity& entity, const void* property, size_t bytes) {
    // The address is the identity of the property, so every call for it has to pass the same
    // pointer.
    const auto key = reinterpret_cast<uintptr_t>(property);
    if (IsScriptRunning()) return Change(entity, key, bytes, true);
    // What the program sets by itself is not counted, but it may free what a script had set.
    const auto found = Of(entity.owner).entities.find(entity.GetGuid());
    if (found != Of(entity.owner).entities.end() && found->second.parts.contains(key)) {
        Change(entity, key, bytes, false);
    }
}

void AddTag(const QVEntity& entity, std::string_view tag) {
    // The tag's text is its key, so adding the same tag again does not count it twice.
    if (IsScriptRunning()) Change(entity, TagKey(tag), kTagBytes + tag.size(), true);
}

void RemoveTag(const QVEntity& entity, std::string_view tag) {
    // Runs whether or not a script is active, because the program may remove a tag that a script
    // added.
    Change(entity, TagKey(tag), 0, false);
}

// Only the counts go; the limit, the number of open scripts and the sizes learned for classes
// remain.
void Reset() {
    Budget& budget = State();
    budget.server = {};
    budget.client = {};
}

}  // namespace qv::MapBudget
