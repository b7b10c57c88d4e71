// A particle effect makes its modules, texture and mesh components only once something writes them, loads values into
// them or asks for them. Until then each stands for one at its defaults: files, messages, clones and scripts must not
// tell the difference.
#include "core/object_model/properties/component_schema.h"
#include "world/effects/effects_test.h"
#include "world/effects/particle.h"

namespace qv {
namespace {

// Runs the effects as a room server, where spawning one makes none of its modules, so what a test
// finds made is the result of its own steps. Tests compare the list from Made before and after an
// action.
class ParticleModules : public EffectsTest {
protected:
    // The base constructor has already chosen the client, so this has to come after it. A client
    // that draws an effect makes all twelve components, which would leave nothing to observe.
    ParticleModules() { RunAs(ApplicationType::Server); }

    /// The components that have been made on first use, by component index.
    static std::vector<int32_t> Made(const QVParticle& particle) {
        // The order is that of the component list and not the order of making, which the
        // ElementsAre checks rely on.
        std::vector<int32_t> made;
        const EntityComponents& components = particle.QvComponents();
        for (size_t i = 0; i < components.size(); ++i) {
            // EntryAt looks at an entry without making it, whereas a range-for over the same
            // components makes each one, as MakeAll does. Using the loop form here would change
            // what is being measured.
            const EntityComponents::Entry entry = components.EntryAt(i);
            // Only entries with a slot are made on first use; their component is null until then.
            // Components that exist from the start have no slot and are left out.
            if (entry.slot && entry.component) made.push_back(entry.component->GetComponentIndex());
        }
        return made;
    }

    /// Makes every component, which must change nothing that is stored or sent.
    static void MakeAll(QVParticle& particle) {
        // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
        for (QVComponent* component : particle.QvComponents()) ASSERT_NE(component, nullptr);
        ASSERT_EQ(Made(particle).size(), 12u);
    }
};

TEST_F(ParticleModules, AnUntouchedModuleIsNotMadeYetStoresSendsAndClonesAsOneAtItsDefaults) {
    auto& fresh = Spawn<QVParticle>(AddPart());
    auto& edited = Spawn<QVParticle>(AddPart());
    // One module is written through its typed property and the other through a script index, so
    // both routes must make exactly the module that they touch.
    edited.ParticleEmissionModule->RateOverTime.Set({.OneValue = 20});
    edited.SetValueForLua(ParticleShapeModuleComponentIndex, 4, int32_t{40});
    EXPECT_THAT(Made(fresh), testing::IsEmpty());
    EXPECT_THAT(Made(edited),
                testing::ElementsAre(ParticleEmissionModuleComponentIndex, ParticleShapeModuleComponentIndex));

    for (QVParticle* particle : {&fresh, &edited}) {
        const std::vector<int32_t> made = Made(*particle);
        // The order matters: the first Send has to happen while the modules are still unmade, and
        // the list is compared before MakeAll fills it. The second Send then shows whether making
        // them altered a byte or the layout.
        const Sent before = Send(*particle);
        EXPECT_EQ(Made(*particle), made) << "a clone borrows the defaults that it copies and gives them back";
        MakeAll(*particle);
        const Sent after = Send(*particle);
        EXPECT_TRUE(after.record == before.record) << "the record";
        EXPECT_EQ(after.layout, before.layout);
        EXPECT_TRUE(after.clone == before.clone) << "the clone's record";
    }
}

// An editor that made an effect itself gets the changes of the others in the form of today's records.
TEST_F(ParticleModules, AnEffectMadeHereReadsTheValuesThatAPeerSendsIt) {
    auto& made = Spawn<QVParticle>(AddPart());
    auto& peers = Spawn<QVParticle>(AddPart());
    peers.ParticleMainModule->StartLifetime.Set({.OneValue = 2.5f});
    // The tag has one bit for each changed property, and the data holds the values of just those.
    // The reader must be given the same tag, or it would take the bytes for other properties.
    const int64_t tag = peers.ParticleMainModule->Tag();
    msgpack::Writer writer;
    peers.ParticleMainModule->Serialize(tag, writer);
    const Bytes sent = writer.Take();
    msgpack::Reader reader(sent);
    made.ParticleMainModule->Deserialize(reader, tag);
    EXPECT_EQ(made.ParticleMainModule->StartLifetime().OneValue, 2.5f);
}

TEST_F(ParticleModules, AWriteToAModuleThatIsNotMadeYetIsKeptSavedSentAndCloned) {
    auto& particle = Spawn<QVParticle>(AddPart());
    // The three writes take different routes to modules that do not exist yet: a script index for
    // one field, a typed property, and the texture component.
    particle.SetValueForLua(ParticleMainModuleComponentIndex, 5001, 2.5f);
    particle.ParticleRendererModule->MaxParticleSize.Set(0.25f);
    particle.Texture->TextureId.Set("spark");

    auto& reloaded = Reloaded(particle);
    auto& replicated = Replicated(particle);
    auto& cloned = static_cast<QVParticle&>(particle.Clone());
    // Reading through the arrow makes a module that is missing, so this loop keeps to the three
    // that were written. Touching a fourth would add it to the list checked below.
    for (QVParticle* copy : {&reloaded, &replicated, &cloned}) {
        EXPECT_EQ(copy->ParticleMainModule->StartLifetime().OneValue, 2.5f);
        EXPECT_EQ(copy->ParticleRendererModule->MaxParticleSize(), 0.25f);
        EXPECT_EQ(copy->Texture->TextureId(), "spark");
    }
    EXPECT_THAT(Made(reloaded), testing::ElementsAre(ParticleMainModuleComponentIndex,
                                                     ParticleRendererModuleComponentIndex, TextureComponentIndex))
        << "loading makes only the modules that the file holds values for";
}

TEST_F(ParticleModules, ScriptsAndTheClientReachEveryModule) {
    auto& particle = Spawn<QVParticle>(AddPart());
    // Reading by index gives the default of 5, though nothing has been written to the module.
    EXPECT_EQ(std::get<float>(particle.GetValueForLua(ParticleMainModuleComponentIndex, 0)), 5.0f);
    const BoundProperty named = particle.FindProperty("ShapeRadius");
    EXPECT_EQ(named.component, particle.ParticleShapeModule.IfMade()) << "by name too";
    EXPECT_FALSE(particle.FindProperty(ParticleMainModuleComponentIndex, 999)) << "a row that it lacks";
    EXPECT_EQ(particle.FindComponent(ParticleSizeOverLifetimeModuleComponentIndex),
              particle.ParticleSizeOverLifetimeModule.IfMade());
    // The comparison above would also hold for two nulls, so this makes sure that the lookup
    // really made the component.
    ASSERT_NE(particle.ParticleSizeOverLifetimeModule.IfMade(), nullptr);
    EXPECT_EQ(&particle.ParticleSizeOverLifetimeModule.IfMade()->Entity(), &particle);

    // The fixture runs as a server, so the switch has to come before the spawn for the effect to
    // get an engine system.
    RunAs(ApplicationType::Client);
    auto& awake = Spawn<QVParticle>(ClientPart());
    ASSERT_NE(awake.ParticleS(), nullptr);
    EXPECT_EQ(Made(awake).size(), 12u) << "a client that draws the effect makes all of them";
}

}  // namespace
}  // namespace qv
