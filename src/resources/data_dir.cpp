/*
 * Fixes the data directory prefix when the game is compiled.
 */
#include "resources/data_dir.h"

const std::string dataDir = BRAKON_DATA_DIR;
