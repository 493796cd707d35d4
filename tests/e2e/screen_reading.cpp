#include "screen_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kCapturePause{50};

constexpr Rgb kMagenta{255, 0, 255};
// A counter cell reads as a digit when this share of its pixels looks like that digit drawn
// over the playfield.
constexpr double kDigitShare = 0.9;
// A sprite shows when nearly all its pixels do; the rest allows for a stray particle.
constexpr double kSpriteShare = 0.97;
// The panel's frame, outermost layer first.
constexpr Rgb kPanelEdge{136, 71, 1};
constexpr Rgb kPanelInnerEdge{174, 110, 0};
constexpr Rgb kPanelFace{200, 180, 140};
// The fountains' start colours (95, 74, 40) and (90, 70, 45) fade to black and can start up
// to half again as light: every shade keeps green and blue in about these shares of red.
constexpr double kFountainGreenShare = 0.78;
constexpr double kFountainBlueShare = 0.46;
constexpr int kFountainShadeTolerance = 12;
constexpr int kFountainDarkest = 24; // darker than this, a shade of brown is just black
constexpr int kFountainLightest = 160;
// How far the fountains' particles are looked for around the launch point: they fly up to
// about 120 pixels high.
constexpr int kFountainHalfWidth = 40;
constexpr int kFountainHeight = 120;
// Window origins tried when a capture of the X screen is cut to the game's window.
constexpr int kOriginSearch = 160;
constexpr int kOriginSampleStep = 16;
constexpr double kOriginShare = 0.8;

// With the fast clock an enemy walks about a pixel every 10 ms, slower when frames come slowly
// on a busy machine; the speed is measured from two screenshots. A grenade falls its 400
// pixels in about 90 ms. A blast reaches 50 pixels to either side of its landing point: a
// grenade aimed 45 pixels ahead of where the enemy should be by then lets it walk into the
// blast however late the throw reaches the game, up to the time it takes to walk 95 pixels.
// The next two grenades land further ahead for throws that come later still.
constexpr double kFastEnemySpeed = 0.08; // pixels per millisecond, when it cannot be measured
constexpr std::chrono::milliseconds kFastGrenadeFall{90};
constexpr int kGrenadeLead = 45;
constexpr int kGrenadeSpread[] = {0, 70, 140};
constexpr int kFirstThrowColumn = 61;
constexpr int kRoundsToScore = 3;
constexpr double kHeavyEnemyShare = 0.8;

Pixels loadData(const std::string& name) {
    const Image image = Image::load(buildDataDir() + name);
    return image.valid() ? Pixels(image) : Pixels();
}

// The expected colour of a counter cell's pixel: the digit's, or the playfield's where the
// digit is transparent.
Rgb digitCellColour(int digit, int dx, int dy, Point cell) {
    const int digitWidth = atlas::digits.w / 10;
    const Rgb& sprite =
        atlasPixels().at(atlas::digits.x + digit * digitWidth + dx, atlas::digits.y + dy);
    return transparent(sprite) ? playfieldPixels().at(cell.x + dx, cell.y + dy) : sprite;
}

double digitMatch(const Pixels& picture, int digit, Point cell) {
    const int digitWidth = atlas::digits.w / 10;
    int matching = 0;
    for (int dy = 0; dy < atlas::digits.h; ++dy) {
        for (int dx = 0; dx < digitWidth; ++dx) {
            matching += nearColour(picture.at(cell.x + dx, cell.y + dy),
                                   digitCellColour(digit, dx, dy, cell))
                            ? 1
                            : 0;
        }
    }
    return static_cast<double>(matching) / (digitWidth * atlas::digits.h);
}

bool near(const Pixels& picture, Point at, const Rgb& colour) {
    return picture.inside(at.x, at.y) && nearColour(picture.at(at.x, at.y), colour);
}

// The corners and the middles of the sides of a rectangle's one-pixel outline.
std::vector<Point> outline(const Rect& r) {
    const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    const int midX = r.x + r.w / 2, midY = r.y + r.h / 2;
    return {{r.x, r.y},  {right, r.y},   {r.x, bottom}, {right, bottom},
            {midX, r.y}, {midX, bottom}, {r.x, midY},   {right, midY}};
}

