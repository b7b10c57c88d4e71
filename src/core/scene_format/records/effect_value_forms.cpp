/*
 * Converts effect curves, gradients, widths and switches between memory and their stored forms.
 * Each Transfer template states one layout once, for both directions, and is run with an `io`
 * object that either reads raw bytes, reads MessagePack or writes MessagePack. The three `io`
 * classes offer the same operations, so a change to a Transfer changes the reading of old data
 * along with the writing of new. A mode is passed before the data it governs, because the mode
 * just read decides which fields follow. The public functions only choose the `io`, the form and
 * the value type.
 */
#include "core/scene_format/records/effect_value_forms.h"

#include <bit>
#include <limits>

#include "engine/base/decode_error.h"

namespace qv::ScriptApiHelper {
namespace {

/// Version 2 leaves out the constants of the curve cases; 3 and 4 hold the same elements in other encodings.
enum class Form { Lean, Full };

// Never returns, so callers need no fallback value after it.
[[noreturn]] void Fail(std::string_view what) {
    throw DecodeError(fmt::format("a stored effect value {}", what));
}

/// The big-endian elements of versions 2 and 3, read from one value's bytes and never past them.
class RawReader {
public:
    // Known at compile time, so that `if constexpr` in a Transfer keeps just the branch for this
    // direction.
    static constexpr bool kReads = true;
    const Form form;

    // The check sets up the invariant that `position_` never exceeds the size, on which the
    // subtractions in Count and Take depend: they are unsigned and would wrap otherwise. A start
    // equal to the size is accepted, and the first element read then fails.
    RawReader(ByteView bytes, Form lean, size_t start = 0) : form(lean), bytes_(bytes), position_(start) {
        if (start > bytes.size()) Fail(fmt::format("begins at {} of {} bytes", start, bytes.size()));
    }

    size_t Position() const { return position_; }

    void Int(int32_t& value) { value = static_cast<int32_t>(BigEndian(4)); }
    void Float(float& value) { value = std::bit_cast<float>(static_cast<uint32_t>(BigEndian(4))); }
    // A two-byte length, then the characters. There is no mark for an absent text, so length 0
    // gives a present, empty string.
    void Text(OptionalString& text) {
        const ByteView chars = Take(BigEndian(2));
        text.emplace(reinterpret_cast<const char*>(chars.data()), chars.size());
    }
    // The raw forms store no length here; the layout alone fixes how many floats belong together.
    void Group(std::span<float> values) {
        for (float& value : values) Float(value);
    }
    /// A count of elements that take at least `smallest` bytes each.
    size_t Count(size_t /*written*/, size_t smallest) {
        int32_t count = 0;
        Int(count);
        // Dividing what is left avoids an overflow that multiplying the count could cause. With 20
        // bytes left and 8 per key, 20 / 8 = 2, so a count of 3 is refused. This happens before
        // the caller sizes a vector by the count, which bounds the allocation by the input.
        if (count < 0 || static_cast<size_t>(count) > (bytes_.size() - position_) / smallest) {
            Fail(fmt::format("counts {} elements in {} bytes", count, bytes_.size() - position_));
        }
        return static_cast<size_t>(count);
    }

private:
    ByteView Take(size_t count) {
        // Compares with the remainder instead of adding to `position_`, since the sum could wrap.
        // On failure the position has not moved.
        if (count > bytes_.size() - position_) {
            Fail("ends before its layout does");
        }
        const ByteView taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    uint64_t BigEndian(size_t width) {
        uint64_t value = 0;
        // Each byte pushes the earlier ones up: 01 2C gives 1, then 1 * 256 + 44 = 300.
        for (const uint8_t part : Take(width)) value = value << 8 | part;
        return value;
    }

    ByteView bytes_;
    size_t position_ = 0;
};

/// The MessagePack elements of version 4, read where the stream stands.
class PackReader {
public:
    static constexpr bool kReads = true;
    const Form form = Form::Full;

    explicit PackReader(msgpack::Reader& stream) : stream_(stream) {}

