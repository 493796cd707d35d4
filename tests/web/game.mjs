// The game's page as the browser tests see it: a server for the web build, browsers with fresh
// profiles, and a Game that reads the picture from the canvas's own pixels (against the game's
// data files, which the web build's cache names) and plays it. The game's clock is Playwright's:
// it runs as usual until a case pauses it, and then moves only when the case steps it, frame by
// frame, so that aiming at a soldier never depends on the machine's speed.

import fs from 'node:fs';
import path from 'node:path';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, serve, webBuild } from './browser.mjs';

export const buildDir = webBuild();
const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
export const dataDir = /^BRAKON_WEB_DATA_DIR:[A-Z]+=(.*)$/m.exec(cache)[1];

// Where the game draws things, read from the game's own plain headers: the atlas's cells
// (x, y, w, h), the HUD's counters (x, y) and the game-over panel's places.
const sources = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src');
function header(name) {
  return fs.readFileSync(path.join(sources, name), 'utf8');
}
function numbers(text, pattern) {
  return Object.fromEntries([...text.matchAll(pattern)]
    .map(([, name, ...values]) => [name, values.filter((v) => v !== undefined).map(Number)]));
}
const layoutText = header('sprites/atlas_layout.h');
const cells = numbers(layoutText, /inline constexpr Cell (\w+)\{(-?\d+), (-?\d+), (\d+), (\d+)\};/g);
const counts = numbers(layoutText, /inline constexpr int (\w+) = (\d+);/g);
const hudText = header('hud/hud_layout.h');
const corners = numbers(hudText, /inline constexpr Corner (\w+)\{(\d+), (\d+)\};/g);
const rows = numbers(hudText, /inline constexpr int (\w+Y) = (\d+);/g);
const screenWidth = numbers(header('playfield/geometry.h'), /inline constexpr int (width) = (\d+);/g)
  .width[0];
// An animation's frames side by side, as one strip.
const strip = ([x, y, w, h], frames) => [x, y, w * frames, h];

export const atlas = {
  light: strip(cells.lightEnemy, counts.lightEnemyFrames[0]),
  heavy: strip(cells.heavyEnemy, counts.heavyEnemyFrames[0]),
  bonus: cells.bonus,
  crosshair: cells.crosshair,
  throwCursor: cells.throwCursor,
  remains: cells.remains,
  crater: cells.crater,
  digitStrip: cells.digitStrip,
  digitCount: counts.digitCount[0],
};
export const fields = { kills: corners.killsCounter, bestKills: corners.bestKillsCounter,
                        points: corners.pointsCounter, bestPoints: corners.bestPointsCounter };
export const key = 0xff00ff;
// The middle of each of the game-over panel's buttons, which are centred on the screen.
function middleOf(cell, y) {
  const [, , w, h] = cell;
  return [Math.round((screenWidth - w) / 2 + w / 2), y + h / 2];
}
export const quitButton = middleOf(cells.quitButton, rows.quitButtonY[0]);
export const newGameButton = middleOf(cells.newGameButton, rows.newGameButtonY[0]);

// Pages of the same origin beside the game: one to read its storage from, one to go to.
const pages = {
  '/blank.html': '<!doctype html><title>Brakon checks</title><link rel="icon" href="data:,">',
  '/elsewhere.html': '<!doctype html><title>Elsewhere</title><link rel="icon" href="data:,">' +
                     '<p>Another page</p>',
};

let server = null;
// The one server of a test file, closed when its cases are done.
export async function site() {
  if (!server) server = await serve({ '/': buildDir, '/test-data/': dataDir }, pages);
  return server;
}
after(() => server && server.close());

