#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

class QVEntity;
class QVUnionOperation;

/// Uniting and cutting parts named by GUID, as scripts and the unions of a room ask for it.
///
/// A room server does not only record an operation for its clients: it carries the operation out on its own parts
/// as well, into the same union. The modeller draws the same numbers on every peer, so the server's collider is the
/// mesh that each client shows, and a body that falls on the union lands in the same place everywhere.
namespace UnionOperations {

/// In the server world of a room server, scripts only record operations, which every peer then carries out.
bool IsRecordedOnly(int32_t owner);
/// Whether this process carries out, in that world, the operation that a union has recorded.
bool CarriesOutRecorded(int32_t owner);

/// Unites the parts of the world into a new union, or into the union `target`: the union's GUID, or -1.
int32_t Unite(std::span<const int32_t> guids, int32_t owner, int32_t target = -1);
/// Cuts the parts `cutters` out of the part `targetPart`, into a new union or into the union `target`: the
/// union's GUID, or -1.
int32_t Cut(int32_t targetPart, std::span<const int32_t> cutters, int32_t owner, int32_t target = -1);

/// Records an operation for the peers in a new union made from the first part of world 1, and places it: its GUID.
/// Throws std::invalid_argument without parts or when the first names nothing.
int32_t Record(bool isCut, std::span<const int32_t> guids, int32_t targetPart);

}  // namespace UnionOperations

namespace CoreFunction {

/// The union of the entities, which it puts under its world's workspace; null when none was made.
QVUnionOperation* UnionModle(std::span<QVEntity* const> entities, int32_t targetGuid = -1);
/// Makes each entity negative, or positive again.
void DivisionModle(std::span<QVEntity* const> entities);

}  // namespace CoreFunction

}  // namespace qv
