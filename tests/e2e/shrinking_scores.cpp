// Preloaded into the game: the moment the game has measured the size of its score file, the
// file is cut down to its first two bytes, as if another program had rewritten it just then.
// The game then reads past the end of a file it found complete. (The C library may already hold
// the four bytes from measuring the size; they are dropped, as a fresh read would never see
// them.)
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr off_t keptBytes = 2;

std::string pathOf(std::FILE* stream) {
    const std::string link = "/proc/self/fd/" + std::to_string(fileno(stream));
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

bool isScoreFile(const std::string& path) {
    const std::string name = "/brakon.scores";
    return path.size() >= name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0;
}

} // namespace

extern "C" long ftell(std::FILE* stream) {
    using Ftell = long (*)(std::FILE*);
    static const auto realFtell = reinterpret_cast<Ftell>(dlsym(RTLD_NEXT, "ftell"));
    static bool cut = false;
    const long position = realFtell(stream);
    const std::string path = pathOf(stream);
    if (!cut && isScoreFile(path)) {
        cut = truncate(path.c_str(), keptBytes) == 0 && std::fflush(stream) == 0;
    }
    return position;
}
