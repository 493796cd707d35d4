// Runs the data generator into fresh directories and checks what the game relies on: file
// formats and sizes, the atlas layout, the playfield's fixed places, clean samples, stable bytes
// and a score file that is never overwritten.
#include "data_readers.h"

#include "assets/sound_analysis.h"
#include "hud/hud_layout.h"
#include "playfield/geometry.h"
#include "resources/data_files.h"
#include "sprites/atlas_layout.h"
#include "support/emulator.h"
#include "support/scratch_dir.h"
#include "support/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch directory's name as the generator takes it: ending in its "/".
std::string prefixOf(const ScratchDir& dir) {
    return dir.path().string() + "/";
}

int runGenerator(const std::string& arguments) {
    const std::string command = shellCommandFor(BRAKON_ASSETS_GENERATOR) + " " + arguments;
    return std::system(command.c_str());
}

class DataFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir("brakon-data");
        generated_ = runGenerator("--data " + prefixOf(*dir_)) == 0;
    }
    // A failed set-up of the suite fails each of its tests (GoogleTest would skip them).
    void SetUp() override { ASSERT_TRUE(generated_) << "the generator failed to write the files"; }
    static void TearDownTestSuite() { delete dir_; }
    static std::string path(const std::string& name) { return prefixOf(*dir_) + name; }

    static ScratchDir* dir_;
    static bool generated_;
};

ScratchDir* DataFiles::dir_ = nullptr;
bool DataFiles::generated_ = false;

struct Rect {
    const char* name;
    int x, y, w, h;
};

Rect named(const char* name, atlasLayout::Cell cell) {
    return {name, cell.x, cell.y, cell.w, cell.h};
}

// Where the game cuts its sprites from; animated sprites and the digits as single frames.
const std::vector<Rect>& atlasBoxes() {
    namespace a = atlasLayout;
    static const std::vector<Rect> boxes = [] {
        std::vector<Rect> list = {
            named("quitButton", a::quitButton),   named("newGameButton", a::newGameButton),
            named("throwCursor", a::throwCursor), named("bonus", a::bonus),
            named("crater", a::crater),           named("grenade", a::grenade),
            named("grenadeIcon", a::grenadeIcon), named("remains", a::remains),
            named("bulletMark", a::bulletMark),   named("wreck", a::wreck),
            named("crosshair", a::crosshair),     named("gameOver", a::gameOver)};
        for (int f = 0; f < a::lightEnemyFrames; ++f) {
            list.push_back(named("lightEnemy", a::frameOf(a::lightEnemy, f)));
        }
        for (int f = 0; f < a::heavyEnemyFrames; ++f) {
            list.push_back(named("heavyEnemy", a::frameOf(a::heavyEnemy, f)));
        }
        for (int d = 0; d < a::digitCount; ++d) {
            list.push_back(named("digit", a::digitCell(d)));
        }
        return list;
    }();
    return boxes;
}

bool insideAnyBox(int x, int y) {
    return std::any_of(atlasBoxes().begin(), atlasBoxes().end(), [&](const Rect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
}

int visiblePixels(const Image& image, const Rect& r) {
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            count += image.at(x, y).isMagenta() ? 0 : 1;
        }
    }
    return count;
}

bool sameCells(const Image& image, const Rect& a, const Rect& b) {
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const Pixel p = image.at(a.x + x, a.y + y);
            const Pixel q = image.at(b.x + x, b.y + y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(DataFiles, ImagesHaveTheSizesTheGameDrawsWith) {
    const Image background = readPng(path(dataFiles::playfield.name));
    EXPECT_EQ(background.width, playfield::width);
    EXPECT_EQ(background.height, playfield::height);
    const Image atlas = readPng(path(dataFiles::atlas.name));
    EXPECT_GE(atlas.width, atlasLayout::width);
    EXPECT_GE(atlas.height, atlasLayout::height);
}

TEST_F(DataFiles, EverySpriteIsDrawnInsideItsBoxWithTransparentCorners) {
    const Image atlas = readPng(path(dataFiles::atlas.name));
    for (const Rect& r : atlasBoxes()) {
        SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(r.x) + "," +
                     std::to_string(r.y));
        // At least a fifth of the box is picture: a sprite, not a stray pixel.
        EXPECT_GE(visiblePixels(atlas, r) * 5, r.w * r.h);
        // The corners are keyed out, so no sprite shows as a solid block.
        EXPECT_TRUE(atlas.at(r.x, r.y).isMagenta());
        EXPECT_TRUE(atlas.at(r.x + r.w - 1, r.y).isMagenta());
        EXPECT_TRUE(atlas.at(r.x, r.y + r.h - 1).isMagenta());
        EXPECT_TRUE(atlas.at(r.x + r.w - 1, r.y + r.h - 1).isMagenta());
    }
}

TEST_F(DataFiles, AtlasIsMagentaOutsideTheSprites) {
    const Image atlas = readPng(path(dataFiles::atlas.name));
    int strays = 0;
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            if (!insideAnyBox(x, y) && !atlas.at(x, y).isMagenta()) {
                ++strays;
            }
        }
    }
    EXPECT_EQ(strays, 0);
}

