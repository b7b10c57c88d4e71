/*
 * Checks that a model acts as one body. Moves, turns and scalings are made about its core part,
 * reach parts nested in folders and inner models, and are sent to clients as one message per
 * operation. The core part is picked again as members leave, and clones choose their own. The
 * upload id has to survive saving and cloning and report only real changes.
 */
#include "world/parts/containers/model.h"

#include "core/object_model/entity_cloning.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/parts/stand_ins.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/transform_messages.h"
#include "world/parts/containers/folder.h"

namespace qv {
namespace {

using test::IsAt;
using ModelTest = test::PartsTest;

TEST_F(ModelTest, MovesTurnsAndScalesAboutItsCorePartAndTellsTheClientsOnce) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& core = AddPart({1, 0, 0}, {2, 2, 2}, true, &model);
    QVPart& arm = AddPart({11, 0, 0}, {2, 2, 2}, true, &Spawn<QVFolder>(model));
    // The core covers x 0 to 2 and the arm, nested in a folder, 10 to 12, so the extent is 12.
    EXPECT_THAT(model.GetExtents(), IsAt(12, 2, 2));
    test::RoomWire wire;
    // Wire and log are set up after the parts, so they record only the operations below, and a
    // player is added for the messages to have a receiver.
    wire.AddPlayer(1);
    test::HookLog log;

    model.TranslateBy({-1, 5, 0});
    EXPECT_THAT(arm.Transform.Position(), IsAt(10, 5, 0));
    model.RotationTo({0, 90, 0});
    // The arm is 10 along x from the core at (0, 5, 0). A turn of 90 degrees about y carries that
    // distance to -z, and scaling by 2 then stretches it to -20 while the core stays put.
    EXPECT_THAT(arm.Transform.Position(), IsAt(0, 5, -10));
    EXPECT_THAT(arm.Transform.Rotation().EulerAngles(), IsAt(0, 90, 0));
    model.ScaleTo({2, 2, 2});
    EXPECT_THAT(arm.Transform.Position(), IsAt(0, 5, -20));
    EXPECT_THAT(core.Transform.Position(), IsAt(0, 5, 0));
    EXPECT_THAT(core.Transform.Size(), IsAt(4, 4, 4));

    // A marked transform would make the clients scale twice.
    EXPECT_THAT(log.Take("property Part 195"), testing::IsEmpty());
    const std::vector<test::SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 3u);
    // The move by (-1, 5, 0) is sent as the position it led to, not as the step.
    EXPECT_THAT(sent[0].As<SC_ModelMoveTo>().position, IsAt(0, 5, 0));
    EXPECT_EQ(sent[1].kind, MsgType::MsgTypeScRotationTo);
    EXPECT_EQ(sent[2].As<SC_ModelScaleTo>().guid, model.GetGuid());

    // Neither a client's own model nor a model without any part sends a message, though the
    // client's model still moves.
    auto& onClient = Spawn<QVModel>(Workspace(CLIENT_OWNER));
    QVPart& clientPart = AddPart({}, {1, 1, 1}, true, &onClient);
    onClient.MoveTo({1, 2, 3});
    EXPECT_THAT(clientPart.Transform.Position(), IsAt(1, 2, 3));
    auto& withoutPivot = Spawn<QVModel>(Workspace());
    Spawn<QVFolder>(withoutPivot);
    withoutPivot.MoveTo({1, 2, 3});
    EXPECT_TRUE(wire.Take().empty());
}

TEST_F(ModelTest, RebuildsAWeldedAssemblyOnceAfterAllMembersHaveMoved) {
    auto& model = Spawn<QVModel>(Workspace());
    auto& assembly = Spawn<test::StandInAssembly>(Workspace());
    for (const float x : {0.0f, 1.0f}) assembly.Add(AddPart({x, 0, 0}, {1, 1, 1}, false, &model));
    model.MoveTo({0, 9, 0});
    // Rebuilding after each member would count 2, and the first time would catch the assembly with
    // only one part moved.
    EXPECT_EQ(assembly.rebuilds, 1);
    EXPECT_THAT(assembly.Members().back()->Transform.Position(), IsAt(1, 9, 0));
}

TEST_F(ModelTest, KeepsACorePartAsMembersComeAndGo) {
    auto& outer = Spawn<QVModel>(Workspace());
    auto& folder = Spawn<QVFolder>(outer);
    auto& inner = Spawn<QVModel>(outer);
    EXPECT_FALSE(outer.IsConnectTarget());
    QVPart* parts[3];
    for (QVPart*& part : parts) part = &AddPart({}, {1, 1, 1}, true, &inner);
    // A folder cannot be the core, so this choice is passed over for the first part found, even
    // one inside an inner model.
    outer.CorePart.Subject.Set(folder.GetGuid());
    EXPECT_EQ(outer.GetConnectTarget(), parts[0]);

    auto* copy = CoreFunction::Clone(outer, &Workspace(), false)->As<QVModel>();
    // The copy's core is the part inside the copy; keeping the original's id would tie it to the
    // other model.
    EXPECT_EQ(copy->GetCorePart(), copy->GetChild<QVModel>()->GetChild<QVPart>());

    // Destroying the core and moving it out both hand the role to the next remaining part. When
    // the last one goes with its model, the subject becomes kNone.
    parts[0]->Destroy();
    EXPECT_EQ(outer.GetCorePart(), parts[1]);
    parts[1]->SetParent(&Workspace());
    EXPECT_EQ(outer.GetCorePart(), parts[2]);
    inner.Destroy();
    EXPECT_EQ(outer.CorePart.Subject(), QVCorePartComponent::kNone);
}

TEST_F(ModelTest, KeepsItsUploadIdThroughSavesAndClonesAndReportsEachChangeOnce) {
    auto& model = Spawn<QVModel>(Workspace(), "Kit");
    test::HookLog log;
    model.UploadComponent.QvID.Set("qv-1");
    // Setting the same id again must not be reported, so the log below holds a single entry.
    model.UploadComponent.QvID.Set("qv-1");
    EXPECT_THAT(log.Take("property"), testing::ElementsAre("property Kit 238.0"));

    auto& loaded = Reloaded(model);
    EXPECT_EQ(loaded.UploadComponent.QvID(), "qv-1");
    EXPECT_EQ(loaded.UploadComponent.Tag(), 1) << "a loaded id is saved again";
    auto* copy = CoreFunction::Clone(model, &Workspace(), false)->As<QVModel>();
    EXPECT_EQ(copy->UploadComponent.QvID(), "qv-1");
}

}  // namespace
}  // namespace qv
