// The image and sample loaders: where they look, what they say when a file is missing, and how
// the sprite sheet's magenta becomes transparent.
#include "support/injected_faults.h"
#include "support/surfaces.h"

#include "resources/data_dir.h"
#include "resources/resources.h"
#include "sprites/atlas.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of one row, 8-bit RGB, as libpng encodes it.
Bytes pngOfRow(const std::vector<Rgb>& row) {
    Bytes pixels;
    for (const Rgb& c : row) {
        pixels.insert(pixels.end(), {c.r, c.g, c.b});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(row.size());
    image.height = 1;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("libpng: ") + image.message);
    }
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("libpng: ") + image.message);
    }
    png.resize(size);
    return png;
}

// The numbers a WAV file's format chunk declares; by default a short mono 16-bit sample.
struct WavFormat {
    uint32_t encoding = 1; // PCM
    uint32_t channels = 1;
    uint32_t sampleRate = 22050;
    uint32_t frameBytes = 2;
    uint32_t bitsPerSample = 16;
    uint32_t chunkSize = 16;
    bool listChunkFirst = false; // a chunk of text before the format, as many editors write
};

void putLittle(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void putRiffChunk(Bytes& out, const char* type, const Bytes& data) {
    out.insert(out.end(), type, type + 4);
    putLittle(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        out.push_back(0); // chunks are padded to an even size
    }
}

Bytes wavOf(const WavFormat& format) {
    Bytes fmt;
    putLittle(fmt, format.encoding, 2);
    putLittle(fmt, format.channels, 2);
    putLittle(fmt, format.sampleRate, 4);
    putLittle(fmt, format.sampleRate * format.frameBytes, 4); // bytes per second
    putLittle(fmt, format.frameBytes, 2);
    putLittle(fmt, format.bitsPerSample, 2);
    fmt.resize(format.chunkSize);

    Bytes body{'W', 'A', 'V', 'E'};
    if (format.listChunkFirst) {
        putRiffChunk(body, "LIST", {'I', 'N', 'F', 'O'});
    }
    putRiffChunk(body, "fmt ", fmt);
    putRiffChunk(body, "data", {0, 0, 0x10, 0x20, 0, 0, 0xf0, 0xdf});
    Bytes wav;
    putRiffChunk(wav, "RIFF", body);
    return wav;
}

Bytes shortWav() {
    return wavOf({});
}

// ---- tests ---------------------------------------------------------------------------------

constexpr Rgb magenta{255, 0, 255};
constexpr Rgb red{248, 0, 0};
constexpr Rgb teal{0, 128, 128};

class ResourcesTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // As during play: SDL's own pointer, drawn into the screen without a window manager,
        // would cover the pixels under test.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
    }

    // Loads `name` with no output expected on either stream.
    static SurfacePtr loadQuietly(const std::string& name, bool colourKey) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SurfacePtr image(loadImage(name, colourKey));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return image;
    }
};

TEST_F(ResourcesTest, TheDataDirectoryComesBeforeTheCurrentOne) {
    writeFile("background.png", pngOfRow({red, teal}));
    const SurfacePtr image = loadQuietly("background.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_GE(image->w, 640);
    EXPECT_GE(image->h, 480);

    // A sample is told apart by its length: the one here is four frames long.
    writeFile("gasp.wav", shortWav());
    Mix_Chunk* here = Mix_LoadWAV("gasp.wav");
    Mix_Chunk* installed = Mix_LoadWAV((dataDir + "gasp.wav").c_str());
    ASSERT_TRUE(here && installed) << Mix_GetError();
    ASSERT_NE(here->alen, installed->alen);
    testing::internal::CaptureStderr();
    Mix_Chunk* sound = loadSound("gasp.wav");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->alen, installed->alen);
    for (Mix_Chunk* chunk : {here, installed, sound}) {
        Mix_FreeChunk(chunk);
    }
}

