#pragma once

#include "core/object_model/properties/property.h"
#include "core/scene_format/records/effect_values.h"

namespace qv {

class QVParticle;

/// The effect's values by the numbers of `ParticleProperty`, each of the container that it holds; null where the
/// number names another kind of value.
namespace ParticleProperties {

Property<ParticleTwoValueSwitch>* TwoValue(QVParticle& particle, int32_t number);
Property<ParticleFourValueSwitch>* FourValue(QVParticle& particle, int32_t number);
Property<ParticleFourVector3Switch>* FourVector3(QVParticle& particle, int32_t number);
Property<ParticleModuleProperty>* Module(QVParticle& particle, int32_t number);

/// 24: the size over lifetime.
inline constexpr int32_t kSingleSize = 24;
/// 25: the size over lifetime, per axis.
inline constexpr int32_t kVecSize = 25;
/// 7: the main module's start colour.
inline constexpr int32_t kStartColor = 7;
/// 22: the colour over lifetime.
inline constexpr int32_t kColor = 22;

}  // namespace ParticleProperties

}  // namespace qv
