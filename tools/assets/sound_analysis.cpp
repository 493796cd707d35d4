#include "sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace assets {

namespace {

constexpr double fullScale = 32767.0;
constexpr double loudWindowSeconds = 0.05;
constexpr double lowestPitch = 100.0;
constexpr double highestPitch = 600.0;
// Parts of the sound quieter than this share of its loudest window count for nothing in the
// voicing: a fading tail is neither voice nor breath.
constexpr double loudPartShare = 0.1;

std::vector<double> toUnit(const std::vector<std::int16_t>& samples) {
    std::vector<double> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t s) { return static_cast<double>(s) / fullScale; });
    return out;
}

// In-place radix-2 transform; the length is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * M_PI / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

std::array<double, bandCount> bandShares(const std::vector<double>& x, int rate) {
    std::size_t n = 1;
    while (n < x.size()) {
        n <<= 1;
    }
    std::vector<std::complex<double>> spectrum(x.begin(), x.end());
    spectrum.resize(n);
    fft(spectrum);
    std::array<double, bandCount> energy{};
    double total = 0.0;
    // A real signal's spectrum is mirrored: the bins up to half the rate hold all of it.
    for (std::size_t bin = 1; bin <= n / 2; ++bin) {
        const double hz = static_cast<double>(bin) * rate / static_cast<double>(n);
        const auto band = static_cast<std::size_t>(
            std::upper_bound(bandEdges.begin(), bandEdges.end(), hz) - bandEdges.begin());
        const double e = std::norm(spectrum[bin]);
        energy[band] += e;
        total += e;
    }
    for (double& e : energy) {
        e = total > 0.0 ? e / total : 0.0;
    }
    return energy;
}

double windowRms(const std::vector<double>& x, std::size_t start, std::size_t length) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + length && i < x.size(); ++i) {
        sum += x[i] * x[i];
    }
    return std::sqrt(sum / static_cast<double>(length));
}

// The normalised autocorrelation of a window at a lag.
double correlation(const std::vector<double>& x, std::size_t start, std::size_t length,
                   std::size_t lag) {
    double cross = 0.0, first = 0.0, second = 0.0;
    for (std::size_t i = start; i + lag < start + length && i + lag < x.size(); ++i) {
        cross += x[i] * x[i + lag];
        first += x[i] * x[i];
        second += x[i + lag] * x[i + lag];
    }
    return first > 0.0 && second > 0.0 ? cross / std::sqrt(first * second) : 0.0;
}

// The best correlation of one window with itself one pitch period later, over the periods of a
// voice. Only lags past the first turn to negative count: up to there, any sound resembles
// itself a moment later, and a low rumble would pass for a voice.
double periodicity(const std::vector<double>& x, std::size_t start, std::size_t length, int rate) {
    const auto shortest = static_cast<std::size_t>(rate / highestPitch);
    const auto longest = static_cast<std::size_t>(rate / lowestPitch);
    std::size_t lag = 1;
    while (lag <= longest && correlation(x, start, length, lag) > 0.0) {
        ++lag;
    }
    double best = 0.0;
    for (lag = std::max(lag, shortest); lag <= longest && lag < length; ++lag) {
        best = std::max(best, correlation(x, start, length, lag));
    }
    return best;
}

double voicing(const std::vector<double>& x, int rate, double loudest) {
    const auto window = static_cast<std::size_t>(rate * 0.04);
    double weighted = 0.0, weights = 0.0;
    for (std::size_t start = 0; start + window <= x.size(); start += window / 2) {
        const double rms = windowRms(x, start, window);
        if (rms >= loudPartShare * loudest) {
            weighted += rms * periodicity(x, start, window, rate);
            weights += rms;
        }
    }
    return weights > 0.0 ? weighted / weights : 0.0;
}

} // namespace

SoundFigures measureSound(const std::vector<std::int16_t>& samples, int sampleRate) {
    SoundFigures figures;
    const std::vector<double> x = toUnit(samples);
    if (x.empty()) {
        return figures;
    }
    figures.seconds = static_cast<double>(x.size()) / sampleRate;
    for (const double v : x) {
        figures.peak = std::max(figures.peak, std::fabs(v));
    }
    figures.rms = windowRms(x, 0, x.size());
    const auto window =
        std::min(x.size(), static_cast<std::size_t>(sampleRate * loudWindowSeconds));
    for (std::size_t start = 0; start + window <= x.size(); start += window / 4 + 1) {
        figures.loudestRms = std::max(figures.loudestRms, windowRms(x, start, window));
    }
    figures.bandShare = bandShares(x, sampleRate);
    figures.voicing = voicing(x, sampleRate, figures.loudestRms);
    return figures;
}

} // namespace assets
