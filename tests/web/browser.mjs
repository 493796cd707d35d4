// What the browser scripts share: their command line, the web build, a local server for it and
// a headless Chromium. Every helper that finds something missing says so and ends the script
// with 77, which ctest reads as skipped.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const skipped = 77;

export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

function skip(why) {
  console.log(`Skipped: ${why}`);
  process.exit(skipped);
}

// The web build of --build (or $BRAKON_WEB_BUILD_DIR, or build-web/ of the checkout), which must
// hold the given files.
export function webBuild(files = ['brakon.js']) {
  const buildDir = path.resolve(option('--build', process.env.BRAKON_WEB_BUILD_DIR ||
                                                  path.join(here, '..', '..', 'build-web')));
  const missing = files.filter((file) => !fs.existsSync(path.join(buildDir, file)));
  if (missing.length > 0) {
    skip(`no ${missing.join(', ')} in ${buildDir} (scripts/web.sh builds the page).`);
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

const mimeTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

// Serves the files of the first directory whose URL prefix matches, index.html for '/', and the
// extra pages given by path (name -> HTML text). Resolves to the server's base URL and a close().
export async function serve(roots, pages = {}) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (pages[url] !== undefined) {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(pages[url]);
      return;
    }
    const prefix = Object.keys(roots).find((p) => url.startsWith(p));
    const rest = url.slice(prefix.length - 1);
    const file = path.join(roots[prefix], path.normalize(rest === '/' ? 'index.html' : rest));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(file)] || 'text/plain' });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// A headless Chromium with a profile of its own, removed again by close(). Installs
// playwright-core from package-lock.json when it is missing.
export async function launchChromium({ args = [], viewport = { width: 1280, height: 720 } } = {}) {
  const chromiumPath = findChromium();
  if (!chromiumPath) skip('no Chromium on PATH (apt-get install chromium).');
  if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core'))) {
    execFileSync('npm', ['ci', '--no-audit', '--no-fund'], { cwd: here, stdio: 'inherit' });
  }
  const { chromium } = await import(
    pathToFileURL(path.join(here, 'node_modules', 'playwright-core', 'index.mjs')).href);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brakon-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    acceptDownloads: true,
    viewport,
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
