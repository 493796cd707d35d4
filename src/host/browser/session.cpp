// What a browser page gives the game in place of a desktop's processes, signals and windows:
// mostly nothing, as a page has no standard descriptors, no privileged group, no signals and no
// X server to lose.
#include "host/host.h"

int sharedScoreFile = -1;

void claimStandardDescriptors() {}

bool openSharedScoreFileAndDropGroup(const std::string&) {
    return true;
}

// Emscripten's SDL keeps every event, and the page ends the game through a window-close event.
void prepareForQuitRequests() {}
void watchQuitEvents() {}

void watchDisplayConnection(int (*)()) {}

// A page has no window icon; the page's own icons stand for the game.
void setWindowIcon() {}

// The canvas is always there.
bool videoDriverShowsGame() {
    return true;
}
