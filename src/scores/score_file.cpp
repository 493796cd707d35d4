#include "scores/score_file.h"

#include "host/score_storage.h"
#include "resources/data_dir.h"
#include "scores/record.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

bool bestResultsLoaded = false;

const char* const scoreFileName = "brakon.scores";

namespace {

constexpr long scoreFileSize = 4;

static_assert(recordSize == keptRecordSize, "the shared record's keeper holds the file's bytes");

// The current directory's file comes first, so a player can keep results of their own beside
// the installed ones. The data directory's file is the second, unless its keeper holds it: then
// the game asks the keeper (no stream).
std::FILE* openScoreFile(const char* mode, std::string& openedName) {
    std::FILE* file = openScoreLocation(scoreFileName, mode);
    openedName = scoreFileName;
    if (!file) {
        openedName = dataDir + scoreFileName;
        file = sharedRecordIsKept() ? nullptr : openScoreLocation(openedName, mode);
    }
    return file;
}

bool isKeptLocation(const std::FILE* file) {
    return !file && sharedRecordIsKept();
}

void reportUnopened(const char* purpose) {
    std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
              << scoreFileName << "' for " << purpose << "." << std::endl;
}

void reportReadError() {
    std::cerr << "Error occurred while reading highscores." << std::endl;
}

void reportWriteError() {
    std::cerr << "Error occurred while writing highscores." << std::endl;
}

void keepBestResults(const GameResult& record) {
    bestKills = record.kills;
    bestPoints = record.points;
}

// A field cut short by the end of the file is as unreadable as one that failed: its missing
// bytes would otherwise read as 0xFF and make a record no one can beat.
bool readField(std::FILE* file, uint16_t& value) {
    const int high = std::fgetc(file);
    const int low = std::fgetc(file);
    value = static_cast<uint16_t>((high & 0xff) << 8 | (low & 0xff));
    return high != EOF && low != EOF;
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
        reportReadError();
        return false;
    }
    record = read;
    return true;
}

// The four bytes at the start of the file, in place, whole or not at all.
bool writeRecord(std::FILE* file, const GameResult& record) {
    unsigned char bytes[recordSize];
    encodeRecord(record, bytes);
    return writeScoreBytes(file, bytes);
}

// The record as the data directory's keeper reads it, reported as a file of the same bytes.
void loadKeptRecord(const std::string& name) {
    unsigned char bytes[recordSize];
    const KeeperAnswer answer = readKeptRecord(bytes);
    if (answer == KeeperAnswer::unopened) {
        reportUnopened("reading");
        return;
    }
    std::cout << "Loading highscores from file '" << name << "'" << std::endl;
    keepBestResults(answer == KeeperAnswer::record ? decodeRecord(bytes) : GameResult{0, 0});
    if (answer == KeeperAnswer::unreadable) {
        reportReadError();
    }
}

// This run's games, in order, for the keeper to fold into the record it holds.
void storeInKeeper(const std::string& name) {
    std::vector<unsigned char> games;
    for (const GameResult& game : unsavedGames) {
        unsigned char bytes[recordSize];
        encodeRecord(game, bytes);
        games.insert(games.end(), bytes, bytes + recordSize);
    }
    unsigned char stored[recordSize];
    const KeeperAnswer answer = storeInKeptRecord(games.data(), unsavedGames.size(), stored);
    if (answer == KeeperAnswer::unopened) {
        reportUnopened("writing");
        return;
    }
    std::cout << "Saving highscores to file '" << name << "'" << std::endl;
    if (answer == KeeperAnswer::unreadable) {
        reportReadError();
    }
    if (answer != KeeperAnswer::record) {
        reportWriteError();
        return;
    }
    keepBestResults(decodeRecord(stored));
    unsavedGames.clear();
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
        keepBestResults(record);
        unsavedGames.clear();
    }
    return stored;
}

} // namespace

void loadBestResults() {
    bestResultsLoaded = true;
    std::string name;
    std::FILE* file = openScoreFile("r", name);
    if (isKeptLocation(file)) {
        loadKeptRecord(name);
        return;
    }
    if (!file) {
        reportUnopened("reading");
        return;
    }
    std::cout << "Loading highscores from file '" << name << "'" << std::endl;
    GameResult record{};
    readRecord(file, record);
    keepBestResults(record);
    std::fclose(file);
}

void refreshBestResults() {
    std::string name;
    // The location the next save would write.
    std::FILE* file = openScoreFile("r+", name);
    if (!file) {
        // The keeper's record, like any desktop file, is looked at again only by the save.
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
    if (isKeptLocation(file)) {
        storeInKeeper(name);
        return;
    }
    if (!file) {
        reportUnopened("writing");
        return;
    }
    std::cout << "Saving highscores to file '" << name << "'" << std::endl;
    const bool stored = storeUnsavedGames(file);
    // A failing close is a failed write too.
    if (std::fclose(file) != 0 || !stored) {
        reportWriteError();
    }
}
