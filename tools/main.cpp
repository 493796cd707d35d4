// Makes the game's data files: the playfield, the sprite atlas and the four sound samples, the
// same bytes on every run.
//
//   brakon_assets --data DIR/                 the six data files, into DIR (created if missing)
//   brakon_assets --empty-scores PATH         a score file with no results yet (4 zero bytes)
//   brakon_assets --scores-if-missing PATH    the same, but only if PATH does not exist, so a
//                                             player's best results survive every rebuild
//   brakon_assets --preview PATH              a picture of the game made from the art
#include "assets/atlas.h"
#include "assets/background.h"
#include "assets/png_writer.h"
#include "assets/preview.h"
#include "assets/sounds.h"
#include "assets/wav_writer.h"
#include "resources/data_files.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Best kills and best points, two big-endian 16-bit zeros.
constexpr char emptyScores[4] = {0, 0, 0, 0};

void writeData(const std::string& directory) {
    fs::create_directories(directory);
    assets::writePng(assets::makeBackground(), directory + dataFiles::playfield.name);
    assets::writePng(assets::atlas::makeAtlas(), directory + dataFiles::atlas.name);
    assets::writeWav(assets::makeGunshot(), directory + dataFiles::shotSample);
    assets::writeWav(assets::makeRicochet(), directory + dataFiles::ricochetSample);
    assets::writeWav(assets::makeExplosion(), directory + dataFiles::explosionSample);
    assets::writeWav(assets::makeGasp(), directory + dataFiles::gaspSample);
}

void writeEmptyScores(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(emptyScores, sizeof emptyScores);
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writePreview(const std::string& path) {
    assets::writePng(assets::makePreview(assets::makeBackground(), assets::atlas::makeAtlas()),
                     path);
}

void run(const std::string& option, const std::string& argument) {
    if (option == "--data") {
        writeData(argument);
    } else if (option == "--empty-scores") {
        writeEmptyScores(argument);
    } else if (option == "--scores-if-missing") {
        if (!fs::exists(argument)) {
            writeEmptyScores(argument);
        }
    } else if (option == "--preview") {
        writePreview(argument);
    } else {
        throw std::runtime_error("unknown option " + option);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: " << argv[0]
                  << " [--data DIR/] [--empty-scores PATH] [--scores-if-missing PATH]"
                     " [--preview PATH]\n";
        return 1;
    }
    try {
        for (int i = 1; i + 1 < argc; i += 2) {
            run(argv[i], argv[i + 1]);
        }
    } catch (const std::exception& error) {
        std::cerr << "brakon_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
