// A room server's write to an effect reaches a client, which makes the engine system that the server does not.
#include <fmt/format.h>

#include "app/modules/modules.h"
#include "core/object_model/entity_manager.h"
#include "engine/effects/particle_system.h"
#include "fixtures/room/room_wire.h"
#include "online/sync/replication/change_log.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/server_state.h"
#include "online/sync/sync_module.h"
#include "scripting/host/script_host.h"
#include "scripting/host/scripts/script_entities.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_service.h"
#include "world/effects/effects_test.h"
#include "world/effects/particle.h"

namespace qv {
namespace {

// Runs both ends in one process, the server's world under SERVER_OWNER and player 1's under
// CLIENT_OWNER. A test changes the server's entity, sends the recorded changes, delivers the
// messages by hand and then reads the client's twin.
class EffectReplication : public EffectsTest {
protected:
    EffectReplication() {
        ConnectRooms();
        ServerState::Instance().ServerStatus = PhysicServerStatus::Fighting;
        RegisterScriptClasses();
        ConnectScriptHost();
        ConnectAllScripts();
        LuaService::CreateServerLuaState();
        LuaScriptManager::Instance().DoWorkSpace(SERVER_OWNER);
    }
    // Pairs with the creation in the constructor. The fixture is built anew for each test, so no
    // script state carries over to the next.
    ~EffectReplication() override { LuaService::DestroyServerLuaState(); }

    /// Starts a script in the server's workspace.
    static void RunOnServer(const std::string& code) {
        auto& script = MakeEntity<QVLuaScript>(SERVER_OWNER);
        // The code is set before the script enters the world and gets its parent, so it is there
        // by the time the script starts.
        script.LuaScript.LuaCode.Set(code);
        script.EnterWorld();
        script.SetParent(&Workspace());
    }

    /// Applies what the server sends player 1, whose client world is this process's.
    void Deliver() {
        for (const test::SentMessage& message : wire.Take()) {
            // Only player 1 has a client world here, so a message for another uid is dropped.
            if (message.uid == 1) wire.RawToClient(message.kind, message.body);
        }
    }

    /// Player 1 enters and gets the map; the client's copy of `particle`, or null.
    QVParticle* JoinAndFindTwin(const QVParticle& particle) {
        // The order matters: the player has to exist before the map is sent to it, and the map has
        // to be delivered before the lookup can find anything.
        wire.AddPlayer(1);
        ServerSyncPropertyUtility::SendAllMapData(1);
        Deliver();
        // Both worlds know the entity by the same guid, so the owner decides which copy comes
        // back.
        return QVEntityManager::GetQVEntityByGuid<QVParticle>(particle.GetGuid(), CLIENT_OWNER);
    }

