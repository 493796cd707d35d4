// Storage that cannot be used, or that refuses the bytes, never stops the game: it plays, ends,
// and the ended page tells the truth about the best results, with one console warning at most.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Game, fields, openBrowser, site } from './game.mjs';

// Every way a page can be kept from storing anything.
const blocked = [
  { name: 'site data blocked by the browser\'s setting', browser: { siteData: false } },
  { name: 'storage that throws SecurityError', browser: {},
    prepare: (context) => context.addInitScript(() => {
      for (const name of ['localStorage', 'sessionStorage', 'indexedDB']) {
        Object.defineProperty(window, name, {
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        });
      }
    }) },
];

for (const way of blocked) {
  test(`${way.name}: the game plays and ends, and the page says nothing is kept`, async () => {
    const browser = await openBrowser(way.browser);
    try {
      if (way.prepare) await way.prepare(browser.context);
      const game = new Game(browser.page);
      await game.load();
      await game.start();
      assert.ok(await game.killSoldiers(2), 'two soldiers shot');
      assert.equal(await game.quit(), 'Best results cannot be kept in this browser.');
      assert.deepEqual(game.log.problems, []);
      assert.ok(game.log.warnings.length <= 1, `one warning at most: ${game.log.warnings}`);
      assert.match(game.log.warnings.join(), /Best results cannot be kept/);
    } finally {
      await browser.close();
    }
  });
}

// Fills the origin's storage to the last character the browser allows.
async function fillStorage(page) {
  return page.evaluate(() => {
    let stored = 0;
    for (let size = 1 << 22, n = 0; size >= 1; size >>= 1) {
      for (;;) {
        try {
          localStorage.setItem(`filler-${n}`, 'x'.repeat(size));
          stored += size;
          ++n;
        } catch (error) {
          break;
        }
      }
    }
    return stored;
  });
}

test('full storage: the game ends, and the page says this game could not be stored', async () => {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await page.goto(`${(await site()).url}blank.html`);
    assert.ok(await fillStorage(page) > 0);
    const game = new Game(page);
    await game.load();
    await game.start();
    assert.ok(await game.killSoldiers(1), 'a soldier shot');
    assert.equal(await game.quit(), 'This game\'s result could not be stored in this browser.');
    assert.deepEqual(game.log.problems, []);
    assert.equal(game.log.warnings.length, 1, `one warning: ${game.log.warnings}`);
    assert.match(game.log.warnings[0], /could not be stored.*QuotaExceededError/);

    // Room again: the next visit stores its game.
    await game.clock.resume();
    await page.evaluate(() => {
      for (const name of Object.keys(localStorage)) {
        if (name.startsWith('filler-')) localStorage.removeItem(name);
      }
    });
    const next = new Game(page);
    await next.load();
    await next.start();
    assert.equal(await next.count(fields.bestKills), 0, 'nothing was kept of the full visit');
    assert.ok(await next.killSoldiers(1));
    assert.equal(await next.quit(), 'Best game in this browser: 1 kill, 10 points.');
  } finally {
    await browser.close();
  }
});

// Values under the game's key that are no record (longer than its four bytes, as a score file
// of five bytes is): the page says so, and leaves them as they are, however long they are.
const notRecords = [
  { name: 'five bytes', text: '000c04b000', times: 1 },
  { name: '4 MB', text: '00', times: 1 << 21 },
];

for (const stored of notRecords) {
  test(`a stored value of ${stored.name} that is no record: the page says so and leaves it`,
       async () => {
    const browser = await openBrowser();
    try {
      const { page } = browser;
      await browser.context.addInitScript(() => {
        window.scoreWrites = 0;
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function(key, value) {
          if (key === 'brakon.scores') ++window.scoreWrites;
          return setItem.call(this, key, value);
        };
      });
      await page.goto(`${(await site()).url}blank.html`);
      await page.evaluate(({ text, times }) => {
        localStorage.setItem('brakon.scores', text.repeat(times));
      }, stored);
      const game = new Game(page);
      await game.load();
      await game.start();
      assert.equal(await game.count(fields.bestKills), 0, 'no best game to show');
      assert.ok(await game.killSoldiers(2), 'two soldiers shot');
      assert.equal(await game.quit(), 'Best results cannot be kept in this browser: the ' +
                                      'stored value is not a best result.');
      assert.equal(await page.evaluate(() => window.scoreWrites), 0, 'nothing written');
      assert.ok(await page.evaluate(({ text, times }) =>
        localStorage.getItem('brakon.scores') === text.repeat(times), stored),
                'the value is as it was');
      assert.deepEqual(game.log.problems, []);
      assert.equal(game.log.warnings.length, 1, `one warning: ${game.log.warnings}`);
      assert.match(game.log.warnings[0], /not a best result/);
    } finally {
      await browser.close();
    }
  });
}
