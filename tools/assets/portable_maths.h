#pragma once

// The few functions of the maths library that the sounds need, worked out here from additions,
// multiplications and divisions alone, so that every machine computes the same bits: the
// system's libm gives results that differ in the last bit between architectures (and, on amd64,
// between processors with and without FMA). Accurate to about 1e-15 relative, far below what a
// 16-bit sample can tell.

float sine(float x);
float exponential(float x);
float hyperbolicTangent(float x);
