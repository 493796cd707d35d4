// Where the game finds its pictures, sounds and installed score file.
#pragma once

#include <string>

// A prefix, joined to file names without a separator, so a directory ends with its own "/".
// Each executable is built with its own value: the build tree's game looks in the build tree,
// the installed game in the installed data directory.
extern const std::string dataDir;
