/*
 * Tests how an entity's transform and its engine node stay in step. An entity under the workspace
 * has a node and one in storage has none, so positions, rotations and sizes must convert alike
 * from the node or from stored values, and survive the move between the two. Other tests check
 * which keys a change marks in the hook log, how old records convert into the parent's frame, and
 * how size rules, shapes and avatar body parts alter what was asked for. Node scale, layer and
 * joints are followed where a size changes.
 */
#include <fstream>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/transform_records.h"
#include "core/scene_format/msgpack/codec.h"
#include "stand_ins.h"

namespace qv::test {
namespace {

class TransformTest : public ObjectModelTest {
protected:
    // A parent under which entities sleep: they lose their node when moved here and get one again
    // when moved back to the workspace.
    static QVEntity& Storage() { return Root(FrameWorkType::ServerStorage); }

    template <class T>
    static T& Place(T& blank, const QVEntity& parent) {
        // The blank enters the world before it gets its parent, so the parent change acts on an
        // entity that the world already knows.
        blank.EnterWorld();
        blank.SetParent(&parent);
        return blank;
    }
};

TEST_F(TransformTest, ALocalObjectConvertsFramesAwakeAndAsleep) {
    // The same numbers must come out with nodes under the workspace and without them in storage.
    for (const QVEntity* root : {&Workspace(), &Storage()}) {
        Part& part = Spawn<Part>(*root);
        part.Transform.SetPosition({1, 0, 0});
        part.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
        part.Transform.SetSize({2, 2, 2});
        QVLocalTransformComponent& light = Spawn<Light>(part).Transform;

        // The offset from the part is (10, 0, 0). Undoing the turn of 90 degrees gives (0, 0, 10),
        // which is Position. LocalPosition also divides by the part's size of 2, which gives (0,
        // 0, 5).
        light.SetWorldPosition({11, 0, 0});
        EXPECT_THAT(light.LocalPosition(), IsAt(0, 0, 5));
        EXPECT_THAT(light.Position(), IsAt(0, 0, 10));
        // Position ignores the parent's size, so 4 up stays 4 up in the world: (1, 4, 0) and not
        // (1, 8, 0).
        light.SetPosition({0, 4, 0});
        EXPECT_THAT(light.WorldPosition(), IsAt(1, 4, 0));
        // The parent already turns by 90 of the 120 degrees, which leaves 30 for the light.
        light.SetWorldRotation(Quaternion::Euler(0, 120, 0));
        EXPECT_THAT(light.Rotation().EulerAngles(), IsAt(0, 30, 0));
        EXPECT_THAT(light.WorldRotation().EulerAngles(), IsAt(0, 120, 0));
        // A world scale of 6 below a part of size 2 is kept as a size of 3.
        light.SetDerivedLocalScale({6, 6, 6}, Coordinate::World);
        EXPECT_THAT(light.Size(), IsAt(3, 3, 3));
        EXPECT_THAT(light.GetDerivedLocalScale(Coordinate::World), IsAt(6, 6, 6));
    }
}

TEST_F(TransformTest, APartConvertsThroughItsNodeAlone) {
    Part& part = Spawn<Part>(Storage());
    // There is no node yet to convert through, so this write leaves the position at zero.
    part.Transform.SetLocalPosition({4, 0, 0});
    EXPECT_THAT(part.Transform.Position(), IsAt(0, 0, 0));

    part.SetParent(&Workspace());
    Node& holder = EngineObjectFactory::CreateGameObject("Holder", SERVER_OWNER);
    holder.SetLocalScale({2, 2, 2});
    // Hangs the node below a scaled holder while the entity's own parent stays the workspace, so
    // that the two frames differ.
    part.GetGameObject()->SetParent(&holder);
    // The derived position in the parent's frame is not scaled by the holder, so 4 puts the node
    // at 4. The local position set next is scaled by 2 and puts it at 8.
    part.Transform.SetDerivedLocalPosition({4, 0, 0}, Coordinate::Parent);
    EXPECT_THAT(part.GetGameObject()->Position(), IsAt(4, 0, 0));
    part.Transform.SetLocalPosition({4, 0, 0});
    EXPECT_THAT(part.Transform.Position(), IsAt(8, 0, 0));
    EXPECT_THAT(part.Transform.GetDerivedLocalPosition(Coordinate::Parent), IsAt(8, 0, 0));
}

TEST_F(TransformTest, AWorldPlaceThatThePartStandsAtAlreadyLeavesItsNodeAsItIs) {
    Part& part = Spawn<Part>(Workspace());
    Node& holder = EngineObjectFactory::CreateGameObject("Holder", SERVER_OWNER);
    // Uneven offsets and angles, so that converting into this frame and back rounds for some of
    // the places below.
    holder.SetLocalPosition({0.1f, 0.2f, 0.3f});
    holder.SetLocalRotation(Quaternion::Euler(10, 33, 71));
    Node& node = *part.GetGameObject();
    node.SetParent(&holder);
    // Compares the bytes, since a tolerance would hide the last-bit drift that this test looks
    // for.
    const auto sameBits = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; };

