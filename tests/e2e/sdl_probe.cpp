// Which SDL 1.2 a program linked like the game really runs on. It is linked with the same
// libraries as the game, started with the environment the tests give the game (and, for the
// second run, the same preload), and prints one line:
//
//     classic 1.2.15 /usr/lib/x86_64-linux-gnu/libSDL-1.2.so.0
//     sdl12-compat 1.2.60 /usr/lib/x86_64-linux-gnu/sdl12-compat/libSDL-1.2.so.0
//
// the kind of library, the version it reports and the file the dynamic loader mapped. Both
// builds carry the same name, libSDL-1.2.so.0, so only the loaded library can tell: sdl12-compat
// (SDL 1.2 put on top of SDL2) exports functions of its own, named SDL12COMPAT_*, which the
// classic library has not. (Whether SDL2 is in the process says nothing: SDL_mixer's decoders
// bring it in on some systems.)
#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <string>

namespace {

// A function that only sdl12-compat has.
const char* const kCompatOnly = "SDL12COMPAT_GetWindow";

struct Mapped {
    std::string sdl12;
};

bool named(const char* path, const char* prefix) {
    const std::string file = path;
    const std::size_t slash = file.rfind('/');
    return file.compare(slash == std::string::npos ? 0 : slash + 1, std::string(prefix).size(),
                        prefix) == 0;
}

int note(dl_phdr_info* object, std::size_t, void* data) {
    Mapped& mapped = *static_cast<Mapped*>(data);
    if (object->dlpi_name != nullptr && named(object->dlpi_name, "libSDL-1.2.so")) {
        mapped.sdl12 = object->dlpi_name;
    }
    return 0;
}

} // namespace

int main(int, char**) {
    const SDL_version* version = SDL_Linked_Version();
    Mapped mapped;
    dl_iterate_phdr(note, &mapped);
    if (mapped.sdl12.empty()) {
        std::fprintf(stderr, "no libSDL-1.2.so is mapped\n");
        return 1;
    }
    void* library = dlopen(mapped.sdl12.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    const bool compat = library != nullptr && dlsym(library, kCompatOnly) != nullptr;
    std::printf("%s %d.%d.%d %s\n", compat ? "sdl12-compat" : "classic", version->major,
                version->minor, version->patch, mapped.sdl12.c_str());
    return 0;
}
