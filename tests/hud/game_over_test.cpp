// The game-over panel: what it draws, and which events end the wait and how. The events are
// queued before the call, which then reads them one by one.
#include "support/events.h"
#include "support/surfaces.h"

#include "host/process.h"
#include "hud/game_over.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int queuedEvents() {
    int count = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++count;
    }
    return count;
}

class GameOverTest : public testing::Test {
  protected:
    void SetUp() override {
        flushEvents();
        bestKills = 0;
        bestPoints = 0;
        SDL_ShowCursor(SDL_DISABLE);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
    }
    void TearDown() override {
        flushEvents();
        SDL_ShowCursor(SDL_DISABLE);
    }

    static void queue(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) {
            ASSERT_EQ(SDL_PushEvent(&e), 0);
        }
    }
};

TEST_F(GameOverTest, DrawsTheFramedPanelWithCentredTitleAndButtons) {
    const SurfacePtr before = snapshot(screen);
    running = 0; // so that the call returns without waiting
    showGameOver(0, 0);
    // Without a window manager SDL draws the pointer into the screen itself; hiding it again
    // puts back the pixels under it.
    SDL_ShowCursor(SDL_DISABLE);

    // The three layers of the frame, then the sprites on top, at the places a 640x480 screen
    // gives them.
    const SurfacePtr expected = snapshot(before.get());
    struct Layer {
        SDL_Rect rect;
        uint8_t r, g, b;
    };
    const Layer layers[] = {
        {makeRect(220, 90, 200, 300), 136, 71, 1},
        {makeRect(221, 91, 198, 298), 174, 110, 0},
        {makeRect(222, 92, 196, 296), 200, 180, 140},
    };
    for (const Layer& layer : layers) {
        SDL_Rect rect = layer.rect;
        SDL_FillRect(expected.get(), &rect,
                     SDL_MapRGB(expected->format, layer.r, layer.g, layer.b));
    }
    EXPECT_TRUE(showsPicture(
        screen, expected.get(),
        {{gameOverRect, 245, 110}, {newGameButtonRect, 254, 300}, {quitButtonRect, 283, 335}}));
}

TEST_F(GameOverTest, ShowsTheSystemPointerAndFoldsTheGameIntoTheBest) {
    bestKills = 12;
    bestPoints = 1200;
    running = 0;
    EXPECT_EQ(showGameOver(13, 900), GameOverChoice::quit);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(bestKills, 13);
    EXPECT_EQ(bestPoints, 900);
}

TEST_F(GameOverTest, ReturnsWithoutWaitingWhenAlreadyQuitting) {
    queue({buttonUp(SDL_BUTTON_LEFT, 300, 315)});
    running = 0;
    EXPECT_EQ(showGameOver(0, 0), GameOverChoice::quit);
    EXPECT_EQ(queuedEvents(), 1) << "the queued release was read";
}

enum class Outcome { keepsWaiting, newGame, quits };

struct EventCase {
    const char* name;
    std::vector<SDL_Event> events;
    Outcome outcome;
};

std::string describe(Outcome o) {
    switch (o) {
    case Outcome::keepsWaiting:
        return "keeps waiting";
    case Outcome::newGame:
        return "new game";
    case Outcome::quits:
        return "quits";
    }
    return "?";
}

// Each case's events are followed by a release on the new-game button and a window close. An
// event that is ignored lets the call go on to the new-game release, which leaves only the close
// queued; an event that ends the wait leaves both queued.
TEST_F(GameOverTest, EventsEndTheWaitOnlyWhenTheyShould) {
    const EventCase cases[] = {
        {"press on new game, release elsewhere",
         {buttonDown(SDL_BUTTON_LEFT, 300, 315), buttonUp(SDL_BUTTON_LEFT, 10, 10)},
         Outcome::keepsWaiting},
        {"press on quit, release elsewhere",
         {buttonDown(SDL_BUTTON_LEFT, 320, 350), buttonUp(SDL_BUTTON_LEFT, 500, 350)},
         Outcome::keepsWaiting},
        {"new game left edge (254, 315)",
         {buttonUp(SDL_BUTTON_LEFT, 254, 315)},
         Outcome::keepsWaiting},
        {"new game right edge (385, 315)", {buttonUp(SDL_BUTTON_LEFT, 385, 315)}, Outcome::newGame},
        {"new game top edge (300, 300)",
         {buttonUp(SDL_BUTTON_LEFT, 300, 300)},
         Outcome::keepsWaiting},
        {"new game bottom edge (300, 330)",
         {buttonUp(SDL_BUTTON_LEFT, 300, 330)},
         Outcome::newGame},
        {"between the buttons (300, 333)",
         {buttonUp(SDL_BUTTON_LEFT, 300, 333)},
         Outcome::keepsWaiting},
        {"quit left edge (283, 350)", {buttonUp(SDL_BUTTON_LEFT, 283, 350)}, Outcome::keepsWaiting},
        {"quit bottom-right corner (356, 365)",
         {buttonUp(SDL_BUTTON_LEFT, 356, 365)},
         Outcome::quits},
        {"quit inside (320, 350)", {buttonUp(SDL_BUTTON_LEFT, 320, 350)}, Outcome::quits},
        {"right button on new game", {buttonUp(SDL_BUTTON_RIGHT, 385, 315)}, Outcome::newGame},
        {"middle button on quit", {buttonUp(SDL_BUTTON_MIDDLE, 356, 365)}, Outcome::quits},
        {"right button on quit", {buttonUp(SDL_BUTTON_RIGHT, 320, 350)}, Outcome::quits},
        {"Escape", {keyDown(SDLK_ESCAPE)}, Outcome::quits},
        {"window closed", {quitEvent()}, Outcome::quits},
        {"other keys",
         {keyDown(SDLK_SPACE), keyDown(SDLK_RETURN), keyDown(SDLK_q)},
         Outcome::keepsWaiting},
        {"mouse motion over a button", {motionEvent(320, 350)}, Outcome::keepsWaiting},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        flushEvents();
        queue(c.events);
        queue({buttonUp(SDL_BUTTON_LEFT, 300, 315), quitEvent()});
        running = 1;
        const GameOverChoice choice = showGameOver(0, 0);
        const int left = queuedEvents();
        const Outcome outcome = left == 1                           ? Outcome::keepsWaiting
                                : choice == GameOverChoice::newGame ? Outcome::newGame
                                                                    : Outcome::quits;
        EXPECT_EQ(describe(outcome), describe(c.outcome)) << left << " events left";
    }
}

} // namespace
