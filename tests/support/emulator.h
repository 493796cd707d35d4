#pragma once

#include <string>
#include <vector>

// A cross build's programs are of another architecture and start only through the emulator
// that the build names (BRAKON_EMULATOR, tests/CMakeLists.txt; a native build names none, and
// then these change nothing). A test that starts one of the build's programs itself starts it
// with these.

// argv with the emulator put before each of its words that is a program of the build's
// architecture: before
// the program itself, and before a program that it is given to start in turn (a wrapper that
// execs the game from its arguments then execs the emulator with the game).
std::vector<std::string> throughEmulator(std::vector<std::string> argv);

// env without what cannot reach `program` where it is a program of this machine under a cross
// build: a library of the build's architecture in LD_PRELOAD (the fast clock, sdl12-compat),
// which the machine's own loader would refuse with a warning on standard error.
std::vector<std::string> environmentFor(const std::string& program, std::vector<std::string> env);

// The start of a shell command that runs `program`, quoted, through the emulator when it is one
// of the build's programs.
std::string shellCommandFor(const std::string& program);

// Whether `program` (a program of this machine, say) stores its numbers in the other byte order
// than the build's programs: only under an emulator, and only of a big-endian machine on a
// little-endian one or the other way round.
bool ofOtherByteOrder(const std::string& program);

// The file name of the emulator that this build's tests run under ("qemu-i386-static", say), or
// "" natively.
std::string emulatorName();

// Whether this build's tests run under an emulator. Tests that need what an emulator cannot
// give (a setgid program's group, ptrace) skip there, and only there.
bool underEmulator();
