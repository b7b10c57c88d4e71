#pragma once

#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
#include "core/scene_format/records/effect_values.h"

/// The three byte forms in which lines, trails and particle effects store their curves, gradients, widths and
/// switches, one for each entity version that wrote them: 2 and 3 in raw big-endian bytes inside one binary value, 4
/// as consecutive MessagePack values with nothing around them. Only the last is written. The readers fill a new value
/// and throw DecodeError when the bytes end before the layout does or a count cannot fit in them; the raw forms are
/// read from their own value's bytes alone. Curve keys keep only time and value, and come back through Curve::AddKey,
/// with its smooth tangents.
///
/// Each value has a writer, `...Serialize`, of version 4, and a reader per version: `_V2` for 2, no suffix for 3 and
/// `_V4` for 4.
namespace qv::ScriptApiHelper {

void GradientSerialize(const ColorGradient& gradient, msgpack::Writer& stream);
ColorGradient GradientDeSerialize_V2(ByteView bytes);
ColorGradient GradientDeSerialize(ByteView bytes);
ColorGradient GradientDeSerialize_V4(msgpack::Reader& stream);

/// An absent curve is written as one without keys.
void AnimationCurveSerialize(const Curve* curve, msgpack::Writer& stream);
Curve AnimationCurveDeSerialize_V2(ByteView bytes);
Curve AnimationCurveDeSerialize(ByteView bytes);
Curve AnimationCurveDeSerialize_V4(msgpack::Reader& stream);
/// The curve of the raw form that begins `position` bytes into `bytes`; `position` moves on behind it. A curve that
/// would end past `bytes` throws DecodeError and leaves `position` alone.
Curve AnimationCurveAt_V2(ByteView bytes, size_t& position);
Curve AnimationCurveAt(ByteView bytes, size_t& position);
/// The same for a gradient, a width or a switch, in the form of entity version 2 when `lean`, else of version 3.
template <class Value>
Value RawValueAt(ByteView bytes, size_t& position, bool lean);

void TrailWidthSerialize(const TrailWidth& width, msgpack::Writer& stream);
TrailWidth TrailWidthDeSerialize_V2(ByteView bytes);
TrailWidth TrailWidthDeSerialize(ByteView bytes);
TrailWidth TrailWidthDeSerialize_V4(msgpack::Reader& stream);

void FourValueSwitch_Serialize(const ParticleFourValueSwitch& value, msgpack::Writer& stream);
ParticleFourValueSwitch FourValueSwitch_DeSerialize_V2(ByteView bytes);
ParticleFourValueSwitch FourValueSwitch_DeSerialize(ByteView bytes);
ParticleFourValueSwitch FourValueSwitch_DeSerialize_V4(msgpack::Reader& stream);

void FourVector3Switch_Serialize(const ParticleFourVector3Switch& value, msgpack::Writer& stream);
ParticleFourVector3Switch FourVector3Switch_DeSerialize_V2(ByteView bytes);
ParticleFourVector3Switch FourVector3Switch_DeSerialize(ByteView bytes);
ParticleFourVector3Switch FourVector3Switch_DeSerialize_V4(msgpack::Reader& stream);

void ParticleMinorityValueSwitch_Serialize(const ParticleMinorityValueSwitch& value, msgpack::Writer& stream);
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize_V2(ByteView bytes);
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize(ByteView bytes);
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize_V4(msgpack::Reader& stream);

/// The label is never stored.
void ParticleNoLableMinorityVector3Switch_Serialize(const ParticleNoLableMinorityVector3Switch& value,
                                                    msgpack::Writer& stream);
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize_V2(ByteView bytes);
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize(ByteView bytes);
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize_V4(msgpack::Reader& stream);

}  // namespace qv::ScriptApiHelper
