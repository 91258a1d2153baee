#include "luabind/MathTypes.h"

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace luabind {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// a + b, a - b, a * s, s * a, a / s, -a for the vector types.
template <class V>
void VectorArithmetic(ClassBuilder<V>& c) {
    c.Meta("__add", [](V a, V b) { return a + b; })
        .Meta("__sub", [](V a, V b) { return a - b; })
        .Meta("__mul", [](V a, float s) { return a * s; })
        .Meta("__mul", [](float s, V a) { return a * s; })
        .Meta("__div", [](V a, float s) { return a / s; })
        .Meta("__unm", [](V a) { return -a; });
}

void RegisterVector2(State& state) {
    auto c = state.Class<Vector2>("Vector2");
    c.ValueType()
        /// @lua Vector2.New() -> Vector2
        .Constructor<>()
        /// @lua Vector2.New(x, y) -> Vector2
        .Constructor<float, float>()
        /// @lua Vector2.x, Vector2.y -- number fields
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        /// @lua Vector2.magnitude, Vector2.sqrMagnitude, Vector2.normalized -- read-only
        .ReadOnly("magnitude", &Vector2::magnitude)
        .ReadOnly("sqrMagnitude", &Vector2::sqrMagnitude)
        .ReadOnly("normalized", &Vector2::normalized)
        /// @lua Vector2:Set(x, y)
        .Method("Set", [](Vector2& v, float x, float y) { v = {x, y}; })
        /// @lua Vector2.Dot(a, b) -> number
        .Static("Dot", &Vector2::Dot)
        /// @lua Vector2.Distance(a, b) -> number
        .Static("Distance", &Vector2::Distance)
        /// @lua Vector2.Lerp(a, b, t) -> Vector2 -- t clamped to 0..1
        .Static("Lerp", &Vector2::Lerp)
        /// @lua Vector2.LerpUnbounded(a, b, t) -> Vector2
        .Static("LerpUnbounded", &Vector2::LerpUnbounded)
        /// @lua Vector2.Scale(a, b) -> Vector2
        .Static("Scale", &Vector2::Scale)
        /// @lua Vector2.Min(a, b) -> Vector2
        .Static("Min", &Vector2::Min)
        /// @lua Vector2.Max(a, b) -> Vector2
        .Static("Max", &Vector2::Max)
        /// @lua Vector2.zero, Vector2.one, Vector2.up, Vector2.right -- read-only
        .StaticReadOnly("zero", &Vector2::zero)
        .StaticReadOnly("one", &Vector2::one)
        .StaticReadOnly("up", &Vector2::up)
        .StaticReadOnly("right", &Vector2::right);
    /// @lua Vector2 + Vector2, Vector2 - Vector2, Vector2 * number, number * Vector2, Vector2 / number, -Vector2
    VectorArithmetic(c);
}

void RegisterVector3(State& state) {
    auto c = state.Class<Vector3>("Vector3");
    c.ValueType()
        /// @lua Vector3.New() -> Vector3
        .Constructor<>()
        /// @lua Vector3.New(x, y, z) -> Vector3
        .Constructor<float, float, float>()
        /// @lua Vector3.x, Vector3.y, Vector3.z -- number fields
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        /// @lua Vector3.magnitude, Vector3.sqrMagnitude, Vector3.normalized -- read-only
        .ReadOnly("magnitude", &Vector3::magnitude)
        .ReadOnly("sqrMagnitude", &Vector3::sqrMagnitude)
        .ReadOnly("normalized", &Vector3::normalized)
        /// @lua Vector3:Set(x, y, z)
        .Method("Set", [](Vector3& v, float x, float y, float z) { v = {x, y, z}; })
        /// @lua Vector3.Dot(a, b) -> number
        .Static("Dot", &Vector3::Dot)
        /// @lua Vector3.Cross(a, b) -> Vector3
        .Static("Cross", &Vector3::Cross)
        /// @lua Vector3.Distance(a, b) -> number
        .Static("Distance", &Vector3::Distance)
        /// @lua Vector3.Lerp(a, b, t) -> Vector3 -- t clamped to 0..1
        .Static("Lerp", &Vector3::Lerp)
        /// @lua Vector3.LerpUnbounded(a, b, t) -> Vector3
        .Static("LerpUnbounded", &Vector3::LerpUnbounded)
        /// @lua Vector3.Scale(a, b) -> Vector3
        .Static("Scale", &Vector3::Scale)
        /// @lua Vector3.Min(a, b) -> Vector3
        .Static("Min", &Vector3::Min)
        /// @lua Vector3.Max(a, b) -> Vector3
        .Static("Max", &Vector3::Max)
        /// @lua Vector3.zero, Vector3.one, Vector3.up, Vector3.forward, Vector3.right -- read-only
        .StaticReadOnly("zero", &Vector3::zero)
        .StaticReadOnly("one", &Vector3::one)
        .StaticReadOnly("up", &Vector3::up)
        .StaticReadOnly("forward", &Vector3::forward)
        .StaticReadOnly("right", &Vector3::right);
    /// @lua Vector3 + Vector3, Vector3 - Vector3, Vector3 * number, number * Vector3, Vector3 / number, -Vector3
    VectorArithmetic(c);
}

void RegisterVector4(State& state) {
    auto c = state.Class<Vector4>("Vector4");
    c.ValueType()
        /// @lua Vector4.New() -> Vector4
        .Constructor<>()
        /// @lua Vector4.New(x, y, z, w) -> Vector4
        .Constructor<float, float, float, float>()
        /// @lua Vector4.x, Vector4.y, Vector4.z, Vector4.w -- number fields
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        /// @lua Vector4.magnitude, Vector4.sqrMagnitude -- read-only
        .ReadOnly("magnitude", &Vector4::magnitude)
        .ReadOnly("sqrMagnitude", &Vector4::sqrMagnitude)
        /// @lua Vector4.Dot(a, b) -> number
        .Static("Dot", &Vector4::Dot)
        /// @lua Vector4.Lerp(a, b, t) -> Vector4 -- t clamped to 0..1
        .Static("Lerp", &Vector4::Lerp);
    /// @lua Vector4 + Vector4, Vector4 - Vector4, Vector4 * number, number * Vector4, Vector4 / number, -Vector4
    VectorArithmetic(c);
}

void RegisterColor(State& state) {
    state.Class<Color>("Color")
        .ValueType()
        /// @lua Color.New() -> Color -- opaque black
        .Constructor<>()
        /// @lua Color.New(r, g, b) -> Color -- alpha 1
        .Constructor<float, float, float>()
        /// @lua Color.New(r, g, b, a) -> Color
        .Constructor<float, float, float, float>()
        /// @lua Color.r, Color.g, Color.b, Color.a -- number fields, 0..1
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        /// @lua Color.Lerp(a, b, t) -> Color -- t clamped to 0..1
        .Static("Lerp", &Color::Lerp)
        /// @lua Color.white, Color.black, Color.clear, Color.red, Color.green, Color.blue, Color.yellow, Color.gray
        .StaticReadOnly("white", &Color::white)
        .StaticReadOnly("black", &Color::black)
        .StaticReadOnly("clear", &Color::clear)
        .StaticReadOnly("red", &Color::red)
        .StaticReadOnly("green", &Color::green)
        .StaticReadOnly("blue", &Color::blue)
        .StaticReadOnly("yellow", &Color::yellow)
        .StaticReadOnly("gray", &Color::gray)
        /// @lua Color + Color, Color - Color, Color * Color, Color * number, number * Color, Color / number
        .Meta("__add", [](Color a, Color b) { return a + b; })
        .Meta("__sub", [](Color a, Color b) { return a - b; })
        .Meta("__mul", [](Color a, Color b) { return a * b; })
        .Meta("__mul", [](Color a, float s) { return a * s; })
        .Meta("__mul", [](float s, Color a) { return a * s; })
        .Meta("__div", [](Color a, float s) { return a / s; });
}

void RegisterRect(State& state) {
    state.Class<Rect>("Rect")
        .ValueType()
        /// @lua Rect.New() -> Rect
        .Constructor<>()
        /// @lua Rect.New(x, y, width, height) -> Rect
        .Constructor<float, float, float, float>()
        /// @lua Rect.New(position, size) -> Rect -- two Vector2
        .Constructor<Vector2, Vector2>()
        /// @lua Rect.MinMaxRect(xmin, ymin, xmax, ymax) -> Rect
        .Static("MinMaxRect", &Rect::MinMaxRect)
        /// @lua Rect.x, Rect.y, Rect.width, Rect.height -- number fields
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        /// @lua Rect.xMin, Rect.yMin, Rect.xMax, Rect.yMax -- read-only numbers
        .ReadOnly("xMin", &Rect::xMin)
        .ReadOnly("yMin", &Rect::yMin)
        .ReadOnly("xMax", &Rect::xMax)
        .ReadOnly("yMax", &Rect::yMax)
        /// @lua Rect.position, Rect.size, Rect.center, Rect.min, Rect.max -- read-only Vector2
        .ReadOnly("position", &Rect::position)
        .ReadOnly("size", &Rect::size)
        .ReadOnly("center", &Rect::center)
        .ReadOnly("min", &Rect::min)
        .ReadOnly("max", &Rect::max)
        /// @lua Rect:Contains(point) -> boolean -- minimum edges inside, maximum edges outside
        .Method("Contains", &Rect::Contains)
        /// @lua Rect:Overlaps(other) -> boolean
        .Method("Overlaps", &Rect::Overlaps);
}

void RegisterQuaternion(State& state) {
    state.Class<Quaternion>("Quaternion")
        .ValueType()
        /// @lua Quaternion.New() -> Quaternion -- identity
        .Constructor<>()
        /// @lua Quaternion.New(x, y, z, w) -> Quaternion
        .Constructor<float, float, float, float>()
        /// @lua Quaternion.x, Quaternion.y, Quaternion.z, Quaternion.w -- number fields
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        /// @lua Quaternion.identity -- read-only
        .StaticReadOnly("identity", &Quaternion::identity)
        /// @lua Quaternion.eulerAngles -> Vector3 -- read-only, degrees in [0, 360)
        .ReadOnly("eulerAngles", &Quaternion::eulerAngles)
        /// @lua Quaternion.normalized -> Quaternion -- read-only
        .ReadOnly("normalized", &Quaternion::normalized)
        /// @lua Quaternion.Euler(x, y, z) -> Quaternion -- degrees
        .Static("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        /// @lua Quaternion.Euler(angles) -> Quaternion -- a Vector3 of degrees
        .Static("Euler", [](Vector3 v) { return Quaternion::Euler(v); })
        /// @lua Quaternion.AngleAxis(degrees, axis) -> Quaternion
        .Static("AngleAxis", &Quaternion::AngleAxis)
        /// @lua Quaternion.Inverse(q) -> Quaternion
        .Static("Inverse", &Quaternion::Inverse)
        /// @lua Quaternion.Dot(a, b) -> number
        .Static("Dot", &Quaternion::Dot)
        /// @lua Quaternion.Slerp(a, b, t) -> Quaternion
        .Static("Slerp", &Quaternion::Slerp)
        /// @lua Quaternion.LookRotation(forward) -> Quaternion
        .Static("LookRotation", [](Vector3 forward) { return Quaternion::LookRotation(forward); })
        /// @lua Quaternion.LookRotation(forward, up) -> Quaternion
        .Static("LookRotation", [](Vector3 forward, Vector3 up) { return Quaternion::LookRotation(forward, up); })
        /// @lua Quaternion * Quaternion -> Quaternion, Quaternion * Vector3 -> Vector3 (rotated)
        .Meta("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Meta("__mul", [](const Quaternion& q, Vector3 v) { return q * v; });
}

}  // namespace

void RegisterMathTypes(State& state) {
    RegisterVector2(state);
    RegisterVector3(state);
    RegisterVector4(state);
    RegisterColor(state);
    RegisterRect(state);
    RegisterQuaternion(state);
}

}  // namespace luabind