Rect inset(const Rect& r, int by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

bool fountainShade(const Rgb& c) {
    if (std::max({c.r, c.g, c.b}) < kFountainDarkest || c.r > kFountainLightest) {
        return false;
    }
    return std::abs(c.g - static_cast<int>(c.r * kFountainGreenShare)) <= kFountainShadeTolerance &&
           std::abs(c.b - static_cast<int>(c.r * kFountainBlueShare)) <= kFountainShadeTolerance;
}

// Whether the picture, taken with its top-left corner at origin, shows the playfield there.
// The panel and the sprites cover parts of it, so a good share of samples is enough. Nearly
// every origin tried is wrong, so the look gives up as soon as too many samples differ.
bool playfieldAt(const Image& capture, Point origin) {
    const Pixels& playfield = playfieldPixels();
    int samples = 0;
    for (int y = 0; y < screen::height; y += kOriginSampleStep) {
        for (int x = 0; x < screen::width; x += kOriginSampleStep) {
            samples += screen::panel.contains({x, y}) ? 0 : 1;
        }
    }
    const int allowedMisses = samples - static_cast<int>(std::ceil(samples * kOriginShare));
    int misses = 0;
    for (int y = 0; y < screen::height; y += kOriginSampleStep) {
        for (int x = 0; x < screen::width; x += kOriginSampleStep) {
            if (!screen::panel.contains({x, y}) &&
                !nearColour(capture.at(origin.x + x, origin.y + y), playfield.at(x, y)) &&
                ++misses > allowedMisses) {
                return false;
            }
        }
    }
    return true;
}

std::optional<Point> windowOrigin(const Image& capture) {
    // The window stays where it was put: the place found last time is tried first, so that a
    // capture takes a moment even where the window does not lie in the screen's corner.
    static std::optional<Point> last;
    if (last && playfieldAt(capture, *last)) {
        return last;
    }
    const int maxX = std::min(kOriginSearch, capture.width() - screen::width);
    const int maxY = std::min(kOriginSearch, capture.height() - screen::height);
    for (int y = 0; y <= maxY; ++y) {
        for (int x = 0; x <= maxX; ++x) {
            if (playfieldAt(capture, {x, y})) {
                last = Point{x, y};
                return last;
            }
        }
    }
    return std::nullopt;
}

// The ground where a grenade may be thrown: below row 250, right of column 60 and left of the
// line from (250, 250) to (457, 480), as the throw cursor shows it.
bool canThrowAt(int x, int y) {
    if (y <= 250 || x <= 60) {
        return false;
    }
    const int reach = static_cast<int>(static_cast<float>(y - 250) / 200.0f * 180.0f);
    return x <= 250 + reach;
}

int throwLimit(int y) {
    return 250 + static_cast<int>(static_cast<float>(y - 250) / 200.0f * 180.0f);
}

} // namespace

std::vector<Rect> framesOf(const Rect& first, int frames) {
    std::vector<Rect> result;
    for (int f = 0; f < frames; ++f) {
        result.push_back({first.x + f * first.w, first.y, first.w, first.h});
    }
    return result;
}

Pixels::Pixels(const Image& image, Point origin, int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels_[static_cast<size_t>(y * width + x)] = image.at(origin.x + x, origin.y + y);
        }
    }
}

Pixels::Pixels(const Image& image) : Pixels(image, {0, 0}, image.width(), image.height()) {}

const Pixels& atlasPixels() {
    static const Pixels atlas = loadData(dataFiles::atlas.name);
    return atlas;
}

const Pixels& playfieldPixels() {
    static const Pixels playfield = loadData(dataFiles::playfield.name);
    return playfield;
}

bool transparent(const Rgb& colour) {
    return colour.r == kMagenta.r && colour.g == kMagenta.g && colour.b == kMagenta.b;
}

double spriteMatch(const Pixels& picture, const Rect& sprite, Point at) {
    const Pixels& atlas = atlasPixels();
    int visible = 0, matching = 0;
    for (int dy = 0; dy < sprite.h; ++dy) {
        for (int dx = 0; dx < sprite.w; ++dx) {
            const Rgb& colour = atlas.at(sprite.x + dx, sprite.y + dy);
            if (transparent(colour)) {
                continue;
            }
            ++visible;
            const int x = at.x + dx, y = at.y + dy;
            matching += picture.inside(x, y) && nearColour(picture.at(x, y), colour) ? 1 : 0;
        }
    }
    return visible == 0 ? 0.0 : static_cast<double>(matching) / visible;
}

