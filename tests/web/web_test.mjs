// The browser build played in a headless Chromium: the page loads, the first click starts the
// game, a shot into the ground leaves a mark, a shot soldier raises the kill counter, F10 offers
// the screenshot, the best result is still there after a reload, and the game-over panel's quit
// button ends the game.
//
//   node web_test.mjs [--build <web build directory>]
//
// Everything is judged from the canvas's own pixels, against the game's data files (the atlas
// and the playfield, which the web build's cache names). Exits with 77 (skipped) when there is no
// web build or no Chromium; installs playwright-core from package-lock.json when it is missing.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const skipped = 77;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const buildDir = path.resolve(option('--build', process.env.BRAKON_WEB_BUILD_DIR ||
                                                path.join(here, '..', '..', 'build-web')));
if (!fs.existsSync(path.join(buildDir, 'brakon.js'))) {
  console.log(`Skipped: no web build in ${buildDir} (scripts/web.sh builds one).`);
  process.exit(skipped);
}

function findChromium() {
  for (const candidate of [process.env.BRAKON_CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!candidate) continue;
    if (path.isAbsolute(candidate)) {
      if (fs.existsSync(candidate)) return candidate;
      continue;
    }
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir, candidate);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.log('Skipped: no Chromium on PATH (apt-get install chromium).');
  process.exit(skipped);
}

// The data files the page was built with.
const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
const dataDir = /^BRAKON_WEB_DATA_DIR:[A-Z]+=(.*)$/m.exec(cache)[1];

if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core'))) {
  execFileSync('npm', ['ci', '--no-audit', '--no-fund'], { cwd: here, stdio: 'inherit' });
}
const { chromium } = await import(
  pathToFileURL(path.join(here, 'node_modules', 'playwright-core', 'index.mjs')).href);

// Where the game draws things: the atlas rectangles (x, y, w, h) and the HUD fields.
const atlas = {
  digits: [0, 100, 100, 20],
  light: [78, 129, 50, 15], // five frames of 10x15
  heavy: [0, 120, 68, 20],  // two frames of 34x20
  bonus: [106, 100, 14, 9],
  crosshair: [129, 100, 21, 21],
  throwCursor: [19, 140, 21, 21],
  remains: [106, 120, 8, 9],
};
const fields = { kills: [490, 40], bestKills: [20, 40], points: [490, 100], bestPoints: [20, 100] };
const key = 0xff00ff;

// ---------------------------------------------------------------------------------------------
// A server for the page (and, apart from it, for the data files the checks compare with).

const mimeTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};
const server = http.createServer((request, response) => {
  const url = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const [root, rest] = url.startsWith('/test-data/') ? [dataDir, url.slice(11)] : [buildDir, url];
  const file = path.join(root, path.normalize(rest === '/' ? 'index.html' : rest));
  fs.readFile(file, (error, body) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(file)] || 'text/plain' });
    response.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const pageUrl = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brakon-web-test-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  headless: true,
  acceptDownloads: true,
  viewport: { width: 1280, height: 720 },
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const page = context.pages()[0] || await context.newPage();
const consoleLines = [];
page.on('console', (message) => consoleLines.push(message.text()));
page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures += 1;
  return condition;
}

// ---------------------------------------------------------------------------------------------
// Pixels.

// The canvas's pixels of a rectangle, as 0xRRGGBB numbers, row by row.
async function canvasPixels(x, y, w, h) {
  return page.evaluate(([x, y, w, h]) => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return pixels;
  }, [x, y, w, h]);
}

// A data file's picture, decoded by the browser as the game's own are.
async function imagePixels(name) {
  return page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const pixels = [];
    for (let i = 0; i < data.length; i += 4) pixels.push(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return { width: image.width, height: image.height, pixels };
  }, `/test-data/${name}`);
}

function cut(image, [x, y, w, h]) {
  const pixels = [];
  for (let row = y; row < y + h; ++row) {
    for (let column = x; column < x + w; ++column) pixels.push(image.pixels[row * image.width + column]);
  }
  return pixels;
}

