#pragma once

#include <string>
#include <vector>

// A cross build's programs are of another architecture and start only through the emulator
// that the build names (BRAKON_EMULATOR, tests/CMakeLists.txt; a native build names none, and
// then these change nothing). A test that starts one of the build's programs itself starts it
// with these.

// argv with the emulator put before each of its words that is a program of the build: before
// the program itself, and before a program that it is given to start in turn (a wrapper that
// execs the game from its arguments then execs the emulator with the game).
std::vector<std::string> throughEmulator(std::vector<std::string> argv);

// The start of a shell command that runs `program`, quoted, through the emulator when it is one
// of the build's programs.
std::string shellCommandFor(const std::string& program);

// Whether this build's tests run under an emulator. Tests that need what an emulator cannot
// give (a setgid program's group, ptrace) skip there, and only there.
bool underEmulator();
