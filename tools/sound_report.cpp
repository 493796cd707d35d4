// Prints how the game's samples will sound on small speakers: duration, peak, RMS, the RMS of
// the loudest 50 ms, the share of the energy in each band and how voiced the sound is.
//
//   brakon_sound_report FILE.wav...     for example build/data/*.wav
//
// Reads 16-bit PCM WAV files (the first channel of a stereo file).
#include "assets/sound_analysis.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds the value from the highest byte down, so the bytes 0x44 0xAC give 0xAC44, or 44100. A
// read past the end throws, which main reports for that file alone.
std::uint32_t little(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) {
        throw std::runtime_error("truncated");
    }
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

struct Sound {
    int rate = 0;
    std::vector<std::int16_t> samples;
};

Sound readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    // A file that can't be opened reads as empty and is rejected here too. The length test must
    // come first, since the tags are copied from bytes 0 to 11.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        throw std::runtime_error("not a WAV file");
    }
    Sound sound;
    unsigned channels = 0;
    // Walks the chunks, each a 4-byte tag and a 4-byte size before its body; tags other than these
    // two are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at) + 4);
        const std::uint32_t size = little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (tag == "fmt ") {
            if (little(bytes, body, 2) != 1 || little(bytes, body + 14, 2) != 16) {
                throw std::runtime_error("not 16-bit PCM");
            }
            channels = little(bytes, body + 2, 2);
            sound.rate = static_cast<int>(little(bytes, body + 4, 4));
        } else if (tag == "data" && channels > 0) {
            // Stops at the chunk's declared size or the end of the file, whichever comes first, so
            // a cut-off recording still yields samples. With two channels the step is 4 bytes,
            // which skips the second one. Data ahead of the format chunk is passed over because
            // channels is still 0.
            for (std::size_t i = body; i + 2 <= body + size && i + 2 <= bytes.size();
                 i += 2 * channels) {
                sound.samples.push_back(static_cast<std::int16_t>(little(bytes, i, 2)));
            }
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (sound.rate == 0 || sound.samples.empty()) {
        throw std::runtime_error("no samples");
    }
    return sound;
}

// Full scale (1.0) gives 0 dB and 0.5 about -6.0; silence gives -999 because the logarithm of zero
// is not finite.
double decibels(double share) {
    return share > 0.0 ? 20.0 * std::log10(share) : -999.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.wav...\n", argv[0]);
        return 1;
    }
    std::printf("%-20s %5s %7s %8s %8s %8s %6s %6s %6s %6s %7s\n", "sample", "Hz", "seconds",
                "peak dB", "RMS dB", "50ms dB", "<200", "200-1k", "1k-4k", ">4k", "voicing");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
        name = name.substr(name.find_last_of('/') + 1);
        try {
            // Reading and measuring finish before the row is begun, so a file that throws leaves
            // no half-printed row.
            const Sound sound = readWav(argv[i]);
            const assets::SoundFigures f = assets::measureSound(sound.samples, sound.rate);
            std::printf("%-20s %5d %7.3f %8.1f %8.1f %8.1f", name.c_str(), sound.rate, f.seconds,
                        decibels(f.peak), decibels(f.rms), decibels(f.loudestRms));
            for (const double share : f.bandShare) {
                std::printf(" %5.1f%%", 100.0 * share);
            }
            std::printf(" %7.2f\n", f.voicing);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            // The remaining files are still reported, but the exit status stays 1.
            status = 1;
        }
    }
    std::printf("dB are of full scale; the bands share the sample's energy.\n");
    return status;
}
