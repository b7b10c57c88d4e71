// The effects of the sample map, played through the whole program.
#include "app/shell/sample_map_game.h"
#include "core/object_model/entity_manager.h"
#include "engine/effects/decal.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/trail_renderer.h"
#include "world/effects/decal.h"
#include "world/effects/particle.h"
#include "world/effects/trail.h"

namespace qv {
namespace {

class SampleMapEffects : public test::SampleMapGame {
protected:
    /// The entities of the client's world with that name.
    template <class T>
    static std::vector<T*> Named(std::string_view name) {
        std::vector<T*> found;
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (auto* typed = entity->Name() == name ? entity->As<T>() : nullptr) found.push_back(typed);
        }
        return found;
    }

    /// Stands the character at `place`, facing along `heading` degrees about y, lets the camera follow, and keeps the
    /// picture in the folder that QUOVALE_TEST_PICTURES names, if it names one.
    void LookFrom(Vector3 place, float heading, const std::string& name) {
        PlaceCharacter(place);
        Character()->Transform.SetRotation(Quaternion::Euler(0, heading, 0));
        Frames(24);
        if (test::PictureFile(name)) test::ShootScreen(*drawing, name);
    }

    static size_t Particles(std::string_view name) {
        size_t count = 0;
        for (const QVParticle* effect : Named<QVParticle>(name)) {
            if (effect->ParticleS()) count += effect->ParticleS()->ParticleCount();
        }
        return count;
    }
};

TEST_F(SampleMapEffects, SparksASwingTrailASignAndABarrelThatGoesOff) {
    Draw();
    ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return Named<QVDecal>("Sign").size() == 1; }));
    LookFrom({-18, 0.1f, 14}, 0, "swing");
    Frames(72);
    EXPECT_EQ(Named<QVParticle>("Sparks").size(), 3u);
    EXPECT_GT(Particles("Sparks"), 20u) << "every pad sparks";
    EXPECT_EQ(Particles("Exhaust"), 0u) << "the car stands";

    const std::vector<QVTrailRenderer*> trails = Named<QVTrailRenderer>("SwingTrail");
    ASSERT_EQ(trails.size(), 1u);
    ASSERT_NE(trails[0]->TrailRendererC(), nullptr);
    EXPECT_GT(trails[0]->TrailRendererC()->Points().size(), 1u) << "the swing swings";

    const effects::Decal* sign = Named<QVDecal>("Sign")[0]->Decal.GetDecalMeshRender();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetNode().Name(), "Back") << "it faces the yard";
    const Vector3 scale = sign->GetNode().LocalScale();
    EXPECT_NEAR(scale.y / scale.x * (4.4f / 9.6f), 0.5f, 1e-3f) << "a sign twice as wide as it is high";

    LookFrom({9, 3.2f, 9}, 0, "sparks");
    LookFrom({-6.2f, 0.1f, 25}, 0, "sign");

    // Onto the pad beside the barrel, facing it, so that the last frame shows the blast.
    PlaceCharacter({-23, 0.6f, -6});
    Character()->Transform.SetRotation(Quaternion::Euler(0, -90, 0));
    ASSERT_TRUE(test::StepUntil([] { return Particles("Fire") > 0; }, 30)) << log.Text();
    EXPECT_GT(Particles("Smoke"), 0u);
    Frames(6);
}

}  // namespace
}  // namespace qv
