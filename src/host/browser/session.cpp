// What a browser page gives the game in place of a desktop's processes, signals and windows:
// mostly nothing, as a page has no standard descriptors, no privileged group, no signals and no
// X server to lose.
#include "host/frames.h"
#include "host/process.h"
#include "host/score_storage.h"

// The page's side, in src/host/browser/page.js.
extern "C" void brakon_web_forget_unload();

void claimStandardDescriptors() {}

bool findRecordKeeperAndDropGroup() {
    return true;
}

// A page's best results are its own: no keeper holds a record shared with other players.
bool sharedRecordIsKept() {
    return false;
}

KeeperAnswer readKeptRecord(unsigned char (&)[keptRecordSize]) {
    return KeeperAnswer::unopened;
}

KeeperAnswer storeInKeptRecord(const unsigned char*, std::size_t,
                               unsigned char (&)[keptRecordSize]) {
    return KeeperAnswer::unopened;
}

// Emscripten's SDL keeps every event. A page has no signals, and leaving it is no request to
// quit: the results are kept as it goes (src/host/browser/storage.cpp).
void prepareForQuitRequests() {}

// Emscripten's SDL listens for the page's unload, which alone keeps a browser from holding the
// page in its back/forward cache; nothing of the game needs it.
void watchQuitEvents() {
    brakon_web_forget_unload();
}

void watchDisplayConnection(int (*)()) {}

// A page has no window icon; the page's own icons stand for the game.
void setWindowIcon() {}

// The canvas is always there.
bool videoDriverShowsGame() {
    return true;
}