TEST_F(DataFiles, DigitsAndAnimationFramesDifferFromOneAnother) {
    const Image atlas = readPng(path(dataFiles::atlas.name));
    const std::vector<Rect>& boxes = atlasBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (std::string(boxes[i].name) == boxes[j].name) {
                EXPECT_FALSE(sameCells(atlas, boxes[i], boxes[j]))
                    << boxes[i].name << " at x " << boxes[i].x << " and " << boxes[j].x;
            }
        }
    }
}

// The largest difference of one colour channel between any two pixels of the box.
int spread(const Image& image, int x0, int y0, int w, int h) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Pixel p = image.at(x, y);
            const int channels[3] = {p.r, p.g, p.b};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channels[c]);
                high[c] = std::max(high[c], channels[c]);
            }
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

TEST_F(DataFiles, HudFieldsAndGrenadeCornerAreCalm) {
    const Image background = readPng(path(dataFiles::playfield.name));
    struct Field {
        const char* name;
        int x, y, w, h;
    };
    // A counter's nine digits lie right of its corner; the three grenade icons of a new game
    // grow leftwards from the first one, with a column to spare on its right.
    const int digitW = atlasLayout::digitCell(0).w, digitH = atlasLayout::digitStrip.h;
    const auto counter = [&](const char* name, hudLayout::Corner corner) {
        return Field{name, corner.x + digitW, corner.y, hudLayout::counterDigits * digitW, digitH};
    };
    const atlasLayout::Cell icon = atlasLayout::grenadeIcon;
    const int iconsX = hudLayout::firstGrenadeIcon.x - 2 * (icon.w + hudLayout::grenadeIconGap);
    const Field fields[] = {counter("kills", hudLayout::killsCounter),
                            counter("points", hudLayout::pointsCounter),
                            counter("best kills", hudLayout::bestKillsCounter),
                            counter("best points", hudLayout::bestPointsCounter),
                            {"grenade icons", iconsX, hudLayout::firstGrenadeIcon.y,
                             hudLayout::firstGrenadeIcon.x + icon.w + 1 - iconsX, icon.h}};
    for (const Field& field : fields) {
        // Only gentle shading: no captions, outlines or objects under the digits and icons.
        EXPECT_LE(spread(background, field.x, field.y, field.w, field.h), 40) << field.name;
    }
}

TEST_F(DataFiles, PlumeSourcesAreDarkPipeMouthsOnTheSkyline) {
    const Image background = readPng(path(dataFiles::playfield.name));
    for (const auto& [x, y] : {playfield::derrickFountain, playfield::tankFountain}) {
        const Pixel mouth = background.at(x, y);
        EXPECT_LT(mouth.r + mouth.g + mouth.b, 150) << "outlet at " << x << "," << y;
        // Directly above the mouth there is no more pipe: the plume leaves from here.
        const Pixel above = background.at(x, y - 2);
        EXPECT_GT(above.r + above.g + above.b, 250) << "above the outlet at " << x << "," << y;
    }
}

