// The browser build played as on the desktop: the first click starts the game, the counters
// are drawn colour keyed on the playfield, a shot into the ground leaves a mark, F10 offers the
// screenshot, F11 enlarges the picture over the whole screen where a grenade lands under the
// pointer, a shot soldier raises the counters, Escape leaves the ended game's page, and the
// game-over panel is drawn as the game draws it, its quit button ending the game. No case's
// page raises an error or shows a console error or warning.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { Game, craterAt, cut, fields, key, openBrowser, quitButton, same } from './game.mjs';

async function playing(options, run) {
  const browser = await openBrowser(options);
  try {
    const game = new Game(browser.page);
    await game.load();
    assert.ok(await game.page.locator('#controls').isVisible(), 'the controls under the game');
    await game.start();
    assert.ok(await game.page.locator('#overlay').isHidden(), 'the first click starts it');
    await run(game);
    assert.deepEqual(game.log.problems, []);
    assert.deepEqual(game.log.warnings, []);
  } finally {
    await browser.close();
  }
}

async function canvasPlacement(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height,
             windowWidth: window.innerWidth, windowHeight: window.innerHeight,
             fullScreen: document.fullscreenElement !== null };
  });
}

test('the first start: counters, no system pointer, a shot\'s mark, F10\'s screenshot', () =>
  playing({}, async (game) => {
    const { page } = game;
    assert.equal(await game.count(fields.kills), 0);
    assert.equal(await game.count(fields.bestKills), 0);
    assert.ok(game.log.lines.includes("log: Loading highscores from file 'brakon.scores'"),
              'the empty score file is there from the first start');
    assert.equal(await page.evaluate(() =>
      getComputedStyle(document.getElementById('canvas')).cursor), 'none');

    // A shot into the ground, above the rows the soldiers walk on, leaves a mark that stays
    // once the dust has settled.
    await game.pause();
    const groundArea = [140, 290, 20, 18];
    await game.moveTo(600, 200);
    await game.step(20);
    const before = await game.canvasPixels(...groundArea);
    await game.clickAt(150, 300);
    await game.step(20);
    await game.moveTo(600, 200);
    for (let i = 0; i < 10; ++i) await game.step(110);
    const settled = await game.canvasPixels(...groundArea);
    for (let i = 0; i < 5; ++i) await game.step(110);
    assert.ok(!same(settled, before) && same(settled, await game.canvasPixels(...groundArea)),
              'a lasting mark');

    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30000 }),
                                          page.keyboard.press('F10').then(() => game.step(20))]);
    const sky = await game.canvasPixels(0, 0, 640, 30);
    const bmp = fs.readFileSync(await download.path());
    assert.equal(download.suggestedFilename(), 'shot.bmp');
    assert.ok(game.log.lines.includes('log: Saving screenshot to shot.bmp'));
    assert.equal(bmp.toString('latin1', 0, 2), 'BM');
    assert.deepEqual([bmp.readInt32LE(18), bmp.readInt32LE(22), bmp.readUInt16LE(28), bmp.length],
                     [640, 480, 24, 54 + 640 * 480 * 3], 'a 640x480 24-bit BMP');
    const shotSky = [];
    for (let y = 0; y < 30; ++y) {
      const row = 54 + (479 - y) * 640 * 3;
      for (let x = 0; x < 640; ++x) {
        const at = row + x * 3;
        shotSky.push(bmp[at + 2] << 16 | bmp[at + 1] << 8 | bmp[at]);
      }
    }
    assert.ok(same(shotSky, sky), 'the screenshot holds the screen\'s pixels, upright');
  }));

test('F11: the whole screen at the largest whole scale, a grenade lands under the pointer', () =>
  playing({}, async (game) => {
    const { page } = game;
    const windowed = await canvasPlacement(page);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction((width) =>
      document.getElementById('canvas').getBoundingClientRect().width !== width, windowed.width);
    const full = await canvasPlacement(page);
    const scale = Math.floor(Math.min(full.windowWidth / 640, full.windowHeight / 480));
    assert.ok(scale > windowed.width / 640, `enlarged ${scale} times, more than in the window`);
    assert.deepEqual([full.width, full.height], [640 * scale, 480 * scale]);
    assert.ok(Math.abs(full.x - (full.windowWidth - full.width) / 2) <= 1 &&
              Math.abs(full.y - (full.windowHeight - full.height) / 2) <= 1, 'and centred');

    await game.pause();
    const [throwX, throwY] = [230, 400];
    await game.clickAt(throwX, throwY, { button: 'right' });
    await game.step(20);
    await game.moveTo(600, 200);
    for (let i = 0; i < 30 && !(await craterAt(game, throwX, throwY)); ++i) await game.step(110);
    assert.ok(await craterAt(game, throwX, throwY), 'its crater under the pointer');

    await game.clock.resume();
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.waitForFunction((width) =>
      document.getElementById('canvas').getBoundingClientRect().width === width, windowed.width);
    assert.equal((await canvasPlacement(page)).x, windowed.x, 'back in the window as before');
  }));

test('a shot soldier counts; Escape ends the game and the page says the best game', () =>
  playing({}, async (game) => {
    assert.ok(await game.killSoldiers(1), 'a soldier falls');
    assert.equal(await game.count(fields.kills), 1);
    assert.equal(await game.count(fields.points), 10);
    assert.equal(await game.quit(), 'Best game in this browser: 1 kill, 10 points.');
    assert.ok(await game.page.locator('#canvas').isHidden() &&
              await game.page.locator('#controls').isHidden(), 'the ended page stands alone');
    assert.ok(game.log.lines.includes("log: Saving highscores to file 'brakon.scores'"));
  }));

test('the game-over panel as the game draws it; its quit button ends the game', () =>
  playing({}, async (game) => {
    assert.ok(await game.playUntilPanel(), 'the round ends on the panel, with the pointer');
    // A 200x300 frame centred on the screen, a dark brown edge, an orange-brown one inside it
    // and a beige face, with the title and the two buttons on it, colour keyed.
    const [panelX, panelY, panelW, panelH] = [220, 90, 200, 300];
    const panel = await game.canvasPixels(panelX - 1, panelY - 1, panelW + 2, panelH + 2);
    const at = (x, y) => panel[(y - panelY + 1) * (panelW + 2) + x - panelX + 1];
    const layers = [[0, 0x884701], [1, 0xae6e00], [2, 0xc8b48c]];
    for (const [inset, colour] of layers) {
      for (const [x, y] of [[panelX + inset, panelY + inset],
                            [panelX + panelW - 1 - inset, panelY + panelH - 1 - inset]]) {
        assert.equal(at(x, y), colour, `panel edge ${inset} at ${x}, ${y}`);
      }
    }
    const face = layers[2][1];
    const sprites = [[[0, 0, 150, 100], 245, 110], [[0, 174, 131, 30], 254, 300],
                     [[40, 144, 73, 30], 283, 335]];
    for (const [rect, x, y] of sprites) {
      assert.ok(cut(game.sheet, rect).every((colour, i) =>
        at(x + i % rect[2], y + Math.floor(i / rect[2])) === (colour === key ? face : colour)),
                `sprite at ${x}, ${y}`);
    }
    await game.clock.resume();
    await game.clickAt(...quitButton);
    assert.equal(await game.endedText(), 'Best game in this browser: 0 kills, 0 points.');
  }));
