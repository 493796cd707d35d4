// The game's window as a desktop sees it: the class that ties it to the installed desktop entry,
// and the icon a dock or task bar shows for it, the same picture as the installed icons.
#include "harness.h"
#include "window_properties.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The desktop entry's StartupWMClass value.
std::string startupWmClass() {
    std::ifstream entry(BRAKON_E2E_DESKTOP_ENTRY);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return {};
}

// Every pixel of the window's icon is the application icon's: transparent where it is
// transparent, its colour (as the X server keeps it) where it is not.
void expectIconIsTheApplicationIcon(const e2e::window::Icon& icon) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(IMG_Load(BRAKON_E2E_WINDOW_ICON),
                                                                 SDL_FreeSurface);
    ASSERT_TRUE(picture) << IMG_GetError();
    ASSERT_EQ(icon.width, picture->w);
    ASSERT_EQ(icon.height, picture->h);
    int opaquePixels = 0;
    SDL_LockSurface(picture.get());
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
            Uint32 value = 0;
            SDL_memcpy(&value, row + x * picture->format->BytesPerPixel,
                       picture->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(value, picture->format, &r, &g, &b, &a);
            const e2e::window::Icon::Pixel& shown = icon.pixels[y * icon.width + x];
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            ASSERT_EQ(shown.opaque, a != 0);
            if (a != 0) {
                ++opaquePixels;
                EXPECT_TRUE(e2e::nearColour({shown.r, shown.g, shown.b}, {r, g, b}))
                    << e2e::Rgb{shown.r, shown.g, shown.b} << " instead of " << e2e::Rgb{r, g, b};
            }
        }
    }
    SDL_UnlockSurface(picture.get());
    EXPECT_GT(opaquePixels, 0) << "the application icon is empty";
}

TEST(Desktop, TheWindowHasTheEntrysClassAndTheApplicationIcon) {
    const std::string wmClass = startupWmClass();
    ASSERT_FALSE(wmClass.empty()) << "the desktop entry has no StartupWMClass";
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    e2e::Game game(options);
    game.startPlaying();

    EXPECT_EQ(e2e::window::className(display.name(), game.window().id()), wmClass);
    const std::optional<e2e::window::Icon> icon =
        e2e::window::icon(display.name(), game.window().id());
    ASSERT_TRUE(icon) << "the window has no icon";
    expectIconIsTheApplicationIcon(*icon);

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

} // namespace