function same(a, b) {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

let sheet;
let digitGlyphs;

// Whether a HUD field shows the nine digits of text: every drawn pixel of each digit's glyph is
// on the canvas, and the colour-keyed ones show the playfield, whatever it is there, never the
// key colour.
async function fieldShows([x, y], text) {
  const pixels = await canvasPixels(x, y, 100, 20);
  for (let cell = 0; cell < 9; ++cell) {
    const glyph = digitGlyphs[Number(text[cell])];
    for (let row = 0; row < 20; ++row) {
      for (let column = 0; column < 10; ++column) {
        const colour = glyph[row * 10 + column];
        const shown = pixels[row * 100 + 10 + cell * 10 + column];
        if (colour === key ? shown === key : shown !== colour) return false;
      }
    }
  }
  return true;
}

async function waitFor(what, test, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return check(true, what);
    if (Date.now() > deadline) return check(false, what);
    await page.waitForTimeout(100);
  }
}

// Page coordinates of a pixel of the game, whatever the page's scale.
async function toPage(x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}
async function moveTo(x, y) {
  await page.mouse.move(...await toPage(x, y));
}
async function clickAt(x, y) {
  await page.mouse.click(...await toPage(x, y));
}

async function startGame() {
  await page.goto(pageUrl);
  await page.waitForSelector('#overlay.ready', { timeout: 30000 });
  check(await page.locator('#controls').isVisible(), 'the controls are shown under the game');
  await page.click('#overlay');
  check(await page.locator('#overlay').isHidden(), 'the first click removes the start overlay');
}

// ---------------------------------------------------------------------------------------------

