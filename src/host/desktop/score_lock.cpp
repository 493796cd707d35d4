// A score file of the player's own, written the way the keeper writes the shared one.
#include "host/keeper/record_file.h"
#include "host/score_storage.h"

bool beginScoreUpdate(std::FILE* file) {
    lockRecordFile(fileno(file));
    return true;
}

bool writeScoreBytes(std::FILE* file, const unsigned char (&bytes)[keptRecordSize]) {
    // Whatever the stream holds back goes first, so that nothing it writes later lands on them.
    return std::fflush(file) == 0 && writeRecordBytes(fileno(file), bytes, keptRecordSize);
}

// A look at the record needs no lock: a save writes its four bytes at once.
bool refreshScoreCopy(std::FILE*) {
    return true;
}

bool finishScoreUpdate(std::FILE* file) {
    return unlockRecordFile(fileno(file));
}