    int roundedOnTheWay = 0;
    for (const Vector3 local : {Vector3(1.1f, 2.2f, 3.3f), Vector3(-7.7f, 0.3f, 5.9f), Vector3(123.4f, -0.01f, 9.87f),
                                Vector3(0.7f, 0.7f, -0.7f), Vector3(-45.6f, 78.9f, 0.123f)}) {
        node.SetLocalPosition(local);
        const Vector3 world = part.Transform.WorldPosition();
        // Counts the places where converting the world position back does not give the same local
        // position. Without one of these, the checks below would prove nothing.
        roundedOnTheWay += !sameBits(holder.InverseTransformPoint(world), local);
        // Writing the place that was just read must leave the node alone. Converting it again
        // would let a part creep a little with each such write.
        part.Transform.SetWorldPosition(world);
        EXPECT_TRUE(sameBits(node.LocalPosition(), local));
        EXPECT_TRUE(sameBits(part.Transform.WorldPosition(), world));
    }
    // The places above include some that the way into the holder's frame and back would have moved.
    EXPECT_GT(roundedOnTheWay, 0);
}

TEST_F(TransformTest, ChangesAreMarkedOnce) {
    Part& part = Spawn<Part>(Workspace(), "P");
    Model& model = Spawn<Model>(Workspace(), "M");
    Light& light = Spawn<Light>(Workspace(), "L");
    // Empties the log of what spawning wrote, so that it starts with the changes below.
    log.Take();
    part.Transform.SetPosition({1, 0, 0});
    // The same position again must add nothing to the log.
    part.Transform.SetPosition({1, 0, 0});
    // A script gives the rotation as Euler angles. It logs two entries, 195.2 for the rotation and
    // 195.4 for the world rotation.
    part.SetValueForLua(LocalTransformComponentIndex, 2, Vector3(0, 90, 0));
    // The size does change here, but with sync off no entry for it may appear.
    part.Transform.SetDerivedLocalScale({3, 3, 3}, Coordinate::World, {.sync = false});
    EXPECT_THAT(log.Take(),
                ElementsAre("property P 195.0", "property P 195.3", "property P 195.2", "property P 195.4"));
    // A turn of 90 degrees about the y axis takes forward from z to x.
    EXPECT_THAT(part.GetGameObject()->Forward(), IsAt(1, 0, 0));

    // While a team edits, the model's move is no longer logged but the light's still is.
    ObjectHooks::Get().isTeamEditing = [] { return true; };
    model.Transform.SetPosition({1, 0, 0});
    light.Transform.SetPosition({1, 0, 0});
    EXPECT_THAT(log.Take(), ElementsAre("property L 195.0", "property L 195.3"));
}

TEST_F(TransformTest, ShapesKeepTheirProportions) {
    struct Case {
        MeshTypes shape;
        Vector3 asked, size, scale;
    };
    // In these rows the width is the smaller of the asked x and z. A capsule is twice as high as
    // wide, so 2 gives 4 at an even scale of 2, and an annulus of width 3 is 0.5 high at an even
    // scale of 3. Size and node scale can therefore differ.
    const Case cases[] = {
        {MeshTypes::Cube, {3, 1, 2}, {3, 1, 2}, {3, 1, 2}},
        {MeshTypes::Sphere, {2, 3, 4}, {2, 2, 2}, {2, 2, 2}},
        {MeshTypes::Capsule, {3, 1, 2}, {2, 4, 2}, {2, 2, 2}},
        {MeshTypes::Cylinder, {3, 1, 2}, {2, 1, 2}, {2, 1, 2}},
        {MeshTypes::Annulus, {3, 1, 6}, {3, 0.5f, 3}, {3, 3, 3}},
    };
    for (const Case& row : cases) {
        Part& part = Spawn<Part>(Workspace());
        part.Transform.SetSize(row.asked);
        // Moves the node without the transform's setters. Fitting the size to the shape must not
        // put the part back where it was before.
        part.GetGameObject()->SetPosition({0, 9, 0});
        part.Transform.SetPartSize(row.shape);
        EXPECT_EQ(part.Transform.Size(), row.size);
        EXPECT_EQ(part.GetGameObject()->LocalScale(), row.scale);
        EXPECT_THAT(part.Transform.Position(), IsAt(0, 9, 0));
    }
}

TEST_F(TransformTest, AResizeReachesTheNodeTheJointsAndTheCullLayer) {
    Part& part = Spawn<Part>(Workspace());
    Joint& joint = Spawn<Joint>(part);
    part.AddRelateJoint(joint);
    // Relating the same joint twice must count once, or one resize would refresh it twice.
    part.AddRelateJoint(joint);
    // Zero and NaN both reach the node as 1e-10, so its scale is never zero or invalid here, while
    // 32 passes unchanged and keeps the layer at 0.
    part.Transform.SetSize({0, 32, std::nanf("")});
    EXPECT_EQ(part.GetGameObject()->LocalScale(), Vector3(1e-10f, 32, 1e-10f));
    EXPECT_EQ(joint.refreshes, 1);
    EXPECT_EQ(part.GetGameObject()->Layer(), 0);
    // A size from a script is held to a narrower range than the setter above: 0 becomes 0.02 and
    // 5000 becomes 1024. A part this large also moves to the layer that is not culled.
    part.SetValueForLua(LocalTransformComponentIndex, 1, Vector3(0, 5000, 3));
    EXPECT_THAT(part.Transform.Size(), IsAt(0.02f, 1024, 3));
    EXPECT_EQ(part.GetGameObject()->Layer(), LayerDefine::DefaultNoCullLayer);
}

TEST_F(TransformTest, WhereTheNodeWasLeftIsWhatSleepsSavesAndCopies) {
    Model& model = Spawn<Model>(Workspace());
    Part& part = Spawn<Part>(model);
    // The folder between the two has no place of its own: further down, the light's node hangs
    // directly on the part's node.
    Light& light = Spawn<Light>(Spawn<Folder>(part));
    part.Transform.SetSize({2, 2, 2});
    // Both nodes are moved directly, so the stored values are out of date and have to be taken
    // from the nodes. The light stands 1 above the part in a frame scaled by 2, so at 6 + 2 = 8.
    light.GetGameObject()->SetLocalPosition({0, 1, 0});
    part.GetGameObject()->SetPosition({5, 6, 7});

    const QVEntity& copy = *CoreFunction::Clone(model, &Workspace());
    const auto isAny = [](auto&) { return true; };
    EXPECT_THAT(copy.MatchChild<Light>(isAny, true)->GetGameObject()->Position(), IsAt(5, 8, 7));
    Part& loaded = Reloaded(part);
    loaded.SetParent(&Workspace());
    // The light is reloaded by itself and put straight below the part, without the folder, and
    // must still stand in the same place.
    Reloaded(light).SetParent(&loaded);
    EXPECT_THAT(loaded.GetChild<Light>()->GetGameObject()->Position(), IsAt(5, 8, 7));

    part.GetGameObject()->SetPosition({1, 1, 1});
    // Sleeping has to read the poses before it drops the nodes. Otherwise the light would wake at
    // its earlier place and not at 1 + 2 = 3.
    model.SetParent(&Storage());
    EXPECT_FALSE(part.GetGameObject() || light.GetGameObject());
    model.SetParent(&Workspace());
    EXPECT_THAT(light.GetGameObject()->Position(), IsAt(1, 3, 1));
    EXPECT_EQ(light.GetGameObject()->Parent(), part.GetGameObject());
    // The node made on waking must lead back to the same entity.
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(light.GetGameObject()), &light);
}

