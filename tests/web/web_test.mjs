// The browser build played in a headless Chromium: the page loads, the first click starts the
// game, a shot into the ground leaves a mark, F10 offers the screenshot, F11 enlarges the picture
// over the whole screen where a grenade lands under the pointer, a shot soldier raises the kill
// counter, Escape leaves the ended game's page, the best result is still there after a reload,
// and the game-over panel's quit button ends the game. Over the whole run the page raises no
// error and its console shows no error or warning.
//
//   node web_test.mjs [--build <web build directory>]
//
// Everything is judged from the canvas's own pixels, against the game's data files (the atlas
// and the playfield, which the web build's cache names). Exits with 77 (skipped) when there is no
// web build or no Chromium; installs playwright-core from package-lock.json when it is missing.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, serve, webBuild } from './browser.mjs';

const buildDir = webBuild();
// The data files the page was built with.
const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
const dataDir = /^BRAKON_WEB_DATA_DIR:[A-Z]+=(.*)$/m.exec(cache)[1];

// Where the game draws things: the atlas rectangles (x, y, w, h) and the HUD fields.
const atlas = {
  digits: [0, 100, 100, 20],
  light: [78, 129, 50, 15], // five frames of 10x15
  heavy: [0, 120, 68, 20],  // two frames of 34x20
  bonus: [106, 100, 14, 9],
  crosshair: [129, 100, 21, 21],
  throwCursor: [19, 140, 21, 21],
  remains: [106, 120, 8, 9],
  crater: [0, 140, 19, 15],
};
const fields = { kills: [490, 40], bestKills: [20, 40], points: [490, 100], bestPoints: [20, 100] };
const key = 0xff00ff;

// ---------------------------------------------------------------------------------------------
// The page, and apart from it the data files the checks compare with. The window is tall enough
// for full screen to enlarge the picture where the window does not.

// The blank page gives the checks the server's origin to read the data files from, without
// starting a game that the first real visit would cut off half-loaded.
const blankPage = '<!doctype html><title>Brakon checks</title><link rel="icon" href="data:,">';
const server = await serve({ '/test-data/': dataDir, '/': buildDir }, { '/blank.html': blankPage });
const pageUrl = server.url;
const browser = await launchChromium({ viewport: { width: 1280, height: 960 } });
const { page } = browser;
const consoleLines = [];
// Everything a player's console would show as going wrong, over the whole run; Emscripten's SDL
// also notes calls it ignores.
const problems = [];
page.on('console', (message) => {
  consoleLines.push(message.text());
  if (message.type() === 'error' || message.type() === 'warning' ||
      message.text().includes('(and ignored)')) {
    problems.push(`${message.type()}: ${message.text()}`);
  }
});
page.on('pageerror', (error) => {
  consoleLines.push(`page error: ${error.message}`);
  problems.push(`page error: ${error.message}`);
});

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures += 1;
  return condition;
}

// ---------------------------------------------------------------------------------------------
// Pixels.

// The pixels of a rectangle (all of it without one) of the game's canvas ('#canvas') or of a
// picture by URL, as 0xRRGGBB numbers, row by row. They are copied onto a canvas of the test's
// own to be read, so that the reading leaves the game's canvas as the game has it.
async function pixelsOf(source, rect) {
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

async function canvasPixels(x, y, w, h) {
  return (await pixelsOf('#canvas', [x, y, w, h])).pixels;
}

// A data file's picture, decoded by the browser as the game's own are.
async function imagePixels(name) {
  return pixelsOf(`/test-data/${name}`);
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

// Where the canvas is on the page, and at what scale.
async function canvasPlacement() {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height,
             windowWidth: window.innerWidth, windowHeight: window.innerHeight,
             fullScreen: document.fullscreenElement !== null };
  });
}

