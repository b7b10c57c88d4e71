#include "app/modules/other_values.h"

#include "engine/base/decode_error.h"

namespace qv::test {
namespace {

using msgpack::Encode;

constexpr uint8_t kFloat32 = 0xCA;
constexpr uint8_t kFloat64 = 0xCB;

/// Runs `read` on the reader, and leaves the reader where it was if the next value is of another form.
template <class Read>
bool Attempt(msgpack::Reader& reader, Read read) {
    const msgpack::Reader before = reader;
    try {
        read();
        return true;
    } catch (const DecodeError&) {
        reader = before;
        return false;
    }
}

/// Copies one value, with every flag flipped, every text lengthened and every number moved by `step`.
void CopyChanged(msgpack::Reader& in, msgpack::Writer& out, int step) {
    if (in.PeekCode() == kFloat32) return out.WriteFloat(in.ReadFloat() + 0.25f * static_cast<float>(step));
    if (in.PeekCode() == kFloat64) return out.WriteDouble(in.ReadDouble() + 0.25 * step);
    if (Attempt(in, [&] { out.WriteBool(!in.ReadBool()); })) return;
    if (Attempt(in, [&] { out.WriteSigned(in.ReadSigned(sizeof(int64_t)) + step); })) return;
    if (Attempt(in, [&] { out.WriteString(std::string(in.ReadString()) + "x"); })) return;

    if (uint32_t count = 0; Attempt(in, [&] { count = in.ReadArrayHeader(); })) {
        out.WriteArrayHeader(count);
        while (count-- > 0) CopyChanged(in, out, step);
        return;
    }
    const ByteView rest = in.Remaining();
    in.Skip();
    out.WriteRaw(rest.first(rest.size() - in.Remaining().size()));
}

/// For what is absent or empty: a text, bytes, a number, lists and maps of one element, and a record of zeros. A list
/// of texts may want each to end in a flag, as "x_true".
const std::vector<Bytes> kFillings = {
    {0xA1, 'x'},
    {0xC4, 1, 7},
    {0x01},
    {0x91, 0xA1, 'x'},
    {0x91, 0xA6, 'x', '_', 't', 'r', 'u', 'e'},
    {0x91, 0x01},
    {0x91, 0xC3},
    {0x91, 0x90},
    {0x81, 0xA1, 'k', 0xA1, 'x'},
    {0x81, 0x01, 0x01},
    {0x81, 0x01, 0xC0},
    {0x90},
    {0x81, 0xA1, 'k', 0xC0},
    {0x81, 0xA1, 'k', 0x01},
    {0x81, 0xA1, 'k', 0x90},
    {0x81, 0x01, 0x90},
};

}  // namespace

std::vector<Bytes> OtherValues(const PropertyInfo& row, const QVComponent& component) {
    if (row.type->kind == ValueKind::Quaternion) return {Encode(Quaternion::Euler({10, 20, 30}))};

    msgpack::Writer current;
    row.Write(component, current);
    std::vector<Bytes> values;
    for (const int step : {1, -1, 2}) {
        msgpack::Reader in(current.View());
        msgpack::Writer out;
        CopyChanged(in, out, step);
        values.push_back(out.Take());
    }
    values.insert(values.end(), kFillings.begin(), kFillings.end());
    return values;
}

}  // namespace qv::test
