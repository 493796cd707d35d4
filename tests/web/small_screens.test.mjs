// Phones and small windows: the whole 640x480 picture is in the window without scrolling, at
// the largest size that fits, pixels drawn hard; the page's text wraps. On a touch screen a tap
// shoots where it touches and a touch held still for half a second throws a grenade there, and
// touching the game never scrolls, zooms, selects or opens a menu.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Game, craterAt, fields, keepPicture, openBrowser } from './game.mjs';

async function layout(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const controls = document.getElementById('controls').getBoundingClientRect();
    return {
      x: box.x, y: box.y, width: box.width, height: box.height,
      controlsRight: controls.right, controlsLeft: controls.left,
      windowWidth: window.innerWidth, windowHeight: window.innerHeight,
      pageWidth: document.documentElement.scrollWidth,
      rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
      text: document.getElementById('controls').textContent.replace(/\s+/g, ' '),
    };
  });
}

// The window, and the scale the picture must have there: whole numbers where it fits, else the
// largest size that fits, to the device pixel (a multiple of four device pixels wide).
const windows = [
  { name: 'a phone held upright', device: { viewport: { width: 390, height: 844 },
                                            deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    width: Math.floor(390 / 640 * 480) / 480 * 640 },
  { name: 'a 320x240 window', device: { viewport: { width: 320, height: 240 } }, width: 320 },
  { name: 'a phone held sideways', device: { viewport: { width: 844, height: 390 },
                                             deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    width: Math.floor(390 / 480 * 480) / 480 * 640 },
  { name: 'a 1400x1100 window', device: { viewport: { width: 1400, height: 1100 } }, width: 1280 },
  { name: 'a 1280x960 window', device: { viewport: { width: 1280, height: 960 } }, width: 640 },
];

for (const window of windows) {
  test(`${window.name}: the whole picture, as large as fits, and the text within the page`,
       async () => {
    const browser = await openBrowser({ device: window.device });
    try {
      const game = new Game(browser.page);
      await game.load();
      await game.start();
      const shown = await layout(browser.page);
      await keepPicture(browser.page, window.name.replace(/\W+/g, '-'));
      assert.ok(Math.abs(shown.width - window.width) < 0.01,
                `${shown.width} px wide, ${window.width} expected`);
      assert.ok(Math.abs(shown.height - window.width * 3 / 4) < 0.01, 'in proportion');
      assert.ok(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= shown.windowWidth &&
                shown.y + shown.height <= shown.windowHeight, 'whole in the window');
      assert.ok(shown.pageWidth <= shown.windowWidth, 'the page never scrolls sideways');
      assert.ok(shown.controlsLeft >= 0 && shown.controlsRight <= shown.windowWidth,
                'the controls wrap within the window');
      assert.match(shown.rendering, /^(pixelated|crisp-edges)$/, 'pixels drawn hard');
      assert.match(shown.text, /tap to shoot; touch and hold still for half a second to throw a grenade/);
      assert.deepEqual(game.log.problems, []);
    } finally {
      await browser.close();
    }
  });
}

test('a phone: a tap shoots a soldier, a touch held still throws a grenade there', async () => {
  const browser = await openBrowser({ device: windows[0].device });
  try {
    const { page, context } = browser;
    const game = new Game(page);
    await game.load();
    await game.start();
    const tap = async (x, y) => page.touchscreen.tap(...await game.toPage(x, y));
    assert.ok(await game.killSoldiers(1, tap), 'a tapped soldier falls');
    assert.equal(await game.count(fields.kills), 1);

    const devtools = await context.newCDPSession(page);
    const [throwX, throwY] = [230, 400];
    const [x, y] = await game.toPage(throwX, throwY);
    await devtools.send('Input.dispatchTouchEvent',
                        { type: 'touchStart', touchPoints: [{ x, y }] });
    await game.step(20);
    await game.step(600);
    await devtools.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    // The game's cursor stays where the finger was, over the crater: away with it.
    await game.moveTo(600, 200);
    for (let i = 0; i < 30 && !(await craterAt(game, throwX, throwY, 1)); ++i) await game.step(110);
    assert.ok(await craterAt(game, throwX, throwY, 1), 'the grenade\'s crater is under the finger');

    // Nothing of the browser's own answers a touch on the game.
    const defaults = await page.evaluate(() => ['canvas', 'overlay'].map((id) => {
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById(id).dispatchEvent(menu);
      const stage = getComputedStyle(document.getElementById('stage'));
      return [menu.defaultPrevented, stage.touchAction, stage.userSelect];
    }));
    assert.deepEqual(defaults, [[true, 'none', 'none'], [true, 'none', 'none']]);
    assert.deepEqual(game.log.problems, []);
  } finally {
    await browser.close();
  }
});
