#include <fmt/format.h>

#include "characters/avatar/seating/seat_messages.h"
#include "characters/tools/tool.h"
#include "characters/tools/tools_module.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/app_const.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/room/room_wire.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/output_msg_system.h"
#include "online/sync/script_functions/script_functions.h"
#include "online/sync/server/physic_network_service.h"
#include "world/joints/wheels/wheel.h"
#include "world/joints/wheels/wheel_messages.h"
#include "world/rendering/sound/audio_source.h"

namespace qv::test {
namespace {

using enum MsgType;

constexpr int32_t kAnn = 1, kBob = 2, kEve = 3;

/// Two honest players and Eve, who has entered like them and then says whatever she likes. Each player simulates
/// their own avatar, Bob also his car's wheel, and the server the rest. Ann holds a tool; Bob sits in one seat and the
/// other is free.
class HostileClient : public AvatarTest {
protected:
    HostileClient() {
        RegisterToolClasses();
        RegisterVehicleClasses();
        // The server-side handlers beyond the avatars' own; the program connects these with the rest of its folders.
        static std::once_flag connected;
        std::call_once(connected, [] {
            ConnectSeating();
            ConnectWheelMessages();
            RegisterSoundMessages();
            RegisterTeleportRequests();
            RegisterRoomServerHandlers();
        });
        AddFloor(SERVER_OWNER);
        RoomWire::AddPlayer(kAnn, ann.GetGuid());
        RoomWire::AddPlayer(kBob, bob.GetGuid());
        RoomWire::AddPlayer(kEve, eve.GetGuid());
        sync.simulatedBy[wheel.GetGuid()] = kBob;
        wheel.wheelCollider.IsAuto.Set(true);
        bobsSeat.baseSeat().HasAvatar.Set(true);
        bobsSeat.baseSeat().Guid.Set(bob.GetGuid());
        StepFrames(10);
    }

    /// All that another client could see of an honest avatar, and all that hangs below it.
    static std::string Describe(const QVAvatar& avatar) {
        const Vector3 at = avatar.Transform.Position();
        const auto& movement = avatar.PhysicMovement;
        std::string text = fmt::format("at {:.3f} {:.3f} {:.3f} heading {} {} yaw {} jump {} state {} {} speed {}",
                                       at.x, at.y, at.z, movement.DesDic.x, movement.DesDic.y, movement.TurnYaw,
                                       movement.IsJump, static_cast<int>(avatar.CurrPlayerState()),
                                       static_cast<int>(avatar.State.State()), avatar.State.Speed());
        std::vector<const QVEntity*> pending{&avatar};
        while (!pending.empty()) {
            const QVEntity* entity = pending.back();
            pending.pop_back();
            text += fmt::format(" [{} {}]", entity->GetGuid(), entity->Name());
            for (const QVEntity* child : entity->GetChildren()) pending.push_back(child);
        }
        return text;
    }

    /// Bodies of every shape that the handlers read, each naming `id` wherever a number goes.
    std::vector<Bytes> BodiesNaming(int32_t id) const {
        std::vector<Bytes> bodies;
        for (size_t count = 1; count <= 6; ++count) {
            for (const int flags : {0, 1, 2}) {
                msgpack::Writer writer;
                writer.WriteArrayHeader(count);
                for (size_t i = 0; i < count; ++i) {
                    // A small number or a flag in place of some of them reaches the records with kinds and switches.
                    if (flags == 1 && i % 2 == 1) {
                        writer.WriteBool(true);
                    } else if (flags == 2 && i == 1) {
                        writer.WriteSigned(0);
                    } else {
                        writer.WriteSigned(id);
                    }
                }
                bodies.push_back(writer.Take());
            }
        }
        for (const uint8_t state : {uint8_t{0}, uint8_t{3}, uint8_t{7}}) {
            Bytes raw{state};
            ByteConvert::Append(raw, id);
            bodies.push_back(raw);
        }
        // A new animation object, to be hung on the avatar that `id` names.
        Bytes animation;
        ByteConvert::Append(animation, 4242);
        ByteConvert::Append(animation, static_cast<int16_t>(QVAnimationIndex));
        ByteConvert::Append(animation, id);
        ByteConvert::Append(animation, id);
        bodies.push_back(animation);
        bodies.push_back(msgpack::Encode(CS_EntityMoveMsg{id, {1, 0}, {1, 0}, true}));
        bodies.push_back(msgpack::Encode(CS_EntityTurnMsg{id, 90}));
        bodies.push_back(msgpack::Encode(CS_EntityWheelStateMsg{id, true}));
        bodies.push_back(msgpack::Encode(CS_EntityWheelStateMsg{id, false}));
        bodies.push_back(msgpack::Encode(SC_CS_StopMovingMsg{id, 1}));
        bodies.push_back(msgpack::Encode(CS_SC_EntitySeatState{id, bobsSeat.GetGuid(), 1, true}));
        for (const uint8_t type : {uint8_t{0}, uint8_t{1}}) {
            bodies.push_back(msgpack::Encode(CS_EntitySeatStateMsg{id, type, false, 0}));
            bodies.push_back(msgpack::Encode(CS_EntitySeatStateMsg{id, type, true, ann.GetGuid()}));
            bodies.push_back(msgpack::Encode(CS_CheckHumanoidSeatMsg{ann.GetGuid(), id}));
        }
        bodies.push_back(Bytes{0xff, 0x00, 0xc1});
        bodies.push_back(Bytes{});
        return bodies;
    }