TEST_F(TransformTest, AListenerThatReadsDuringWakingChangesNothing) {
    RunAs(ApplicationType::Studio);
    // Reads a position as soon as a node is created, while waking may still be under way. Such a
    // read must not store a half-finished pose.
    const auto listening = QVEventService::RegisterCallBack(
        SERVER_OWNER, EventTypeCreateGameObject,
        [](QVEntity* entity, const std::any&) { entity->As<QVBasePrimitive>()->Transform.Position(); });
    Part& part = Spawn<Part>(Storage());
    // With a size of 2 the light's local position and its offset in the world differ, so a value
    // stored from the wrong frame would show.
    part.Transform.SetSize({2, 2, 2});
    Light& light = Spawn<Light>(part);
    light.Transform.SetLocalPosition({1, 0, 0});
    part.SetParent(&Workspace());
    EXPECT_THAT(light.Transform.LocalPosition(), IsAt(1, 0, 0));
}

TEST_F(TransformTest, TheOldStreamHasItsOwnKeyOrder) {
    msgpack::Writer writer;
    // This older component stores position, rotation, size. The newer one in the next test puts
    // the size before the rotation, so reading one in the other's order would mix up the fields.
    msgpack::Write(writer, Vector3(1, 2, 3));
    msgpack::Write(writer, Quaternion::Euler(0, 90, 0));
    msgpack::Write(writer, Vector3(4, 5, 6));
    const QVEntitySerializerTemplate record{0, {{{TransformComponentIndex, 0b1111, writer.Take()}}}, 0};
    Part& part = MakeEntity<Part>();
    Avatar& avatar = MakeEntity<Avatar>();
    for (QVBasePrimitive* object : std::initializer_list<QVBasePrimitive*>{&part, &avatar}) {
        object->Deserialize(record);
        object->SetParent(&Workspace());
        EXPECT_THAT(object->GetGameObject()->Position(), IsAt(1, 2, 3));
        EXPECT_THAT(object->GetGameObject()->Forward(), IsAt(1, 0, 0));
    }
    EXPECT_THAT(part.Transform.Size(), IsAt(4, 5, 6));
    // An avatar takes the stored place and rotation but keeps its own size of 1.
    EXPECT_THAT(avatar.Transform.Size(), IsAt(1, 1, 1));
}