TEST_F(ResourcesTest, AFailedConversionReportsSdlsReasonAndThrows) {
    failConversions("Out of memory");
    testing::internal::CaptureStderr();
    std::string thrown;
    try {
        SDL_FreeSurface(loadImage("background.png", false));
    } catch (const std::runtime_error& e) {
        thrown = e.what();
    }
    convertAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to convert image: Out of memory\n");
    EXPECT_EQ(thrown, "Unable to load resources");
}

TEST_F(ResourcesTest, ABareNameInTheCurrentDirectoryLoadsSilently) {
    writeFile("only-here.png", pngOfRow({magenta, red, teal}));
    const SurfacePtr image = loadQuietly("only-here.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 1);
    // Converted for the screen, so that blits need no conversion.
    EXPECT_EQ(image->format->BitsPerPixel, screen->format->BitsPerPixel);

    writeFile("only-here.wav", shortWav());
    testing::internal::CaptureStderr();
    Mix_Chunk* sound = loadSound("only-here.wav");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(sound, nullptr);
    Mix_FreeChunk(sound);
}

TEST_F(ResourcesTest, MagentaIsTransparentOnlyWithTheColourKey) {
    writeFile("keyed.png", pngOfRow({magenta, red, teal, magenta}));
    const Rgb fill = storedColour(screen, {16, 96, 200});
    struct Case {
        bool colourKey;
        Rgb shownForMagenta;
    };
    for (const Case& c : {Case{true, fill}, Case{false, storedColour(screen, {255, 0, 255})}}) {
        SCOPED_TRACE(c.colourKey ? "sprite sheet" : "background");
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
        const SurfacePtr image = loadQuietly("keyed.png", c.colourKey);
        ASSERT_NE(image, nullptr);
        SDL_Rect at{10, 20, 0, 0};
        SDL_BlitSurface(image.get(), nullptr, screen, &at);
        EXPECT_EQ(pixelAt(screen, 10, 20), c.shownForMagenta);
        EXPECT_EQ(pixelAt(screen, 11, 20), storedColour(screen, red));
        EXPECT_EQ(pixelAt(screen, 12, 20), storedColour(screen, teal));
        EXPECT_EQ(pixelAt(screen, 13, 20), c.shownForMagenta);
    }
    // The game's own two pictures are loaded the same way.
    EXPECT_TRUE(spriteSheet->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(background->flags & SDL_SRCCOLORKEY);
}

struct MissingCase {
    const char* name;
    void (*load)(const std::string&);
    const char* what;
};

const MissingCase missingCases[] = {
    {"nothere.png", [](const std::string& n) { SDL_FreeSurface(loadImage(n, true)); }, "image"},
    {"nothere.wav", [](const std::string& n) { Mix_FreeChunk(loadSound(n)); }, "sound"},
};

// Loads the file, expecting the loader to refuse it with its line and its exception.
void expectRefused(const MissingCase& c) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    std::string message;
    try {
        c.load(c.name);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Unable to load ") + c.what +
                                                          " " + dataDir + c.name + " or " + c.name +
                                                          "\n");
    EXPECT_EQ(message, "Unable to load resources");
}

TEST_F(ResourcesTest, AMissingFileNamesBothPlacesAndThrows) {
    for (const MissingCase& c : missingCases) {
        expectRefused(c);
    }
}

// Opening a FIFO waits for a writer that never comes.
TEST_F(ResourcesTest, AFifoIsRefusedWithoutWaiting) {
    for (const MissingCase& c : {MissingCase{"fifo.png", missingCases[0].load, "image"},
                                 MissingCase{"fifo.wav", missingCases[1].load, "sound"}}) {
        ASSERT_EQ(mkfifo(c.name, 0600), 0);
        expectRefused(c);
    }
}

// The game's six handles put aside while a test loads the whole set itself, and given back
// afterwards, so that the other tests keep the very surfaces and samples they started with.
class LoadedResourcesSetAside {
  public:
    LoadedResourcesSetAside()
        : images{background, spriteSheet}, sounds{shotSound, ricochetSound, explodeSound,
                                                  gaspSound} {
        background = spriteSheet = nullptr;
        shotSound = ricochetSound = explodeSound = gaspSound = nullptr;
    }
    ~LoadedResourcesSetAside() {
        freeResources();
        background = images[0];
        spriteSheet = images[1];
        shotSound = sounds[0];
        ricochetSound = sounds[1];
        explodeSound = sounds[2];
        gaspSound = sounds[3];
    }
    LoadedResourcesSetAside(const LoadedResourcesSetAside&) = delete;
    LoadedResourcesSetAside& operator=(const LoadedResourcesSetAside&) = delete;

  private:
    SDL_Surface* images[2];
    Mix_Chunk* sounds[4];
};

// The samples load in the order gunshot, ricochet, explosion, gasp, so with the ricochet and the
// explosion both missing it is the ricochet that the error names, and only the gunshot (besides
// the two pictures) is loaded when the exception leaves.
TEST_F(ResourcesTest, TheFirstMissingSampleInLoadingOrderIsTheOneReported) {
    const LoadedResourcesSetAside setAside;
    hideFiles({"bulletricochet.wav", "explode.wav"});
    testing::internal::CaptureStderr();
    std::string message;
    try {
        loadResources();
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    showAllFiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to load sound " + dataDir + "bulletricochet.wav or bulletricochet.wav\n");
    EXPECT_EQ(message, "Unable to load resources");
    EXPECT_NE(background, nullptr);
    EXPECT_NE(spriteSheet, nullptr);
    EXPECT_NE(shotSound, nullptr);
    EXPECT_EQ(ricochetSound, nullptr);
    EXPECT_EQ(explodeSound, nullptr);
    EXPECT_EQ(gaspSound, nullptr);
}

struct WavCase {
    const char* what;
    WavFormat format;
    bool loads;
};

// The classic SDL 1.2 crashes on the refused ones (no channels or 256, which it stores as 0; a
// rate it cannot convert from; a compressed frame of no bytes); the others are odd but sound.
const WavCase wavCases[] = {
    {"no channels", {1, 0, 22050, 2, 16}, false},
    {"256 channels", {1, 256, 22050, 512, 16}, false},
    {"9 channels", {1, 9, 22050, 18, 16}, false},
    {"8 channels", {1, 8, 22050, 16, 16}, true},
    {"no samples a second", {1, 1, 0, 2, 16}, false},
    {"1 sample a second", {1, 1, 1, 1, 8}, false},
    {"999 samples a second", {1, 1, 999, 1, 8}, false},
    {"1000 samples a second", {1, 1, 1000, 1, 8}, true},
    {"384000 samples a second", {1, 1, 384000, 2, 16}, true},
    {"384001 samples a second", {1, 1, 384001, 2, 16}, false},
    {"IMA ADPCM frames of no bytes", {17, 2, 22050, 0, 4, 20}, false},
    {"a format chunk cut short", {1, 1, 22050, 2, 16, 14}, false},
    {"a list chunk before the format", {1, 1, 22050, 2, 16, 16, true}, true},
};

TEST_F(ResourcesTest, AWavHeaderTheMixerCannotSurviveIsRefused) {
    for (const WavCase& c : wavCases) {
        SCOPED_TRACE(c.what);
        writeFile("odd.wav", wavOf(c.format));
        if (c.loads) {
            testing::internal::CaptureStderr();
            Mix_Chunk* sound = nullptr;
            EXPECT_NO_THROW(sound = loadSound("odd.wav"));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_NE(sound, nullptr);
            Mix_FreeChunk(sound);
        } else {
            expectRefused({"odd.wav", missingCases[1].load, "sound"});
        }
    }
}

} // namespace
