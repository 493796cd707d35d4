// The best result is kept whichever way the page is left: a reload in the middle of a round or
// on the game-over panel, a closed tab, another address and Back (where the browser keeps the
// page and the game goes on as it was), and two tabs never overwrite each other's better game.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Game, fields, newGameButton, openBrowser, site, storedRecord } from './game.mjs';

// Each way out, taken after `kills` soldiers fell (and the round ended, where `panel`): the next
// visit in the same browser shows them as the best game. A reload is the next visit itself; after
// closing the tab the player opens the page again.
const reload = async (game) => game.page.reload();
const waysOut = [
  { name: 'a reload in the middle of a round', kills: 2, leave: reload },
  { name: 'a reload on the game-over panel', kills: 3, panel: true, leave: reload },
  { name: 'closing the tab', kills: 2, opensAgain: true,
    leave: async (game) => {
      await game.page.close({ runBeforeUnload: true });
      game.page = await game.page.context().newPage();
    } },
];

for (const way of waysOut) {
  test(`${way.name} keeps the best result`, async () => {
    const browser = await openBrowser();
    try {
      const game = new Game(browser.page);
      await game.load();
      await game.start();
      assert.ok(await game.killSoldiers(way.kills), `${way.kills} soldiers shot`);
      assert.equal(await game.count(fields.kills), way.kills);
      if (way.panel) assert.ok(await game.playUntilPanel(), 'the round ends on the panel');
      await game.clock.resume();
      // The reloaded page is watched from its first message on.
      let next = way.opensAgain ? null : new Game(game.page);
      await way.leave(game);
      if (next) {
        await next.ready();
      } else {
        next = new Game(game.page);
        await next.load();
      }
      await next.start();
      assert.equal(await next.count(fields.bestKills), way.kills, 'best kills after coming back');
      assert.equal(await next.count(fields.bestPoints), 10 * way.kills, 'best points');
      assert.equal(await next.count(fields.kills), 0, 'and a new game');
      assert.deepEqual(next.log.problems, []);
    } finally {
      await browser.close();
    }
  });
}

test('another address and Back: the result is kept, and the page goes on where it was', async () => {
  const browser = await openBrowser({ backForwardCache: true });
  try {
    const { page } = browser;
    const notCached = [];
    const devtools = await browser.context.newCDPSession(page);
    await devtools.send('Page.enable');
    devtools.on('Page.backForwardCacheNotUsed', (event) => {
      notCached.push(...event.notRestoredExplanations.map((e) => e.reason));
    });
    const game = new Game(page);
    await game.load();
    await page.evaluate(() => {
      window.addEventListener('pageshow', (event) => { window.restored = event.persisted; });
    });
    await game.start();
    assert.ok(await game.killSoldiers(2), 'two soldiers shot');
    await game.clock.resume();

    await page.goto(`${(await site()).url}elsewhere.html`);
    assert.deepEqual(await storedRecord(page), [2, 20], 'stored as the page was left');

    await page.goBack({ waitUntil: 'commit' });
    await page.waitForFunction(() => window.Module && window.Module.framesShown > 0);
    assert.equal(await page.evaluate(() => window.restored), true,
                 `the page came back from the back/forward cache (not: ${notCached.join(', ')})`);
    await game.waitFrames(5);
    assert.equal(await game.count(fields.kills), 2, 'the game goes on with its kills');
    assert.deepEqual(game.log.problems, []);
  } finally {
    await browser.close();
  }
});

test('two tabs: the later game with fewer kills keeps the better one stored', async () => {
  const browser = await openBrowser();
  try {
    // Tab B is opened first and starts with nothing stored.
    const tabB = new Game(browser.page);
    await tabB.load();
    await tabB.start();
    const tabA = new Game(await browser.context.newPage());
    await tabA.load();
    await tabA.start();
    assert.ok(await tabA.killSoldiers(3), 'three soldiers shot in tab A');
    assert.equal(await tabA.quit(), 'Best game in this browser: 3 kills, 30 points.');
    assert.deepEqual(await storedRecord(tabA.page), [3, 30]);

    await tabB.page.bringToFront();
    assert.ok(await tabB.killSoldiers(1), 'one soldier shot in tab B');
    assert.equal(await tabB.quit(), 'Best game in this browser: 3 kills, 30 points.');
    assert.deepEqual(await storedRecord(tabB.page), [3, 30], 'tab B did not overwrite it');
    assert.deepEqual([...tabA.log.problems, ...tabB.log.problems], []);
  } finally {
    await browser.close();
  }
});

test('two tabs: a better game stored by the other tab is the best shown from the next game on',
     async () => {
  const browser = await openBrowser();
  try {
    const tabA = new Game(browser.page);
    await tabA.load();
    await tabA.start();
    assert.ok(await tabA.killSoldiers(2), 'two soldiers shot in tab A');
    assert.ok(await tabA.playUntilPanel(), 'tab A\'s round ends on the panel');
    assert.deepEqual(await storedRecord(tabA.page), [2, 20]);
    await tabA.clock.resume();

    const tabB = new Game(await browser.context.newPage());
    await tabB.load();
    await tabB.start();
    assert.equal(await tabB.count(fields.bestKills), 2, 'tab B starts with tab A\'s game');
    assert.ok(await tabB.killSoldiers(3), 'three soldiers shot in tab B');
    assert.equal(await tabB.quit(), 'Best game in this browser: 3 kills, 30 points.');

    await tabA.page.bringToFront();
    await tabA.clickAt(...newGameButton);
    await tabA.step(20);
    await tabA.step(20);
    assert.equal(await tabA.count(fields.kills), 0, 'a new game in tab A');
    assert.equal(await tabA.count(fields.bestKills), 3, 'its best kills are the stored ones');
    assert.equal(await tabA.count(fields.bestPoints), 30, 'and its best points');
    assert.equal(await tabA.quit(), 'Best game in this browser: 3 kills, 30 points.');
    assert.deepEqual(await storedRecord(tabA.page), [3, 30]);
    assert.deepEqual([...tabA.log.problems, ...tabB.log.problems], []);
  } finally {
    await browser.close();
  }
});
