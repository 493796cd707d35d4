// One frame of particle work at the heaviest load the game produces: the round end, played by the
// game's own round-end step, with both fountains playing and two salvos of explosions alive at
// once, advanced and then drawn onto a 640x480 16-bit screen.
//
// Counters:
//   update_ns_per_particle  time of the frame's update walk, per particle walked
//   draw_ns_per_particle    time of the frame's draw walk, per live particle drawn
//   allocs_per_frame        global operator new calls while advancing and drawing (should be 0)
//   particles, drawn, systems  the size of the load

#include "fx/particles.h"
#include "game/round_end.h"
#include "game/state.h"
#include "resources/resources.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <list>
#include <new>
#include <utility>

namespace {

// Every allocation through the global operator new in this program, benchmark library included;
// only the difference across a frame's particle work is reported.
unsigned long allocationCount = 0;

} // namespace

void* operator new(std::size_t bytes) {
    ++allocationCount;
    if (void* memory = std::malloc(bytes != 0 ? bytes : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

// GCC pairs the library's inlined new and delete calls with these bodies and takes the free()
// for a mismatch, though every pointer given here came from the malloc() above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// The game runs without a frame cap; a display-paced frame is a fair middle.
constexpr uint32_t frameMs = 16;

// The clock reading of the frame in which an enemy breaches; any time after the start will do.
constexpr uint32_t breachMs = 1000;
// Long enough for a few salvos, short of the game-over panel.
constexpr uint32_t playedMs = 2000;

// The round end's own picture and sprite sheet, blank, to stamp the salvos' wrecks and craters
// into; there is no mixer, so the salvos' explosion sample is refused without a sound.
void prepareRoundEnd(SDL_Surface* window) {
    const SDL_PixelFormat* f = window->format;
    background = SDL_CreateRGBSurface(SDL_SWSURFACE, window->w, window->h, f->BitsPerPixel,
                                      f->Rmask, f->Gmask, f->Bmask, 0);
    spriteSheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, f->BitsPerPixel, f->Rmask, f->Gmask,
                                       f->Bmask, 0);
}

size_t particleCount(const std::list<ParticleSystem>& systems) {
    size_t count = 0;
    for (const ParticleSystem& system : systems) {
        count += system.particles.size();
    }
    return count;
}

size_t liveCount(const std::list<ParticleSystem>& systems) {
    size_t count = 0;
    for (const ParticleSystem& system : systems) {
        for (const Particle& p : system.particles) {
            count += p.ttl != 0;
        }
    }
    return count;
}

// Plays the first two seconds of a round end by the game's own rule (the fountains at once, a
// salvo of explosions among the oil works every half second), frame by frame as the frame loop
// does, and keeps the heaviest frame: the one just after a salvo, while the previous salvo's
// explosions still burn. Only frames whose update removes no system are candidates, so that
// every timed frame walks the same systems.
std::list<ParticleSystem> heaviestRoundEnd() {
    std::srand(1);
    particleSystems.clear();
    roundOver = 1;
    roundEndDeadline = 0;
    std::list<ParticleSystem> heaviest;
    for (uint32_t now = breachMs; now < breachMs + playedMs; now += frameMs) {
        updateRoundEnd(now);
        std::list<ParticleSystem> before = particleSystems;
        updateParticleSystems(frameMs);
        if (particleSystems.size() == before.size() &&
            particleCount(before) > particleCount(heaviest)) {
            heaviest = std::move(before);
        }
    }
    particleSystems.clear();
    roundOver = 0;
    roundEndDeadline = 0;
    return heaviest;
}

// Puts every particle back as it was in the snapshot; the arrays keep their size, so nothing is
// allocated.
void restore(std::list<ParticleSystem>& systems, const std::list<ParticleSystem>& snapshot) {
    auto from = snapshot.begin();
    for (ParticleSystem& system : systems) {
        system.particles = from->particles;
        ++from;
    }
}

double nanoseconds(std::chrono::steady_clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

// The 640x480 16-bit window the frame is drawn onto.
SDL_Surface* window = nullptr;

void heaviestFrame(benchmark::State& state) {
    const std::list<ParticleSystem> snapshot = heaviestRoundEnd();
    particleSystems = snapshot;

    // The load after one update, as the draw walk sees it.
    updateParticleSystems(frameMs);
    if (particleSystems.size() != snapshot.size()) {
        state.SkipWithError("a system of the heaviest frame finished during the frame");
        return;
    }
    const size_t drawn = liveCount(particleSystems);
    const size_t walked = particleCount(snapshot);

    double updateNs = 0.0, drawNs = 0.0;
    unsigned long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(particleSystems, snapshot);
        state.ResumeTiming();

        const unsigned long allocationsBefore = allocationCount;
        const auto start = std::chrono::steady_clock::now();
        updateParticleSystems(frameMs);
        const auto updated = std::chrono::steady_clock::now();
        drawParticleSystems(window);
        const auto finished = std::chrono::steady_clock::now();
        allocations += allocationCount - allocationsBefore;

        updateNs += nanoseconds(updated - start);
        drawNs += nanoseconds(finished - updated);
        benchmark::ClobberMemory();
    }

    const auto frames = static_cast<double>(state.iterations());
    state.counters["update_ns_per_particle"] = updateNs / (frames * static_cast<double>(walked));
    state.counters["draw_ns_per_particle"] = drawNs / (frames * static_cast<double>(drawn));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["particles"] = static_cast<double>(walked);
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["systems"] = static_cast<double>(snapshot.size());
    particleSystems.clear();
}

BENCHMARK(heaviestFrame)->Name("RoundEndHeaviestFrame")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    window = SDL_SetVideoMode(640, 480, 16, SDL_DOUBLEBUF);
    if (!window) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    prepareRoundEnd(window);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        SDL_FreeSurface(background);
        SDL_FreeSurface(spriteSheet);
        SDL_Quit();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_FreeSurface(background);
    SDL_FreeSurface(spriteSheet);
    SDL_Quit();
    return 0;
}