    void Int(int32_t& value) {
        // Kept in 64 bits until the range is checked, so that 2147483648 is refused and not
        // wrapped to a negative number.
        const int64_t wide = stream_.ReadSigned(sizeof(int64_t));
        if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
            Fail(fmt::format("holds {} where a 32-bit number belongs", wide));
        }
        value = static_cast<int32_t>(wide);
    }
    void Float(float& value) { value = stream_.ReadFloat(); }
    void Text(OptionalString& text) {
        // Nil stands for an absent text, which this form therefore keeps apart from an empty one.
        if (stream_.TryReadNil()) {
            text.reset();
        } else {
            text.emplace(stream_.ReadString());
        }
    }
    void Group(std::span<float> values) {
        // A group carries its own array header, and the length must match exactly, for example 3
        // for a Vector3. Accepting another length would shift every element read after it.
        if (stream_.ReadArrayHeader() != values.size()) {
            Fail(fmt::format("should hold {} numbers together", values.size()));
        }
        for (float& value : values) Float(value);
    }
    size_t Count(size_t /*written*/, size_t /*smallest*/) {
        // The count is a plain integer and not an array header, so the elements follow it loose in
        // the stream. `smallest` goes unused because it measures raw bytes, while packed elements
        // vary in size.
        int32_t count = 0;
        Int(count);
        // Every element takes one byte at least.
        if (count < 0 || static_cast<size_t>(count) > stream_.Remaining().size()) {
            Fail(fmt::format("counts {} elements in {} bytes", count, stream_.Remaining().size()));
        }
        return static_cast<size_t>(count);
    }

private:
    // Borrowed, so reading moves the caller's own stream on, and the value stored next can be read
    // from it.
    msgpack::Reader& stream_;
};

/// Writes version 4.
class PackWriter {
public:
    static constexpr bool kReads = false;
    const Form form = Form::Full;

    explicit PackWriter(msgpack::Writer& stream) : stream_(stream) {}

