/*
 * Defines library functions under their own names, so that calls bound to these definitions can be
 * made to fail and otherwise pass on to the real ones. The setters only change the variables
 * below, which the replacements read at each call, so a fault stays until it is cleared. Nothing
 * locks the strings and lists, so they must not change while another thread is in a replacement.
 */
#include "support/injected_faults.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

std::string conversionFailure;
std::vector<std::string> hiddenNames;
bool failing = false;
// Device and inode together identify the file itself, so a hard link or another spelling of the
// path matches too.
dev_t failingDevice = 0;
ino_t failingInode = 0;

bool isFailingFile(std::FILE* file) {
    struct stat st {};
    return failing && fstat(fileno(file), &st) == 0 && st.st_dev == failingDevice &&
           st.st_ino == failingInode;
}

// Does not look at the failing flag: a stream wrapped earlier keeps failing after readAllFiles.
ssize_t failRead(void*, char*, size_t) {
    errno = EIO;
    return -1;
}

ssize_t passWrite(void* file, const char* bytes, size_t size) {
    const size_t written = std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file));
    return written == 0 && size != 0 ? -1 : static_cast<ssize_t>(written);
}

// A cookie's offsets are 64 bits wide also where off_t is 32 (i386, armhf).
int passSeek(void* file, off64_t* offset, int whence) {
    auto* real = static_cast<std::FILE*>(file);
    // The cookie interface expects the new absolute position back through offset, so it is asked
    // of the real stream after the move.
    if (fseeko64(real, *offset, whence) != 0) {
        return -1;
    }
    *offset = ftello64(real);
    return 0;
}

int passClose(void* file) {
    return std::fclose(static_cast<std::FILE*>(file));
}

// The real stream stays underneath for seeking, writing and closing; only reads fail.
std::FILE* wrapped(std::FILE* real, const char* mode) {
    if (!real || !isFailingFile(real)) {
        return real;
    }
    const cookie_io_functions_t io{failRead, passWrite, passSeek, passClose};
    std::FILE* file = fopencookie(real, mode, io);
    if (!file) {
        // No caller ever receives the real stream, so it must be closed here when wrapping fails;
        // otherwise passClose does it.
        std::fclose(real);
    }
    return file;
}

bool isHidden(const char* path) {
    const std::string name = path;
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, which keeps the whole
    // name; "data/a.png" gives "a.png".
    const std::string base = name.substr(name.find_last_of('/') + 1);
    for (const std::string& hidden : hiddenNames) {
        if (base == hidden) {
            return true;
        }
    }
    return false;
}

template <typename F>
F* next(const char* name) {
    // RTLD_NEXT searches after this program; a default lookup could find the replacement itself
    // and recurse without end.
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}

} // namespace

void failReadsOf(const std::string& path) {
    struct stat st {};
    // A path that stat cannot examine leaves failing false, so the file must exist before this
    // call.
    failing = stat(path.c_str(), &st) == 0;
    failingDevice = st.st_dev;
    failingInode = st.st_ino;
}

void readAllFiles() {
    failing = false;
}

void failConversions(const std::string& reason) {
    conversionFailure = reason;
}

void convertAll() {
    conversionFailure.clear();
}

void hideFiles(const std::vector<std::string>& names) {
    hiddenNames = names;
}

void showAllFiles() {
    hiddenNames.clear();
}

// The library functions taken over for this test program: they act as the real ones unless a
// fault is asked for. Streams on the failing file are handed out wrapped.
extern "C" std::FILE* fopen(const char* path, const char* mode) {
    static auto* real = next<std::FILE*(const char*, const char*)>("fopen");
    return wrapped(real(path, mode), mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode) {
    static auto* real = next<std::FILE*(const char*, const char*)>("fopen64");
    return wrapped(real(path, mode), mode);
}

extern "C" std::FILE* fdopen(int fd, const char* mode) noexcept {
    static auto* real = next<std::FILE*(int, const char*)>("fdopen");
    return wrapped(real(fd, mode), mode);
}

extern "C" SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) {
    static auto* real = next<SDL_Surface*(SDL_Surface*)>("SDL_DisplayFormat");
    if (conversionFailure.empty()) {
        return real(surface);
    }
    SDL_SetError("%s", conversionFailure.c_str());
    return nullptr;
}

extern "C" SDL_RWops* SDL_RWFromFile(const char* path, const char* mode) {
    static auto* real = next<SDL_RWops*(const char*, const char*)>("SDL_RWFromFile");
    if (path && isHidden(path)) {
        SDL_SetError("Couldn't open %s", path);
        return nullptr;
    }
    return real(path, mode);
}
