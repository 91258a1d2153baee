// Colours: Color (float channels 0..1) and Color32 (byte channels).
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/MathUtil.h"

namespace engine {

// Holds colours in two forms and converts between them: floats for arithmetic and blending, bytes
// for a compact result. The byte type is declared first so that the float type can name it as a
// return type; the conversion body follows once both are complete. Arithmetic covers alpha too and
// does not clamp, so results can leave 0..1 until they are converted to bytes.
struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    // Approximate: the squared distance over the four channels must be below 1e-10, which is a
    // difference of about 1e-5 in a single channel.
    friend bool operator==(Color x, Color y) {
        float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }

    static Color Lerp(Color x, Color y, float t) {
        t = MathUtil::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    Color32 ToColor32() const;
    std::string ToString() const;
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    // Dividing by 255 maps 255 to exactly 1, and ToColor32 brings each byte back unchanged.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(Color32 x, Color32 y) = default;
};

inline Color32 Color::ToColor32() const {
    // Clamping first keeps the cast inside the byte range. Adding 0.5 makes the truncating cast
    // round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
    auto to_byte = [](float v) { return static_cast<std::uint8_t>(MathUtil::Clamp01(v) * 255.0f + 0.5f); };
    return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)};
}

}  // namespace engine
