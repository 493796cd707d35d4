// Serves the built page as a real host would: each file compressed as the browser accepts it
// (the brotli or gzip copy the build made beside it, with Vary: Accept-Encoding), the page, its
// manifest and its service worker revalidated on every visit, the icons kept for a day, and
// every response with an ETag, so that a file the browser has is answered with 304. Nothing but
// the page's own files is served.
//
//   node web/server.mjs <web build directory> [PORT]   (scripts/web.sh serve)
//
// The browser tests start it with serveDirectory(), with their own files beside it.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const encodings = [['br', '.br'], ['gzip', '.gz']];

// Files that name the build in use are asked for anew each time; the pictures never change
// within a build and may be kept a day. Everything is revalidated with its ETag.
function cacheControl(file) {
  return path.extname(file) === '.png' ? 'public, max-age=86400' : 'no-cache';
}

// Which of the encodings a request takes, by its Accept-Encoding (q=0 refuses one).
function accepted(request) {
  const taken = new Set();
  for (const part of String(request.headers['accept-encoding'] || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

function send(request, response, status, headers, body) {
  response.writeHead(status, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

// The file under root that a URL path names ('/' is index.html), or null for anything outside
// it, hidden, or one of the compressed copies themselves.
function fileFor(root, urlPath) {
  const relative = path.posix.normalize(urlPath === '/' ? '/index.html' : urlPath);
  if (relative.split('/').some((part) => part.startsWith('.')) ||
      /\.(gz|br)$/.test(relative)) {
    return null;
  }
  const file = path.join(root, relative);
  return file.startsWith(root + path.sep) ? file : null;
}

function serveFile(request, response, file) {
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile() || !types[path.extname(file)]) {
      send(request, response, 404, { 'Content-Type': 'text/plain' }, 'Not found\n');
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)],
                      'Cache-Control': cacheControl(file),
                      'X-Content-Type-Options': 'nosniff' };
    let body = file;
    let size = stat.size;
    let tag = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
    const copies = encodings.filter(([, suffix]) => fs.existsSync(file + suffix));
    if (copies.length > 0) {
      headers.Vary = 'Accept-Encoding';
      const taken = accepted(request);
      const chosen = copies.find(([name]) => taken.has(name));
      if (chosen) {
        body = file + chosen[1];
        size = fs.statSync(body).size;
        headers['Content-Encoding'] = chosen[0];
        tag += `-${chosen[0]}`;
      }
    }
    headers.ETag = `"${tag}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      send(request, response, 304, headers);
      return;
    }
    headers['Content-Length'] = size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
    } else {
      fs.createReadStream(body).pipe(response);
    }
  });
}

// Serves the page of `root` on 127.0.0.1:port (0 takes any free port); `mounts` maps further URL
// prefixes to directories, `pages` URL paths to HTML text (for the tests). Resolves to the
// server's base URL and a close() that ends every connection.
export function serveDirectory(root, { port = 0, mounts = {}, pages = {} } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      send(request, response, 405, { Allow: 'GET, HEAD' }, '');
      return;
    }
    let urlPath;
    try {
      urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      send(request, response, 400, {}, '');
      return;
    }
    if (pages[urlPath] !== undefined) {
      send(request, response, 200, { 'Content-Type': types['.html'], 'Cache-Control': 'no-cache' },
           pages[urlPath]);
      return;
    }
    const prefix = Object.keys(mounts).find((p) => urlPath.startsWith(p));
    const file = prefix ? fileFor(path.resolve(mounts[prefix]), urlPath.slice(prefix.length - 1))
                        : fileFor(base, urlPath);
    if (!file) {
      send(request, response, 404, { 'Content-Type': 'text/plain' }, 'Not found\n');
      return;
    }
    serveFile(request, response, file);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections?.();
        }),
      });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, portText = '8000'] = process.argv.slice(2);
  const port = Number(portText);
  try {
    const { url } = await serveDirectory(root, { port });
    console.log(`Brakon is served on ${url} (Ctrl+C stops it).`);
  } catch (error) {
    console.error(`Unable to serve on port ${port}: ${error.code === 'EADDRINUSE'
      ? 'the port is taken' : error.message}. Name another: scripts/web.sh serve PORT ` +
      '(0 takes any free one).');
    process.exit(1);
  }
}
