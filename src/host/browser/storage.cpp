// The best results in a browser page live in the browser's storage; the page's file system holds
// the game's copy of them, which every save brings up to date from the storage first and writes
// back to it before it is complete. The storage is synchronous (src/host/browser/page.js), so a
// save made while the page is being left is complete before the page is gone.
#include "host/score_storage.h"

#include <emscripten.h>
#include <stdio.h>

// The page's side, in src/host/browser/page.js: 1 when done, 0 when the browser's storage
// cannot be reached, holds no record or refuses the bytes.
extern "C" {
int brakon_web_scores_from_storage(int fd);
int brakon_web_scores_to_storage(int fd);
}

namespace {

void (*saveResults)() = nullptr;

} // namespace

// Another tab of the same game may have stored a better game since this page last looked.
bool refreshScoreCopy(std::FILE* file) {
    return brakon_web_scores_from_storage(fileno(file)) != 0;
}

bool writeScoreBytes(std::FILE* file, const unsigned char (&bytes)[keptRecordSize]) {
    std::rewind(file);
    std::fwrite(bytes, 1, keptRecordSize, file);
    return std::fflush(file) == 0 && !std::ferror(file);
}

bool beginScoreUpdate(std::FILE* file) {
    return refreshScoreCopy(file);
}

bool finishScoreUpdate(std::FILE* file) {
    return std::fflush(file) == 0 && brakon_web_scores_to_storage(fileno(file)) != 0;
}

void keepResultsOnTheWayOut(void (*save)()) {
    saveResults = save;
}

void bestResultsChanged() {
    if (saveResults) {
        saveResults();
    }
}

// The page calls this when it is hidden or left: a reload, a closed tab, another address or the
// back/forward cache may follow, none of which the game would be told of.
extern "C" EMSCRIPTEN_KEEPALIVE int brakon_web_keep_results() {
    if (!saveResults) {
        return 0;
    }
    saveResults();
    return 1;
}
