#pragma once

#include "core/object_model/placed/scene_info.h"
#include "core/scene_format/enums/physics_enums.h"

namespace qv {

class QVBasePrimitive;
class QVExplosion;
class QVScenePrimitive;

/// A blast and what it does: it breaks the joints in its sphere, pushes the bodies there that this side simulates,
/// tells the scripts of each object hit and shows an effect.
class QVExplosionForceComponent : public QVComponent {
public:
    /// The name of effect objects, which are never pushed.
    static constexpr std::string_view kEffectName = "ExplosionEffect@_";
    /// The built-in template of the effect.
    static constexpr std::string_view kEffectTemplate = "ExplosionEffect";
    /// Seconds for which the effect, and the explosion after a blast, stay.
    static constexpr float kLifetime = 1;
    /// The most colliders that one blast reaches.
    static constexpr size_t kMaxColliders = 1000;

    explicit QVExplosionForceComponent(QVExplosion& explosion);
    static void Describe(Schema<QVExplosionForceComponent>& s);

    /// The strength of the engine's explosion force.
    Property<float> ExplosionForce{this, 10000};
    /// The centre, in world space.
    Property<Vector3> ExplosionPosition{this};
    /// Metres.
    Property<float> ExplosionRadius{this, 3};
    Property<float> UpwardsModifier{this};
    Property<ForceKind> Mode{this, ForceKind::Force};
    /// Breaks every joint and weld of the parts in range.
    Property<bool> Constraint{this, true};
    /// Kept for scripts; the blast leaves terrain alone.
    Property<bool> DestoryTerrain{this};
    Property<bool> Visualize{this, true};

    /// The blast. While the editor is not playing it only shows the effect.
    void Explosion();
    /// The effect object, when this world is shown on a screen and the blast is to be seen; it goes after a second.
    QVScenePrimitive* ShowEffect();
    /// Tells the scripts that the target was hit and pushes it, if this side simulates it.
    void EffectExplosion(QVBasePrimitive& target, Vector3 position, QVBasePrimitive* reported = nullptr);

private:
    QVExplosion& Blast() const;
    void OnVisualize();
};

/// A one-shot blast: it explodes as it wakes in the workspace, and removes itself a second later.
class QVExplosion : public QVSceneInfo {
public:
    static void Describe(ClassSchema& s) { s.Class("Explosion", QVExplosionIndex); }
    QVExplosionForceComponent explosion{*this};

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;

private:
    void OnEditPlay();
};

}  // namespace qv
