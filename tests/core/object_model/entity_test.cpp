/*
 * Pins down how entities are classified, recorded, cloned, tagged, linked and cleared across a
 * server and a client world. Spawn gives an entity that has joined a world, while MakeEntity gives
 * a blank that has not, and several cases depend on that difference. Entities of one class share a
 * component list and cached look-ups, so many tests use two entities to show that an answer found
 * for one is not wrongly given for the other. Destroyed entities keep their memory until
 * StepFrames ends the frame. Messages gather in `log`, and Take empties it before a step that must
 * stay silent.
 */
#include <numeric>

#include "core/object_model/deferred_component.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/entity_pending_linker.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/properties/property_info.h"
#include "core/object_model/tag_service.h"
#include "core/object_model/values/color3_value.h"
#include "core/scene_format/legacy/entity_records.h"
#include "engine/base/decode_error.h"
#include "engine/physics/body.h"
#include "engine/scene/scene.h"
#include "stand_ins.h"

namespace qv::test {
namespace {

using namespace QVEntitySerializerHelper;
using EntityTest = ObjectModelTest;

/// A folder whose colour is made only once something asks for it.
class Swatch : public QVEntity {
public:
    DeferredComponent<QVColor3ValueComponent> Color{*this};
};

/// A folder whose middle and last components are there or not as the test says while one is built.
class Varied : public QVEntity {
public:
    // The member initialisers and the constructor read these flags, so they must be set before an
    // entity is built, and put back afterwards for whoever builds the next one.
    static inline bool withMiddle = true;
    static inline bool withExtra = false;

    Varied() {
        // The body runs after the member initialisers, so Extra joins the component list behind
        // Last. Being declared last, it is also destroyed first.
        if (withExtra) Extra.emplace(*this);
    }

