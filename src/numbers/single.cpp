#include "numbers/single.h"

#include <cmath>

// The store through a volatile float is what rounds: the compiler must write the 32-bit value,
// and loading it back is exact. On machines that compute floats in single precision anyway it
// costs one store and load.
float single(float v) {
    volatile float stored = v;
    return stored;
}

float singleMul(float a, float b) {
    return single(a * b);
}

float singleAdd(float a, float b) {
    return single(a + b);
}

float singleSub(float a, float b) {
    return single(a - b);
}

float singleDiv(float a, float b) {
    return single(a / b);
}

float singleMulAdd(float a, float b, float c) {
    return single(std::fma(a, b, c));
}
