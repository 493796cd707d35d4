// What the game needs from the machine it runs on, and nothing else: its standard streams, the
// shared score file's privilege, requests to quit (from signals and from the window), the
// display going away, the end of each frame, and the files it reads and keeps its best results
// in. The desktop answers in src/host/desktop, a browser page in src/host/browser; the rest of the
// game calls these without knowing which one it runs on.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

// --- Before anything else, first thing in main ---------------------------------------------

// Each of the standard descriptors 0, 1 and 2 that is closed is opened on /dev/null, so that
// nothing the game or a library opens later (the X connection, a score file) can take its
// number and receive the game's messages. The messages then go nowhere; the game plays on.
void claimStandardDescriptors();

// The data directory's score file at `path`, opened for reading and writing with the rights of
// the group that a shared install gives the game; -1 when there is none. It then stands for that
// location in every load and save.
extern int sharedScoreFile;

// Takes the shared score file at `path` if the game was given one, and gives up any privileged
// group for good. Called before anything reads the command line or the environment. Returns
// false, after saying so on standard error, when the group cannot be given up: the game must
// not go on with it.
bool openSharedScoreFileAndDropGroup(const std::string& path);

// --- Quit requests ---------------------------------------------------------------------------

// The game runs while this is set. Escape, closing the window, the quit button and the signals
// that ask a program to end clear it; nothing sets it again. Cleared from signal handlers and
// from SDL's event filter, so it is atomic.
extern std::atomic<uint8_t> running;

// Whether the event asks to end the game: Escape pressed, or the window closed.
bool isQuitRequest(const SDL_Event& event);

// Called before SDL starts, so that SDL never installs handlers of its own in their place: every
// signal that asks a program to end (termination, interrupt, hang-up unless ignored from the
// start, quit, the two user signals) clears `running`, and the game ends through its save.
void prepareForQuitRequests();

// Called once SDL is up: every quit request is seen as SDL receives it, before a full event
// queue could drop it, and mouse motion, which the game reads as mouse state, never queues.
void watchQuitEvents();

// --- The display -----------------------------------------------------------------------------

// Called as soon as SDL's video is up. Should the display go away under the game (the X server
// stopped, the session ended), `endGame` runs and the process ends at once with the status it
// returns: no more of SDL may run then, as every release would talk to the lost server.
void watchDisplayConnection(int (*endGame)());

// The picture a desktop shows for the game's window (in a dock, a task bar, a window switcher).
// Called after SDL_Init and before the video mode is set, when SDL creates the window.
void setWindowIcon();

// Whether the video driver SDL chose shows the player anything. SDL falls back, when it finds no
// display, on drivers that draw into memory only; a player who did not ask for one of those would
// be left with an invisible game.
bool videoDriverShowsGame();

// --- Frames and waiting ----------------------------------------------------------------------

// The end of one frame. A desktop window runs flat out; a browser page gets control back so that
// it can show the frame and deliver input.
void endFrame();

// Waits for the next event. Returns false, with no event, once the game is asked to quit while
// it waits.
bool waitForEvent(SDL_Event& event);

// --- Keeping the best results ---------------------------------------------------------------

// Called once the best results are loaded, with the save that keeps this run's games. A browser
// page can be left at any moment without the game being told (a reload, a closed tab, another
// address), so the browser's side calls `save` whenever the page is hidden or left and whenever a
// finished game has been folded in. Every way out of a desktop game ends through the exit
// handler instead, and the desktop never calls it.
void keepResultsOnTheWayOut(void (*save)());

// A finished game has just been folded into the best results (the game-over panel).
void bestResultsChanged();

// --- Files -----------------------------------------------------------------------------------

// Whether path names a regular file (after symbolic links). Opens nothing, so a FIFO cannot
// block.
bool isRegularFile(const std::string& path);

// A stream on the score file at `name`, for reading ("r") or for reading and writing in place
// ("r+"); null when it cannot be opened or is no file to keep scores in (a directory, a FIFO, a
// socket). Opening never waits, and never creates the file.
std::FILE* openScoreLocation(const std::string& name, const char* mode);

// A stream in `mode` on the shared score file, from its start; null when there is none.
std::FILE* openSharedScoreFile(const char* mode);

// Exclusive use of the score file for one save: another game sharing the file waits until this
// one's save is complete, so that each reads what the other wrote. In a browser page the page's
// copy is first brought up to date from the browser's storage. False when the stored record
// cannot be reached at all.
bool beginScoreUpdate(std::FILE* file);

// The copy of the stored record that `file` reads, brought up to date for a look at the record
// between games, with nothing written: a browser page's copy from the browser's storage, where
// another tab may have stored a better game. False when there is nothing to look at: the stored
// record cannot be reached, what is stored is no record a save could keep, or (on the desktop)
// the game shows the best it loaded with its own games folded in and looks at the file again
// only when it saves.
bool refreshScoreCopy(std::FILE* file);

// The save is complete: the bytes are durable (on the disk, or in the browser's storage) when
// this returns true, and the next game may go on.
bool finishScoreUpdate(std::FILE* file);
