// What the idle game-over panel costs: the page at --url is played until the round ends (the
// game's clock hurried on by Playwright's, so that the soldiers arrive in seconds), then left
// alone on the panel for five seconds of ordinary time, and the wake-ups (timer and
// animation-frame callbacks) and the script time per second are printed. Figures for a person
// to read: nothing here passes or fails.
//
//   node idle_cost.mjs --url http://127.0.0.1:8000/

import { countWakeUps, launchChromium, option } from './browser.mjs';

const url = option('--url', 'http://127.0.0.1:8000/');
const seconds = 5;

const browser = await launchChromium();
try {
  const { page, context } = browser;
  await context.clock.install();
  await context.addInitScript(countWakeUps);
  await page.goto(url);
  await page.waitForSelector('#overlay.ready', { timeout: 60000 });
  await page.click('#overlay');
  await page.mouse.move(1000, 300);
  const onPanel = () => page.evaluate(() =>
    getComputedStyle(document.getElementById('canvas')).cursor !== 'none');
  await context.clock.pauseAt(await page.evaluate(() => Date.now()) + 500);
  while (!(await onPanel())) {
    for (let i = 0; i < 10; ++i) await context.clock.fastForward(110);
  }
  await context.clock.resume();
  const devtools = await context.newCDPSession(page);
  await devtools.send('Performance.enable');
  const script = async () => (await devtools.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'ScriptDuration').value;
  await page.waitForTimeout(500);
  const [wakeFrom, scriptFrom] = [await page.evaluate(() => window.wakeUps), await script()];
  await page.waitForTimeout(seconds * 1000);
  const [wakeTo, scriptTo] = [await page.evaluate(() => window.wakeUps), await script()];
  console.log(`idle game-over panel of ${url}: ${((wakeTo - wakeFrom) / seconds).toFixed(1)} ` +
              `wake-ups and ${((scriptTo - scriptFrom) * 1000 / seconds).toFixed(2)} ms of ` +
              'script per second');
} finally {
  await browser.close();
}
