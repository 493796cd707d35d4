// A new build that the host serves reaches the next reload or visit, with tabs of the old one
// still open; each page keeps getting the files of the build it was opened with, a page left on
// the old build says that a new version is ready, the old build's cache goes with its last page,
// and with the network gone the newest build kept opens.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';

import { serve } from './browser.mjs';
import { Game, buildDir, dataDir, openBrowser } from './game.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
const setting = (name) => new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm').exec(cache)[1];

// The files of a build, as its service worker lists them (each with its hash, or, in builds
// before the hashes, alone), and its version.
function builtPage(dir) {
  const worker = fs.readFileSync(path.join(dir, 'service-worker.js'), 'utf8');
  const listed = JSON.parse(/var files = (\[.*\]);/.exec(worker)[1].replace(/'/g, '"'));
  return { version: /var version = '([0-9a-f]+)';/.exec(worker)[1],
           files: listed.map((entry) => (Array.isArray(entry) ? entry[0] : entry))
             .filter((file) => file !== './') };
}

// The page files of a build, with their compressed copies, copied into `dir`.
function copyPage(from, dir) {
  const { files } = builtPage(from);
  for (const file of [...files, 'service-worker.js']) {
    for (const suffix of ['', '.gz', '.br']) {
      if (fs.existsSync(path.join(from, file + suffix))) {
        fs.copyFileSync(path.join(from, file + suffix), path.join(dir, file + suffix));
      }
    }
  }
}

// The build once more with one byte of page.css and the title changed, packed as the web build
// packs its page.
function secondBuild(dir) {
  copyPage(buildDir, dir);
  const css = path.join(dir, 'page.css');
  fs.writeFileSync(css, fs.readFileSync(css, 'utf8').replace('background: #15110e',
                                                             'background: #15110f'));
  const html = path.join(dir, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>Brakon</title>',
                                                               '<title>Brakon again</title>'));
  const { files } = builtPage(buildDir);
  const compressed = files.filter((file) => fs.existsSync(path.join(buildDir, `${file}.br`)));
  execFileSync(setting('CMAKE_COMMAND'), [
    `-DPAGE_DIR=${dir}`, `-DSOURCE=${path.join(here, '..', '..', 'web', 'service-worker.js')}`,
    `-DBROTLI=${setting('BRAKON_BROTLI')}`, `-DFILES=${files.join(';')}`,
    `-DCOMPRESSED=${compressed.join(';')}`,
    '-P', path.join(here, '..', '..', 'web', 'pack-page.cmake')], { stdio: 'inherit' });
}

// What a page has of its build: its title, its background as drawn, and the page files as the
// page's own requests get them now.
async function buildOf(page) {
  return page.evaluate(async () => ({
    title: document.title,
    background: getComputedStyle(document.body).backgroundColor,
    css: await (await fetch('page.css')).text(),
    html: await (await fetch('./')).text(),
  }));
}

// A tab on the page, once the game's worker answers its requests.
async function open(page, url) {
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (await page.evaluate(() => navigator.serviceWorker.controller === null)) await page.reload();
  await page.waitForSelector('#overlay.ready', { timeout: 60000 });
}

test('a reload gets the new build, while an open tab keeps the old one whole', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brakon-builds-'));
  const live = path.join(work, 'live');
  const second = path.join(work, 'second');
  fs.mkdirSync(live);
  fs.mkdirSync(second);
  copyPage(buildDir, live);
  secondBuild(second);
  const old = { version: builtPage(buildDir).version,
                css: fs.readFileSync(path.join(buildDir, 'page.css'), 'utf8'),
                html: fs.readFileSync(path.join(buildDir, 'index.html'), 'utf8') };
  const next = { version: builtPage(second).version,
                 css: fs.readFileSync(path.join(second, 'page.css'), 'utf8'),
                 html: fs.readFileSync(path.join(second, 'index.html'), 'utf8') };
  assert.notEqual(next.version, old.version, 'the second build is another version');

  const server = await serve({ '/': live, '/test-data/': dataDir });
  const browser = await openBrowser();
  try {
    const tabA = new Game(browser.page);
    await open(tabA.page, server.url);
    const tabB = new Game(await browser.context.newPage());
    await open(tabB.page, server.url);
    const first = await buildOf(tabA.page);
    assert.equal(first.title, 'Brakon');

    copyPage(second, live);
    for (let reload = 1; reload <= 3; ++reload) {
      await tabA.page.reload();
      await tabA.page.waitForSelector('#overlay.ready', { timeout: 60000 });
      const shown = await buildOf(tabA.page);
      assert.equal(shown.title, 'Brakon again', `reload ${reload} opens the new build`);
      assert.notEqual(shown.background, first.background, 'with its own page.css');
      assert.equal(shown.css, next.css);
      assert.equal(shown.html, next.html);
    }
    await tabA.start();
    await tabA.waitFrames(10);

    const kept = await buildOf(tabB.page);
    assert.equal(kept.title, 'Brakon', 'the tab left open keeps its build');
    assert.equal(kept.background, first.background);
    assert.equal(kept.css, old.css, 'and gets its files, not the new ones');
    assert.equal(kept.html, old.html);
    await tabB.page.waitForSelector('#update', { state: 'visible', timeout: 60000 });
    assert.match(await tabB.page.textContent('#update'), /new version .* ready.* reload/i);
    assert.equal(await tabA.page.isVisible('#update'), false, 'the new page has nothing to say');
    await tabB.start();
    await tabB.waitFrames(10);

    // The old build's last page goes; the next page opened finds only the new build kept.
    await tabB.page.close();
    const tabC = new Game(await browser.context.newPage());
    await open(tabC.page, server.url);
    await tabC.page.waitForFunction((version) => caches.keys().then((names) => {
      const builds = names.filter((name) => /^brakon-[0-9a-f]{16}$/.test(name));
      return builds.length === 1 && builds[0] === `brakon-${version}`;
    }), next.version, { timeout: 60000 });

    await server.close();
    const offline = new Game(await browser.context.newPage());
    await open(offline.page, server.url);
    assert.equal((await buildOf(offline.page)).title, 'Brakon again',
                 'with no network the newest build kept opens');
    await offline.start();
    await offline.waitFrames(10);
    assert.deepEqual([...tabA.log.problems, ...tabB.log.problems, ...tabC.log.problems,
                      ...offline.log.problems], []);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
