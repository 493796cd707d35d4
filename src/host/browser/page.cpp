// The game in a browser page. Emscripten brings its own SDL 1.2, shown on the page's canvas;
// this file, src/host/browser/drawing.cpp (the drawing) and src/host/browser/session.cpp (the
// game's life on the page) fill in what that SDL lacks or does differently, so that the game,
// effect and HUD code stays the same for the desktop and the browser. Built only for the browser.
//
// The SDL functions defined below take the place of Emscripten's JavaScript ones of the same
// names (the linker prefers them); they are declared extern "C" so that a signature differing
// from SDL's own is an error rather than a new C++ function nobody calls.

#include "host/frames.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The page's side of these, in src/host/browser/page.js.
extern "C" {
void brakon_web_sleep_until_frame();
void brakon_web_sleep_until_input();
void brakon_web_sound_off();
void brakon_web_set_pointer_visible(int visible);
void brakon_web_file_name_of(int rwops, char* buffer, int size);
void brakon_web_offer_download(const char* path, const char* mimeType);
int brakon_web_toggle_full_screen();
}

namespace {

int shiftOf(Uint32 mask) {
    int shift = 0;
    while (mask != 0 && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void putLittleEndian(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
    }
}

// An uncompressed 24-bit BMP, bottom row first, as SDL writes a 16-bit screen. The pixels are
// read where src/host/browser/drawing.cpp keeps them, in memory.
bool writeBmp(SDL_Surface* surface, const char* path) {
    const SDL_PixelFormat& format = *surface->format;
    if (format.BytesPerPixel != 4) {
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(surface->w);
    const uint32_t height = static_cast<uint32_t>(surface->h);
    const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t headerBytes = 14 + 40;
    const uint32_t imageBytes = rowBytes * height;
    constexpr uint32_t pixelsPerMetre = 2835; // 72 dpi

    std::fputs("BM", file);
    putLittleEndian(file, headerBytes + imageBytes, 4);
    putLittleEndian(file, 0, 4);
    putLittleEndian(file, headerBytes, 4);
    putLittleEndian(file, 40, 4);
    putLittleEndian(file, width, 4);
    putLittleEndian(file, height, 4);
    putLittleEndian(file, 1, 2);  // planes
    putLittleEndian(file, 24, 2); // bits per pixel
    putLittleEndian(file, 0, 4);  // no compression
    putLittleEndian(file, imageBytes, 4);
    putLittleEndian(file, pixelsPerMetre, 4);
    putLittleEndian(file, pixelsPerMetre, 4);
    putLittleEndian(file, 0, 4); // colours used
    putLittleEndian(file, 0, 4); // important colours

    const int redShift = shiftOf(format.Rmask);
    const int greenShift = shiftOf(format.Gmask);
    const int blueShift = shiftOf(format.Bmask);
    for (uint32_t y = height; y-- > 0;) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * static_cast<uint32_t>(surface->pitch));
        for (uint32_t x = 0; x < width; ++x) {
            const Uint32 pixel = row[x];
            std::fputc(static_cast<int>((pixel & format.Bmask) >> blueShift), file);
            std::fputc(static_cast<int>((pixel & format.Gmask) >> greenShift), file);
            std::fputc(static_cast<int>((pixel & format.Rmask) >> redShift), file);
        }
        for (uint32_t pad = width * 3; pad < rowBytes; ++pad) {
            std::fputc(0, file);
        }
    }
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !failed;
}

bool pointerVisible = true;

} // namespace

// The page shows the frame and delivers input; the game goes on when the browser is ready to
// show the next one.
void endFrame() {
    brakon_web_sleep_until_frame();
}

// Emscripten's SDL has no blocking wait: the game sleeps until the page has received input, and
// looks again. Nothing else wakes it, so a page waiting on the game-over panel costs nothing. A
// page has no signals, and leaving it ends nothing: the best results are kept as the page is
// left (src/host/browser/storage.cpp), and a page kept for going back to goes on where it was.
bool waitForEvent(SDL_Event& event) {
    while (!SDL_PollEvent(&event)) {
        brakon_web_sleep_until_input();
    }
    return true;
}

// Emscripten's SDL can hide the pointer only by locking it in full screen; the game only wants
// its own cursor drawn instead of the system's, which the canvas's style does.
extern "C" int SDL_ShowCursor(int toggle) {
    const int wasVisible = pointerVisible ? SDL_ENABLE : SDL_DISABLE;
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
        pointerVisible = toggle == SDL_ENABLE;
        brakon_web_set_pointer_visible(pointerVisible ? 1 : 0);
    }
    return wasVisible;
}

// The file is written to the page's file system as the desktop game writes it, then offered to
// the player as a download, which is where a browser keeps such a picture. The page's copy is
// removed again: it would otherwise go into the browser's storage with the best results.
extern "C" int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* destination, int freeDestination) {
    if (!destination) {
        return -1;
    }
    const int rwops = static_cast<int>(reinterpret_cast<uintptr_t>(destination));
    char name[256] = {};
    brakon_web_file_name_of(rwops, name, sizeof name);
    if (freeDestination) {
        SDL_FreeRW(destination);
    }
    if (!surface || name[0] == '\0' || !writeBmp(surface, name)) {
        SDL_SetError("Unable to write the picture");
        return -1;
    }
    brakon_web_offer_download(name, "image/bmp");
    std::remove(name);
    return 0;
}

// The whole page goes to full screen, where it enlarges the picture as it does in a window.
// Emscripten's own full screen would also lock the pointer, which a browser allows only while
// it handles the key press itself, not a frame later when the game sees the key.
extern "C" int SDL_WM_ToggleFullScreen(SDL_Surface*) {
    return brakon_web_toggle_full_screen();
}

// Emscripten's SDL_Quit only stops the sound, and says on the console that it did nothing
// else. The browser's sound device is put to sleep as well: an ended game plays nothing more.
extern "C" void SDL_Quit() {
    SDL_AudioQuit();
    brakon_web_sound_off();
}
