// A phone's first look at the page: the overlay asks for a tap where the screen is touched (a
// click where a mouse points), the game's cursor stays out of sight until the first touch or
// mouse move, and the controls' text is in the window beside or under the picture, whichever
// way the phone is held.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Game, atlas, cut, keepPicture, openBrowser } from './game.mjs';

const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const screens = [
  { name: 'a phone held upright', device: { viewport: { width: 390, height: 844 }, ...phone },
    word: 'Tap to start' },
  { name: 'a phone held sideways', device: { viewport: { width: 844, height: 390 }, ...phone },
    word: 'Tap to start' },
  { name: 'a 1280x960 window with a mouse', device: { viewport: { width: 1280, height: 960 } },
    word: 'Click to start' },
];

// Where the picture and the controls are, in the window.
async function boxes(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const { left, top, right, bottom } = document.getElementById(id).getBoundingClientRect();
      return { left, top, right, bottom };
    };
    return { canvas: box('canvas'), controls: box('controls'),
             width: window.innerWidth, height: window.innerHeight };
  });
}

const within = (inner, { width, height }) =>
  inner.left >= 0 && inner.top >= 0 && inner.right <= width && inner.bottom <= height;
const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                        b.bottom <= a.top;

for (const screen of screens) {
  test(`${screen.name}: "${screen.word}", no cursor before the pointer comes, the controls in view`,
       async () => {
    const browser = await openBrowser({ device: screen.device });
    try {
      const game = new Game(browser.page);
      await game.load();
      await keepPicture(browser.page, `first-look-${screen.name.replace(/\W+/g, '-')}`);
      const shown = await boxes(browser.page);
      assert.ok(within(shown.canvas, shown), 'the whole picture in the window');
      assert.ok(within(shown.controls, shown), 'the controls in the window');
      assert.ok(apart(shown.canvas, shown.controls), 'the controls clear of the picture');
      assert.equal(await browser.page.textContent('#overlay-text'), screen.word);

      // Started from the keyboard, so that no pointer has come yet.
      await browser.page.focus('#overlay');
      await browser.page.keyboard.press('Enter');
      await game.waitFrames(5);
      await keepPicture(browser.page, `first-look-${screen.name.replace(/\W+/g, '-')}-started`);
      const [, , w, h] = atlas.crosshair;
      const corner = await game.canvasPixels(0, 0, w, h);
      const playfield = cut(await game.pixelsOf('/test-data/background.png'), [0, 0, w, h]);
      assert.deepEqual(corner, playfield, 'nothing drawn over the corner of the playfield');
      assert.deepEqual(game.log.problems, []);
    } finally {
      await browser.close();
    }
  });
}
