#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/known_entity.h"
#include "engine/scene/destruction.h"
#include "stand_ins.h"

namespace qv::test {
namespace {

using KnownEntityTest = ObjectModelTest;

// What is kept of a look-up must never answer otherwise than the look-up would: each change below makes the table
// answer differently, or not at all, while the entity that was kept still lies in memory.
TEST_F(KnownEntityTest, AnswersOnlyWhileALookUpWouldGiveTheSame) {
    Folder& folder = Spawn<Folder>(Workspace());
    const int32_t guid = folder.GetGuid();
    KnownEntity<QVEntity> known;
    const auto resolve = [&] { return known.Resolve(Workspace(), guid); };
    ASSERT_EQ(resolve(), &folder);
    EXPECT_EQ(known.Get(guid, SERVER_OWNER), &folder);
    EXPECT_EQ(known.Get(guid, CLIENT_OWNER), nullptr) << "another world";
    EXPECT_EQ(known.Get(guid ^ 1, SERVER_OWNER), nullptr) << "another GUID";
    Spawn<Folder>(Workspace());
    EXPECT_EQ(known.Get(guid, SERVER_OWNER), &folder) << "a new GUID changes no answer";

    // Another entity takes the GUID while the first one lives on.
    Folder& twin = MakeEntity<Folder>();
    twin.Guid.Guid.Set(guid);
    twin.EnterWorld();
    ASSERT_EQ(QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER), &twin);
    EXPECT_EQ(known.Get(guid, SERVER_OWNER), nullptr);
    EXPECT_EQ(resolve(), &twin);

    // The entry is forgotten by hand, and the entity stays.
    QVEntityManager::RemoveQVEntity(guid, SERVER_OWNER);
    EXPECT_EQ(known.Get(guid, SERVER_OWNER), nullptr);
    EXPECT_EQ(resolve(), nullptr);

    // An entity's GUID is rewritten behind the table's back: the table still names it by the old one alone.
    Folder& renamed = Spawn<Folder>(Workspace());
    const int32_t oldGuid = renamed.GetGuid();
    KnownEntity<QVEntity> keptForOld;
    ASSERT_EQ(keptForOld.Resolve(Workspace(), oldGuid), &renamed);
    renamed.Guid.Guid.Store(oldGuid ^ 2);
    ASSERT_EQ(renamed.GetGuid(), oldGuid ^ 2);
    EXPECT_EQ(keptForOld.Get(oldGuid ^ 2, SERVER_OWNER), nullptr);
    EXPECT_EQ(keptForOld.Resolve(Workspace(), oldGuid), &renamed);
    renamed.Guid.Guid.Store(oldGuid);

    // The entity is destroyed; its memory lasts until the end of the frame.
    Folder& doomed = Spawn<Folder>(Workspace());
    const int32_t doomedGuid = doomed.GetGuid();
    ASSERT_EQ(known.Resolve(Workspace(), doomedGuid), &doomed);
    doomed.Destroy();
    EXPECT_EQ(known.Get(doomedGuid, SERVER_OWNER), nullptr);
    EXPECT_EQ(known.Resolve(Workspace(), doomedGuid), nullptr);
    FinishDestruction();
}

}  // namespace
}  // namespace qv::test
