// The stored forms of effect curves, gradients, widths and switches. The first byte chooses the value and its form.

#include "core/scene_format/records/effect_value_forms.h"
#include "engine/base/decode_error.h"

namespace {

using namespace qv;
using namespace qv::ScriptApiHelper;

/// The readers of one value: raw version 2, raw version 3, and MessagePack version 4, which is written back.
template <class ReadLean, class ReadFull, class ReadPacked, class Write>
void Read(int form, ByteView bytes, ReadLean lean, ReadFull full, ReadPacked packed, Write write) {
    if (form == 0) {
        lean(bytes);
    } else if (form == 1) {
        full(bytes);
    } else {
        msgpack::Reader stream(bytes);
        msgpack::Writer again;
        // The value read is a temporary that lives until the write returns. If the reader throws,
        // nothing is written. The output is dropped, so this step tests that a value which was
        // read can be written, not what the bytes are.
        write(packed(stream), again);
    }
}

}  // namespace

// The first byte counts modulo 21, three forms for each of seven values. Byte 16 gives form 16 % 3
// = 1 and value 16 / 3 % 7 = 5, so case 5 in raw version 3; byte 21 gives the same pair as byte 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no choice to read, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) {
        return 0;
    }
    const ByteView bytes(data + 1, size - 1);
    const int form = data[0] % 3;
    // Only DecodeError counts as a proper refusal of the input. Another exception leaves the
    // function and stops the fuzzer as a finding.
    try {
        switch (data[0] / 3 % 7) {
            case 0:
                Read(form, bytes, GradientDeSerialize_V2, GradientDeSerialize, GradientDeSerialize_V4,
                     GradientSerialize);
                break;
            case 1:
                // The curve's writer takes a pointer while Read hands over a reference, hence the
                // lambda.
                Read(form, bytes, AnimationCurveDeSerialize_V2, AnimationCurveDeSerialize, AnimationCurveDeSerialize_V4,
                     [](const Curve& curve, msgpack::Writer& out) { AnimationCurveSerialize(&curve, out); });
                break;
            case 2:
                Read(form, bytes, TrailWidthDeSerialize_V2, TrailWidthDeSerialize, TrailWidthDeSerialize_V4,
                     TrailWidthSerialize);
                break;
            case 3:
                Read(form, bytes, FourValueSwitch_DeSerialize_V2, FourValueSwitch_DeSerialize,
                     FourValueSwitch_DeSerialize_V4, FourValueSwitch_Serialize);
                break;
            case 4:
                Read(form, bytes, FourVector3Switch_DeSerialize_V2, FourVector3Switch_DeSerialize,
                     FourVector3Switch_DeSerialize_V4, FourVector3Switch_Serialize);
                break;
            case 5:
                Read(form, bytes, ParticleMinorityValueSwitch_DeSerialize_V2, ParticleMinorityValueSwitch_DeSerialize,
                     ParticleMinorityValueSwitch_DeSerialize_V4, ParticleMinorityValueSwitch_Serialize);
                break;
            // The remainder is at most 6, so this is case 6 alone.
            default:
                Read(form, bytes, ParticleNoLableMinorityVector3Switch_DeSerialize_V2,
                     ParticleNoLableMinorityVector3Switch_DeSerialize,
                     ParticleNoLableMinorityVector3Switch_DeSerialize_V4,
                     ParticleNoLableMinorityVector3Switch_Serialize);
                break;
        }
    } catch (const DecodeError&) {
    }
    return 0;
}
