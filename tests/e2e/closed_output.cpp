// Runs a program with its standard output going to a reader that takes the first line, passes it
// on and goes away, as `program | head -n 1` does: everything the program writes after that line
// meets a closed pipe.
//
//     brakon_e2e_closed_output PROGRAM [ARGUMENT...]
//
// The program replaces this one, keeping its process id, so whoever started it sees its exit.
#include <cstdio>
#include <unistd.h>

namespace {

// The reader: the line is passed on only once its end of the pipe is closed, so whoever sees
// the line knows that every later write will fail.
[[noreturn]] void readFirstLine(int input) {
    char line[4096];
    size_t length = 0;
    char c = 0;
    while (length < sizeof line && read(input, &c, 1) == 1) {
        line[length++] = c;
        if (c == '\n') {
            break;
        }
    }
    close(input);
    if (write(STDOUT_FILENO, line, length) < 0) {
        _exit(1);
    }
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 2;
    }
    const pid_t reader = fork();
    if (reader < 0) {
        std::perror("fork");
        return 2;
    }
    if (reader == 0) {
        close(pipeFds[1]);
        readFirstLine(pipeFds[0]);
    }
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[1]);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
