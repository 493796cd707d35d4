// The page as a host serves it (web/server.mjs, which `scripts/web.sh serve` runs): every file
// compressed as the browser accepts it, with Vary and caching headers, and, after one visit,
// the whole game from the browser's own cache with the network gone.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { serve } from './browser.mjs';
import { Game, buildDir, dataDir, openBrowser, site } from './game.mjs';

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };
const pageFiles = ['index.html', 'page.js', 'page.css', 'brakon.js', 'brakon.wasm', 'brakon.data',
                   'manifest.webmanifest', 'service-worker.js'];

// What the browser accepts, and what it must be sent.
const offers = [['br, gzip, deflate', 'br'], ['gzip, deflate', 'gzip'], ['gzip, br;q=0', 'gzip'],
                ['', 'identity']];

test('every file of the page goes compressed as the browser accepts it, and revalidated', async () => {
  const { url } = await site();
  for (const file of pageFiles) {
    const original = fs.readFileSync(path.join(buildDir, file));
    for (const [accept, encoding] of offers) {
      const response = await get(url + file, { 'Accept-Encoding': accept });
      assert.equal(response.status, 200, file);
      assert.equal(response.headers['content-encoding'] || 'identity', encoding,
                   `${file} for "${accept}"`);
      assert.equal(response.headers.vary, 'Accept-Encoding', file);
      assert.ok(decoders[encoding](response.body).equals(original), `${file} arrives whole`);
      if (encoding !== 'identity') assert.ok(response.body.length < original.length, file);
      assert.equal(response.headers['cache-control'], 'no-cache', file);
      const again = await get(url + file, { 'Accept-Encoding': accept,
                                            'If-None-Match': response.headers.etag });
      assert.equal(again.status, 304, `${file} unchanged is not sent again`);
    }
  }
  const icon = await get(`${url}brakon-64.png`, { 'Accept-Encoding': 'br, gzip' });
  assert.equal(icon.status, 200);
  assert.equal(icon.headers['content-encoding'], undefined, 'pictures are sent as they are');
  assert.match(icon.headers['cache-control'], /max-age=\d+/);
  assert.equal((await get(`${url}brakon.wasm.br`)).status, 404, 'no copy is served by name');
  assert.equal((await get(`${url}../CMakeCache.txt`)).status, 404);
  assert.equal((await get(`${url}CMakeCache.txt`)).status, 404, 'nothing but the page');
});

test('the manifest names the game, its icons and a landscape display', async () => {
  const { url } = await site();
  const manifest = JSON.parse((await get(`${url}manifest.webmanifest`)).body);
  assert.equal(manifest.name, 'Brakon');
  assert.match(manifest.display, /^(fullscreen|standalone)$/);
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['32x32', '64x64', '128x128']);
  for (const icon of manifest.icons) {
    const response = await get(url + icon.src);
    assert.equal(response.status, 200, icon.src);
    assert.equal(response.body.readUInt32BE(16), Number(icon.sizes.split('x')[0]), 'its size');
  }
});

test('after one visit the game starts and plays with the network gone', async () => {
  // A server of this case's own, to be stopped.
  const server = await serve({ '/': buildDir, '/test-data/': dataDir });
  const browser = await openBrowser();
  try {
    const { page } = browser;
    const first = new Game(page);
    await first.load(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await server.close();
    assert.ok((await get(server.url).catch((error) => error)) instanceof Error, 'no server');

    const second = new Game(await browser.context.newPage());
    await second.page.goto(server.url);
    await second.page.waitForSelector('#overlay.ready', { timeout: 60000 });
    await second.start();
    await second.waitFrames(10);
    assert.deepEqual(second.log.problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