    // Holds what the server sends until Deliver takes it.
    test::RoomWire wire;
};

TEST_F(EffectReplication, AServerWriteToOneFieldReachesTheClientsEngineSystem) {
    auto& particle = Spawn<QVParticle>(AddPart());
    QVParticle* twin = JoinAndFindTwin(particle);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(particle.ParticleS(), nullptr) << "the server's world makes none";
    ASSERT_NE(twin->ParticleS(), nullptr);

    RunOnServer(fmt::format("ScriptApiHelper.SetPropertyFromLua({}, {}, 5001, 2.5)", particle.GetGuid(),
                            ParticleMainModuleComponentIndex));
    // Checked on the server first, so that a script which failed is not mistaken for a message
    // that got lost.
    ASSERT_EQ(particle.ParticleMainModule->StartLifetime().OneValue, 2.5f) << "the script ran";
    // Sends the writes recorded so far, so it has to come before Deliver.
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    Deliver();
    EXPECT_EQ(twin->ParticleMainModule->StartLifetime().OneValue, 2.5f);
    // The data of the twin and its engine system are separate, and this checks that the write went
    // on to the second.
    EXPECT_EQ(twin->ParticleS()->Settings().main.startLifetime, effects::MinMaxCurve::Constant(2.5f));
}

TEST_F(EffectReplication, AServerScriptsGradientAndCurveReachTheClientAndItsDrawing) {
    auto& particle = Spawn<QVParticle>(AddPart());
    QVParticle* twin = JoinAndFindTwin(particle);
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(twin->ParticleS(), nullptr);

    // A number where a curve belongs is refused and changes nothing; nil is a missing curve, unlike an empty one.
    RunOnServer(fmt::format(R"(
        local guid, main, colors = {}, {}, {}
        local set, get = ScriptApiHelper.SetPropertyFromLua, ScriptApiHelper.GetPropertyFromLua
        local gradient = ColorGradient.New()
        gradient:AddColorKey(Color.New(1, 0, 0, 1), 0)
        gradient:AddColorKey(Color.New(0, 0, 1, 1), 1)
        gradient:AddAlphaKey(1, 0)
        set(guid, colors, 1000, true)
        set(guid, colors, 2001, gradient)
        assert(get(guid, colors, 2001) == gradient, "the stored gradient itself")
        local curve = Curve.New()
        curve:AddKey(0, 1)
        curve:AddKey(1, 3)
        set(guid, main, 5002, 2.5)
        set(guid, main, 5002, curve)
        set(guid, main, 5005, 1)
        set(guid, main, 5000, 1)
        assert(get(guid, main, 5002).length == 2, "the curve reads back")
        set(guid, main, 5004, nil)
        assert(get(guid, main, 5004) == nil, "missing")
    )",
                            particle.GetGuid(), ParticleMainModuleComponentIndex,
                            ParticleColorOverLifetimeModuleComponentIndex));
    const auto& stored = particle.ParticleColorOverLifetimeModule->Color().colorOne;
    // Each condition guards the next: the gradient may be null and its key list may be absent.
    // Stopping here also keeps the client checks from failing for a reason on the server.
    ASSERT_TRUE(stored && stored->colorKeys && stored->colorKeys->size() == 2) << "the script ran";
    ASSERT_TRUE(particle.ParticleMainModule->StartLifetime().OneCurve);
    // Field 5004 was set to nil, which has to stay distinct from a curve without keys.
    EXPECT_FALSE(particle.ParticleMainModule->StartLifetime().TwoCurve);

    ServerSyncPropertyUtility::ExecutePropertyRecord();
    Deliver();
    const auto& gradient = twin->ParticleColorOverLifetimeModule->Color().colorOne;
    ASSERT_TRUE(gradient && gradient->colorKeys && gradient->colorKeys->size() == 2);
    // The second key is compared because it is blue; checking just the first would not show that
    // the list arrived whole and in order.
    EXPECT_EQ((*gradient->colorKeys)[1].color, Color(0, 0, 1, 1));
    const auto& lifetime = twin->ParticleMainModule->StartLifetime();
    ASSERT_TRUE(lifetime.OneCurve);
    // The keys added by the script were (0, 1) and (1, 3). The number 2.5 written to the same
    // field before them left no trace.
    EXPECT_EQ(lifetime.OneCurve->Keys().size(), 2u);

    const effects::ParticleSettings& drawn = twin->ParticleS()->Settings();
    EXPECT_EQ(drawn.colorOverLifetime.color.mode, effects::ColorMode::Gradient);
    // Time 1 falls on the second key, so blue shows that the engine evaluates the delivered keys
    // and did not merely switch its mode.
    EXPECT_EQ(drawn.colorOverLifetime.color.Evaluate(1), Color(0, 0, 1, 1));
    // A system still in constant mode would hold exactly this value, so the inequality rules that
    // out.
    EXPECT_NE(drawn.main.startLifetime, effects::MinMaxCurve::Constant(lifetime.OneValue)) << "drawn from the curve";
}

}  // namespace
}  // namespace qv
