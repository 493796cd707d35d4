#include "hud/scores.h"

#include "hud/data_dir.h"

#include <cstdio>
#include <iostream>
#include <string>

uint16_t bestKills = 0;
uint16_t bestPoints = 0;
bool bestResultsLoaded = false;

const char* const scoreFileName = "brakon.scores";

namespace {

// Two big-endian 16-bit fields: best kills, then best points.
constexpr long scoreFileSize = 4;

// The current directory's file comes first, so a player can keep results of their own beside
// the installed ones.
std::FILE* openScoreFile(const char* mode, std::string& openedName) {
    const std::string fallback = dataDir + scoreFileName;
    for (const std::string& name : {std::string(scoreFileName), fallback}) {
        if (std::FILE* file = std::fopen(name.c_str(), mode)) {
            openedName = name;
            return file;
        }
    }
    return nullptr;
}

uint16_t readField(std::FILE* file) {
    const int high = std::fgetc(file);
    const int low = std::fgetc(file);
    return static_cast<uint16_t>((high & 0xff) << 8 | (low & 0xff));
}

void writeField(std::FILE* file, uint16_t value) {
    std::fputc(value >> 8, file);
    std::fputc(value & 0xff, file);
}

void readBestResults(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != scoreFileSize) {
        bestKills = bestPoints = 0;
        return;
    }
    std::rewind(file);
    bestKills = readField(file);
    bestPoints = readField(file);
    if (std::ferror(file)) {
        std::cerr << "Error occurred while reading highscores." << std::endl;
        bestKills = bestPoints = 0;
    }
}

} // namespace

void updateBestResults(uint16_t kills, uint16_t points) {
    if (kills > bestKills || points > bestPoints) {
        bestKills = kills;
        bestPoints = points;
    }
}

void loadBestResults() {
    bestResultsLoaded = true;
    std::string name;
    std::FILE* file = openScoreFile("r", name);
    if (!file) {
        std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
                  << scoreFileName << "' for reading." << std::endl;
        return;
    }
    std::cout << "Loading highscores from file '" << name << "'" << std::endl;
    readBestResults(file);
    std::fclose(file);
}

void saveBestResults(uint16_t kills, uint16_t points) {
    updateBestResults(kills, points);
    std::string name;
    // "r+" writes in place and never creates the file.
    std::FILE* file = openScoreFile("r+", name);
    if (!file) {
        std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
                  << scoreFileName << "' for writing." << std::endl;
        return;
    }
    std::cout << "Saving highscores to file '" << name << "'" << std::endl;
    writeField(file, bestKills);
    writeField(file, bestPoints);
    // The four bytes sit in the stdio buffer until the flush: only after it does the error
    // indicator tell whether they reached the disk, and a failing close is a failed write too.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    if (std::fclose(file) != 0 || failed) {
        std::cerr << "Error occurred while writing highscores." << std::endl;
    }
}
