// Scalar helpers shared by the engine's value types.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::MathUtil {

// Supplies the value types with stateless clamping, interpolation, rounding and angle arithmetic.
// Lerp and InverseLerp limit their result through Clamp01, while LerpUnbounded lets t run past
// both ends.
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DegToRad = PI / 180.0f;
inline constexpr float RadToDeg = 180.0f / PI;
// The smallest normal float, not the gap between 1 and the next float: adding it to 1 changes
// nothing.
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnbounded(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// The tolerance is a millionth of the larger magnitude, with a floor of about 9.5e-7 for values
// near zero.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
// Rounds halves to the nearest even integer, as the engine's Round does.
inline float Round(float v) { return std::nearbyint(v); }
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Floor makes negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Takes the shorter way round: 10 to 350 gives 340, then -20. Exactly half a turn stays 180.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
// Starts at 1, so zero and negatives give 1; 5 gives 8.
inline int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace engine::MathUtil