    void Int(int32_t value) { stream_.WriteSigned(value); }
    void Float(float value) { stream_.WriteFloat(value); }
    // Must mirror PackReader::Text, where nil means absent.
    void Text(const OptionalString& text) { text ? stream_.WriteString(*text) : stream_.WriteNil(); }
    // Takes a span of mutable floats although it only reads them, because the readers fill the
    // same span through the same call.
    void Group(std::span<float> values) {
        stream_.WriteArrayHeader(values.size());
        for (float value : values) Float(value);
    }
    // Returns the number it was given, as the readers return the number they found.
    size_t Count(size_t written, size_t /*smallest*/) {
        Int(static_cast<int32_t>(written));
        return written;
    }

private:
    msgpack::Writer& stream_;
};

// Each Transfer passes one value through `io`, which reads it into place or writes it, in stored order.

template <class Io, class Enum>
    requires std::is_enum_v<Enum>
void Transfer(Io& io, Enum& value) {
    // Stored as a 32-bit number in all forms. When writing, `number` comes back unchanged, so the
    // assignment has no effect.
    auto number = static_cast<int32_t>(value);
    io.Int(number);
    value = static_cast<Enum>(number);
}

// Depends on x, y and z lying next to each other in memory in that order.
template <class Io>
void Transfer(Io& io, Vector3& v) {
    io.Group(std::span(&v.x, 3));
}

template <class Io>
void Transfer(Io& io, Vector2& v) {
    io.Group(std::span(&v.x, 2));
}

// A count, then time and value for each key, which makes 8 raw bytes a key. Reading always yields
// a curve object, if only one without keys; the functions below that dereference the result rely
// on this.
template <class Io>
void Transfer(Io& io, SharedCurve& curve) {
    constexpr size_t kKeyBytes = 8;
    if constexpr (Io::kReads) {
        auto made = std::make_shared<Curve>();
        // Count is called once, in the loop's initialiser, and must come before the first key
        // because it consumes the stored number.
        for (size_t i = io.Count(0, kKeyBytes); i > 0; --i) {
            float time = 0, value = 0;
            io.Float(time);
            io.Float(value);
            made->AddKey(time, value);
        }
        curve = std::move(made);
    } else {
        // An absent curve is written as count 0, so it comes back as an empty curve and not as
        // null.
        const std::vector<CurveKey> keys = curve ? curve->Keys() : std::vector<CurveKey>{};
        io.Count(keys.size(), kKeyBytes);
        for (const CurveKey& key : keys) io.Float(key.time), io.Float(key.value);
    }
}

// A count of axes, then one whole curve for each. An empty curve is still a 4-byte count in raw
// form, hence the smallest size of 4.
template <class Io>
void Transfer(Io& io, AxisCurves& curves) {
    constexpr size_t kCurveBytes = 4;
    if constexpr (Io::kReads) {
        auto made = std::make_shared<std::vector<SharedCurve>>(io.Count(0, kCurveBytes));
        for (SharedCurve& curve : *made) Transfer(io, curve);
        curves = std::move(made);
    } else {
        io.Count(curves ? curves->size() : 0, kCurveBytes);
        // The conditional produces a vector of its own that lives until the loop ends. Just the
        // pointers are copied, not the curves.
        for (SharedCurve curve : curves ? *curves : std::vector<SharedCurve>{}) Transfer(io, curve);
    }
}

// After reading, the list is always present: an absent one is written as count 0 and comes back
// empty.
template <class Io>
void Transfer(Io& io, OptionalList<float>& values) {
    constexpr size_t kFloatBytes = 4;
    if constexpr (Io::kReads) {
        values.emplace(io.Count(0, kFloatBytes));
        for (float& value : *values) io.Float(value);
    } else {
        io.Count(values ? values->size() : 0, kFloatBytes);
        for (float value : values ? *values : std::vector<float>{}) io.Float(value);
    }
}

// Two counted lists, colours before opacities. A raw colour key is four floats and a time, 5 * 4 =
// 20 bytes; an opacity key is 2 * 4 = 8. The time comes last here, while in a curve key it comes
// first.
template <class Io>
void Transfer(Io& io, ColorGradient& gradient) {
    constexpr size_t kColorKeyBytes = 20, kAlphaKeyBytes = 8;
    if constexpr (Io::kReads) {
        std::vector<GradientColorItem> colors(io.Count(0, kColorKeyBytes));
        for (GradientColorItem& key : colors) io.Group(std::span(&key.color.r, 4)), io.Float(key.time);
        std::vector<GradientAlphaItem> alphas(io.Count(0, kAlphaKeyBytes));
        for (GradientAlphaItem& key : alphas) io.Float(key.alpha), io.Float(key.time);
        // Assigned once both lists are read, so a failure in the second leaves the gradient as it
        // was.
        gradient.colorKeys = std::move(colors);
        gradient.alphaKeys = std::move(alphas);
    } else {
        const auto colors = gradient.colorKeys.value_or(std::vector<GradientColorItem>{});
        io.Count(colors.size(), kColorKeyBytes);
        // The key is copied because Group wants mutable floats and `colors` is const.
        for (GradientColorItem key : colors) io.Group(std::span(&key.color.r, 4)), io.Float(key.time);
        const auto alphas = gradient.alphaKeys.value_or(std::vector<GradientAlphaItem>{});
        io.Count(alphas.size(), kAlphaKeyBytes);
        for (const GradientAlphaItem& key : alphas) io.Float(key.alpha), io.Float(key.time);
    }
}

// The full form stores constant and curve whatever the type; the lean form stores the one in use.
// A constant width without curve keys takes 4 + 4 + 4 = 12 raw bytes in version 3 and 4 + 4 = 8 in
// version 2.
template <class Io>
void Transfer(Io& io, TrailWidth& width) {
    Transfer(io, width.WidthType);
    if (io.form == Form::Full) {
        io.Float(width.Constant);
        Transfer(io, width.Curve);
    } else if (width.WidthType == TrailWidthType::Curve) {
        Transfer(io, width.Curve);
    } else if (width.WidthType == TrailWidthType::Constant) {
        io.Float(width.Constant);
    }
}

// Moves just the fields of the current mode; when reading, the others keep their defaults. A value
// in mode Constant whose TwoValue is 5 thus comes back with TwoValue 0. A curve with one key takes
// 4 + 4 + 4 + 8 = 20 raw bytes in the lean form, and 24 in the full one with OneValue ahead of the
// multiplier.
template <class Io>
void Transfer(Io& io, ParticleFourValueSwitch& value) {
    using enum ParticleValueFullType;
    const bool full = io.form == Form::Full;
    Transfer(io, value.PaticleFullType);
    switch (value.PaticleFullType) {
        case Constant: io.Float(value.OneValue); break;
        case Curve:
            if (full) io.Float(value.OneValue);
            io.Float(value.CurveMultiplier);
            Transfer(io, value.OneCurve);
            break;
        case RandomBetweenTwoConstants:
            io.Float(value.OneValue);
            io.Float(value.TwoValue);
            break;
        case RandomBetweenTwoCurves:
            if (full) io.Float(value.OneValue), io.Float(value.TwoValue);
            io.Float(value.CurveMultiplier);
            Transfer(io, value.OneCurve);
            Transfer(io, value.TwoCurve);
            break;
    }
}

/// The part that the two per-axis switches share: `mode` against the numbers of their curve, two-constant and two-curve
/// cases.
template <class Io, class Switch>
void TransferAxes(Io& io, Switch& value, OptionalList<float>& multipliers, int32_t mode, int32_t curve,
                  int32_t constants, int32_t curves) {
    // Modes arrive as numbers because the two switches use different enums, and the multipliers as
    // a parameter because that field is named differently in each. A mode that matches none of the
    // three moves nothing.
    const bool full = io.form == Form::Full;
    if (mode == constants) {
        Transfer(io, value.Vector3One);
        Transfer(io, value.Vector3Two);
    } else if (mode == curve) {
        // The unused constants of the full form come before the multipliers, so skipping them for
        // version 2 leaves the order of the rest intact.
        if (full) Transfer(io, value.Vector3One);
        Transfer(io, multipliers);
        Transfer(io, value.OneCurve);
    } else if (mode == curves) {
        if (full) Transfer(io, value.Vector3One), Transfer(io, value.Vector3Two);
        Transfer(io, multipliers);
        Transfer(io, value.OneCurve);
        Transfer(io, value.TwoCurve);
    }
}

template <class Io>
void Transfer(Io& io, ParticleFourVector3Switch& value) {
    using enum ParticleValueFullType;
    Transfer(io, value.PaticleSimpleType);
    // Handled here because the other per-axis switch has no Constant mode.
    if (value.PaticleSimpleType == Constant) {
        Transfer(io, value.Vector3One);
    } else {
        TransferAxes(io, value, value.CurveMultipliers, static_cast<int32_t>(value.PaticleSimpleType),
                     static_cast<int32_t>(Curve), static_cast<int32_t>(RandomBetweenTwoConstants),
                     static_cast<int32_t>(RandomBetweenTwoCurves));
    }
    // Follows the data in every mode, so it can be found only after the fields of that mode have
    // been read.
    io.Text(value.valueLable);
}

template <class Io>
void Transfer(Io& io, ParticleNoLableMinorityVector3Switch& value) {
    using enum ParticleMinorityValueType;
    Transfer(io, value.PaticleMinorityType);
    TransferAxes(io, value, value.CurveMultiplier, static_cast<int32_t>(value.PaticleMinorityType),
                 static_cast<int32_t>(Curve), static_cast<int32_t>(RandomBetweenTwoConstants),
                 static_cast<int32_t>(RandomBetweenTwoCurves));
}

// The two constants form one Vector2, so version 4 packs them as an array of two, unlike the loose
// floats of ParticleFourValueSwitch. The full form stores both even for a single curve.
template <class Io>
void Transfer(Io& io, ParticleMinorityValueSwitch& value) {
    using enum ParticleMinorityValueType;
    const bool full = io.form == Form::Full;
    Transfer(io, value.PaticleMinorityType);
    switch (value.PaticleMinorityType) {
        case Curve:
            if (full) Transfer(io, value.TwoValue);
            io.Float(value.CurveMultiplier);
            Transfer(io, value.OneCurve);
            break;
        case RandomBetweenTwoConstants: Transfer(io, value.TwoValue); break;
        case RandomBetweenTwoCurves:
            if (full) Transfer(io, value.TwoValue);
            io.Float(value.CurveMultiplier);
            Transfer(io, value.OneCurve);
            Transfer(io, value.TwoCurve);
            break;
    }
}

// Takes a copy because Transfer needs a mutable value while the public functions receive const
// ones. Curves inside the copy are still shared with the original.
template <class Value>
void Write(Value value, msgpack::Writer& stream) {
    PackWriter io(stream);
    Transfer(io, value);
}

// Starts from a value-initialised object, so fields that the form or mode leaves out have defined
// contents. Bytes behind the layout are not looked at.
template <class Value>
Value ReadRaw(ByteView bytes, Form form) {
    Value value{};
    RawReader io(bytes, form);
    Transfer(io, value);
    return value;
}

template <class Value>
Value ReadPacked(msgpack::Reader& stream) {
    Value value{};
    PackReader io(stream);
    Transfer(io, value);
    return value;
}

}  // namespace

void GradientSerialize(const ColorGradient& gradient, msgpack::Writer& stream) {
    Write(gradient, stream);
}
// The gradient layout never consults the form, so versions 2 and 3 are read alike. The same holds
// for plain curves.
ColorGradient GradientDeSerialize_V2(ByteView bytes) {
    return ReadRaw<ColorGradient>(bytes, Form::Lean);
}
ColorGradient GradientDeSerialize(ByteView bytes) {
    return ReadRaw<ColorGradient>(bytes, Form::Full);
}
ColorGradient GradientDeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<ColorGradient>(stream);
}