// Everything a player's console would show as going wrong; Emscripten's SDL also notes calls
// it ignores.
export function watchConsole(page, log = { lines: [], problems: [], warnings: [] }) {
  page.on('console', (message) => {
    log.lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'warning') log.warnings.push(message.text());
    if (message.type() === 'error' || message.text().includes('(and ignored)')) {
      log.problems.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => log.problems.push(`page error: ${error.message}`));
  return log;
}

// A fresh browser for one case, with the game's clock in Playwright's hands.
export async function openBrowser(options = {}) {
  const browser = await launchChromium({ viewport: { width: 1280, height: 960 }, ...options });
  await browser.context.clock.install();
  return browser;
}

export class Game {
  constructor(page, log = watchConsole(page)) {
    this.page = page;
    this.log = log;
  }

  get clock() {
    return this.page.context().clock;
  }

  // The page loaded and ready for the first click, the atlas read for the checks.
  async load(url) {
    url = url || (await site()).url;
    await this.page.goto(url);
    await this.ready();
  }

  // The page the browser opened is ready for the first click.
  async ready() {
    await this.page.waitForSelector('#overlay.ready', { timeout: 60000 });
    await this.readAtlas();
  }

  async readAtlas() {
    this.sheet = await this.pixelsOf('/test-data/bitmaps.png');
    const [stripX, stripY, stripW, stripH] = atlas.digitStrip;
    const digitW = Math.floor(stripW / atlas.digitCount);
    this.glyphs = [...Array(atlas.digitCount).keys()]
      .map((d) => cut(this.sheet, [stripX + d * digitW, stripY, digitW, stripH]));
    const playfield = await this.pixelsOf('/test-data/background.png');
    const others = new Set([...cut(this.sheet, atlas.heavy), ...cut(this.sheet, atlas.bonus),
                            ...cut(this.sheet, atlas.crosshair),
                            ...cut(this.sheet, atlas.throwCursor),
                            ...cut(this.sheet, atlas.remains), ...playfield.pixels]);
    // The colours only soldiers have.
    this.soldierColours = new Set(cut(this.sheet, atlas.light)
      .filter((c) => c !== key && !others.has(c)));
  }

  async start() {
    await this.page.click('#overlay');
    await this.waitFrames(3);
  }

  async frames() {
    return this.page.evaluate(() => (window.Module && window.Module.framesShown) || 0);
  }

  // Waits until the game has shown `count` more frames.
  async waitFrames(count = 1) {
    const from = await this.frames();
    await this.page.waitForFunction((target) => (window.Module.framesShown || 0) >= target,
                                    from + count, { timeout: 60000 });
  }

  // From now on the game's time moves only by step().
  async pause() {
    // A little ahead of the page's time, which goes on while this is sent.
    await this.clock.pauseAt(await this.page.evaluate(() => Date.now()) + 500);
  }

  // ms of the game's time pass, in one frame.
  async step(ms = 20) {
    await this.clock.fastForward(ms);
  }

  async pixelsOf(source, rect) {
    return pixelsOf(this.page, source, rect);
  }

  async canvasPixels(x, y, w, h) {
    return (await this.pixelsOf('#canvas', [x, y, w, h])).pixels;
  }

  // The number a HUD field shows, or null when it shows no digits.
  async count(field) {
    const pixels = await this.canvasPixels(field[0], field[1], 100, 20);
    let value = 0;
    for (let cell = 0; cell < 9; ++cell) {
      const digit = this.glyphs.findIndex((glyph) => glyph.every((colour, i) => {
        const shown = pixels[Math.floor(i / 10) * 100 + 10 + cell * 10 + i % 10];
        return colour === key ? shown !== key : shown === colour;
      }));
      if (digit < 0) return null;
      value = value * 10 + digit;
    }
    return value;
  }

  // Page coordinates of a pixel of the game, whatever the page's scale.
  async toPage(x, y) {
    const box = await this.page.locator('#canvas').boundingBox();
    return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
  }

  async clickAt(x, y, options) {
    await this.page.mouse.click(...await this.toPage(x, y), options);
  }

  async moveTo(x, y) {
    await this.page.mouse.move(...await this.toPage(x, y));
  }

  // Where a soldier stands now: the middle of the largest patch of soldier colours in the
  // walking rows, left of the breach line and clear of the left edge; null when none is there.
  async findSoldier() {
    const [areaX, areaY, areaW, areaH] = [0, 305, 300, 145];
    const pixels = await this.canvasPixels(areaX, areaY, areaW, areaH);
    const hits = [];
    pixels.forEach((c, i) => {
      if (this.soldierColours.has(c)) hits.push([areaX + i % areaW, areaY + Math.floor(i / areaW)]);
    });
    let best = null;
    for (const [x, y] of hits) {
      const group = hits.filter(([hx, hy]) => Math.abs(hx - x) < 6 && Math.abs(hy - y) < 8);
      if (!best || group.length > best.length) best = group;
    }
    if (!best) return null;
    const xs = best.map(([x]) => x);
    const ys = best.map(([, y]) => y);
    if (Math.min(...xs) < 2) return null;
    return [Math.round((Math.min(...xs) + Math.max(...xs)) / 2),
            Math.round((Math.min(...ys) + Math.max(...ys)) / 2)];
  }

  // Shoots soldiers until `count` more have fallen, with the game paused between the look and
  // the shot; `shoot(x, y)` fires at a pixel of the game (a click by default).
  async killSoldiers(count, shoot = (x, y) => this.clickAt(x, y)) {
    await this.pause();
    const target = (await this.count(fields.kills)) + count;
    for (let attempt = 0; attempt < 12 * count; ++attempt) {
      await this.step(150);
      const soldier = await this.findSoldier();
      if (!soldier) continue;
      await shoot(...soldier);
      await this.step(20);
      await this.moveTo(600, 200);
      await this.step(20);
      if ((await this.count(fields.kills)) >= target) return true;
    }
    return false;
  }

  // Whether the game-over panel waits: the game shows the system pointer only there.
  async onPanel() {
    return this.page.evaluate(() =>
      getComputedStyle(document.getElementById('canvas')).cursor !== 'none');
  }

  // Leaves the soldiers alone until they reach the breach line and the round's end has run its
  // five seconds: a frame every 110 ms of the game's time, so that every walking step is taken.
  async playUntilPanel() {
    await this.pause();
    await this.moveTo(600, 200);
    for (let steps = 0; steps < 3000; steps += 10) {
      for (let i = 0; i < 10; ++i) await this.step(110);
      if (await this.onPanel()) return true;
    }
    return false;
  }

  // Escape, and the frames that end the game; resolves to what the ended page says.
  async quit() {
    await this.page.keyboard.press('Escape');
    for (let i = 0; i < 20 && !(await this.page.locator('#ended').isVisible()); ++i) {
      await this.step(20);
    }
    return this.endedText();
  }

  async endedText() {
    await this.page.waitForSelector('#ended', { state: 'visible', timeout: 60000 });
    return this.page.evaluate(() => document.getElementById('best').textContent);
  }

  // The stored record, read from the page's storage: [kills, points], or null when none.
  async stored() {
    return storedRecord(this.page);
  }
}

export async function storedRecord(page) {
  const text = await page.evaluate(() => localStorage.getItem('brakon.scores'));
  if (text === null) return null;
  return [parseInt(text.slice(0, 4), 16), parseInt(text.slice(4, 8), 16)];
}

// The pixels of a rectangle (all of it without one) of the game's canvas ('#canvas') or of a
// picture by URL, as 0xRRGGBB numbers, row by row. They are copied onto a canvas of the test's
// own to be read, so that the reading leaves the game's canvas as the game has it.
export async function pixelsOf(page, source, rect) {
  return page.evaluate(async ([source, rect]) => {
    let drawable = source.startsWith('#') ? document.querySelector(source) : null;
    if (!drawable) {
      drawable = new Image();
      drawable.src = source;
      await drawable.decode();
    }
    const [x, y, w, h] = rect || [0, 0, drawable.width, drawable.height];
    const copy = document.createElement('canvas');
    copy.width = w;
    copy.height = h;
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(drawable, x, y, w, h, 0, 0, w, h);
    const data = context.getImageData(0, 0, w, h).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return { width: w, height: h, pixels };
  }, [source, rect || null]);
}

export function cut(image, [x, y, w, h]) {
  const pixels = [];
  for (let row = y; row < y + h; ++row) {
    for (let column = x; column < x + w; ++column) pixels.push(image.pixels[row * image.width + column]);
  }
  return pixels;
}

export function same(a, b) {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

// Whether the crater of a grenade thrown at (x, y) is in the picture there, give or take the
// pixel that a picture shrunk by a fraction rounds a touch to.
export async function craterAt(game, x, y, slack = 0) {
  const crater = cut(game.sheet, atlas.crater);
  const [, , w, h] = atlas.crater;
  const around = await game.canvasPixels(x - 6 - slack, y - 5 - slack, w + 2 * slack, h + 2 * slack);
  const width = w + 2 * slack;
  for (let dy = 0; dy <= 2 * slack; ++dy) {
    for (let dx = 0; dx <= 2 * slack; ++dx) {
      if (crater.every((colour, i) => colour === key ||
                       around[(dy + Math.floor(i / w)) * width + dx + i % w] === colour)) {
        return true;
      }
    }
  }
  return false;
}

// A screenshot of the page for a person to look at when a case fails.
export async function keepPicture(page, name) {
  const dir = process.env.BRAKON_WEB_PICTURES;
  if (!dir) return;
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, `${name}.png`) }).catch(() => {});
}
