// What the HUD tests share: pictures to compare drawn surfaces against, and a scratch directory
// to run in, so that files the game looks for in the current directory are the test's own.
#pragma once

#include "support/scratch_dir.h"
#include "support/sdl_test_main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The pixels of the sprite sheet in use, magenta included: the loaded sheet is colour-keyed and
// run-length encoded, so reading it directly would decode it again for every pixel.
SDL_Surface* atlasPixels();

// An atlas of the same size as the game's in which every pixel has a colour of its own and none
// is magenta, so that a sprite cut from a wrong rectangle shows as wrong colours.
SDL_Surface* uniqueAtlas();

// Puts uniqueAtlas() in the sprite sheet's place while it lives; showsPicture then reads it.
class UniqueAtlasInUse {
  public:
    UniqueAtlasInUse();
    ~UniqueAtlasInUse();
    UniqueAtlasInUse(const UniqueAtlasInUse&) = delete;
    UniqueAtlasInUse& operator=(const UniqueAtlasInUse&) = delete;

  private:
    SDL_Surface* previous;
};

// Magenta marks the atlas's transparent pixels.
bool isKeyColour(Rgb colour);

// One sprite of the atlas with its top-left corner at (x, y) on the target.
struct Placement {
    SDL_Rect sprite;
    int x, y;
};

// Checks every pixel of `area` (clipped to the target): where a placement covers it with a pixel
// that is not magenta it shows that atlas pixel (later placements lie on top), everywhere else it
// still shows the pixel of `before`.
testing::AssertionResult showsPicture(SDL_Surface* target, SDL_Surface* before,
                                      const std::vector<Placement>& placements,
                                      const SDL_Rect& area);
// The same over the whole target.
testing::AssertionResult showsPicture(SDL_Surface* target, SDL_Surface* before,
                                      const std::vector<Placement>& placements);

// True when a sprite of the atlas has a pixel that is not magenta: a picture check of a sprite
// that shows nothing proves nothing.
bool showsAnything(const SDL_Rect& sprite);

// True when two sprites of the atlas differ in at least one pixel, so that a test can tell
// which of them was drawn.
bool spritesDiffer(const SDL_Rect& a, const SDL_Rect& b);

// Gives each test a fresh empty working directory and removes it afterwards.
class ScratchDirTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `bytes` to a file of the scratch directory.
    static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> readFile(const std::string& name);

    std::filesystem::path dir;

  private:
    std::unique_ptr<InScratchDir> scratch;
};
