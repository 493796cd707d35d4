// The privileged group of an installed game, handled with plain C library calls alone, so that
// the keeper that holds it links nothing else (src/host/keeper/main.cpp).
#pragma once

// Whether the process holds a group other than its real one (it was started setgid).
bool holdsPrivilegedGroup();

// All three group ids (real, effective, saved) become the real one and are checked: false when
// the privileged group could still be regained. (A setgid start adds no supplementary group.)
bool dropGroupForGood();
