#pragma once

#include <vector>

namespace qv {

class QVEntity;

/// Lists the entities of a few kinds, of both worlds, so that nobody has to search the tree for them.
///
/// An entity is listed from its creation until it sleeps or is destroyed, and again, at the end, whenever it wakes.
/// The lists are copies: what is done to their entities does not disturb a loop. For spawn points see QVSpawn.
namespace QVSelectObjService {

std::vector<QVEntity*> GetAllQVAvatar();
std::vector<QVEntity*> GetAllPlayer();
std::vector<QVEntity*> GetAllPlayAudioSource();
std::vector<QVEntity*> GetAllFrameEmoji();
/// The parts of every class.
std::vector<QVEntity*> GetAllPhysicsProperty();

int GetQVJointCount();
int GetQVPhysicsPropertyCount();

// For QVEntity. Both ignore entities of other kinds.
void AddQVEntity(QVEntity& entity);
void RemoveQVEntity(const QVEntity& entity);

}  // namespace QVSelectObjService
}  // namespace qv