    std::optional<QVComponent> Middle = MaybeFor(*this, withMiddle);
    QVComponent Last{*this};
    std::optional<QVComponent> Extra;

private:
    static std::optional<QVComponent> MaybeFor(QVEntity& entity, bool made) {
        // The optional is returned as a temporary and so is built directly in Middle. The
        // component therefore registers from its final address, which the layout test below
        // measures as an offset from the entity.
        if (made) return std::optional<QVComponent>(std::in_place, entity);
        return std::nullopt;
    }
};

std::vector<int32_t> Indices(const QVEntitySerializerTemplate& record) {
    std::vector<int32_t> indices;
    for (const auto& component : *record.Components) indices.push_back(component.ComponentIndex);
    return indices;
}

TEST_F(EntityTest, TheClassTableNamesMakesAndClassifies) {
    // Registered classes and those that files name but nobody builds yet are both known; the golden list of
    // tests/app/modules holds the whole table.
    EXPECT_EQ(GetEntityIndexByClassName("Folder"), 6);
    EXPECT_EQ(GetEntityIndexByClassName("UiButton"), 16);
    EXPECT_EQ(GetEntityIndexByClassName("part"), -1);
    EXPECT_EQ(GetClassNameByEntityIndex(108), "Trail");
    EXPECT_EQ(GetClassNameByEntityIndex(1007), std::nullopt);
    // 65536 + 36 would become the valid 36 if it were cut to 16 bits, so the range must be checked
    // before narrowing.
    for (const int index : {-1, 10, 26, 112, int{QVEntityCount}, 1000, 1004, 2000, 65536 + 36})
        EXPECT_FALSE(MakeEntityByIndex(index));

    QVEntity& value = *MakeEntityByIndex(36);
    EXPECT_EQ(value.Name(), "Color3Value");
    // Overwrites the class number held in the Info component. IsA and IsKindOf must go on
    // answering from the real class: the value is still 36 and does not become a part.
    value.SetValueForLua(InfoComponentIndex, 1, int16_t{QVPartIndex});
    for (const int16_t index : {1000, 1004, 36, 0}) EXPECT_TRUE(value.IsA(index));
    EXPECT_FALSE(value.IsA(35) || value.IsKindOf(QVPartIndex));
    EXPECT_EQ(GetEntityIndexByEntityType(value), 36);

    // Inherits Part's Describe and is never registered. It still counts as a part, but its record
    // has index -1 and nothing else.
    struct Unlisted : Part {};
    QVEntity& unlisted = Spawn<Unlisted>(Workspace());
    EXPECT_TRUE(unlisted.IsA(QVPartIndex));
    EXPECT_EQ(unlisted.SerializerTemplate(), QVEntitySerializerTemplate{.EntityIndex = -1});
    // Without a Describe of its own it would take its base's number.
    EXPECT_THROW(RegisterEntityClass<Unlisted>(), std::logic_error);
}

TEST_F(EntityTest, ACastAnswersAsADynamicCastDoesForEachClassItMeets) {
    QVEntity* folder = &Spawn<Folder>(Workspace());
    QVEntity* model = &Spawn<Model>(Workspace());
    QVEntity* light = &Spawn<Light>(Workspace());
    // Twice, so that the second round reads what the first has kept.
    for (int round = 0; round < 2; ++round) {
        for (QVEntity* entity : {folder, model, light}) {
            EXPECT_EQ(EntityCast<QVBasePrimitive>(entity), dynamic_cast<QVBasePrimitive*>(entity)) << entity->Name();
            EXPECT_EQ(EntityCast<Model>(entity), dynamic_cast<Model*>(entity)) << entity->Name();
            EXPECT_EQ(EntityCast<const Light>(entity), dynamic_cast<const Light*>(entity)) << entity->Name();
        }
    }
    EXPECT_EQ(EntityCast<Model>(nullptr), nullptr);
    // Until they are initialised, entities of every class share the base's, which must keep no answer for them.
    const auto blankModel = std::make_unique<Model>();
    // The model is asked about first. If its answer were kept under the shared base class, the
    // folder would then be taken for a Model.
    const auto blankFolder = std::make_unique<Folder>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(EntityCast<Model>(blankModel.get()), blankModel.get());
        EXPECT_EQ(EntityCast<Model>(blankFolder.get()), nullptr);
    }
}

TEST_F(EntityTest, AFoundPropertyIsNotTakenForAnotherNameThatComesToLieWhereItsNameLay) {
    const QVEntity& model = Spawn<Model>(Workspace());
    // Short enough to stay inside the string, so every name below lies at one address.
    std::string name = "WorldPosition";
    const BoundProperty position = model.FindProperty(name);
    ASSERT_TRUE(position);
    EXPECT_EQ(position.info->name, "WorldPosition");
    // Assignment reuses the same buffer, so a look-up remembered by address alone would still
    // return WorldPosition here.
    name = "Name";
    ASSERT_TRUE(model.FindProperty(name));
    EXPECT_EQ(model.FindProperty(name).info->name, "Name");
    name = "NoSuchThing";
    EXPECT_FALSE(model.FindProperty(name));
    name = "WorldPosition";
    EXPECT_EQ(model.FindProperty(name).info, position.info);
    EXPECT_EQ(model.FindProperty(name).component, position.component);
    // Another entity of the class finds its own component, and one of another class none.
    const QVEntity& other = Spawn<Model>(Workspace());
    // The property's description is shared by the class, but the component must be the asking
    // entity's own, which its guid proves.
    EXPECT_EQ(other.FindProperty(name).component->GetObjGuid(), other.GetGuid());
    EXPECT_FALSE(Spawn<Folder>(Workspace()).FindProperty(name));
}

TEST_F(EntityTest, APlaceFoundForAClassReachesEachEntitysOwnRowAndNoneWhereItsComponentsLieOtherwise) {
    Model& first = Spawn<Model>(Workspace());
    Model& second = Spawn<Model>(Workspace());
    // A place is found once for a class and then applied to its other entities without searching
    // by name. Where it does not fit, PropertyAt gives an empty result, never another property.
    const PropertyPlace place = first.PlaceOfProperty("WorldPosition");
    ASSERT_TRUE(first.PropertyAt(place));
    EXPECT_EQ(first.PropertyAt(place).info, first.FindProperty("WorldPosition").info);
    EXPECT_EQ(first.PropertyAt(place).component, &first.Transform);
    EXPECT_EQ(second.PropertyAt(place).component, &second.Transform);
    EXPECT_FALSE(Spawn<Folder>(Workspace()).PropertyAt(place)) << "another class";
    EXPECT_FALSE(first.PropertyAt(first.PlaceOfProperty("NoSuchThing")));
    EXPECT_FALSE(first.PropertyAt(PropertyPlace{}));

    // One entity's own list, with a component that joined later, is not the class's: FindProperty answers for it.
    const auto extra = std::make_unique<QVComponent>(second);
    EXPECT_FALSE(second.PropertyAt(place));
    EXPECT_EQ(second.FindProperty("WorldPosition").component, &second.Transform);
    // The place has to be taken again from the entity whose list has changed. The new one serves
    // that entity alone, as the next line shows with the first.
    EXPECT_EQ(second.PropertyAt(second.PlaceOfProperty("WorldPosition")).component, &second.Transform);
    EXPECT_FALSE(first.PropertyAt(second.PlaceOfProperty("WorldPosition")));

    // Until it is initialised an entity has the base's class, which other blanks share.
    const auto blank = std::make_unique<Model>();
    EXPECT_FALSE(blank->PropertyAt(blank->PlaceOfProperty("WorldPosition")));
    EXPECT_EQ(blank->FindProperty("WorldPosition").component, &blank->Transform);
}

// The three types below each break the table in another way: a known number under a new name, a
// known name under a new number, and the name of a registered class under a free number.
struct Misnamed : QVEntity {
    static void Describe(ClassSchema& s) { s.Class("Sparkle", QVTrailRendererIndex); }
};
struct Renumbered : QVEntity {
    static void Describe(ClassSchema& s) { s.Class("Trail", 600); }
};
struct Namesake : QVEntity {
    static void Describe(ClassSchema& s) { s.Class("Folder", 601); }
};

TEST_F(EntityTest, AClassCannotContradictTheNamesAndNumbersThatFilesKnow) {
    EXPECT_THROW(RegisterEntityClass<Misnamed>(), std::logic_error);
    EXPECT_THROW(RegisterEntityClass<Renumbered>(), std::logic_error);
    EXPECT_THROW(RegisterEntityClass<Namesake>(), std::logic_error);
    // A refused registration leaves no trace: the old name stands and the new one is still
    // unknown.
    EXPECT_EQ(GetClassNameByEntityIndex(QVTrailRendererIndex), "Trail");
    EXPECT_EQ(GetEntityIndexByClassName("Sparkle"), NoEntityIndex);
}

TEST_F(EntityTest, RecordsLeaveOutWhatIsUnmarkedOrNotSynced) {
    Folder& folder = Spawn<Folder>(Workspace());
    // Tags (181) and goods (228) are missing until something is written to them, and then join at
    // the end. The record made with `true` leaves out 24 and 228, which are not synced.
    EXPECT_THAT(Indices(folder.SerializerTemplate()), ElementsAre(1, 0, 24));
    // Far beyond 32 bits, so a narrowed id would not survive the reload.
    folder.GoodInfo.SetGoodID(int64_t{1} << 60);
    folder.Tags.Tags.Set({{"red"}});
    EXPECT_THAT(Indices(folder.SerializerTemplate()), ElementsAre(1, 0, 24, 181, 228));
    EXPECT_THAT(Indices(folder.SerializerTemplate(true)), ElementsAre(1, 0, 181));
    EXPECT_EQ(Reloaded(folder).GoodInfo.GoodID(), int64_t{1} << 60);
    EXPECT_TRUE(Reloaded(folder).HasTag("red"));
}

TEST_F(EntityTest, GoodsInfoIsEachEntitysOwnOnceWrittenAndTravelsWithItsCopies) {
    Folder& bought = Spawn<Folder>(Workspace());
    Folder& plain = Spawn<Folder>(Workspace());
    // Both values equal the defaults, so no bit is set and the goods stay out of the record.
    bought.GoodInfo.SetAccountId("");
    bought.GoodInfo.SetCanUse(false);
    EXPECT_EQ(bought.GoodInfo.Tag(), 0) << "a default written is no change";
    bought.GoodInfo.SetAccountId("buyer");
    bought.SetValueForLua(GoodInfoComponentIndex, 5, true);
    // One bit for each property written: AccountId is property 1 and CanUse is property 5, hence
    // 0b100010.
    EXPECT_EQ(bought.GoodInfo.Tag(), 0b100010);
    EXPECT_EQ(plain.GoodInfo.AccountId(), "");
    EXPECT_FALSE(plain.GoodInfo.CanUse());
    EXPECT_EQ(plain.GoodInfo.Tag(), 0);
    for (const QVEntity* copy : std::initializer_list<const QVEntity*>{&bought.Clone(), &Reloaded(bought)}) {
        const QVGoodInfoComponent& goods = copy->GoodInfo;
        EXPECT_EQ(goods.AccountId(), "buyer");
        EXPECT_TRUE(goods.CanUse());
        EXPECT_EQ(copy->GetValueForLua(GoodInfoComponentIndex, 1), PropertyValue(std::string("buyer")));
    }
}

TEST_F(EntityTest, StoredTagsAreEachEntitysOwnThoughTheEmptyListIsShared) {
    Folder& edited = Spawn<Folder>(Workspace());
    Folder& tagged = Spawn<Folder>(Workspace());
    // An edit in place of the one empty list must not reach the entities that still point at it.
    edited.Tags.Tags.Edit() = std::vector<std::string>{"blue"};
    // Edit only hands out the list to be changed. Mark then records the change, and the reload at
    // the end shows that the tag reached the record.
    edited.Tags.Tags.Mark();
    tagged.Tags.Tags.Set({{"red"}});
    EXPECT_EQ(edited.Tags.Tags(), (std::vector<std::string>{"blue"}));
    EXPECT_EQ(tagged.Tags.Tags(), (std::vector<std::string>{"red"}));
    EXPECT_EQ(Spawn<Folder>(Workspace()).Tags.Tags(), std::nullopt);
    EXPECT_EQ(tagged.Clone().Tags.Tags(), (std::vector<std::string>{"red"}));
    EXPECT_TRUE(Reloaded(edited).HasTag("blue"));
}

TEST_F(EntityTest, AnOlderFilesTagsArriveWithAnAbsentTagAsAnEmptyOne) {
    Folder& folder = Spawn<Folder>(Workspace());
    legacy::TagComponent old;
    // The absent tag becomes an empty string, so the count and order of the tags are kept. An
    // older component with no list at all resets the tags to nullopt, not to an empty list.
    old.Tags = std::vector<OptionalString>{"red", std::nullopt};
    EXPECT_TRUE(folder.IComponentToQVComponent(old));
    EXPECT_EQ(folder.Tags.Tags(), (std::vector<std::string>{"red", ""}));
    folder.IComponentToQVComponent(legacy::TagComponent{});
    EXPECT_EQ(folder.Tags.Tags(), std::nullopt);
}

TEST_F(EntityTest, TheReplicationLayoutHasAnEntryForEverySyncedComponent) {
    QVEntity& entity = MakeEntity<QVEntity>();
    entity.Guid.Guid.Set(5);
    entity.EnterWorld();
    // An entry is a four-byte component index, high byte first, then eight bytes that show which
    // values follow, then those values. The guid has one value, 5; components 0 and 181 have none
    // and are listed all the same, unlike in a record.
    const Bytes expected{0, 0, 0, 1,   0, 0, 0, 0, 0, 0, 0, 1, 5,  //
                         0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0,     //
                         0, 0, 0, 181, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes layout;
    entity.SerializerTemplateByStream(layout);
    EXPECT_EQ(layout, expected);

    // Twelve bytes end just before the guid's value, and twenty end inside the head of the second
    // entry. The last case names a component that the entity lacks.
    EXPECT_THROW(entity.DeserializeByStream(ByteView(expected).first(12)), DecodeError);
    EXPECT_THROW(entity.DeserializeByStream(ByteView(expected).first(20)), DecodeError);
    EXPECT_THROW(entity.DeserializeByStream(Bytes{0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 1, 5}), DecodeError);
}

TEST_F(EntityTest, ReadsTheOddKeysOfTheBuiltInComponents) {
    Folder& folder = MakeEntity<Folder>();
    // Bit 1 of component 0 is the class number. The stored "B" is read past but not taken, so the
    // number stays 6 and the tag drops from 0b1111 to 0b1101. For 228, bit 5 is set with no value
    // behind it, which is accepted.
    folder.Deserialize({6, {{{0, 0b1111, {0xA1, 'A', 0xA1, 'B', 0xC2, 0xC2}}, {228, 0b100001, {7}}}}, 3});
    EXPECT_EQ(folder.Name(), "A");
    EXPECT_EQ(folder.Info.ClassNameIndex(), 6);
    EXPECT_FALSE(folder.GetShowByEditorTree() || folder.IsCloneable());
    EXPECT_EQ(folder.Info.Tag(), 0b1101);
    EXPECT_EQ(folder.GoodInfo.GoodID(), 7);
    EXPECT_EQ(folder.CurEntityVersion, 0);
    // Bit 1 is a property that must have its value, so one value for two bits is an error here,
    // though bit 5 was let off above.
    EXPECT_THROW(MakeEntity<Folder>().Deserialize({6, {{{228, 0b11, {7}}}}, 0}), DecodeError);
}

TEST_F(EntityTest, ARegisteredEntityKeepsItsGuid) {
    Folder& folder = Spawn<Folder>(Workspace());
    const int32_t guid = folder.GetGuid();
    // The write is ignored without an exception, because a registered entity is looked up by this
    // number.
    folder.SetValueForLua(GuidComponentIndex, 0, 12);
    EXPECT_EQ(folder.GetGuid(), guid);
}

TEST_F(EntityTest, ANewGuidIsTheFoldOfAWideOneValidAndFreeInBothWorlds) {
    // Each byte equals its own index, so the hex digits in the sum below name the bytes that the
    // fold uses.
    GuidHelper::WideGuid counting;
    std::iota(counting.begin(), counting.end(), uint8_t{0});
    // 0x03020100 ^ 0x05040706 ^ 0x0a00000f
    EXPECT_EQ(GuidHelper::Fold(counting), 0x0c060609);

    // A wide GUID that folds to `value`: only its first field is set.
    const auto foldingTo = [](int32_t value) {
        GuidHelper::WideGuid guid{};
        // Low byte first, as the fold reads its first four bytes. The other bytes are zero and
        // leave the XOR unchanged.
        for (size_t i = 0; i < 4; ++i) guid[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return guid;
    };
    const int32_t server = Spawn<Folder>(Workspace()).GetGuid();
    const int32_t client = Spawn<Folder>(Workspace(CLIENT_OWNER)).GetGuid();
    // 0 and -1 are not valid guids, and the next two are taken, one in each world. 77 is the first
    // that will do, so all five draws are used, and a sixth would run past the array.
    const GuidHelper::WideGuid draws[] = {foldingTo(0), foldingTo(-1), foldingTo(server), foldingTo(client),
                                          foldingTo(77)};
    size_t next = 0;
    EXPECT_EQ(GuidHelper::CreateGuid([&] { return draws[next++]; }), 77);
    EXPECT_EQ(next, std::size(draws));

    const GuidHelper::WideGuid fresh = GuidHelper::DrawWideGuid();
    EXPECT_EQ(fresh[7] >> 4, 4) << "version 4";
    EXPECT_EQ(fresh[8] >> 6, 2) << "the standard variant";
    EXPECT_NE(fresh, GuidHelper::DrawWideGuid());
}

TEST_F(EntityTest, DestroyingABlankLeavesTheEntityWhoseGuidItRead) {
    Folder& folder = Spawn<Folder>(Workspace());
    Folder& blank = MakeEntity<Folder>();
    // The blank now carries a guid that is registered to another entity. Destroying it must not
    // remove the entry or the child that belongs to the folder.
    blank.Guid.Guid.Set(folder.GetGuid());
    blank.SetParent(&Workspace());
    log.Take();
    blank.Destroy();
    EXPECT_THAT(Workspace().GetChildren(), ElementsAre(&folder));
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(EntityTest, CloningSkipsWhatIsNotCloneable) {
    Folder& top = Spawn<Folder>(Workspace());
    top.Guid.PlayerId.Set(3);
    Folder& secret = Spawn<Folder>(top);
    // Leaving this one out also leaves out the folder below it, so "Kept" is the copy's only
    // descendant.
    secret.Info.Cloneable.Set(false);
    Spawn<Folder>(secret);
    Spawn<Folder>(top, "Kept");
    const QVEntity& copy = *CoreFunction::Clone(top, &top);
    ASSERT_EQ(copy.GetDescendants().size(), 1u);
    EXPECT_TRUE(EntityExtension::FindFirstChild(&copy, "Kept"));
    EXPECT_EQ(copy.Guid.PlayerId(), -1);
    EXPECT_EQ(CoreFunction::Clone(secret, &top), nullptr);

    // The temporary cache takes an entity that Clone refuses, together with its child. What comes
    // back is listed parent first, and its root has no parent yet.
    EXPECT_TRUE(QVEntityManager::AddQVEntityToTempCache(SERVER_OWNER, "T", secret));
    const auto fromCache = QVEntityManager::GetQVEntityByCache(SERVER_OWNER, "T");
    ASSERT_EQ(fromCache.size(), 2u);
    EXPECT_EQ(fromCache[0]->GetParent(), nullptr);
    EXPECT_EQ(fromCache[1]->GetParent(), fromCache[0]);
}

TEST_F(EntityTest, ATagStaysIndexedWhileEitherTwinHasIt) {
    Folder& folder = Spawn<Folder>(Workspace());
    Folder& twin = Replicated(folder);
    folder.AddTag("door");
    twin.AddTag("door");
    twin.Destroy();
    // The twins share one guid and the index holds it once, so destroying the twin must not remove
    // it while the folder still has the tag.
    EXPECT_THAT(*QVTagService::GetGuidByTag("door"), ElementsAre(folder.GetGuid()));
    folder.RemoveTag("door");
    // A tag that has lost its last holder gives an empty list, while one that was never used gives
    // nothing at all.
    EXPECT_THAT(*QVTagService::GetGuidByTag("door"), IsEmpty());
    EXPECT_FALSE(QVTagService::GetGuidByTag("window"));
}

TEST_F(EntityTest, PendingLinksRunOnceAndOnlyInTheirWorld) {
    Folder& target = Spawn<Folder>(Workspace());
    Folder& waiter = Spawn<Folder>(Workspace());
    Folder& gone = Spawn<Folder>(Workspace());
    int runs = 0;
    // Declared as std::function so that the body can name itself and add the link again from
    // inside its own run.
    std::function<void(int32_t)> callback = [&](int32_t guid) {
        if (++runs == 1) EntityPendingLinker::AddLink(waiter, guid, callback);
    };
    for (Folder* each : {&waiter, &waiter, &gone}) EntityPendingLinker::AddLink(*each, target.GetGuid(), callback);
    gone.Destroy();
    EntityPendingLinker::ExecuteLink(&Replicated(target));
    EXPECT_EQ(runs, 0);
    // The waiter was added twice but runs once, and the destroyed folder's link not at all, giving
    // 1. The link added during that run waits for the next call, giving 2, and after that none is
    // left.
    for (const int expected : {1, 2, 2}) {
        EntityPendingLinker::ExecuteLink(&target);
        EXPECT_EQ(runs, expected);
    }
}

TEST_F(EntityTest, AnAssemblyIsMadeOncePerGuid) {
    QVEntity& workspace = Workspace();
    QVBasePrimitive* assembly = EntityFactory::CreateSplitParEntity({1, 2, 3}, -7, SERVER_OWNER, false);
    EXPECT_EQ(assembly->Name(), "SplitParent-7");
    EXPECT_EQ(assembly->GetParent(), &workspace);
    EXPECT_FALSE(assembly->IsCreateByServer);
    EXPECT_THAT(assembly->GetGameObject()->Position(), IsAt(1, 2, 3));
    // The same guid returns the assembly already made; the new position and flag do not make a
    // second one.
    EXPECT_EQ(EntityFactory::CreateSplitParEntity({}, -7, SERVER_OWNER, true), assembly);
    log.Take();
    assembly->Destroy();
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(EntityTest, ClearingTheWorldsLeavesNothingAndTellsNoScript) {
    RunAs(ApplicationType::Studio);
    Part& part = Spawn<Part>(Workspace());
    Part& clientPart = Spawn<Part>(Workspace(CLIENT_OWNER));
    EXPECT_EQ(clientPart.GetGameObject()->GetScene().Name(), "ClientScene");
    EXPECT_NE(&part.GetGameObject()->GetScene(), &clientPart.GetGameObject()->GetScene());
    const int32_t guid = part.GetGuid();
    // The last handle is to a blank that never joined a world; clearing must end it too.
    const Handle<QVEntity> handles[] = {part, clientPart, MakeEntity<Folder>()};
    part.AddTag("t");
    // This line and the two after it, with the tag above, plant state outside the entities. The
    // checks after the clearing look for each piece in turn.
    QVEntityManager::AddDestoryEvent(QV_EVENT_CLEAR_REFERENCE, guid, SERVER_OWNER);
    QVEntityManager::AddQVEntityToTempCache(SERVER_OWNER, "T", part);
    QVEntityManager::ChangeScene(CLIENT_OWNER);
    int cleared = 0;
    const Subscription listening = ObjectHooks::Get().worldsCleared.Connect([&] { ++cleared; });
    log.Take();

    QVEntityManager::ClearAllQVEntity();
    for (const auto& handle : handles) EXPECT_FALSE(handle);
    EXPECT_THAT(log.Take(), IsEmpty());
    // The hook fires once for the whole clearing, not once for each world.
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(SERVER_OWNER).empty());
    EXPECT_THAT(RootObjService::GetAllRootEntity(CLIENT_OWNER), IsEmpty());
    EXPECT_FALSE(QVEntityManager::CheckDestoryEvent(QV_EVENT_CLEAR_REFERENCE, guid, SERVER_OWNER));
    EXPECT_FALSE(QVEntityManager::CheckTempCache(SERVER_OWNER, "T") || QVTagService::GetGuidByTag("t"));
    EXPECT_EQ(QVEntityManager::CurSceneType(), SERVER_OWNER);
    EXPECT_FALSE(Scene::Find("ClientScene") || Scene::FindNode("Game View") || CoreFunction::IsDestroyAlling);
}

TEST_F(EntityTest, TheClientWorldsOwnPhysicsStepsOnlyWhenItHasAScene) {
    Node& serverBall = Node::Create("Ball", QVEntityManager::GetScene(SERVER_OWNER));
    serverBall.AddComponent<physics::Body>();
    // Without Studio the client has no scene of its own, so this call must do nothing; stepping
    // the server's scene instead would make its ball fall.
    QVEntityManager::RunClientPhysicsScene(0.1f);
    EXPECT_EQ(serverBall.Position().y, 0);

    RunAs(ApplicationType::Studio);
    Node& clientBall = Node::Create("Ball", QVEntityManager::GetScene(CLIENT_OWNER));
    clientBall.AddComponent<physics::Body>();
    QVEntityManager::RunClientPhysicsScene(0.1f);
    EXPECT_LT(clientBall.Position().y, 0);
    EXPECT_EQ(serverBall.Position().y, 0);
}

TEST_F(EntityTest, MemoryLastsUntilTheFrameEnds) {
    struct Holder : QVEntity {
        std::shared_ptr<int> token = std::make_shared<int>();
    };
    Holder& holder = Spawn<Holder>(Workspace());
    // A weak pointer watches the member without keeping it alive, so it expires exactly when the
    // entity's memory is released.
    const std::weak_ptr<int> token = holder.token;
    holder.Destroy();
    EXPECT_FALSE(token.expired());
    StepFrames(1);
    EXPECT_TRUE(token.expired());
}

TEST_F(EntityTest, EntitiesOfAClassShareOneComponentListYetEachReachesItsOwn) {
    Part& first = Spawn<Part>(Workspace());
    Part& second = Spawn<Part>(Workspace());
    const auto owners = [](const QVEntity& entity) {
        std::vector<const QVEntity*> found;
        for (const QVComponent* component : entity.QvComponents()) found.push_back(&component->Entity());
        return found;
    };
    ASSERT_EQ(first.QvComponents().size(), second.QvComponents().size());
    // The list is shared by the class, so this fails if reading it through the second entity
    // yields a component of the first.
    EXPECT_THAT(owners(second), testing::Each(&second));
    EXPECT_EQ(second.FindComponent(LocalTransformComponentIndex), &second.Transform);
    EXPECT_EQ(second.FindProperty("Name").component, &second.Info);

    // A component that joins later, and others that leave out of order, change only their own entity's list.
    const size_t members = first.QvComponents().size();
    auto early = std::make_unique<QVComponent>(first);
    auto late = std::make_unique<QVComponent>(first);
    EXPECT_EQ(first.QvComponents()[members + 1], late.get());
    // The earlier of the two leaves first, so the later one must move down from place members + 1
    // to members.
    early.reset();
    ASSERT_EQ(first.QvComponents().size(), members + 1);
    EXPECT_EQ(first.QvComponents()[members], late.get());
    late.reset();
    EXPECT_EQ(first.QvComponents().size(), members);
    EXPECT_THAT(owners(first), testing::Each(&first));
    EXPECT_EQ(second.QvComponents().size(), members);
    EXPECT_EQ(first.FindProperty("Name").component, &first.Info);
}

TEST_F(EntityTest, AComponentMadeOnFirstUseKeepsItsPlaceWhetherTheListIsSharedOrItsOwn) {
    Swatch& first = MakeEntity<Swatch>();
    Swatch& second = MakeEntity<Swatch>();
    const EntityComponents& list = second.QvComponents();
    const size_t place = list.Find(Color3ValueComponentIndex);
    ASSERT_LT(place, list.size());
    EXPECT_EQ(list.SchemaAt(place).index, Color3ValueComponentIndex);
    EXPECT_EQ(list.EntryAt(place).component, nullptr) << "finding it and asking for its schema make nothing";
    // Indexing the list makes the component, whereas Find, SchemaAt and EntryAt above leave it
    // unmade. The first entity shares the list and must still have none.
    QVComponent* made = list[place];
    EXPECT_EQ(made, second.Color.IfMade());
    EXPECT_EQ(&made->Entity(), &second);
    EXPECT_EQ(first.Color.IfMade(), nullptr);

    // Given back, the place still knows its entity, and makes the component again.
    second.Color.Release();
    EXPECT_EQ(list.EntryAt(place).component, nullptr);
    second.Color->Value.Set({1, 0, 0});
    EXPECT_EQ(&second.Color->Entity(), &second);
    // The component holds channels from 0 to 1 and scripts see them scaled by 255, so 1 reads as
    // 255.
    EXPECT_EQ(std::get<Vector3>(second.GetValueForLua(Color3ValueComponentIndex, 0)), Vector3(255, 0, 0))
        << "in scripts' form";

    // A component that joins later gives the entity a list of its own, which still makes the colour in its place.
    const QVComponent late(first);
    const EntityComponents& own = first.QvComponents();
    ASSERT_EQ(own.size(), list.size() + 1);
    EXPECT_EQ(own.EntryAt(place).component, nullptr);
    EXPECT_EQ(own.SchemaAt(place).index, Color3ValueComponentIndex);
    EXPECT_EQ(own[place], first.Color.IfMade());
    EXPECT_EQ(&own[place]->Entity(), &first);
    EXPECT_EQ(own[list.size()], &late);
}

TEST_F(EntityTest, AnEntityBuiltOnItsClasssLayoutListsExactlyTheComponentsItHas) {
    const auto build = [](bool middle, bool extra) -> Varied& {
        Varied::withMiddle = middle;
        Varied::withExtra = extra;
        return MakeEntity<Varied>();
    };
    // Where each entry lies in its entity, which is the same for every member of the class.
    const auto at = [](const QVEntity& entity, const QVComponent* component) {
        // Components are members of their entity, so the difference of the addresses is an offset
        // that can be compared between entities.
        return reinterpret_cast<uintptr_t>(component) - reinterpret_cast<uintptr_t>(&entity);
    };
    const auto listed = [&](const QVEntity& entity) {
        std::vector<uintptr_t> found;
        for (size_t index = 0; index < entity.QvComponents().size(); ++index)
            found.push_back(at(entity, entity.QvComponents().EntryAt(index).component));
        return found;
    };
    Varied& first = build(true, false);
    std::vector<uintptr_t> builtIn = listed(first);
    // The first entity has Middle and no Extra, so its last two entries are Middle and Last.
    // Without them, the components of the base class remain.
    builtIn.resize(builtIn.size() - 2);
    // Puts together the list that an entity should have from its own optionals, in the order of
    // construction: Middle if made, Last, then Extra if made.
    const auto expected = [&](const Varied& entity) {
        std::vector<uintptr_t> want = builtIn;
        if (entity.Middle) want.push_back(at(entity, &*entity.Middle));
        want.push_back(at(entity, &entity.Last));
        if (entity.Extra) want.push_back(at(entity, &*entity.Extra));
        return want;
    };
    ASSERT_EQ(listed(first), expected(first));

    // Like the first; short of a component in the middle; and with one more at the end than the layout has.
    struct Case {
        bool middle, extra;
    };
    std::vector<Varied*> later;
    for (const Case shape : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}})
        later.push_back(&build(shape.middle, shape.extra));
    Varied::withMiddle = true;
    Varied::withExtra = false;
    for (const Varied* entity : later) {
        EXPECT_EQ(listed(*entity), expected(*entity));
        EXPECT_EQ(entity->FindComponent(InfoComponentIndex), &entity->Info);
    }
    // The entity's last member leaves first, and the rest of the list stays as it was.
    later[2]->Extra.reset();
    EXPECT_EQ(listed(*later[2]), expected(*later[2]));
    EXPECT_EQ(listed(first), expected(first)) << "the entities built on the first's layout left it as it was";
}

TEST_F(EntityTest, ClearingTheWorldsEndsTheBlanksLeftInTheOrderTheyWereMade) {
    std::vector<Handle<QVEntity>> blanks;
    for (int i = 0; i < 300; ++i) blanks.emplace_back(MakeEntity<Folder>());
    // Most go early, which closes up the registry's slots under the rest.
    for (size_t i = 0; i < blanks.size(); ++i) {
        // Leaves one in five, 60 of the 300, with gaps between them, so the order has to survive
        // the closing up.
        if (i % 5 != 0) blanks[i]->Destroy();
    }
    StepFrames(1);
    std::vector<const QVEntity*> expected;
    // Raw pointers are taken now because the handles will read as empty after the clearing. They
    // are only compared, never followed.
    for (size_t i = 0; i < blanks.size(); i += 5) expected.push_back(blanks[i].Get());
    std::vector<const QVEntity*> ended;
    const Subscription leaving = ObjectHooks::Get().entityLeaving.Connect([&](QVEntity& entity) {
        // The hook also reports entities that this test did not make, so only the expected ones
        // are recorded.
        if (std::ranges::count(expected, &entity) != 0) ended.push_back(&entity);
    });

    QVEntityManager::ClearAllQVEntity();
    EXPECT_EQ(ended, expected);
    for (const Handle<QVEntity>& blank : blanks) EXPECT_FALSE(blank);
}

}  // namespace
}  // namespace qv::test
