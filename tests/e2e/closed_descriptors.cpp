// Runs a program with some of its standard descriptors closed, as `program <&- >&- 2>&-` does
// in a shell:
//
//     brakon_e2e_closed_descriptors DESCRIPTORS PROGRAM [ARGUMENT...]
//
// DESCRIPTORS lists the numbers to close, such as "1" or "012". The program replaces this one,
// keeping its process id, so whoever started it sees its exit.
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3 || std::strspn(argv[1], "012") != std::strlen(argv[1])) {
        std::fprintf(stderr, "usage: %s DESCRIPTORS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    for (const char* digit = argv[1]; *digit != '\0'; ++digit) {
        close(*digit - '0');
    }
    execv(argv[2], argv + 2);
    return 127;
}
