#include "scores/score_file.h"

#include "host/host.h"
#include "resources/data_dir.h"

#include <cstdio>
#include <iostream>
#include <string>

bool bestResultsLoaded = false;

const char* const scoreFileName = "brakon.scores";

namespace {

constexpr long scoreFileSize = 4;

// The current directory's file comes first, so a player can keep results of their own beside
// the installed ones.
std::FILE* openScoreFile(const char* mode, std::string& openedName) {
    std::FILE* file = openScoreLocation(scoreFileName, mode);
    openedName = scoreFileName;
    if (!file) {
        openedName = dataDir + scoreFileName;
        file =
            sharedScoreFile >= 0 ? openSharedScoreFile(mode) : openScoreLocation(openedName, mode);
    }
    return file;
}

void reportUnopened(const char* purpose) {
    std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
              << scoreFileName << "' for " << purpose << "." << std::endl;
}

// A field cut short by the end of the file is as unreadable as one that failed: its missing
// bytes would otherwise read as 0xFF and make a record no one can beat.
bool readField(std::FILE* file, uint16_t& value) {
    const int high = std::fgetc(file);
    const int low = std::fgetc(file);
    value = static_cast<uint16_t>((high & 0xff) << 8 | (low & 0xff));
    return high != EOF && low != EOF;
}

void writeField(std::FILE* file, uint16_t value) {
    std::fputc(value >> 8, file);
    std::fputc(value & 0xff, file);
}

bool holdsRecord(std::FILE* file) {
    return std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == scoreFileSize;
}

// The record the file holds: a file of any other size holds none, which reads as 0, 0. False
// (after saying so) when it cannot be read.
bool readRecord(std::FILE* file, GameResult& record) {
    record = {0, 0};
    if (!holdsRecord(file)) {
        return true;
    }
    std::rewind(file);
    GameResult read{};
    const bool complete = readField(file, read.kills) && readField(file, read.points);
    if (!complete || std::ferror(file)) {
        std::cerr << "Error occurred while reading highscores." << std::endl;
        return false;
    }
    record = read;
    return true;
}

// The four bytes at the start of the file, in place. The stdio buffer holds them until the flush:
// only after it does the error indicator tell whether they reached the file.
bool writeRecord(std::FILE* file, const GameResult& record) {
    std::rewind(file);
    writeField(file, record.kills);
    writeField(file, record.points);
    return std::fflush(file) == 0 && !std::ferror(file);
}

// This run's games folded into the record as the file holds it now, while no other game may
// write it. A record that cannot be read is left alone: writing over it could replace a better
// game with a worse one.
bool storeUnsavedGames(std::FILE* file) {
    if (!beginScoreUpdate(file)) {
        return false;
    }
    GameResult record{};
    bool stored = readRecord(file, record);
    if (stored) {
        record = foldGames(record, unsavedGames);
        stored = writeRecord(file, record);
    }
    stored = finishScoreUpdate(file) && stored;
    if (stored) {
        bestKills = record.kills;
        bestPoints = record.points;
        unsavedGames.clear();
    }
    return stored;
}

} // namespace

void loadBestResults() {
    bestResultsLoaded = true;
    std::string name;
    std::FILE* file = openScoreFile("r", name);
    if (!file) {
        reportUnopened("reading");
        return;
    }
    std::cout << "Loading highscores from file '" << name << "'" << std::endl;
    GameResult record{};
    readRecord(file, record);
    bestKills = record.kills;
    bestPoints = record.points;
    std::fclose(file);
}

void refreshBestResults() {
    std::string name;
    // The location the next save would write.
    std::FILE* file = openScoreFile("r+", name);
    if (!file) {
        return;
    }
    GameResult record{};
    if (refreshScoreCopy(file) && holdsRecord(file) && readRecord(file, record)) {
        record = foldGames(record, unsavedGames);
        bestKills = record.kills;
        bestPoints = record.points;
    }
    std::fclose(file);
}

void saveBestResults(uint16_t kills, uint16_t points) {
    updateBestResults(kills, points);
    std::string name;
    // "r+" writes in place and never creates the file.
    std::FILE* file = openScoreFile("r+", name);
    if (!file) {
        reportUnopened("writing");
        return;
    }
    std::cout << "Saving highscores to file '" << name << "'" << std::endl;
    const bool stored = storeUnsavedGames(file);
    // A failing close is a failed write too.
    if (std::fclose(file) != 0 || !stored) {
        std::cerr << "Error occurred while writing highscores." << std::endl;
    }
}