std::vector<Point> findSprite(const Pixels& picture, const std::vector<Rect>& frames,
                              const Rect& area, double share) {
    // The visible pixels of each frame, listed once: nearly every place of the area is no
    // match, and walking only these and giving up at the first misses keeps the search fast.
    struct VisiblePixel {
        int dx, dy;
        Rgb colour;
    };
    std::vector<std::vector<VisiblePixel>> visible;
    for (const Rect& frame : frames) {
        visible.emplace_back();
        for (int dy = 0; dy < frame.h; ++dy) {
            for (int dx = 0; dx < frame.w; ++dx) {
                const Rgb& colour = atlasPixels().at(frame.x + dx, frame.y + dy);
                if (!transparent(colour)) {
                    visible.back().push_back({dx, dy, colour});
                }
            }
        }
    }
    std::vector<Point> found;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            for (size_t f = 0; f < frames.size(); ++f) {
                if (x < 0 || y < 0 || x + frames[f].w > picture.width() ||
                    y + frames[f].h > picture.height()) {
                    continue;
                }
                const int allowed =
                    static_cast<int>(static_cast<double>(visible[f].size()) * (1.0 - share));
                int misses = 0;
                for (const VisiblePixel& p : visible[f]) {
                    if (!nearColour(picture.at(x + p.dx, y + p.dy), p.colour) &&
                        ++misses > allowed) {
                        break;
                    }
                }
                if (misses <= allowed) {
                    found.push_back({x, y});
                    break;
                }
            }
        }
    }
    return found;
}

double playfieldMatch(const Pixels& picture, const Rect& area) {
    const Pixels& playfield = playfieldPixels();
    int matching = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            matching += nearColour(picture.at(x, y), playfield.at(x, y)) ? 1 : 0;
        }
    }
    return static_cast<double>(matching) / (area.w * area.h);
}

std::string readCounter(const Pixels& picture, Point at) {
    const int digitWidth = atlas::digits.w / 10;
    std::string text;
    for (int i = 0; i < 9; ++i) {
        const Point cell{at.x + i * digitWidth, at.y};
        char best = '?';
        double bestShare = kDigitShare;
        for (int digit = 0; digit < 10; ++digit) {
            const double share = digitMatch(picture, digit, cell);
            if (share >= bestShare) {
                best = static_cast<char>('0' + digit);
                bestShare = share;
            }
        }
        text += best;
    }
    return text;
}

std::string counterText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%09d", value);
    return text;
}

int counterValue(const std::string& text) {
    return text.find('?') == std::string::npos ? std::stoi(text) : -1;
}

std::string scoreBytes(int kills, int points) {
    return {static_cast<char>(kills >> 8 & 0xFF), static_cast<char>(kills & 0xFF),
            static_cast<char>(points >> 8 & 0xFF), static_cast<char>(points & 0xFF)};
}

int grenadeIcons(const Pixels& picture) {
    int icons = 0;
    for (Point at = screen::firstGrenadeIcon; at.x + atlas::grenadeIcon.w > 0;
         at.x -= screen::grenadeIconPitch) {
        if (spriteMatch(picture, atlas::grenadeIcon, at) < kSpriteShare) {
            break;
        }
        ++icons;
    }
    return icons;
}

bool showsGameOverPanel(const Pixels& picture) {
    const auto all = [&](const Rect& layer, const Rgb& colour) {
        const std::vector<Point> points = outline(layer);
        return std::all_of(points.begin(), points.end(),
                           [&](Point p) { return near(picture, p, colour); });
    };
    const Rect& panel = screen::panel;
    return all(panel, kPanelEdge) && all(inset(panel, 1), kPanelInnerEdge) &&
           all(inset(panel, 2), kPanelFace) &&
           spriteMatch(picture, atlas::gameOver, screen::gameOverTitle) >= kSpriteShare &&
           spriteMatch(picture, atlas::newGameButton,
                       {screen::newGameButton.x, screen::newGameButton.y}) >= kSpriteShare &&
           spriteMatch(picture, atlas::quitButton, {screen::quitButton.x, screen::quitButton.y}) >=
               kSpriteShare;
}

