#pragma once

#include <vector>

namespace qv {

class QVEntity;

/// Lists the entities of a few kinds, of both worlds, so that nobody has to search the tree for them.
///
/// An entity is listed from its creation until it sleeps or is destroyed, and again, at the end, whenever it wakes.
/// The lists are copies: what is done to their entities does not disturb a loop. For spawn points see QVSpawn.
namespace QVSelectObjService {

/// The avatars, the characters' bodies.
std::vector<QVEntity*> GetAllQVAvatar();
/// The players, the entities that stand for the people in the room.
std::vector<QVEntity*> GetAllPlayer();
/// Every audio source, whether or not it is playing.
std::vector<QVEntity*> GetAllPlayAudioSource();
std::vector<QVEntity*> GetAllFrameEmoji();
/// The parts of every class.
std::vector<QVEntity*> GetAllPhysicsProperty();

/// How many joints of every class are listed.
int GetQVJointCount();
/// How many parts GetAllPhysicsProperty would give.
int GetQVPhysicsPropertyCount();

// For QVEntity. Both ignore entities of other kinds.
void AddQVEntity(QVEntity& entity);
void RemoveQVEntity(const QVEntity& entity);

}  // namespace QVSelectObjService
}  // namespace qv
