// What the browser scripts share: their command line, the web build, a local server for it and
// a headless Chromium. Every helper that finds something missing says what and how to get it,
// and ends the script as failed: a browser test that cannot run has not passed.

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const prepare = 'scripts/web.sh prepare makes the web build and installs what the browser ' +
                'tests need';

// Run in the page before its own scripts (context.addInitScript): counts every timer and
// animation-frame callback the page runs in window.wakeUps, the measure of a page that sleeps.
export function countWakeUps() {
  window.wakeUps = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name].bind(window);
    window[name] = (callback, ...rest) => original((...args) => {
      ++window.wakeUps;
      if (typeof callback === 'function') callback(...args);
    }, ...rest);
  }
}

export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

function cannotRun(why) {
  console.error(`The browser test cannot run: ${why}; ${prepare}.`);
  process.exit(1);
}

// The web build of --build (or $BRAKON_WEB_BUILD_DIR, or build-web/ of the checkout), which must
// hold the given files.
export function webBuild(files = ['brakon.js']) {
  const buildDir = path.resolve(option('--build', process.env.BRAKON_WEB_BUILD_DIR ||
                                                  path.join(here, '..', '..', 'build-web')));
  const missing = files.filter((file) => !fs.existsSync(path.join(buildDir, file)));
  if (missing.length > 0) {
    cannotRun(`no ${missing.join(', ')} in ${buildDir}`);
  }
  return buildDir;
}

function findChromium() {
  for (const candidate of [process.env.BRAKON_CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!candidate) continue;
    if (path.isAbsolute(candidate)) {
      if (fs.existsSync(candidate)) return candidate;
      continue;
    }
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir, candidate);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

// Serves the first directory of `roots` ('/' is the web build) with the game's own server
// (web/server.mjs), compressed as a host would send it, the other directories under their URL
// prefixes and the extra pages given by path (name -> HTML text). Resolves to the server's base
// URL and a close() that also ends every open connection.
export async function serve(roots, pages = {}) {
  const { serveDirectory } = await import('../../web/server.mjs');
  const { '/': root, ...mounts } = roots;
  return serveDirectory(root, { mounts, pages });
}

// A headless Chromium with a profile of its own, removed again by close(). `device` takes
// Playwright's context options (viewport, hasTouch, isMobile, deviceScaleFactor);
// `backForwardCache` lets the browser keep pages for going back, which Playwright turns off by
// default; `siteData: false` blocks every site's storage, as the browser's own setting does.
export async function launchChromium({ args = [], viewport = { width: 1280, height: 720 },
                                       device = {}, backForwardCache = false,
                                       siteData = true } = {}) {
  const chromiumPath = findChromium();
  if (!chromiumPath) cannotRun('no Chromium on PATH, nor at $BRAKON_CHROMIUM');
  // Installed once before the tests run, not by each of them: several run at once.
  if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core', 'package.json'))) {
    cannotRun('playwright-core is not installed in tests/web/node_modules');
  }
  const { chromium } = await import(
    pathToFileURL(path.join(here, 'node_modules', 'playwright-core', 'index.mjs')).href);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brakon-web-'));
  if (!siteData) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({
      profile: { default_content_setting_values: { cookies: 2 } } }));
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    acceptDownloads: true,
    viewport,
    ...device,
    ignoreDefaultArgs: backForwardCache ? ['--disable-back-forward-cache'] : [],
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...args],
  });
  const page = context.pages()[0] || await context.newPage();
  return {
    context,
    page,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