struct SampleExpectation {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

const SampleExpectation samples[] = {{dataFiles::shotSample, 0.05, 0.4},
                                     {dataFiles::ricochetSample, 0.3, 0.7},
                                     {dataFiles::explosionSample, 1.2, 2.0},
                                     {dataFiles::gaspSample, 0.15, 0.6}};

int peak(const Wave& wave) {
    int loudest = 0;
    for (const std::int16_t sample : wave.samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST_F(DataFiles, SamplesArePcmAtTheMixerRateWithoutClipping) {
    for (const SampleExpectation& expected : samples) {
        SCOPED_TRACE(expected.file);
        const Wave wave = readWav(path(expected.file));
        EXPECT_EQ(wave.format, 1);
        EXPECT_EQ(wave.sampleRate, 22050u);
        EXPECT_EQ(wave.bitsPerSample, 16);
        EXPECT_TRUE(wave.channels == 1 || wave.channels == 2);
        EXPECT_GE(wave.seconds(), expected.minSeconds);
        EXPECT_LE(wave.seconds(), expected.maxSeconds);
        // Audible, and never at the rails of 16 bits.
        EXPECT_GT(peak(wave), 8000);
        EXPECT_LT(peak(wave), 32767);
    }
}

TEST_F(DataFiles, GunshotIsQuieterThanTheExplosion) {
    EXPECT_LT(peak(readWav(path(dataFiles::shotSample))),
              peak(readWav(path(dataFiles::explosionSample))));
}

assets::SoundFigures figuresOf(const Wave& wave) {
    return assets::measureSound(wave.samples, static_cast<int>(wave.sampleRate));
}

double shareAbove(const assets::SoundFigures& f, std::size_t firstBand) {
    double share = 0.0;
    for (std::size_t band = firstBand; band < assets::bandCount; ++band) {
        share += f.bandShare[band];
    }
    return share;
}

// Laptop and phone speakers play almost nothing below 200 Hz: every sample has to carry most of
// its energy above that to be heard on them at all.
TEST_F(DataFiles, SamplesAreHeardOnSmallSpeakers) {
    for (const SampleExpectation& expected : samples) {
        EXPECT_GT(shareAbove(figuresOf(readWav(path(expected.file))), 1), 0.5) << expected.file;
    }
}

TEST_F(DataFiles, GunshotCracksAndTheGaspIsACry) {
    // A crack rather than a pop: the bulk of the shot lies above 1 kHz.
    EXPECT_GT(shareAbove(figuresOf(readWav(path(dataFiles::shotSample))), 2), 0.5);
    // A voice with a pitch, not the noise of a breath.
    EXPECT_GT(figuresOf(readWav(path(dataFiles::gaspSample))).voicing, 0.6);
}

TEST_F(DataFiles, GunshotStrikesNoLouderThanTheExplosion) {
    EXPECT_LT(figuresOf(readWav(path(dataFiles::shotSample))).loudestRms,
              figuresOf(readWav(path(dataFiles::explosionSample))).loudestRms);
}

TEST_F(DataFiles, EveryRunWritesTheSameBytes) {
    const ScratchDir scratch("brakon-data");
    const std::string second = prefixOf(scratch);
    ASSERT_EQ(runGenerator("--data " + second), 0);
    for (const char* name : dataFiles::all) {
        EXPECT_EQ(readBytes(path(name)), readBytes(second + name)) << name;
    }
}

// The files are the same bytes on every machine and with every compiler: the sums kept beside
// this test were taken on amd64 and must hold on i386, ARM and s390x too (scripts/cross-test.sh).
TEST_F(DataFiles, MatchTheChecksumsKeptForEveryMachine) {
    // The digest is SHA-256's, as sha256sum prints it (its published example).
    ASSERT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::ifstream sums(BRAKON_DATA_CHECKSUMS);
    ASSERT_TRUE(sums) << BRAKON_DATA_CHECKSUMS;
    std::map<std::string, std::string> kept;
    std::string sum, name;
    while (sums >> sum >> name) {
        kept[name] = sum;
    }
    std::ostringstream now;
    for (const char* file : dataFiles::all) {
        const std::vector<char> bytes = readBytes(path(file));
        now << sha256Hex(std::string(bytes.begin(), bytes.end())) << "  " << file << "\n";
    }
    for (const char* file : dataFiles::all) {
        const std::vector<char> bytes = readBytes(path(file));
        EXPECT_EQ(sha256Hex(std::string(bytes.begin(), bytes.end())), kept[file])
            << file << " differs from its checksum; the files as written here:\n"
            << now.str();
    }
}

TEST(ScoreFile, EmptyScoresAreFourZeroBytes) {
    const ScratchDir scratch("brakon-data");
    const std::string dir = prefixOf(scratch);
    ASSERT_EQ(runGenerator("--empty-scores " + dir + "sub/brakon.scores"), 0);
    EXPECT_EQ(readBytes(dir + "sub/brakon.scores"), std::vector<char>(4, '\0'));
}

TEST(ScoreFile, MissingScoresAreCreatedButExistingOnesKept) {
    const ScratchDir scratch("brakon-data");
    const std::string scores = prefixOf(scratch) + "brakon.scores";
    ASSERT_EQ(runGenerator("--scores-if-missing " + scores), 0);
    EXPECT_EQ(readBytes(scores), std::vector<char>(4, '\0'));

    const std::vector<char> played = {0, 42, 1, 44};
    std::ofstream(scores, std::ios::binary).write(played.data(), 4);
    ASSERT_EQ(runGenerator("--scores-if-missing " + scores), 0);
    EXPECT_EQ(readBytes(scores), played);
}

TEST(Generator, RejectsUnknownOptions) {
    EXPECT_NE(runGenerator("--colour blue 2>/dev/null"), 0);
    EXPECT_NE(runGenerator("2>/dev/null"), 0);
}

} // namespace