    SyncStandIn sync;
    QVAvatar& ann = AddAvatar(SERVER_OWNER, kAnn, {0, 0, 0});
    QVAvatar& bob = AddAvatar(SERVER_OWNER, kBob, {4, 0, 0});
    QVAvatar& eve = AddAvatar(SERVER_OWNER, kEve, {-4, 0, 0});
    QVTool& tool = Spawn<QVTool>(ann);
    QVWheel& wheel = Spawn<QVWheel>(Workspace());
    QVPart& box = Spawn<QVPart>(Workspace());
    QVSeat& bobsSeat = Spawn<QVSeat>(Workspace());
    QVSeat& freeSeat = Spawn<QVSeat>(Workspace());
    RoomWire wire;
};

TEST_F(HostileClient, ChangesNothingForTheOthers) {
    const bool wheelDriven = wheel.wheelCollider.IsAuto();
    const std::string annBefore = Describe(ann), bobBefore = Describe(bob);
    wire.Take();

    // Other players' uids, avatars and tools, the car that Bob drives, a server part, and the ids of the room service
    // itself.
    const std::vector<int32_t> named{kAnn,
                                     kBob,
                                     ann.GetGuid(),
                                     bob.GetGuid(),
                                     tool.GetGuid(),
                                     wheel.GetGuid(),
                                     box.GetGuid(),
                                     bobsSeat.GetGuid(),
                                     freeSeat.GetGuid(),
                                     SERVER_OWNER,
                                     CLIENT_OWNER,
                                     kEveryPlayer,
                                     0,
                                     PhysicsSyncHost::kServerNetworkOwner};
    std::vector<Bytes> bodies;
    for (const int32_t id : named) {
        for (Bytes& body : BodiesNaming(id)) bodies.push_back(std::move(body));
    }
    const auto seats = [&] {
        return std::tuple(bobsSeat.baseSeat().HasAvatar(), bobsSeat.baseSeat().Guid(), freeSeat.baseSeat().HasAvatar(),
                          freeSeat.baseSeat().Guid());
    };
    const auto seatsBefore = seats();
    const auto unchanged = [&] {
        return Describe(ann) == annBefore && Describe(bob) == bobBefore &&
               wheel.wheelCollider.IsAuto() == wheelDriven && seats() == seatsBefore;
    };
    for (int32_t kind = 0; kind <= static_cast<int32_t>(MsgTypeS2C_TeleportFailed); ++kind) {
        for (const Bytes& body : bodies) {
            RoomWire::RawToServer(kEve, MsgType{kind}, body);
            ASSERT_TRUE(unchanged()) << "kind " << kind << ", body " << testing::PrintToString(body);
        }
    }
    StepFrames(10);

    EXPECT_EQ(Describe(ann), annBefore);
    EXPECT_EQ(Describe(bob), bobBefore);
    EXPECT_EQ(wheel.wheelCollider.IsAuto(), wheelDriven);
    EXPECT_EQ(seats(), seatsBefore);
    EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid(box.GetGuid(), SERVER_OWNER));
    // Not a word of it reached the honest players, though Eve's report on herself does.
    const auto honestReceivers = [&] {
        std::vector<int32_t> receivers;
        for (const SentMessage& message : wire.Take()) {
            if (message.uid == kAnn || message.uid == kBob) receivers.push_back(message.uid);
        }
        return receivers;
    };
    EXPECT_THAT(honestReceivers(), testing::IsEmpty());
    Bytes ownState{static_cast<uint8_t>(PlayerActionStatus::Jump)};
    ByteConvert::Append(ownState, eve.GetGuid());
    RoomWire::RawToServer(kEve, MsgTypeCsPlayerStateMsg, ownState);
    EXPECT_THAT(honestReceivers(), testing::UnorderedElementsAre(kAnn, kBob));

    // And the server still serves them: Ann's own turn and Bob's own wheel are taken.
    RoomWire::ToServer(kAnn, MsgTypeCsEntityTurnMsg, CS_EntityTurnMsg{ann.GetGuid(), 45});
    RoomWire::ToServer(kBob, MsgTypeCsSyncWheelStateMsg, CS_EntityWheelStateMsg{wheel.GetGuid(), !wheelDriven});
    EXPECT_EQ(ann.PhysicMovement.TurnYaw, 45);
    EXPECT_EQ(wheel.wheelCollider.IsAuto(), !wheelDriven);
}

TEST_F(HostileClient, OnlyTheMapsAuthorDestroysAnEntityByRequest) {
    const CS_EntityDelMsg request{box.GetGuid()};
    AppConst().AuthorAccount = "player1";
    RoomWire::ToServer(kEve, MsgTypeCsEntityDelMsg, request);
    EXPECT_FALSE(box.IsDestroyed());
    RoomWire::ToServer(kAnn, MsgTypeCsEntityDelMsg, request);
    EXPECT_TRUE(box.IsDestroyed());
    AppConst().AuthorAccount.clear();
}

}  // namespace
}  // namespace qv::test
