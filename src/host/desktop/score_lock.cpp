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

// A desktop game's best changes only as its own games end.
bool refreshScoreCopy(std::FILE*) {
    return false;
}

bool finishScoreUpdate(std::FILE* file) {
    return unlockRecordFile(fileno(file));
}

// Every way out of a desktop game goes through the exit handler, which saves.
void keepResultsOnTheWayOut(void (*)()) {}
void bestResultsChanged() {}
