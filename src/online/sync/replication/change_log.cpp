#include "online/sync/replication/change_log.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/property_tag.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/replication_messages.h"
#include "online/sync/replication/local_frame.h"
#include "online/sync/replication/scoped_flag.h"

namespace qv {

Bytes MakeCreationBody(const QVEntity& entity, int32_t parentGuid) {
    Bytes body;
    ByteConvert::Append(body, entity.GetGuid());
    ByteConvert::Append(body, QVEntitySerializerHelper::GetEntityIndexByEntityType(entity));
    ByteConvert::Append(body, parentGuid);
    entity.SerializerTemplateByStream(body);
    return body;
}

size_t ChangeLog::Add(RecordType type, const QVEntity& entity, Audience audience) {
    // Places ascend, so each record goes last.
    records_.push_back({.index = nextIndex_(),
                        .type = type,
                        .guid = entity.GetGuid(),
                        .parentId = entity.GoTree.Parent(),
                        .audience = audience,
                        .properties = std::pmr::vector<std::pair<int32_t, uint64_t>>(&pool_)});
    return records_.size() - 1;
}

void ChangeLog::NoteProperty(const QVEntity& entity, int32_t componentIndex, int32_t key) {
    const QVComponent* component = entity.FindComponent(componentIndex);
    if (!component || !component->GetSchema().synced) return;
    const auto [open, isFirst] = open_.try_emplace(entity.GetGuid());
    if (isFirst) open->second = Add(RecordType::Property, entity, Audience::Of(PrivateTo(entity)));
    auto& properties = records_[open->second].properties;
    auto keys = std::ranges::find(properties, componentIndex, &std::pair<int32_t, uint64_t>::first);
    if (keys == properties.end()) keys = properties.insert(keys, {componentIndex, 0});
    keys->second = static_cast<uint64_t>(
        ServerSyncPropertyUtility::CalcPropertyTag64(static_cast<int64_t>(keys->second), key, *component));
}

void ChangeLog::NoteCreation(const QVEntity& entity) {
    NoteOneCreation(entity);
    for (const QVEntity* descendant : entity.GetDescendants()) NoteOneCreation(*descendant);
}

void ChangeLog::NoteOneCreation(const QVEntity& entity) {
    const auto [open, isFirst] = open_.try_emplace(entity.GetGuid());
    if (!isFirst) records_[open->second].dropped = true;
    open->second = Add(RecordType::New, entity, Audience::Of(PrivateTo(entity)));
}

void ChangeLog::NoteMove(const QVEntity& entity) {
    const int32_t before = PrivateTo(entity, entity.GetOldParent());
    const int32_t after = PrivateTo(entity);
    Add(RecordType::Parent, entity, Audience::Of(before).Among(after));
    if (before == after) return;
    // Into or out of a player's own folder: those who may no longer see the subtree lose it, and those who now may
    // get all of it afresh. Each of them gets one of the three kinds, so the places in the order do not collide.
    Add(RecordType::Destroy, entity, Audience::Of(before).Besides(after));
    const Audience newcomers = Audience::Of(after).Besides(before);
    Add(RecordType::New, entity, newcomers);
    for (const QVEntity* descendant : entity.GetDescendants()) Add(RecordType::New, *descendant, newcomers);
}

void ChangeLog::NoteDeletion(const QVEntity& entity) {
    // It waits here like the rest: sent at once, it could overtake the move that has just taken a child to safety.
    // Out of sight it may hang elsewhere already; those who saw it saw it under its old parent.
    Add(RecordType::Destroy, entity, Audience::Of(PrivateTo(entity, entity.GetOldParent())));
}

Bytes ChangeLog::MakePropertyBody(QVEntity& entity, const SyncRecord& record) {
    Bytes body;
    ByteConvert::Append(body, record.guid);
    const ScopedFlag local(entity.isSerializeLocal, TravelsInLocalFrame(entity));
    for (const auto& [componentIndex, keys] : record.properties) {
        entity.SerializeComponentByStream(componentIndex, static_cast<int64_t>(keys), body);
    }
    return body;
}

std::vector<ReplicationMessage> ChangeLog::Take() {
    open_.clear();
    // What the messages' making may note lands in a list of its own.
    std::vector<SyncRecord> taken = std::exchange(records_, {});
    std::vector<ReplicationMessage> messages;
    messages.reserve(taken.size());
    for (const SyncRecord& record : taken) {
        if (record.dropped) continue;
        QVEntity* entity = QVEntityManager::GetQVEntityByGuid(record.guid, SERVER_OWNER);
        const auto add = [&](MsgType kind, Bytes body) {
            // A deletion goes to those who had the entity, wherever it is now; the rest only to who may still see it.
            const Audience audience = record.type == RecordType::Destroy || !entity
                                          ? record.audience
                                          : record.audience.Among(PrivateTo(*entity));
            if (!audience.IsNobody()) messages.push_back({kind, std::move(body), audience, record.index});
        };
        const auto addRecord = [&]<RoomMessage Record>(const Record& message) {
            add(Record::kKind, msgpack::Encode(message));
        };
        if (record.type == RecordType::Destroy) {
            addRecord(SC_ScSyncDeleteMsg{record.guid});
        } else if (!entity) {
            continue;
        } else if (record.type == RecordType::New) {
            add(MsgType::MsgTypeScSyncCreateObjectMsg, MakeCreationBody(*entity, record.parentId));
        } else if (record.type == RecordType::Property) {
            add(MsgType::MsgTypeScSyncPropertyMsg, MakePropertyBody(*entity, record));
        } else {
            addRecord(SC_ScSyncSetParentMsg{record.guid, record.parentId});
        }
    }
    const size_t noted = taken.size();
    taken.clear();
    if (records_.empty()) {
        // The list's room serves the next frame.
        records_ = std::move(taken);
        Shrink(noted);
    }
    return messages;
}

void ChangeLog::Shrink(size_t noted) {
    // A joiner's first frame or a map's making notes thousands of records; a step's worth is all that stays.
    constexpr size_t kKeptRecords = 1024;
    if (noted <= kKeptRecords) return;
    records_ = {};
    open_ = decltype(open_)(&pool_);
    pool_.release();
}

void ChangeLog::Clear() {
    records_.clear();
    open_.clear();
    Shrink(std::numeric_limits<size_t>::max());
}

}  // namespace qv
