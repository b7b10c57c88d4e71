#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/base/bytes.h"
#include "net/room/audience.h"
#include "net/room/messages/msg_type.h"

namespace qv {

class QVEntity;

/// One message about one entity.
struct ReplicationMessage {
    MsgType kind{};
    Bytes body;
    /// Whose clients are to get it.
    Audience audience;
    /// Its place in the order of sending.
    int64_t msgIndex = 0;
};

/// The body of a MsgTypeScSyncCreateObjectMsg: the entity with all its marked properties.
Bytes MakeCreationBody(const QVEntity& entity, int32_t parentGuid);

/// What has happened to the server world's entities since the log was last taken. Each change takes its place in the
/// order when it is noted, but values are read when the log is taken, so a property travels once however often it
/// changed.
///
/// A script may move every avatar in every step, and each move notes a property: the records and the entities' open
/// ones come from a pool that the log keeps from frame to frame, so that noting allocates nothing once the log has
/// seen a frame of its size.
class ChangeLog {
public:
    /// `nextIndex` hands out ascending places.
    explicit ChangeLog(std::function<int64_t()> nextIndex) : nextIndex_(std::move(nextIndex)) {}
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    void NoteProperty(const QVEntity& entity, int32_t componentIndex, int32_t key);
    /// The entity and its descendants have come into sight.
    void NoteCreation(const QVEntity& entity);
    /// The entity has a new parent; the previous one still answers to GetOldParent().
    void NoteMove(const QVEntity& entity);
    void NoteDeletion(const QVEntity& entity);

    /// Empties the log into messages, in order. Of an entity that is gone, only the deletion is left.
    std::vector<ReplicationMessage> Take();
    void Clear();

private:
    enum class RecordType { New, Property, Parent, Destroy };

    struct SyncRecord {
        /// The place in the order.
        int64_t index = 0;
        RecordType type{};
        /// A later creation of the entity has taken its place.
        bool dropped = false;
        int32_t guid = 0;
        int32_t parentId = 0;
        /// Who could see the entity when the change was noted. A deletion goes to them, anything else only to those
        /// of them who still may when the log is taken.
        Audience audience;
        /// The changed keys of each component, in the order of their first change. An entity has few components.
        std::pmr::vector<std::pair<int32_t, uint64_t>> properties;
    };

    /// Appends a record, and answers its position in `records_`.
    size_t Add(RecordType type, const QVEntity& entity, Audience audience);
    void NoteOneCreation(const QVEntity& entity);
    static Bytes MakePropertyBody(QVEntity& entity, const SyncRecord& record);
    /// Gives the pool's memory back after a frame that noted far more than a step's worth.
    void Shrink(size_t noted);

    std::function<int64_t()> nextIndex_;
    std::pmr::unsynchronized_pool_resource pool_;
    /// In ascending places.
    std::vector<SyncRecord> records_;
    /// For each GUID, the position of the creation or property record that takes its further changes.
    std::pmr::unordered_map<int32_t, size_t> open_{&pool_};
};

}  // namespace qv
