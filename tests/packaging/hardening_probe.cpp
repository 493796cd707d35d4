// Something for every hardening feature to act on: a buffer on the stack (stack protector),
// libc calls on buffers of known size (fortified functions), a stack allocation whose size is
// known only at run time (stack-clash probes) and a call through a pointer (control-flow
// marks). The packaging check builds it with Debian's flags to learn what this compiler and
// linker give; it is never run.
#include <alloca.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static int (*volatile print)(const char*) = std::puts;

int main(int argc, char** argv) {
    char line[64];
    ssize_t got = read(0, line, sizeof line - 1);
    line[got > 0 ? got : 0] = '\0';
    auto* copy = static_cast<char*>(alloca(std::strlen(argv[0]) + 1));
    std::strcpy(copy, argv[0]);
    char count[16];
    std::snprintf(count, sizeof count, "%d", argc);
    return print(line) + print(copy) + print(count);
}
