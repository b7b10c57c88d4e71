#pragma once

namespace qv {

class QVEntity;

/// Tells one listener, just before it happens, that an entity may start or stop counting as valid
/// (`EntityExtension::IsValid`) or being found by its GUID. Whatever keeps facts about a graph of entities without
/// walking it learns here that they may no longer hold.
namespace ValidityWatch {

using Listener = void (*)(const QVEntity& entity, bool becomesValid);

/// Replaces the listener; null for none.
void Listen(Listener listener);
void Notify(const QVEntity& entity, bool becomesValid);

}  // namespace ValidityWatch
}  // namespace qv