void AnimationCurveSerialize(const Curve* curve, msgpack::Writer& stream) {
    // Transfer works on a shared pointer, and the caller's plain pointer cannot be handed over to
    // one, so the curve is copied for the duration of the write.
    Write(curve ? std::make_shared<Curve>(*curve) : SharedCurve(), stream);
}
Curve AnimationCurveDeSerialize_V2(ByteView bytes) {
    return *ReadRaw<SharedCurve>(bytes, Form::Lean);
}
Curve AnimationCurveDeSerialize(ByteView bytes) {
    return *ReadRaw<SharedCurve>(bytes, Form::Full);
}
Curve AnimationCurveDeSerialize_V4(msgpack::Reader& stream) {
    return *ReadPacked<SharedCurve>(stream);
}
namespace {
// Kept apart from RawValueAt to return the curve itself and not a pointer. From position 10, a
// curve of two keys takes 4 + 2 * 8 = 20 bytes and moves `position` to 30.
Curve ReadRawCurveAt(ByteView bytes, size_t& position, Form form) {
    SharedCurve curve;
    RawReader io(bytes, form, position);
    Transfer(io, curve);
    position = io.Position();
    return *curve;
}
}  // namespace
// Lets a caller walk through values stored back to back by passing the same `position` again.
template <class Value>
Value RawValueAt(ByteView bytes, size_t& position, bool lean) {
    Value value{};
    RawReader io(bytes, lean ? Form::Lean : Form::Full, position);
    Transfer(io, value);
    position = io.Position();
    return value;
}
// The template's body is visible in this source file alone, so other files can link just the types
// instantiated here. Another value type needs its own line.
template ColorGradient RawValueAt(ByteView, size_t&, bool);
template TrailWidth RawValueAt(ByteView, size_t&, bool);
template ParticleFourValueSwitch RawValueAt(ByteView, size_t&, bool);
template ParticleFourVector3Switch RawValueAt(ByteView, size_t&, bool);
template ParticleMinorityValueSwitch RawValueAt(ByteView, size_t&, bool);
template ParticleNoLableMinorityVector3Switch RawValueAt(ByteView, size_t&, bool);