int fountainPixels(const Pixels& picture, Point origin) {
    const Pixels& playfield = playfieldPixels();
    int count = 0;
    for (int y = std::max(0, origin.y - kFountainHeight); y < origin.y; ++y) {
        for (int x = std::max(0, origin.x - kFountainHalfWidth);
             x <= std::min(screen::width - 1, origin.x + kFountainHalfWidth); ++x) {
            const Rgb& colour = picture.at(x, y);
            if (fountainShade(colour) && !nearColour(colour, playfield.at(x, y))) {
                ++count;
            }
        }
    }
    return count;
}

int marksShown(const Pixels& picture, const Rect& area) {
    return cratersShown(picture, area) + wrecksShown(picture, area);
}

int cratersShown(const Pixels& picture, const Rect& area) {
    return static_cast<int>(findSprite(picture, {atlas::crater}, area, kSpriteShare).size());
}

int wrecksShown(const Pixels& picture, const Rect& area) {
    return static_cast<int>(findSprite(picture, {atlas::wreck}, area, kSpriteShare).size());
}

std::string withoutScreenshotMessages(const std::string& out) {
    const std::string& line = kShotMessage;
    std::string rest = out;
    for (size_t at = rest.find(line); at != std::string::npos; at = rest.find(line, at)) {
        rest.erase(at, line.size());
    }
    return rest;
}

Pixels screenshotPixels(Game& game) {
    const Image shot = game.screenshot();
    if (!shot.valid() || shot.width() != screen::width || shot.height() != screen::height) {
        ADD_FAILURE() << "no screenshot of the whole screen";
        return {};
    }
    return Pixels(shot);
}

Pixels screenshotOfPlay(Game& game, Deadline deadline) {
    const auto end = endOfWait(deadline);
    for (;;) {
        Pixels shot = screenshotPixels(game);
        if (!shot.valid() || counterValue(readCounter(shot, screen::kills)) >= 0) {
            return shot;
        }
        if (Clock::now() >= end) {
            ADD_FAILURE() << "no counters on the screen";
            return shot;
        }
    }
}

Pixels capturedWindow(const VirtualDisplay& display) {
    const Image capture = display.screenImage();
    if (!capture.valid()) {
        return {};
    }
    const std::optional<Point> origin = windowOrigin(capture);
    if (!origin) {
        return {};
    }
    return Pixels(capture, *origin, screen::width, screen::height);
}

Pixels waitForGameOver(Game& game, const VirtualDisplay& display, Deadline deadline,
                       const std::function<void(const Pixels&)>& onEachCapture) {
    const auto end = endOfWait(deadline);
    for (;;) {
        if (!game.running()) {
            ADD_FAILURE() << "the game ended (" << game.waitForExit({})
                          << ") before it showed the game-over panel";
            return {};
        }
        Pixels window = capturedWindow(display);
        if (window.valid() && onEachCapture) {
            onEachCapture(window);
        }
        if (window.valid() && showsGameOverPanel(window)) {
            return window;
        }
        if (Clock::now() >= end) {
            ADD_FAILURE() << "no game-over panel on the screen";
            return {};
        }
        std::this_thread::sleep_for(kCapturePause);
    }
}

std::vector<Point> waitForLightEnemies(Game& game, Deadline deadline) {
    const auto end = endOfWait(deadline);
    for (;;) {
        const Pixels shot = screenshotPixels(game);
        if (!shot.valid()) {
            return {};
        }
        const Rect rows{0, screen::firstEnemyRow, screen::width,
                        screen::lastEnemyRow - screen::firstEnemyRow + 1};
        std::vector<Point> enemies = findSprite(
            shot, framesOf(atlas::lightEnemy, atlas::lightEnemyFrames), rows, kSpriteShare);
        if (!enemies.empty()) {
            return enemies;
        }
        if (Clock::now() >= end) {
            ADD_FAILURE() << "no light enemy walked in";
            return {};
        }
    }
}

void parkMouse(Game& game) {
    game.window().moveMouse(screen::parking.x, screen::parking.y);
}

