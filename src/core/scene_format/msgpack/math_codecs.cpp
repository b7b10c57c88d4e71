#include "core/scene_format/msgpack/record.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv::msgpack {
namespace {

// Each overload passes the members of one type to `visit`, in stored order, one argument each.

void Layout(Vector2& v, auto visit) {
    visit(v.x, v.y);
}

void Layout(Vector3& v, auto visit) {
    visit(v.x, v.y, v.z);
}

void Layout(OneOf<Vector4, Quaternion> auto& v, auto visit) {
    visit(v.x, v.y, v.z, v.w);
}

void Layout(Color& color, auto visit) {
    visit(color.r, color.g, color.b, color.a);
}

void Layout(Matrix4x4& matrix, auto visit) {
    auto& [a, b, c, d] = matrix.columns;
    visit(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, d.x, d.y, d.z, d.w);
}

void Layout(CurveKey& key, auto visit) {
    visit(key.time, key.value, key.inTangent, key.outTangent);
}

void Layout(Curve& curve, auto visit) {
    std::vector<CurveKey> keys = curve.Keys();
    visit(keys, curve.postWrapMode, curve.preWrapMode);
    if (keys != curve.Keys()) curve.SetKeys(std::move(keys));
}

void Layout(GradientColorKey& key, auto visit) {
    visit(key.color, key.time);
}

void Layout(GradientAlphaKey& key, auto visit) {
    visit(key.alpha, key.time);
}

void Layout(Gradient& gradient, auto visit) {
    visit(gradient.colorKeys, gradient.alphaKeys, gradient.mode);
}

}  // namespace

// Positions and rotations are read in every placed object's record and in many messages, so their members are read
// with their types known; writing and zeroing go through the type-erased fields.

template <class T>
void MathCodec<T>::Read(Reader& reader, T& value) {
    Layout(value, [&](auto&... members) { ReadMembers(reader, kNilRecordError, members...); });
}

template <class T>
void MathCodec<T>::Write(Writer& writer, const T& value) {
    T copy = value;
    Layout(copy, [&](auto&... members) { WriteFields(writer, {Field(members)...}); });
}

template <class T>
void MathCodec<T>::Zero(T& value) {
    Layout(value, [](auto&... members) { ZeroFields({Field(members)...}); });
}

template struct MathCodec<Vector2>;
template struct MathCodec<Vector3>;
template struct MathCodec<Vector4>;
template struct MathCodec<Quaternion>;
template struct MathCodec<Color>;
template struct MathCodec<Matrix4x4>;
template struct MathCodec<CurveKey>;
template struct MathCodec<Curve>;
template struct MathCodec<GradientColorKey>;
template struct MathCodec<GradientAlphaKey>;
template struct MathCodec<Gradient>;

}  // namespace qv::msgpack
