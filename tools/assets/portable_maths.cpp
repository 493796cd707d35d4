#include "portable_maths.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double ln2 = 0.69314718055994530942;

// sin r for |r| <= pi / 2: the Taylor series up to r^23, whose next term is below 1e-17 there.
double sineNearZero(double r) {
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 2; n <= 22; n += 2) {
        term = -term * r2 / (n * (n + 1));
        sum += term;
    }
    return sum;
}

// e^r for |r| <= ln 2 / 2: the Taylor series up to r^16.
double exponentialNearZero(double r) {
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 16; ++n) {
        term = term * r / n;
        sum += term;
    }
    return sum;
}

double exponentialOf(double x) {
    // x = k ln 2 + r; std::floor and std::ldexp are exact on every machine.
    const double k = std::floor(x / ln2 + 0.5);
    return std::ldexp(exponentialNearZero(x - k * ln2), static_cast<int>(k));
}

} // namespace

float sine(float x) {
    // Into [-pi, pi), then into [-pi / 2, pi / 2] with sin(pi - r) = sin r.
    const double turns = std::floor(static_cast<double>(x) / (2.0 * pi) + 0.5);
    double r = static_cast<double>(x) - turns * (2.0 * pi);
    if (r > pi / 2) {
        r = pi - r;
    } else if (r < -pi / 2) {
        r = -pi - r;
    }
    return static_cast<float>(sineNearZero(r));
}

float exponential(float x) {
    if (x < -700.0f) {
        return 0.0f;
    }
    return static_cast<float>(exponentialOf(static_cast<double>(x)));
}

float hyperbolicTangent(float x) {
    // Beyond 20 the result is 1 in single precision.
    if (std::fabs(x) > 20.0f) {
        return x > 0 ? 1.0f : -1.0f;
    }
    const double e = exponentialOf(2.0 * static_cast<double>(x));
    return static_cast<float>((e - 1.0) / (e + 1.0));
}