namespace {

// The enemies on the screenshot that have not yet walked out of the throwing ground.
std::vector<Point> enemiesToThrowAt(const Pixels& shot) {
    const Rect rows{0, screen::firstEnemyRow, screen::width,
                    screen::lastEnemyRow - screen::firstEnemyRow + 1};
    std::vector<Point> enemies =
        findSprite(shot, framesOf(atlas::lightEnemy, atlas::lightEnemyFrames), rows, kSpriteShare);
    // A light enemy drawn over a heavy one hides part of it.
    const std::vector<Point> heavy = findSprite(
        shot, framesOf(atlas::heavyEnemy, atlas::heavyEnemyFrames), rows, kHeavyEnemyShare);
    enemies.insert(enemies.end(), heavy.begin(), heavy.end());
    enemies.erase(std::remove_if(enemies.begin(), enemies.end(),
                                 [](Point e) { return e.x > throwLimit(e.y); }),
                  enemies.end());
    return enemies;
}

// The enemy with the most throwing ground still ahead of it.
Point roomiest(const std::vector<Point>& enemies) {
    return *std::max_element(enemies.begin(), enemies.end(), [](Point a, Point b) {
        return throwLimit(a.y) - a.x < throwLimit(b.y) - b.x;
    });
}

} // namespace

namespace {

struct Sighting {
    std::vector<Point> enemies;
    // When F10 was sent. The screenshot shows the screen once the key reached the game, and a
    // throw sent later reaches it as late again, so the time from here to the throw, reading
    // the screenshot included, is the time the enemies walk, however slow the machine.
    Clock::time_point seen;
};

std::optional<Sighting> sightEnemies(Game& game, Clock::time_point end) {
    for (;;) {
        const Clock::time_point asked = Clock::now();
        const Pixels shot = screenshotPixels(game);
        if (!shot.valid()) {
            return std::nullopt;
        }
        Sighting sighting{enemiesToThrowAt(shot), asked};
        if (!sighting.enemies.empty()) {
            return sighting;
        }
        if (Clock::now() >= end) {
            return std::nullopt;
        }
    }
}

// Pixels per millisecond, from where the enemy shows on a later screenshot (on the same row:
// enemies never leave their row).
double walkingSpeed(Point enemy, const Sighting& before, const Sighting& after) {
    for (const Point& later : after.enemies) {
        const double ms =
            std::chrono::duration<double, std::milli>(after.seen - before.seen).count();
        if (later.y == enemy.y && later.x > enemy.x && ms > 0) {
            return (later.x - enemy.x) / ms;
        }
    }
    return kFastEnemySpeed;
}

} // namespace

bool throwGrenadesAheadOfEnemies(Game& game, Deadline deadline) {
    // The first screenshots may come before the enemies have walked in whole.
    const auto end = endOfWait(deadline);
    const std::optional<Sighting> first = sightEnemies(game, end);
    if (!first) {
        return false;
    }
    const Point target = roomiest(first->enemies);
    // A second look gives the enemy's speed and a fresher place to aim from.
    const std::optional<Sighting> second = sightEnemies(game, end);
    double speed = kFastEnemySpeed;
    Point enemy = target;
    Clock::time_point seen = first->seen;
    if (second) {
        speed = walkingSpeed(target, *first, *second);
        for (const Point& later : second->enemies) {
            if (later.y == target.y) {
                enemy = later;
                seen = second->seen;
            }
        }
    }
    for (const int spread : kGrenadeSpread) {
        const auto landing = Clock::now() + kFastGrenadeFall - seen;
        const double walked = speed * std::chrono::duration<double, std::milli>(landing).count();
        const int x =
            std::clamp(enemy.x + static_cast<int>(walked) + kGrenadeLead + spread,
                       kFirstThrowColumn, std::max(kFirstThrowColumn, throwLimit(enemy.y)));
        // Landing on the enemy's own row gives the blast its whole reach along the walk.
        if (canThrowAt(x, enemy.y)) {
            game.window().click(x, enemy.y, 3);
        }
    }
    parkMouse(game);
    return true;
}

Pixels gameOverAfterKills(Game& game, const VirtualDisplay& display,
                          const std::function<void()>& atRoundStart) {
    for (int round = 0; round < kRoundsToScore; ++round) {
        if (round > 0) {
            game.window().click(screen::newGameButton.x + screen::newGameButton.w / 2,
                                screen::newGameButton.y + screen::newGameButton.h / 2);
            parkMouse(game);
        }
        atRoundStart();
        if (!throwGrenadesAheadOfEnemies(game)) {
            ADD_FAILURE() << "no enemy to throw the grenades at";
            return {};
        }
        Pixels over = waitForGameOver(game, display, kRoundEndDeadline);
        if (!over.valid() || counterValue(readCounter(over, screen::kills)) > 0) {
            return over;
        }
    }
    ADD_FAILURE() << "the grenades missed every enemy in " << kRoundsToScore << " rounds";
    return {};
}

} // namespace e2e