// The ended game's page stands alone: no picture, no controls line, the best game stored.
async function checkEndedPage(best) {
  check(await page.locator('#canvas').isHidden() && await page.locator('#controls').isHidden(),
        'the ended game\'s page shows neither the picture nor the controls');
  check(await page.evaluate(() => document.getElementById('best')?.textContent) ===
        `Best game in this browser: ${best}.`,
        `and says the best game stored: ${best}`);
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
  await page.goto(`${pageUrl}blank.html`);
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

  // F11: the whole screen, the picture enlarged by the largest whole number that fits it, in
  // its middle (the window is the screen here). A grenade thrown in full screen lands where the
  // pointer was: its crater appears there, in the playfield, and stays. F11 again goes back.
  const windowed = await canvasPlacement();
  await page.keyboard.press('F11');
  await waitFor('F11 puts the page in full screen', async () => (await canvasPlacement()).fullScreen);
  await page.waitForTimeout(300);
  const full = await canvasPlacement();
  const fullScale = Math.floor(Math.min(full.windowWidth / 640, full.windowHeight / 480));
  check(fullScale > windowed.width / 640 && full.width === 640 * fullScale &&
        full.height === 480 * fullScale,
        `in full screen the picture is enlarged ${fullScale} times (${windowed.width / 640} ` +
        'in the window)');
  check(Math.abs(full.x - (full.windowWidth - full.width) / 2) <= 1 &&
        Math.abs(full.y - (full.windowHeight - full.height) / 2) <= 1,
        'and centred on the screen');
  const crater = cut(sheet, atlas.crater);
  const [throwX, throwY] = [230, 400];
  await page.mouse.click(...await toPage(throwX, throwY), { button: 'right' });
  await moveTo(600, 200);
  await waitFor('a grenade thrown in full screen leaves its crater under the pointer', async () => {
    const shown = await canvasPixels(throwX - 6, throwY - 5, atlas.crater[2], atlas.crater[3]);
    return crater.every((colour, i) => colour === key || shown[i] === colour);
  });
  await page.keyboard.press('F11');
  await waitFor('F11 again brings the picture back to the window at its scale', async () => {
    const back = await canvasPlacement();
    return !back.fullScreen && back.width === windowed.width && back.x === windowed.x;
  });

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
  await checkEndedPage('1 kill, 10 points');
  check(consoleLines.includes("Saving highscores to file 'brakon.scores'"),
        'the game saved its best results on the way out');

  // Second visit: the best result of the first is still there.
  // The visit loads the page anew, as a reload does.
  consoleLines.length = 0;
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

  // The panel: a 200x300 frame centred on the screen, a dark brown edge, an orange-brown one
  // inside it and a beige face, filled over the last frame; on the face the title and the two
  // buttons, colour keyed, so that the face shows where the atlas has the key colour.
  const [panelX, panelY, panelW, panelH] = [220, 90, 200, 300];
  const panel = await canvasPixels(panelX - 1, panelY - 1, panelW + 2, panelH + 2);
  const panelAt = (x, y) => panel[(y - panelY + 1) * (panelW + 2) + x - panelX + 1];
  const layers = [[0, 0x884701], [1, 0xae6e00], [2, 0xc8b48c]];
  check(layers.every(([inset, colour]) =>
    [[panelX + inset, panelY + inset], [panelX + panelW - 1 - inset, panelY + inset],
     [panelX + inset, panelY + panelH - 1 - inset],
     [panelX + panelW - 1 - inset, panelY + panelH - 1 - inset]].every(([x, y]) =>
      panelAt(x, y) === colour)), 'the game-over panel has its two edges and its face');
  const face = layers[2][1];
  const panelSprites = [[[0, 0, 150, 100], 245, 110], [[0, 174, 131, 30], 254, 300],
                        [[40, 144, 73, 30], 283, 335]];
  check(panelSprites.every(([rect, x, y]) => cut(sheet, rect).every((colour, i) =>
    panelAt(x + i % rect[2], y + Math.floor(i / rect[2])) === (colour === key ? face : colour))),
        'the title and the buttons are on the face at their places, colour keyed');

  await clickAt(320, 350);
  await waitFor('the panel\'s quit button ends the game', async () => page.locator('#ended').isVisible());
  await checkEndedPage('1 kill, 10 points');
  check(problems.length === 0, 'no page error, console error or warning in the whole run' +
        (problems.length ? `:\n  ${problems.join('\n  ')}` : ''));
} catch (error) {
  check(false, `the test ran through: ${error.stack || error}`);
} finally {
  if (failures > 0) {
    const picture = path.join(os.tmpdir(), `brakon-web-test-failure-${process.pid}.png`);
    await page.screenshot({ path: picture }).then(() => console.log(`page at the end: ${picture}`),
                                                   () => {});
    console.log('console of the page:\n  ' + consoleLines.join('\n  '));
  }
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'all checks passed' : `${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
