#pragma once

namespace qv::EntitySerializer {

/// The newest version of the older format.
inline constexpr int SerializerVersion = 8;
/// Maps of an entity version below this are in the older format.
inline constexpr int FirstEntityVersionOfCurrentFormat = 4;

/// The version of the file of the older format that was read last, 0 before any. Records use it to bring themselves up
/// to date. It is process-wide; loads of the current format leave it alone.
int VersionOfLoadingEntites();
/// The entity version of the file that is being loaded, which the older records' readers consult.
void SetVersionOfLoadingEntites(int version);

/// The version of the older format of the scene file of the map being played; the newest for a map of the current
/// format, and before any map. Each map load sets it, also for a client that takes its entities from the room and so
/// reads no scene file; loads of anything else leave it alone.
int VersionOfPlayedMap();
void SetVersionOfPlayedMap(int version);

}  // namespace qv::EntitySerializer