TEST_F(TransformTest, ABlankKeepsAndMarksItsStoredPoseAsItsSettersWouldAndWakesInIt) {
    msgpack::Writer writer;
    msgpack::Write(writer, Vector3(1, 2, 3));
    msgpack::Write(writer, Vector3(4, 5, 6));
    msgpack::Write(writer, Quaternion::Euler(0, 90, 0));
    msgpack::Write(writer, int16_t{1});
    // The mask marks four keys, one for each value written above and in the same order: position,
    // size, rotation, version.
    const QVEntitySerializerTemplate record{0, {{{LocalTransformComponentIndex, 0b1111, writer.Take()}}}, 0};
    Part& part = MakeEntity<Part>();
    Part& storedLocally = MakeEntity<Part>();
    // The pose must come out the same with this flag set, as the parent is the workspace.
    storedLocally.isSerializeLocal = true;
    struct Row {
        QVBasePrimitive* object;
        std::string name;
        Vector3 size;
    };
    const Row rows[] = {{&part, "World", {4, 5, 6}},
                        {&storedLocally, "Local", {4, 5, 6}},
                        {&MakeEntity<Light>(), "Light", {4, 5, 6}},
                        {&MakeEntity<Avatar>(), "Avatar", {1, 1, 1}}};
    for (const auto& [object, name, size] : rows) {
        object->SetName(name);
        object->Deserialize(record);
        // As the setters mark: the position with the version, the rotation with the world rotation.
        EXPECT_EQ(object->Transform.Tag(), 0b11111) << name;
        EXPECT_EQ(object->Transform.Size(), size) << name;
        // Drops what naming and loading logged, so that the next check sees waking alone, which
        // logs just the version key.
        log.Take();
        object->SetParent(&Workspace());
        EXPECT_THAT(log.Take("property"), ElementsAre(fmt::format("property {} 195.3", name))) << name;
        EXPECT_THAT(object->GetGameObject()->Position(), IsAt(1, 2, 3)) << name;
        EXPECT_THAT(object->GetGameObject()->Forward(), IsAt(1, 0, 0)) << name;
        // What the load kept is what the setters compare with: the same pose again is no change.
        object->Transform.SetPosition({1, 2, 3});
        object->Transform.SetRotation(Quaternion::Euler(0, 90, 0));
        object->Transform.SetSize(size);
        EXPECT_THAT(log.Take("property"), IsEmpty()) << name;
    }
}

