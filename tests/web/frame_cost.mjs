// What a frame costs in the browser, side by side in one headless Chromium with the frame rate
// uncapped: the floor page (bench/web_floor.cpp: the playfield blitted and flipped, nothing
// else), an ordinary round (its first seconds, a few enemies walking) and the round end (the
// burning oil works, the heaviest particle load of the game). Prints, for each, the script time
// of a frame (mean and 95th percentile, in ms) and the frames per second. Figures for a person to
// read: nothing here passes or fails.
//
//   node frame_cost.mjs [--build <web build directory>]    (scripts/web.sh speed)
//
// The game's frame is all the script that runs in one animation-frame callback: the game gets
// control back there and gives it up again at the end of its frame.

import { launchChromium, serve, webBuild } from './browser.mjs';

const buildDir = webBuild(['brakon.js', 'floor.js']);

// The round's first seconds after the start are its ordinary frames; the round end is the five
// seconds before the game-over panel, less a margin at either side.
const ordinaryFromMs = 2000;
const ordinaryToMs = 12000;
const roundEndMs = 5000;
const marginMs = 500;
const floorMs = 6000;

const floorPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="canvas" width="640" height="480"></canvas>
<script>var Module = { canvas: document.getElementById('canvas') };</script>
<script src="floor.js"></script></body></html>`;

// Times every animation-frame callback of the page, in the page's own clock.
function timeAnimationFrames() {
  const request = window.requestAnimationFrame.bind(window);
  window.brakonFrames = [];
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      window.brakonFrames.push([start, performance.now() - start]);
    }
  });
}

async function framesBetween(page, from, to) {
  return page.evaluate(([a, b]) => window.brakonFrames.filter(([at]) => at >= a && at < b), [from, to]);
}

async function pageClock(page) {
  return page.evaluate(() => performance.now());
}

function figures(name, frames, spanMs) {
  const costs = frames.map(([, ms]) => ms).sort((a, b) => a - b);
  const mean = costs.reduce((sum, ms) => sum + ms, 0) / Math.max(costs.length, 1);
  const p95 = costs.length ? costs[Math.min(costs.length - 1, Math.floor(costs.length * 0.95))] : 0;
  const fps = frames.length / (spanMs / 1000);
  return `${name.padEnd(22)} ${mean.toFixed(3).padStart(8)} ${p95.toFixed(3).padStart(8)} ` +
         `${fps.toFixed(0).padStart(7)} ${String(frames.length).padStart(7)}`;
}

const server = await serve({ '/': buildDir }, { '/floor.html': floorPage });
const browser = await launchChromium({
  args: ['--disable-frame-rate-limit', '--disable-gpu-vsync'],
});
const { page } = browser;
await page.addInitScript(timeAnimationFrames);
const lines = [];
try {
  await page.goto(`${server.url}floor.html`);
  await page.waitForFunction(() => window.brakonFrames.length > 10, null, { timeout: 30000 });
  const floorStart = await pageClock(page) + 1000;
  await page.waitForTimeout(1000 + floorMs);
  lines.push(figures('floor (blit and flip)', await framesBetween(page, floorStart, floorStart + floorMs),
                     floorMs));

  await page.goto(server.url);
  await page.waitForSelector('#overlay.ready', { timeout: 30000 });
  await page.click('#overlay');
  const roundStart = await pageClock(page);
  await page.mouse.move(1200, 100); // off the canvas: the game's own cursor stays put
  await page.waitForTimeout(ordinaryToMs);
  const ordinary = await framesBetween(page, roundStart + ordinaryFromMs, roundStart + ordinaryToMs);
  lines.push(figures('ordinary round', ordinary, ordinaryToMs - ordinaryFromMs));

  // Left alone, the enemies reach the breach line; the panel shows the system pointer.
  await page.waitForFunction(
    () => getComputedStyle(document.getElementById('canvas')).cursor !== 'none', null,
    { timeout: 180000, polling: 20 });
  const panelShown = await pageClock(page);
  const from = panelShown - roundEndMs + marginMs;
  const to = panelShown - marginMs;
  lines.push(figures('round end', await framesBetween(page, from, to), to - from));
} finally {
  await browser.close();
  server.close();
}

console.log('Script time of a frame in headless Chromium, frame rate uncapped:');
console.log(`${''.padEnd(22)} ${'mean ms'.padStart(8)} ${'p95 ms'.padStart(8)} ` +
            `${'fps'.padStart(7)} ${'frames'.padStart(7)}`);
for (const line of lines) console.log(line);
