/*
 * Registers the engine's math types and two 64-bit integer types as script classes through the
 * Binder. The templates build on one another: BindValue gives text, equality and copying,
 * BindLinear adds arithmetic, BindVector and BindSpatialVector add what vectors share, and each
 * caller then chains on what its own type has. Nothing is kept here between calls; the handlers
 * take and return plain values, and a script meets them as metamethods, fields, properties and
 * class functions.
 */
#include "scripting/host/lua/value_types.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "scripting/host/lua/binder.h"

namespace qv::lua {
namespace {

/// The interpreter passes a unary operator its operand twice.
using Unused = std::monostate;

// The ToText overloads stand ahead of BindValue because its templates call them: an integer has no
// namespace through which a later overload could still be found. A Vector2 of 0.5 and 2.5 becomes
// "(0.5, 2.5)".
std::string ToText(Vector2 v) {
    return fmt::format("({}, {})", v.x, v.y);
}
std::string ToText(Vector3 v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}
std::string ToText(Vector4 v) {
    return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
}
// Written as x, y, z, w, the order that Quaternion.New takes, not as Euler angles.
std::string ToText(Quaternion q) {
    return ToText(Vector4(q.x, q.y, q.z, q.w));
}
std::string ToText(Color color) {
    return "RGBA" + ToText(color.ToVector4());
}
std::string ToText(Ray ray) {
    return fmt::format("from {} along {}", ToText(ray.origin), ToText(ray.direction));
}
// Gives the full size and not the stored extents, so the text matches the arguments of Bounds.New,
// size first.
std::string ToText(Bounds box) {
    return fmt::format("{} at {}", ToText(box.Size()), ToText(box.center));
}
// Constrained to integral types, so that it serves int64 and uint64 without competing for the
// classes above.
std::string ToText(std::integral auto value) {
    return std::to_string(value);
}

/// What every value has: a text that `..` joins, equality and a copy.
template <class T>
ClassBinder<T> BindValue(Binder& binder, const char* name) {
    // Lua calls __concat when either operand has it, so the value may stand on either side: both
    // "at " .. v and v .. "!" arrive here. Each operand is therefore tested on its own, and one
    // that is not a T must be a string or a number, or luaL_checkstring raises an error.
    auto concatenate = [](lua_State* L) {
        auto text = [L](int index) {
            const T* value = TestHolder<T>(L, index);
            return value ? ToText(*value) : std::string(luaL_checkstring(L, index));
        };
        return Return(L, text(1) + text(2));
    };
    // Classes for which an Approximately exists are compared through it, the rest with ==. The
    // is_class test keeps integers exact: without it an int64 could convert to a floating type
    // that some Approximately takes, and large neighbours would compare equal.
    auto equal = [](T a, T b) {
        if constexpr (std::is_class_v<T> && requires { Approximately(a, b); }) {
            return Approximately(a, b);
        } else {
            return a == b;
        }
    };
    // Assigning a value in Lua only makes a second reference to the same object. Clone returns its
    // argument by value, which gives the script an object that it can change on its own.
    return binder.Class<T>(name, Audience::All)
        .Method("__tostring", [](T value) { return ToText(value); })
        .Method("__concat", concatenate)
        .Method("__eq", equal)
        .Method("Clone", [](T value) { return value; });
}

/// Vectors and colours add, scale and blend alike.
template <class T>
ClassBinder<T> BindLinear(Binder& binder, const char* name) {
    // Lua hands __mul its operands in the order written, so v * 2 and 2 * v need a handler each,
    // told apart by their argument types. Division has one handler only, as a number divided by a
    // vector or colour has no meaning here.
    return BindValue<T>(binder, name)
        .Method("__add", [](T a, T b) { return a + b; })
        .Method("__sub", [](T a, T b) { return a - b; })
        .Method("__mul", [](T a, float s) { return a * s; })
        .Method("__mul", [](float s, T a) { return a * s; })
        .Method("__div", [](T a, float s) { return a / s; })
        .Function("Lerp", &T::Lerp);
}

// Holds what vectors of two, three and four components have in common; z and w are added by the
// callers whose type has them.
template <class T>
ClassBinder<T> BindVector(Binder& binder, const char* name) {
    return BindLinear<T>(binder, name)
        .Field("x", &T::x)
        .Field("y", &T::y)
        .Property("magnitude", &T::Magnitude)
        .Property("sqrMagnitude", &T::SqrMagnitude)
        .Method("__unm", [](T v, Unused) { return -v; })
        .StaticProperty("zero", &T::Zero)
        .StaticProperty("one", &T::One)
        .Function("Dot", &T::Dot);
}

// Used for Vector2 and Vector3. Vector4 is bound through BindVector alone and so gets none of
// these.
template <class T>
ClassBinder<T> BindSpatialVector(Binder& binder, const char* name) {
    return BindVector<T>(binder, name)
        .Property("normalized", &T::Normalized)
        .Function("Distance", &T::Distance)
        .Function("Scale", &T::Scale)
        .Function("Min", &T::Min)
        .Function("Max", &T::Max);
}

void BindVectors(Binder& binder) {
    // Defaults fill parameters from the end, so Vector2.New(3) gives (3, 0) and Vector2.New()
    // gives (0, 0).
    BindSpatialVector<Vector2>(binder, "Vector2")
        .Function(
            "New", [](float x, float y) { return Vector2(x, y); }, Defaults(0, 0));

    BindSpatialVector<Vector3>(binder, "Vector3")
        .Function(
            "New", [](float x, float y, float z) { return Vector3(x, y, z); }, Defaults(0, 0, 0))
        .Field("z", &Vector3::z)
        .StaticProperty("right", &Vector3::Right)
        .StaticProperty("left", &Vector3::Left)
        .StaticProperty("up", &Vector3::Up)
        .StaticProperty("down", &Vector3::Down)
        .StaticProperty("forward", &Vector3::Forward)
        .StaticProperty("back", &Vector3::Back)
        .Function("Cross", &Vector3::Cross)
        .Function("Angle", &Vector3::Angle, "from, to: in degrees")
        .Function("Project", &Vector3::Project, "vector, direction")
        .Function("ProjectOnPlane", &Vector3::ProjectOnPlane, "vector, normal")
        .Function("Reflect", &Vector3::Reflect, "vector, normal")
        .Function("ClampMagnitude", &Vector3::ClampMagnitude, "vector, maxLength")
        .Function("MoveTowards", &Vector3::MoveTowards, "current, target, maxDistance");

    BindVector<Vector4>(binder, "Vector4")
        .Function(
            "New", [](float x, float y, float z, float w) { return Vector4(x, y, z, w); }, Defaults(0, 0, 0, 0))
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
}

// Starts from BindValue, not BindLinear, so quaternions have no sum, scaling or Lerp. The right
// operand picks the product: a quaternion combines two rotations, a Vector3 is rotated. New
// without arguments gives 0, 0, 0, 1, the identity. Euler is bound through lambdas, since it is
// called with two different argument lists and its bare address would not say which is meant.
void BindQuaternion(Binder& binder) {
    BindValue<Quaternion>(binder, "Quaternion")
        .Function(
            "New", [](float x, float y, float z, float w) { return Quaternion(x, y, z, w); }, Defaults(0, 0, 0, 1))
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::EulerAngles)
        .Method("Inverse", &Quaternion::Inverse)
        .Method("__mul", [](Quaternion a, Quaternion b) { return a * b; })
        .Method("__mul", [](Quaternion q, Vector3 v) { return q * v; })
        .StaticProperty("identity", &Quaternion::Identity)
        .Function("Euler", [](Vector3 degrees) { return Quaternion::Euler(degrees); })
        .Function("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .Function("AngleAxis", &Quaternion::AngleAxis, "degrees, axis")
        .Function("LookRotation", &Quaternion::LookRotation, Defaults(Vector3::Up()), "forward [, up]")
        .Function("FromToRotation", &Quaternion::FromToRotation)
        .Function("Angle", &Quaternion::Angle)
        .Function("Slerp", &Quaternion::Slerp);
}

// The single default belongs to the last parameter, alpha: Color.New(1, 0, 0) is opaque red, while
// r, g and b must be given.
void BindColor(Binder& binder) {
    BindLinear<Color>(binder, "Color")
        .Function(
            "New", [](float r, float g, float b, float a) { return Color(r, g, b, a); }, Defaults(1))
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
}

void BindShapes(Binder& binder) {
    // The direction is a property with a setter, where the origin is a plain field, so that a
    // script's write passes through Normalized: assigning (0, 0, 2) stores (0, 0, 1).
    BindValue<Ray>(binder, "Ray")
        .Function(
            "New", [](Vector3 origin, Vector3 direction) { return Ray(origin, direction); }, "origin, direction")
        .Field("origin", &Ray::origin)
        .Property(
            "direction", [](const Ray& ray) { return ray.direction; },
            [](Ray& ray, Vector3 direction) { ray.direction = direction.Normalized(); })
        .Method("GetPoint", &Ray::GetPoint, "distance");

    // Centre and extents are the fields that a script can set. Size, min and max have a getter
    // only, as they are worked out from those two.
    BindValue<Bounds>(binder, "Bounds")
        .Function(
            "New", [](Vector3 center, Vector3 size) { return Bounds(center, size); }, "center, size")
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::Size)
        .Property("min", &Bounds::Min)
        .Property("max", &Bounds::Max)
        .Method("Contains", &Bounds::Contains);
}

/// Arithmetic wraps around, so it is done without a sign.
template <class T>
void BindInteger(Binder& binder, const char* name) {
    // Static, so that the __mod lambda below can use it without a capture. Division truncates
    // towards zero, so -7 / 2 is -3. Negation goes through uint64_t, where it wraps: the least
    // int64 divided by -1 gives itself again. For uint64, T(-1) is the greatest value and an
    // ordinary divisor, hence the test for a sign.
    static constexpr auto divide = [](T a, T b) {
        if (b == 0) throw std::domain_error("attempt to divide by zero");
        const bool isNegation = std::is_signed_v<T> && b == T(-1);  // Dividing the least value by it would trap.
        return isNegation ? T(0 - uint64_t(a)) : a / b;
    };
    // The remainder is built from divide, so it raises the same error on zero and takes the sign
    // of the dividend: -7 % 2 is -1, where Lua's own numbers give 1. The least int64 % -1 comes
    // out as 0 without trapping. ToNumber is exact up to 2^53 and rounds beyond that.
    BindValue<T>(binder, name)
        .Function(
            "New", [](T value) { return value; }, "a number or its decimal text")
        .Method("ToNumber", [](T value) { return static_cast<double>(value); })
        .Method("__add", [](T a, T b) { return T(uint64_t(a) + uint64_t(b)); })
        .Method("__sub", [](T a, T b) { return T(uint64_t(a) - uint64_t(b)); })
        .Method("__mul", [](T a, T b) { return T(uint64_t(a) * uint64_t(b)); })
        .Method("__div", divide)
        .Method("__mod", [](T a, T b) { return T(uint64_t(a) - uint64_t(divide(a, b)) * uint64_t(b)); })
        .Method("__unm", [](T a, Unused) { return T(0 - uint64_t(a)); })
        .Method("__lt", [](T a, T b) { return a < b; })
        .Method("__le", [](T a, T b) { return a <= b; });
}

}  // namespace

void BindValueTypes(Binder& binder) {
    BindVectors(binder);
    BindQuaternion(binder);
    BindColor(binder);
    BindShapes(binder);
    // Sums and products wrap to the same 64 bits in both classes; division, order and text differ.
    // The bits that int64 shows as -1 are 18446744073709551615 in uint64.
    BindInteger<int64_t>(binder, "int64");
    BindInteger<uint64_t>(binder, "uint64");
}

}  // namespace qv::lua