try {
  await page.goto(pageUrl);
  sheet = await imagePixels('bitmaps.png');
  digitGlyphs = [...Array(10).keys()].map((d) => cut(sheet, [d * 10, 100, 10, 20]));
  const playfield = await imagePixels('background.png');

  // First visit: a fresh browser profile, so the best results start empty.
  await startGame();
  await waitFor('the game draws its counters, colour keyed, on the playfield',
                async () => await fieldShows(fields.kills, '000000000') &&
                            await fieldShows(fields.bestKills, '000000000'));
  check(consoleLines.includes("Loading highscores from file 'brakon.scores'"),
        'the empty score file is in the browser\'s storage from the first start');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor) ===
        'none', 'the system pointer is hidden over the canvas during play');

  // A shot into the ground, above the rows the soldiers walk and the bonus lies on, leaves a
  // bullet mark. The dust settles and the cursor moves away; the mark stays.
  const groundArea = [140, 290, 20, 18];
  await moveTo(600, 200);
  await page.waitForTimeout(200);
  const beforeShot = await canvasPixels(...groundArea);
  await clickAt(150, 300);
  await moveTo(600, 200);
  await waitFor('a shot into the ground leaves a lasting mark', async () => {
    const first = await canvasPixels(...groundArea);
    await page.waitForTimeout(400);
    const second = await canvasPixels(...groundArea);
    return !same(first, beforeShot) && same(first, second);
  });

  // F10: the message, and the picture of the screen offered as a download.
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                        page.keyboard.press('F10')]);
  const skyBand = await canvasPixels(0, 0, 640, 30); // sky and clouds only: nothing moves there
  const bmp = fs.readFileSync(await download.path());
  check(download.suggestedFilename() === 'shot.bmp', 'the screenshot is offered as shot.bmp');
  check(consoleLines.includes('Saving screenshot to shot.bmp'), 'F10 says so on the console');
  const width = bmp.readInt32LE(18);
  const height = bmp.readInt32LE(22);
  if (check(bmp.toString('latin1', 0, 2) === 'BM' && width === 640 && height === 480 &&
            bmp.readUInt16LE(28) === 24 && bmp.length === 54 + 640 * 480 * 3,
            'the screenshot is a 640x480 24-bit BMP')) {
    const shotBand = [];
    for (let y = 0; y < 30; ++y) {
      const row = 54 + (479 - y) * 640 * 3;
      for (let x = 0; x < 640; ++x) {
        const at = row + x * 3;
        shotBand.push(bmp[at + 2] << 16 | bmp[at + 1] << 8 | bmp[at]);
      }
    }
    check(same(shotBand, skyBand), 'the screenshot holds the screen\'s pixels, upright');
  }

  // A soldier, found by the colours only soldiers have: those of the soldier frames that no
  // tank frame, cursor, bonus, remains or playfield pixel has.
  const others = new Set([...cut(sheet, atlas.heavy), ...cut(sheet, atlas.bonus),
                          ...cut(sheet, atlas.crosshair), ...cut(sheet, atlas.throwCursor),
                          ...cut(sheet, atlas.remains), ...playfield.pixels]);
  const soldierColours = new Set(cut(sheet, atlas.light).filter((c) => c !== key && !others.has(c)));
  check(soldierColours.size > 0, 'the soldiers have colours of their own');

  let killed = false;
  for (let attempt = 0; attempt < 8 && !killed; ++attempt) {
    await moveTo(600, 200);
    await page.waitForTimeout(150);
    // The walking rows: tops 310 to 429, sprites 15 high; left of the breach line.
    const [areaX, areaY, areaW, areaH] = [0, 305, 300, 145];
    const pixels = await canvasPixels(areaX, areaY, areaW, areaH);
    const hits = [];
    pixels.forEach((c, i) => {
      if (soldierColours.has(c)) hits.push([areaX + i % areaW, areaY + Math.floor(i / areaW)]);
    });
    // The soldier with the most such pixels, at the middle of their spread; a soldier walks a
    // pixel at a time, so aim a pixel ahead of him.
    let best = null;
    for (const [x, y] of hits) {
      const group = hits.filter(([hx, hy]) => Math.abs(hx - x) < 6 && Math.abs(hy - y) < 8);
      if (!best || group.length > best.length) best = group;
    }
    if (!best) {
      await page.waitForTimeout(500);
      continue;
    }
    const xs = best.map(([x]) => x);
    const ys = best.map(([, y]) => y);
    const aimX = Math.round((Math.min(...xs) + Math.max(...xs)) / 2) + 1;
    const aimY = Math.round((Math.min(...ys) + Math.max(...ys)) / 2);
    if (Math.min(...xs) < 2) {
      await page.waitForTimeout(500); // still coming in at the edge
      continue;
    }
    await clickAt(aimX, aimY);
    await moveTo(600, 200);
    const deadline = Date.now() + 3000;
    while (!killed && Date.now() < deadline) {
      killed = await fieldShows(fields.kills, '000000001');
      if (!killed) await page.waitForTimeout(100);
    }
  }
  check(killed, 'a shot soldier raises the kill counter to 1');
  check(await fieldShows(fields.points, '000000010'), 'and the points to 10');

  // Escape ends the game; the page says so once the best results are stored.
  await page.keyboard.press('Escape');
  await waitFor('Escape ends the game and the page says so',
                async () => page.locator('#ended').isVisible());
  check(consoleLines.includes("Saving highscores to file 'brakon.scores'"),
        'the game saved its best results on the way out');

  // Second visit: the best result of the first is still there.
  consoleLines.length = 0;
  await page.reload();
  await startGame();
  await waitFor('after a reload the best kills and points are those of the last game',
                async () => await fieldShows(fields.bestKills, '000000001') &&
                            await fieldShows(fields.bestPoints, '000000010') &&
                            await fieldShows(fields.kills, '000000000'));

  // Left alone, the soldiers reach the breach line; after the round's end the game-over panel
  // shows the system pointer, and its quit button (283, 335, 73x30) ends the game.
  await moveTo(600, 200);
  await waitFor('the round ends and the game-over panel shows the system pointer',
                async () => page.evaluate(() =>
                  getComputedStyle(document.getElementById('canvas')).cursor !== 'none'),
                120000);
  await clickAt(320, 350);
  await waitFor('the panel\'s quit button ends the game', async () => page.locator('#ended').isVisible());
} catch (error) {
  check(false, `the test ran through: ${error.stack || error}`);
} finally {
  if (failures > 0) {
    const picture = path.join(os.tmpdir(), `brakon-web-test-failure-${process.pid}.png`);
    await page.screenshot({ path: picture }).then(() => console.log(`page at the end: ${picture}`),
                                                   () => {});
    console.log('console of the page:\n  ' + consoleLines.join('\n  '));
  }
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

console.log(failures === 0 ? 'all checks passed' : `${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