TEST_F(TransformTest, EachOldRecordHasItsOwnFrame) {
    Part& part = Spawn<Part>(Workspace());
    part.Transform.SetPosition({4, 0, 0});
    part.Transform.SetSize({4, 1, 2});
    // Takes the record by value, since it is filled in here. The light gets its parent before the
    // conversion, because a world position can only be turned into the parent's frame once that
    // parent is known.
    const auto localPositionFrom = [&](auto record) {
        record.Position = {4, 1, 2};
        record.Rotation = {};
        record.Scale = Vector3::One();
        Light& light = MakeEntity<Light>();
        light.SetParent(&part);
        EXPECT_TRUE(light.IComponentToQVComponent(record));
        light.EnterWorld();
        light.ExceGotreeLogic();
        return light.Transform.LocalPosition();
    };
    // Here the position is in the world: (4, 1, 2) less the part's (4, 0, 0) is (0, 1, 2), and
    // dividing by its size (4, 1, 2) gives (0, 1, 1).
    EXPECT_THAT(localPositionFrom(legacy::TransformComponent()), IsAt(0, 1, 1));
    EXPECT_THAT(localPositionFrom(legacy::LocalTransformComponent()), IsAt(4, 1, 2));
    // Here the position is an offset that ignores the parent's size, so it is only divided by that
    // size: (4, 1, 2) by (4, 1, 2) gives (1, 1, 1). The record before it is already local and
    // stays as it is.
    EXPECT_THAT(localPositionFrom(legacy::LocalTransformNoScaleComponent()), IsAt(1, 1, 1));
}

