// The game's rules fix some of its arithmetic in single precision (random positions, the breach
// line and the ground's edge, grenade and particle motion, colour fades), and each step of it is
// rounded to a float here, so that every machine computes the same bits. A compiler need not
// round an intermediate result that it keeps in a register: the x87 unit of 32-bit x86 (Debian's
// i386 has no SSE2 to fall back on) holds 64 bits of mantissa and rounds only when it stores, and
// GCC's C++ on it offers no option that makes it round at each step. Every function here stores
// its result in memory as a float before it returns it. (Rounding the 64-bit result of one
// operation on two floats once more to 24 bits gives the correctly rounded float: 64 is more
// than twice 24 plus 2.) A plain header: the data generator paints by the same rules.
#pragma once

#include <cmath>

// v rounded to single precision: a conversion (from an int or a wider result) made exact. The
// store through a volatile float is what rounds: the compiler must write the 32-bit value, and
// loading it back is exact. Where floats are computed in single precision anyway it costs one
// store and load.
inline float single(float v) {
    volatile float stored = v;
    return stored;
}

inline float singleMul(float a, float b) {
    return single(a * b);
}

inline float singleAdd(float a, float b) {
    return single(a + b);
}

inline float singleSub(float a, float b) {
    return single(a - b);
}

inline float singleDiv(float a, float b) {
    return single(a / b);
}

// a × b + c rounded once, as one fused multiply-add.
inline float singleMulAdd(float a, float b, float c) {
    return single(std::fma(a, b, c));
}
