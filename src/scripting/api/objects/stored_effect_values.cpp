/*
 * Binds to Lua the containers for stored effect values and the functions that convert them to and
 * from bytes. There are two paths: the older raw forms are loaded into one shared ParticleBuffer
 * and decoded from there, while the current form is written to and read from a ValueStream that
 * the script owns. Both keep a read position that moves on with reading, so successive reads take
 * successive values. Containers are filled as a whole and returned, gradients are overwritten, and
 * curves have the keys that were read added to their own.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
#include "core/scene_format/records/effect_value_forms.h"
#include "scripting/api/objects/property_values.h"

// The stored forms of the effects' curves, gradients, widths and switches, as scripts call them: the same readers and
// writers that the effects' components load and save with.

namespace qv {
namespace {

/// Where the version-4 form is written and read: a writer whose bytes can also be read back from a position of their
/// own, or bytes to read that a script handed in.
struct ValueStream {
    // Serves as both the target of the writers and the source of the readers; writing appends and
    // leaves readPosition alone.
    msgpack::Writer written;
    // An offset in bytes from the start of written; it must not exceed the size, since Read takes
    // a subspan from there.
    size_t readPosition = 0;

    /// Runs `read` on what is left to read and moves the read position behind what it took.
    template <class Read>
    auto Read(Read&& read) {
        // The view is fetched anew for each read, so values appended since the last one are seen.
        msgpack::Reader reader(written.View().subspan(readPosition));
        // If this throws, readPosition has not moved and still points to the start of the value.
        auto value = read(reader);
        // The reader counts from the start of its own span, hence the addition: at position 10, a
        // value of 5 bytes leaves it at 15.
        readPosition += reader.Position();
        return value;
    }
};

/// The one buffer that the raw forms are decoded through. Loading a value's bytes replaces whatever the buffer held,
/// so that a read never reaches bytes that are not the value's own, wherever the buffer stood; reading moves the
/// position on behind what was read, where the one-argument curve readers go on.
struct ParticleBuffer {
    Bytes bytes;
    // Handed to the raw readers by reference, and 0 after each Load.
    size_t position = 0;

    void Load(const Bytes& value) {
        // The bytes are copied, so the buffer does not depend on the caller's value staying alive.
        // The position has to be reset along with them, as an old offset means nothing in new
        // bytes.
        bytes = value;
        position = 0;
    }
};

const std::shared_ptr<ParticleBuffer>& SharedBuffer() {
    // Created on first use and kept for the whole process, so whoever calls this shares the same
    // bytes and position. A load between two one-argument curve reads therefore changes what the
    // second one reads.
    static const auto buffer = std::make_shared<ParticleBuffer>();
    return buffer;
}

/// A container passed "by reference" is filled in place and given back; without one a new one is given.
template <class Value>
std::shared_ptr<Value> Fill(std::shared_ptr<Value> target, Value read) {
    // The value to store has been read before this function runs, so a reader that throws leaves
    // the caller's container as it was. On success the whole container is replaced, and no field
    // keeps its earlier value.
    if (!target) target = std::make_shared<Value>();
    *target = std::move(read);
    return target;
}

/// Reads one value of a raw form: the bytes go into the shared buffer first, and the value is read from its start.
template <class Value>
Value ReadThroughBuffer(const Bytes& bytes, bool lean) {
    ParticleBuffer& buffer = *SharedBuffer();
    buffer.Load(bytes);
    // lean selects the older of the two raw layouts: the _V2 functions pass true, those without a
    // suffix false. The position goes in by reference and is left where the reader puts it.
    return ScriptApiHelper::RawValueAt<Value>(buffer.bytes, buffer.position, lean);
}

// The counterpart of ReadThroughBuffer for curves, which have a reader function for each layout
// instead of a flag. When the bytes hold two curves, this returns the first, and the one-argument
// overload of the same layout can then fetch the second.
Curve CurveThroughBuffer(const Bytes& bytes, bool lean) {
    ParticleBuffer& buffer = *SharedBuffer();
    buffer.Load(bytes);
    return lean ? ScriptApiHelper::AnimationCurveAt_V2(buffer.bytes, buffer.position)
                : ScriptApiHelper::AnimationCurveAt(buffer.bytes, buffer.position);
}

void AddKeys(Curve& curve, const Curve& read) {
    // Keys already on the curve stay: reading three keys makes three AddKey calls on top of what
    // is there. Only the time and value of a key are passed on.
    for (const CurveKey& key : read.Keys()) curve.AddKey(key.time, key.value);
}

/// Per-axis curves come from a table of curves, and nil stands for none.
std::shared_ptr<std::vector<SharedCurve>> AxisCurvesFrom(std::optional<std::vector<SharedCurve>> curves) {
    // nil gives a null pointer, whereas an empty table gives a pointer to an empty vector, so the
    // two remain distinct in the container.
    return curves ? std::make_shared<std::vector<SharedCurve>>(std::move(*curves)) : nullptr;
}

// The strings given here are the names that scripts use, and they repeat the spelling of the C++
// members, PaticleFullType and valueLable included. Changing one breaks the scripts that use it.
void BindContainers(lua::Binder& binder) {
    using lua::Audience;
    binder.Class<TrailWidth>("TrailWidth", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<TrailWidth>(); }, "a constant width of 0")
        .Field("WidthType", &TrailWidth::WidthType)
        .Field("Constant", &TrailWidth::Constant)
        .Field("Curve", &TrailWidth::Curve);
    binder.Class<ParticleFourValueSwitch>("ParticleFourValueSwitch", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<ParticleFourValueSwitch>(); }, "a constant of 0")
        .Field("PaticleFullType", &ParticleFourValueSwitch::PaticleFullType)
        .Field("OneValue", &ParticleFourValueSwitch::OneValue)
        .Field("OneCurve", &ParticleFourValueSwitch::OneCurve)
        .Field("TwoValue", &ParticleFourValueSwitch::TwoValue)
        .Field("TwoCurve", &ParticleFourValueSwitch::TwoCurve)
        .Field("CurveMultiplier", &ParticleFourValueSwitch::CurveMultiplier);
    binder.Class<ParticleMinorityValueSwitch>("ParticleMinorityValueSwitch", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<ParticleMinorityValueSwitch>(); }, "a curve without keys")
        .Field("PaticleMinorityType", &ParticleMinorityValueSwitch::PaticleMinorityType)
        .Field("OneCurve", &ParticleMinorityValueSwitch::OneCurve)
        .Field("TwoCurve", &ParticleMinorityValueSwitch::TwoCurve)
        .Field("TwoValue", &ParticleMinorityValueSwitch::TwoValue)
        .Field("CurveMultiplier", &ParticleMinorityValueSwitch::CurveMultiplier);
    using Vector3Switch = ParticleFourVector3Switch;
    // The two curve lists are properties rather than fields because a script assigns them as a
    // table, which has to be turned into a shared vector first.
    binder.Class<Vector3Switch>("ParticleFourVector3Switch", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<Vector3Switch>(); }, "a constant of 0 on every axis")
        .Field("PaticleSimpleType", &Vector3Switch::PaticleSimpleType)
        .Field("Vector3One", &Vector3Switch::Vector3One)
        .Property(
            "OneCurve", [](const Vector3Switch& value) { return value.OneCurve; },
            [](Vector3Switch& value, std::optional<std::vector<SharedCurve>> curves) {
                // Puts a new vector in place of the old one instead of editing it, so whoever
                // still shares the previous vector sees no change.
                value.OneCurve = AxisCurvesFrom(std::move(curves));
            })
        .Field("Vector3Two", &Vector3Switch::Vector3Two)
        .Property(
            "TwoCurve", [](const Vector3Switch& value) { return value.TwoCurve; },
            [](Vector3Switch& value, std::optional<std::vector<SharedCurve>> curves) {
                value.TwoCurve = AxisCurvesFrom(std::move(curves));
            })
        .Field("CurveMultipliers", &Vector3Switch::CurveMultipliers)
        .Field("valueLable", &Vector3Switch::valueLable);
    using AxesSwitch = ParticleNoLableMinorityVector3Switch;
    // Follows the same pattern as the switch above: plain fields are bound directly, and the
    // per-axis curve lists go through AxisCurvesFrom.
    binder.Class<AxesSwitch>("ParticleNoLableMinorityVector3Switch", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<AxesSwitch>(); }, "per-axis curves without keys")
        .Field("PaticleMinorityType", &AxesSwitch::PaticleMinorityType)
        .Property(
            "OneCurve", [](const AxesSwitch& value) { return value.OneCurve; },
            [](AxesSwitch& value, std::optional<std::vector<SharedCurve>> curves) {
                value.OneCurve = AxisCurvesFrom(std::move(curves));
            })
        .Field("Vector3One", &AxesSwitch::Vector3One)
        .Field("Vector3Two", &AxesSwitch::Vector3Two)
        .Property(
            "TwoCurve", [](const AxesSwitch& value) { return value.TwoCurve; },
            [](AxesSwitch& value, std::optional<std::vector<SharedCurve>> curves) {
                value.TwoCurve = AxisCurvesFrom(std::move(curves));
            })
        .Field("CurveMultiplier", &AxesSwitch::CurveMultiplier)
        .Field("valueLable", &AxesSwitch::valueLable);
    // New has two overloads, told apart by whether bytes are passed. ToBytes returns everything
    // written, however far reading has come.
    binder.Class<ValueStream>("ValueStream", Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<ValueStream>(); }, "an empty stream to write values to")
        .Function(
            "New",
            [](const Bytes& bytes) {
                auto stream = std::make_shared<ValueStream>();
                // The bytes enter through the writer while readPosition stays 0, so the first _V4
                // read begins at their first byte and later writes are appended behind them.
                stream->written.WriteRaw(bytes);
                return stream;
            },
            "bytes: a stream that reads them from the start")
        .Method("ToBytes", [](const ValueStream& stream) { return std::string(AsText(stream.written.View())); })
        .Property("position", [](const ValueStream& stream) { return static_cast<int32_t>(stream.readPosition); })
        .Property("length", [](const ValueStream& stream) { return static_cast<int32_t>(stream.written.Size()); });
    // There is no New here: scripts obtain the one shared buffer from CreateParticleBuffer or
    // GetParticleBuffer. Its length minus its position is what remains to be read.
    binder.Class<ParticleBuffer>("ParticleBuffer", Audience::Maps)
        .Method("ToBytes", [](const ParticleBuffer& buffer) { return std::string(AsText(buffer.bytes)); })
        .Property("position", [](const ParticleBuffer& buffer) { return static_cast<int32_t>(buffer.position); })
        .Property("length", [](const ParticleBuffer& buffer) { return static_cast<int32_t>(buffer.bytes.size()); });
}

/// The writer and the three readers of a width or a switch.
template <class Value>
void BindContainerForms(lua::TableBinder& helper, const std::string& writer, const std::string& reader,
                        void (*write)(const Value&, msgpack::Writer&), Value (*readV4)(msgpack::Reader&)) {
    // Builds the script names from the two given: "TrailWidthDeSerialize" yields itself, a _V2 and
    // a _V4 variant. The first two take bytes and pass through the shared buffer, replacing its
    // content; the writer and the _V4 reader work on the script's stream and leave that buffer
    // untouched.
    helper
        .Function(
            writer.c_str(), [write](const Value& value, ValueStream& stream) { write(value, stream.written); },
            "value, stream: appends the value in the current form")
        .Function((reader + "_V2").c_str(),
                  [](const Bytes& bytes, std::shared_ptr<Value> target) {
                      return Fill(std::move(target), ReadThroughBuffer<Value>(bytes, true));
                  },
                  "bytes, value: fills the value from the form of entity version 2, and gives it back")
        .Function(
            reader.c_str(),
            [](const Bytes& bytes, std::shared_ptr<Value> target) {
                return Fill(std::move(target), ReadThroughBuffer<Value>(bytes, false));
            },
            "bytes, value: fills the value from the form of entity version 3, and gives it back")
        .Function((reader + "_V4").c_str(),
                  [readV4](ValueStream& stream, std::shared_ptr<Value> target) {
                      // Each call takes the next value of the stream, so values have to be read in
                      // the order in which they were written.
                      return Fill(std::move(target), stream.Read(readV4));
                  },
                  "stream, value: fills the value from the stream's current form, and gives it back");
}

void BindForms(lua::Binder& binder) {
    namespace forms = ScriptApiHelper;
    lua::TableBinder helper = binder.Table("ScriptApiHelper", lua::Audience::Maps);
    helper
        .Function(
            "CreateParticleBuffer",
            [] {
                // Despite the name, nothing is created or emptied: only the position returns to 0,
                // and bytes loaded earlier can be decoded again.
                SharedBuffer()->position = 0;
                return SharedBuffer();
            },
            "the shared buffer that stored effect values are decoded through, rewound")
        .Function(
            "ResetParticleBuffer", [] { SharedBuffer()->position = 0; }, "rewinds the shared buffer")
        .Function(
            "GetParticleBuffer", [] { return SharedBuffer(); }, "the shared buffer as it is");

    // A gradient reader replaces the keys of the gradient it is given and a curve reader adds to the curve's; neither
    // reads anything without one.
    helper
        .Function(
            "GradientSerialize",
            [](const ColorGradient& gradient, ValueStream& stream) {
                forms::GradientSerialize(gradient, stream.written);
            },
            "gradient, stream")
        .Function(
            "GradientDeSerialize_V2",
            [](const Bytes& bytes, ColorGradient* gradient) {
                // Without a gradient the bytes are not even loaded, so the shared buffer keeps its
                // content and position. Otherwise the assignment replaces the gradient entirely.
                if (gradient) *gradient = ReadThroughBuffer<ColorGradient>(bytes, true);
            },
            "bytes, gradient")
        .Function(
            "GradientDeSerialize",
            [](const Bytes& bytes, ColorGradient* gradient) {
                if (gradient) *gradient = ReadThroughBuffer<ColorGradient>(bytes, false);
            },
            "bytes, gradient")
        .Function(
            "GradientDeSerialize_V4",
            [](ValueStream& stream, ColorGradient* gradient) {
                // The stream's position moves only when there is a gradient to fill; passing nil
                // does not skip the stored one.
                if (gradient) *gradient = stream.Read(&forms::GradientDeSerialize_V4);
            },
            "stream, gradient")
        .Function(
            "AnimationCurveSerialize",
            [](const Curve* curve, ValueStream& stream) { forms::AnimationCurveSerialize(curve, stream.written); },
            "curve, stream: a missing curve is written as one without keys")
        .Function(
            "AnimationCurveDeSerialize_V2",
            [](const Bytes& bytes, Curve* curve) {
                // Loading first makes this the start of a sequence, which the overload below
                // continues.
                if (curve) AddKeys(*curve, CurveThroughBuffer(bytes, true));
            },
            "bytes, curve")
        .Function(
            "AnimationCurveDeSerialize_V2",
            [](Curve* curve) {
                ParticleBuffer& buffer = *SharedBuffer();
                // Nothing is loaded here: decoding goes on at the position where the previous read
                // stopped. Without a curve the position stays, so the next call still meets the
                // same stored curve.
                if (curve) AddKeys(*curve, forms::AnimationCurveAt_V2(buffer.bytes, buffer.position));
            },
            "curve: the next curve of the shared buffer")
        .Function(
            "AnimationCurveDeSerialize",
            [](const Bytes& bytes, Curve* curve) {
                if (curve) AddKeys(*curve, CurveThroughBuffer(bytes, false));
            },
            "bytes, curve")
        .Function(
            "AnimationCurveDeSerialize",
            [](Curve* curve) {
                ParticleBuffer& buffer = *SharedBuffer();
                // Uses the same buffer and position as the _V2 overload, so the caller has to stay
                // with the layout that the loaded bytes are in.
                if (curve) AddKeys(*curve, forms::AnimationCurveAt(buffer.bytes, buffer.position));
            },
            "curve: the next curve of the shared buffer")
        .Function(
            "AnimationCurveDeSerialize_V4",
            [](ValueStream& stream, Curve* curve) {
                // The curve is decoded completely before its keys are added, so a failed read
                // leaves the target curve unchanged.
                if (curve) AddKeys(*curve, stream.Read(&forms::AnimationCurveDeSerialize_V4));
            },
            "stream, curve");

    // The container type is named explicitly, and the writer and reader pointers must match it, so
    // pairing functions of different containers does not compile. The older readers need no
    // pointer, as RawValueAt is chosen by that same type.
    BindContainerForms<TrailWidth>(helper, "TrailWidthSerialize", "TrailWidthDeSerialize", &forms::TrailWidthSerialize,
                                   &forms::TrailWidthDeSerialize_V4);
    BindContainerForms<ParticleFourValueSwitch>(helper, "FourValueSwitch_Serialize", "FourValueSwitch_DeSerialize",
                                                &forms::FourValueSwitch_Serialize,
                                                &forms::FourValueSwitch_DeSerialize_V4);
    BindContainerForms<ParticleFourVector3Switch>(helper, "FourVector3Switch_Serialize",
                                                  "FourVector3Switch_DeSerialize", &forms::FourVector3Switch_Serialize,
                                                  &forms::FourVector3Switch_DeSerialize_V4);
    BindContainerForms<ParticleMinorityValueSwitch>(
        helper, "ParticleMinorityValueSwitch_Serialize", "ParticleMinorityValueSwitch_DeSerialize",
        &forms::ParticleMinorityValueSwitch_Serialize, &forms::ParticleMinorityValueSwitch_DeSerialize_V4);
    BindContainerForms<ParticleNoLableMinorityVector3Switch>(
        helper, "ParticleNoLableMinorityVector3Switch_Serialize", "ParticleNoLableMinorityVector3Switch_DeSerialize",
        &forms::ParticleNoLableMinorityVector3Switch_Serialize,
        &forms::ParticleNoLableMinorityVector3Switch_DeSerialize_V4);
}

}  // namespace

// Registers the classes first, then the functions that take and return their instances.
void BindStoredEffectValues(lua::Binder& binder) {
    BindContainers(binder);
    BindForms(binder);
}

}  // namespace qv
