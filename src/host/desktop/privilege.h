// The privileged group of an installed game, handled with plain C library calls alone, so that
// the launcher that holds it links nothing else (src/host/desktop/launcher.cpp).
#pragma once

// The launcher hands the shared score file to the game on this descriptor.
constexpr int launcherScoreDescriptor = 3;

// Whether the process holds a group other than its real one (it was started setgid).
bool holdsPrivilegedGroup();

// A descriptor of the score file at `path`, for reading and writing in place, or -1 when there
// is none: a missing file, or something else in its place (a directory, a FIFO, a device).
// Never waits and never creates the file.
int openPrivilegedScoreFile(const char* path);

// All three group ids (real, effective, saved) become the real one and are checked: false when
// the privileged group could still be regained.
bool dropGroupForGood();
