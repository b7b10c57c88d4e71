#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

class QVEntity;

/// What a map's scripts make the program hold outside their own Lua heap, counted per world against a budget: the
/// entities that they make, the texts that they give properties, and their tags. Only what happens while map code
/// runs is counted, and an entity gives its share back when it goes. Growth beyond the budget fails with
/// std::length_error, which a script sees as an error; it is refused before anything changes.
namespace MapBudget {

/// What an entity is counted at, with its components and its entries in the registries, in bytes.
inline constexpr size_t kEntityBytes = 2048;
/// What an entity of the scene with a shape is counted at: with its node, its body and collider and what draws it, a
/// part holds more than twice what a value does. A test measures it in both worlds.
inline constexpr size_t kPartBytes = 8 * 1024;
/// What a tag costs besides its text, in bytes.
inline constexpr size_t kTagBytes = 64;

/// The budget of each world, in bytes.
void SetLimit(size_t bytes);
size_t Limit();
/// What the world's scripts hold now, in bytes.
size_t Held(int32_t owner);

/// Marks where map code starts and ends running; the marks nest.
void EnterScript();
void LeaveScript();
/// Closes every mark, for a state that ends while its code runs.
void LeaveAllScripts();
bool IsScriptRunning();

/// What the entity is counted at: kPartBytes for an entity of the scene with a shape, kEntityBytes for others.
size_t BytesOf(const QVEntity& entity);
/// What a new entity of that class will be counted at. A class whose entities have not been seen yet counts as one
/// of the scene with a shape, so that no first entity passes the budget.
size_t BytesOfClass(int32_t classIndex);

/// Throws std::length_error if map code holding `bytes` more would pass the world's budget.
void Require(int32_t owner, size_t bytes);
/// Counts a new entity, if map code is running. Never throws.
void NoteEntity(const QVEntity& entity);
/// Gives back all that the entity held.
void ForgetEntity(int32_t owner, int32_t guid);

/// Makes a property's text, or a tag, count `bytes` for the entity, in place of what it counted before, if map code is
/// running. Throws std::length_error, counting nothing, if that would pass the budget.
void SetPropertyText(const QVEntity& entity, const void* property, size_t bytes);
void AddTag(const QVEntity& entity, std::string_view tag);
void RemoveTag(const QVEntity& entity, std::string_view tag);

/// Forgets everything, as when the worlds are cleared.
void Reset();

}  // namespace MapBudget
}  // namespace qv
