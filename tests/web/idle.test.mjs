// A page left alone sleeps: on the game-over panel nothing wakes it until input arrives, which
// it then answers; once the game has ended its sound device is put to sleep too. The start
// overlay, like the game, has no context menu.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { countWakeUps } from './browser.mjs';
import { Game, openBrowser, quitButton } from './game.mjs';

// Keeps the page's sound devices, to see whether they sleep.
function keepSoundDevices() {
  window.soundDevices = [];
  const Original = window.AudioContext;
  window.AudioContext = function(...args) {
    const device = new Original(...args);
    window.soundDevices.push(device);
    return device;
  };
  window.AudioContext.prototype = Original.prototype;
}

test('the idle game-over panel sleeps until input; the ended game\'s sound sleeps', async () => {
  const browser = await openBrowser();
  try {
    await browser.context.addInitScript(countWakeUps);
    await browser.context.addInitScript(keepSoundDevices);
    const game = new Game(browser.page);
    await game.load();
    assert.equal(await game.page.evaluate(() => {
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById('overlay').dispatchEvent(menu);
      return menu.defaultPrevented;
    }), true, 'no context menu over the start overlay');
    await game.start();
    assert.ok(await game.playUntilPanel(), 'the round ends on the panel');

    // The game's time runs on its own again; a second is long enough for the poll of before
    // to wake the page a hundred times.
    await game.clock.resume();
    await game.page.waitForTimeout(200);
    const from = await game.page.evaluate(() => window.wakeUps);
    const frames = await game.frames();
    await game.page.waitForTimeout(2000);
    const wakeUps = (await game.page.evaluate(() => window.wakeUps)) - from;
    assert.ok(wakeUps <= 2, `${wakeUps} wake-ups in two seconds on the idle panel`);
    assert.equal(await game.frames(), frames, 'and no frame drawn');

    await game.clickAt(...quitButton);
    await game.endedText();
    await game.page.waitForFunction(() => window.soundDevices.length > 0 &&
      window.soundDevices.every((device) => device.state !== 'running'));
    assert.deepEqual(game.log.problems, []);
  } finally {
    await browser.close();
  }
});