Curve AnimationCurveAt_V2(ByteView bytes, size_t& position) {
    return ReadRawCurveAt(bytes, position, Form::Lean);
}
Curve AnimationCurveAt(ByteView bytes, size_t& position) {
    return ReadRawCurveAt(bytes, position, Form::Full);
}

void TrailWidthSerialize(const TrailWidth& width, msgpack::Writer& stream) {
    Write(width, stream);
}
TrailWidth TrailWidthDeSerialize_V2(ByteView bytes) {
    return ReadRaw<TrailWidth>(bytes, Form::Lean);
}
// The curve read here is a new object even when it has no keys, so SharesNothing() is false for
// the result. A version 2 width of type Constant leaves it null.
TrailWidth TrailWidthDeSerialize(ByteView bytes) {
    return ReadRaw<TrailWidth>(bytes, Form::Full);
}
TrailWidth TrailWidthDeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<TrailWidth>(stream);
}

// Data of the modes not in use is dropped, apart from the constants that the curve modes carry
// along.
void FourValueSwitch_Serialize(const ParticleFourValueSwitch& value, msgpack::Writer& stream) {
    Write(value, stream);
}
ParticleFourValueSwitch FourValueSwitch_DeSerialize_V2(ByteView bytes) {
    return ReadRaw<ParticleFourValueSwitch>(bytes, Form::Lean);
}
ParticleFourValueSwitch FourValueSwitch_DeSerialize(ByteView bytes) {
    return ReadRaw<ParticleFourValueSwitch>(bytes, Form::Full);
}
ParticleFourValueSwitch FourValueSwitch_DeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<ParticleFourValueSwitch>(stream);
}

