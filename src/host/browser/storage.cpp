// The best results in a browser page live in the browser's storage; the page's file system holds
// the game's copy of them.
#include "host/host.h"

bool beginScoreUpdate(std::FILE*) {
    return true;
}

bool finishScoreUpdate(std::FILE*) {
    return true;
}

namespace {

void (*saveResults)() = nullptr;

} // namespace

void keepResultsOnTheWayOut(void (*save)()) {
    saveResults = save;
}

void bestResultsChanged() {
    if (saveResults) {
        saveResults();
    }
}
