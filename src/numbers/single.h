#pragma once

// The game's rules fix some of its arithmetic in single precision (random positions, the breach
// line and the ground's edge, grenade and particle motion, colour fades), and each step of it is
// rounded to a float here, so that every machine computes the same bits. A compiler need not
// round an intermediate result that it keeps in a register: the x87 unit of 32-bit x86 (Debian's
// i386 has no SSE2 to fall back on) holds 64 bits of mantissa and rounds only when it stores, and
// GCC's C++ on it offers no option that makes it round at each step. Every function here stores
// its result in memory as a float before it returns it.

// v rounded to single precision: a conversion (from an int or a wider result) made exact.
float single(float v);
float singleMul(float a, float b);
float singleAdd(float a, float b);
float singleSub(float a, float b);
float singleDiv(float a, float b);
// a × b + c rounded once, as one fused multiply-add.
float singleMulAdd(float a, float b, float c);