TEST_F(TransformTest, AnOldBodyPartLosesItsScaleFactorOnce) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the config folder is set.
    std::ofstream(dataFolder.Path() / "BodyPartConfig.tsv") << "Id\nint\n1\tHead\tSkull,Noggin\t0\n";
    ConfigMgr::SetFolder(dataFolder.Path());
    Avatar& avatar = Spawn<Avatar>(Workspace());
    // At version 0 the factor of 0.5 is still in the height, so 2 / 0.5 gives 4. Versions 1 and 7
    // keep the height of 2, and each ends at version 1, so the division cannot happen again.
    for (const auto& [version, height] : {std::pair(0, 4), {1, 2}, {7, 2}}) {
        Part& head = MakeEntity<Part>();
        head.SetName("Noggin");
        head.rule.scaleFact = {1, 0.5f, 1};
        head.Transform.SetSize({2, 2, 2});
        head.Transform.Version.Set(version);
        EXPECT_THAT(Place(head, avatar).Transform.Size(), IsAt(2, height, 2));
        EXPECT_EQ(head.Transform.Version(), 1);
        EXPECT_FALSE(EntityExtension::IsCanAddJoint(&head, SeatComponentIndex));
        EXPECT_TRUE(EntityExtension::IsCanAddJoint(&head, HingeJointComponentIndex));
    }
}

TEST_F(TransformTest, ABodyPartIsKnownByItsNameBelowAnAvatarAndKeepsOffSeats) {
    std::ofstream(dataFolder.Path() / "BodyPartConfig.tsv") << "Id\nint\n1\tHead\tSkull,Noggin\t0\n";
    ConfigMgr::SetFolder(dataFolder.Path());
    Avatar& avatar = Spawn<Avatar>(Workspace());
    struct Row {
        const QVEntity* entity;
        bool isPart, isChild, mayTakeSeat;
    };
    // A body part is a Part directly below an awake avatar with a name from the config. The child
    // check also accepts one deeper down, as below the folder, and that wider check is what
    // decides about seats.
    const Row rows[] = {
        {&Spawn<Part>(avatar, "Noggin"), true, true, false},
        {&Spawn<Part>(Spawn<Folder>(avatar), "Skull"), false, true, false},
        {&Spawn<Part>(avatar, "Hand"), false, false, true},
        {&Spawn<Part>(Workspace(), "Head"), false, false, true},
        // Without a node it is no body part yet.
        {&Spawn<Part>(Spawn<Avatar>(Storage()), "Noggin"), false, false, true},
        {&Spawn<Folder>(avatar, "Skull"), false, false, true},
    };
    for (const Row& row : rows) {
        const std::string where = row.entity->Name() + " under " + row.entity->GetParent()->Name();
        EXPECT_EQ(EntityExtension::IsHumaniodPart(row.entity), row.isPart) << where;
        EXPECT_EQ(EntityExtension::IsHumaniodChildren(row.entity), row.isChild) << where;
        EXPECT_EQ(EntityExtension::IsCanAddJoint(row.entity, SeatComponentIndex), row.mayTakeSeat) << where;
        EXPECT_TRUE(EntityExtension::IsCanAddJoint(row.entity, HingeJointComponentIndex)) << where;
    }
    // The avatar itself takes no joint, not even the hinge that each row above accepts.
    EXPECT_FALSE(EntityExtension::IsCanAddJoint(&avatar, HingeJointComponentIndex));
}

TEST_F(TransformTest, APoseCanBeTakenFromTheNode) {
    Part& part = Spawn<Part>(Workspace(), "P");
    // Moves the node behind the transform's back, so that the call below finds a difference to
    // store and logs the position with the version.
    part.GetGameObject()->SetPosition({1, 2, 3});
    log.Take();
    EXPECT_TRUE(EntityExtension::LocalTranfromToWorld(&part));
    EXPECT_THAT(log.Take(), ElementsAre("property P 195.0", "property P 195.3"));
    // A part in storage has no node to take a pose from, so the call reports false.
    EXPECT_FALSE(EntityExtension::LocalTranfromToWorld(&Spawn<Part>(Storage())));
}

}  // namespace
}  // namespace qv::test
