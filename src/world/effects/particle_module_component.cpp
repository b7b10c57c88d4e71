#include "world/effects/particle_module_component.h"

#include "core/object_model/properties/component_schema.h"
#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/records/effect_value_forms.h"
#include "engine/effects/particle_system.h"
#include "world/effects/particle.h"

namespace qv {
namespace {

namespace Forms = ScriptApiHelper;

/// The stored forms of one kind of curve container, by entity version.
template <class T>
struct CompactForm {
    void (*write)(const T&, msgpack::Writer&);
    T (*v2)(ByteView);
    T (*v3)(ByteView);
    T (*v4)(msgpack::Reader&);
};

constexpr CompactForm<ParticleFourValueSwitch> kFourValue{
    Forms::FourValueSwitch_Serialize, Forms::FourValueSwitch_DeSerialize_V2, Forms::FourValueSwitch_DeSerialize,
    Forms::FourValueSwitch_DeSerialize_V4};
constexpr CompactForm<ParticleFourVector3Switch> kFourVector3{
    Forms::FourVector3Switch_Serialize, Forms::FourVector3Switch_DeSerialize_V2, Forms::FourVector3Switch_DeSerialize,
    Forms::FourVector3Switch_DeSerialize_V4};
constexpr CompactForm<ParticleMinorityValueSwitch> kMinority{
    Forms::ParticleMinorityValueSwitch_Serialize, Forms::ParticleMinorityValueSwitch_DeSerialize_V2,
    Forms::ParticleMinorityValueSwitch_DeSerialize, Forms::ParticleMinorityValueSwitch_DeSerialize_V4};
constexpr CompactForm<ParticleNoLableMinorityVector3Switch> kMinorityVector3{
    Forms::ParticleNoLableMinorityVector3Switch_Serialize, Forms::ParticleNoLableMinorityVector3Switch_DeSerialize_V2,
    Forms::ParticleNoLableMinorityVector3Switch_DeSerialize,
    Forms::ParticleNoLableMinorityVector3Switch_DeSerialize_V4};

template <class T>
bool Write(const CompactForm<T>& form, const PropertyInfo& row, const QVComponent& component, msgpack::Writer& writer) {
    if (row.type != &ValueTypeOf<T>()) return false;
    row.Get(component, [&](const void* value) { form.write(*static_cast<const T*>(value), writer); });
    return true;
}

template <class T>
bool Read(const CompactForm<T>& form, const PropertyInfo& row, QVComponent& component, msgpack::Reader& reader) {
    if (row.type != &ValueTypeOf<T>()) return false;
    const int version = component.Entity().CurEntityVersion;
    T value;
    if (version < 2) {
        value = msgpack::Read<T>(reader);
    } else if (version < 4) {
        const Bytes bytes = msgpack::Read<Bytes>(reader);
        value = version == 2 ? form.v2(bytes) : form.v3(bytes);
    } else {
        value = form.v4(reader);
    }
    row.Set(component, &value);
    return true;
}

}  // namespace

QVParticleModuleComponent::QVParticleModuleComponent(QVEntity& entity, const ComponentSchema& schema)
    : QVComponent(entity, schema) {}

QVParticle* QVParticleModuleComponent::Particle() const {
    return Entity().As<QVParticle>();
}

bool QVParticleModuleComponent::Executable() const {
    const QVParticle* particle = Particle();
    return Entity().IsActive && particle && particle->ParticleS();
}

effects::ParticleSystem* QVParticleModuleComponent::System() const {
    return Executable() ? Particle()->ParticleS() : nullptr;
}

effects::ParticleSettings* QVParticleModuleComponent::Engine() const {
    effects::ParticleSystem* system = System();
    return system ? &system->EditSettings() : nullptr;
}

void QVParticleModuleComponent::OnSerialize(int key, msgpack::Writer& writer) const {
    const PropertyInfo* row = GetSchema().FindByKey(key);
    if (row && (Write(kFourValue, *row, *this, writer) || Write(kFourVector3, *row, *this, writer) ||
                Write(kMinority, *row, *this, writer) || Write(kMinorityVector3, *row, *this, writer))) {
        return;
    }
    QVComponent::OnSerialize(key, writer);
}

void QVParticleModuleComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    const PropertyInfo* row = GetSchema().FindByKey(key);
    if (row && (Read(kFourValue, *row, *this, reader) || Read(kFourVector3, *row, *this, reader) ||
                Read(kMinority, *row, *this, reader) || Read(kMinorityVector3, *row, *this, reader))) {
        return;
    }
    QVComponent::OnDeserialize(reader, key);
}

}  // namespace qv
