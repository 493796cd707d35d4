// What the game asks of the files it reads its data from.
#pragma once

#include <string>

// Whether path names a regular file (after symbolic links). Opens nothing, so a FIFO cannot
// block.
bool isRegularFile(const std::string& path);