// For mode Constant this writes the mode, an array of three floats, and the label or nil.
void FourVector3Switch_Serialize(const ParticleFourVector3Switch& value, msgpack::Writer& stream) {
    Write(value, stream);
}
ParticleFourVector3Switch FourVector3Switch_DeSerialize_V2(ByteView bytes) {
    return ReadRaw<ParticleFourVector3Switch>(bytes, Form::Lean);
}
ParticleFourVector3Switch FourVector3Switch_DeSerialize(ByteView bytes) {
    return ReadRaw<ParticleFourVector3Switch>(bytes, Form::Full);
}
ParticleFourVector3Switch FourVector3Switch_DeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<ParticleFourVector3Switch>(stream);
}

void ParticleMinorityValueSwitch_Serialize(const ParticleMinorityValueSwitch& value, msgpack::Writer& stream) {
    Write(value, stream);
}
// In the curve modes version 2 holds no constants, so TwoValue stays at its default.
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize_V2(ByteView bytes) {
    return ReadRaw<ParticleMinorityValueSwitch>(bytes, Form::Lean);
}
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize(ByteView bytes) {
    return ReadRaw<ParticleMinorityValueSwitch>(bytes, Form::Full);
}
ParticleMinorityValueSwitch ParticleMinorityValueSwitch_DeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<ParticleMinorityValueSwitch>(stream);
}

// A label set on the value is absent after a round trip, which equality then reports as a
// difference.
void ParticleNoLableMinorityVector3Switch_Serialize(const ParticleNoLableMinorityVector3Switch& value,
                                                    msgpack::Writer& stream) {
    Write(value, stream);
}
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize_V2(ByteView bytes) {
    return ReadRaw<ParticleNoLableMinorityVector3Switch>(bytes, Form::Lean);
}
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize(ByteView bytes) {
    return ReadRaw<ParticleNoLableMinorityVector3Switch>(bytes, Form::Full);
}
ParticleNoLableMinorityVector3Switch ParticleNoLableMinorityVector3Switch_DeSerialize_V4(msgpack::Reader& stream) {
    return ReadPacked<ParticleNoLableMinorityVector3Switch>(stream);
}

}  // namespace qv::ScriptApiHelper
