// What a first visit costs on the wire: a fresh headless Chromium loads the page through a
// counting relay in front of the server at --url (scripts/web.sh serve, or any other host of
// the page), until the game is ready to start and the page's offline copy (if any) is made.
// Prints the bytes the browser received and sent. Figures for a person to read: nothing here
// passes or fails.
//
//   node first_visit.mjs --url http://127.0.0.1:8000/

import net from 'node:net';

import { launchChromium, option } from './browser.mjs';

const target = new URL(option('--url', 'http://127.0.0.1:8000/'));
let received = 0;
let sent = 0;
const relay = net.createServer((client) => {
  const upstream = net.connect(Number(target.port || 80), target.hostname);
  client.on('data', (chunk) => { sent += chunk.length; upstream.write(chunk); });
  upstream.on('data', (chunk) => { received += chunk.length; client.write(chunk); });
  client.on('close', () => upstream.destroy());
  upstream.on('close', () => client.destroy());
  client.on('error', () => upstream.destroy());
  upstream.on('error', () => client.destroy());
});
await new Promise((resolve) => relay.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${relay.address().port}${target.pathname}`;

const browser = await launchChromium();
try {
  await browser.page.goto(url);
  await browser.page.waitForSelector('#overlay.ready', { timeout: 60000 });
  await browser.page.evaluate(() => 'serviceWorker' in navigator &&
    navigator.serviceWorker.getRegistration().then((r) => r && navigator.serviceWorker.ready));
  await browser.page.waitForLoadState('networkidle');
  console.log(`first visit of ${target.href}: ${received} bytes received, ${sent} sent`);
} finally {
  await browser.close();
  relay.close();
}
