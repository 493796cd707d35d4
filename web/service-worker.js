// Keeps the page and the game for playing with no network, and brings a new build to the next
// visit or reload without ever mixing the files of two builds in one page.
//
// Every build has a cache of its own, named for the build's version (a hash of its files,
// written in when the page is built, with each file's own hash). Opening the page asks the host
// for its service worker, which names the build it serves now: that build's files are fetched
// into its cache (each checked against its hash) unless it holds them already, and the page is
// answered from it. Which build each open page is of is noted where every worker of the game
// sees it, and the page's further requests are answered from that build's cache alone, so a page
// keeps the build it was opened with for as long as it is open, whichever worker answers. A new
// worker takes over at once; a build's cache goes once no open page is of it and a newer build
// is whole. With no network, a page opens with the newest build kept whole.
'use strict';

var version = '@BRAKON_PAGE_VERSION@';
var files = [@BRAKON_PAGE_FILES@];

var buildPrefix = 'brakon-';
// The game's notes: which build each open page is of, and the newest build kept whole.
var notesName = 'brakon-pages';
// A page just opened is not yet among the pages the browser lists as open; its build is kept
// for this long all the same.
var newPageMs = 60000;
// A host that has not answered in this time is taken to be out of reach.
var hostWaitMs = 4000;

function cacheOf(build) {
  return buildPrefix + build;
}

function isBuildCache(name) {
  return /^brakon-[0-9a-f]{16}$/.test(name);
}

function noteKey(name) {
  return new Request(self.registration.scope + '.brakon/' + name);
}

function readNote(name) {
  return caches.open(notesName).then(function(notes) {
    return notes.match(noteKey(name));
  }).then(function(found) {
    return found ? found.json() : null;
  });
}

function writeNote(name, value) {
  return caches.open(notesName).then(function(notes) {
    return notes.put(noteKey(name), new Response(JSON.stringify(value)));
  });
}

// The build of each page, as far as this worker has looked it up.
var pageBuilds = {};

function notePage(id, build, seen) {
  pageBuilds[id] = {build: build, seen: seen};
  return writeNote('page/' + id, {build: build, since: Date.now(), seen: seen});
}

// A page is seen once it asks for anything: from then on, its build goes when the page does. A
// page no worker noted was opened before any worker of the game answered it, with the build that
// registered this worker: this one's.
function buildOfPage(id) {
  if (pageBuilds[id] && pageBuilds[id].seen) return Promise.resolve(pageBuilds[id].build);
  return readNote('page/' + id).then(function(note) {
    var build = note ? note.build : version;
    return notePage(id, build, true).then(function() { return build; });
  });
}

// A build's cache is whole once its last entry, the mark, is in.
function markKey() {
  return noteKey('whole');
}

function isWhole(build) {
  return caches.match(markKey(), {cacheName: cacheOf(build)}).then(Boolean);
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function(byte) {
    return (byte < 16 ? '0' : '') + byte.toString(16);
  }).join('');
}

// Fetches a file of the build, revalidated, so that what the browser's own cache holds of
// another build is not taken; rejects unless its bytes are the build's.
function fetchFile(entry) {
  return fetch(new Request(entry[0], {cache: 'no-cache'})).then(function(response) {
    if (!response.ok) throw new Error(entry[0] + ': ' + response.status);
    return response.clone().arrayBuffer().then(function(bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function(digest) {
      if (hex(digest) !== entry[1]) throw new Error(entry[0] + ' is of another build');
      return [entry[0], response];
    });
  });
}

// Every file of the build in its cache, the mark last; resolves to whether the cache is whole.
function keepBuild(build, list) {
  return isWhole(build).then(function(whole) {
    if (whole) return true;
    return writeNote('filling/' + build, {since: Date.now()}).then(function() {
      return Promise.all(list.map(fetchFile));
    }).then(function(fetched) {
      return caches.open(cacheOf(build)).then(function(cache) {
        return Promise.all(fetched.map(function(file) {
          return cache.put(file[0], file[1]);
        })).then(function() {
          return cache.put(markKey(), new Response(build));
        });
      });
    }).then(function() {
      return writeNote('newest', {build: build}).then(function() { return true; });
    }, function() {
      return false;
    });
  });
}

// The build the host serves now and its files, read from its service worker; null when the
// host cannot be reached.
function servedBuild() {
  var stop = new AbortController();
  var timer = setTimeout(function() { stop.abort(); }, hostWaitMs);
  return fetch(self.location.href, {cache: 'no-store', signal: stop.signal}).then(function(response) {
    return response.ok ? response.text() : '';
  }).then(function(text) {
    clearTimeout(timer);
    var named = /var version = '([0-9a-f]+)';/.exec(text);
    var listed = /var files = (\[.*\]);/.exec(text);
    return named && listed ? {build: named[1], files: JSON.parse(listed[1])} : null;
  }).catch(function() {
    clearTimeout(timer);
    return null;
  });
}

// The newest build kept whole, for when the host has nothing to say.
function newestKept() {
  return readNote('newest').then(function(note) {
    if (!note || note.build === version) return version;
    return isWhole(note.build).then(function(whole) { return whole ? note.build : version; });
  });
}

function buildToOpen() {
  return servedBuild().then(function(served) {
    if (!served) return newestKept();
    return keepBuild(served.build, served.files).then(function(whole) {
      return whole ? served.build : newestKept();
    });
  });
}

function isPageFile(request) {
  var path = new URL(request.url).pathname;
  return files.some(function(entry) {
    return new URL(entry[0], self.location.href).pathname === path;
  });
}

// Opening the page: the newest build, noted as the new page's own.
function openPage(event) {
  return buildToOpen().then(function(build) {
    return caches.match(event.request, {cacheName: cacheOf(build), ignoreSearch: true})
        .then(function(page) {
          if (!page) return fetch(event.request);
          var noted = event.resultingClientId ? notePage(event.resultingClientId, build, false)
                                              : Promise.resolve();
          return noted.then(function() {
            try {
              event.waitUntil(tidy());
            } catch (error) {
              // The answer is given; the next page opened tidies.
            }
            return page;
          });
        });
  });
}

// A request of an open page: from its own build's cache, the network only for anything else.
function answer(event) {
  var building = event.clientId ? buildOfPage(event.clientId) : Promise.resolve(version);
  return building.then(function(build) {
    return caches.match(event.request, {cacheName: cacheOf(build), ignoreSearch: true});
  }).then(function(kept) {
    return kept || fetch(event.request);
  });
}

// Notes of pages that are gone are dropped (a page not seen yet may still be on its way), and the
// caches of builds that no open page is of, but for the newest one; open pages of an older build
// are told that a newer one is ready.
function tidy() {
  return Promise.all([
    self.clients.matchAll({type: 'window', includeUncontrolled: true}),
    caches.open(notesName).then(function(notes) {
      return notes.keys().then(function(keys) {
        return Promise.all(keys.map(function(key) {
          return notes.match(key).then(function(found) { return found.json(); })
              .then(function(note) { return {key: key, note: note}; });
        }));
      }).then(function(all) { return {notes: notes, all: all}; });
    }),
    readNote('newest'),
    caches.keys(),
  ]).then(function(found) {
    var open = {};
    found[0].forEach(function(client) { open[client.id] = client; });
    var newest = found[2] ? found[2].build : version;
    var inUse = {};
    inUse[newest] = true;
    var now = Date.now();
    var dropped = [];
    found[1].all.forEach(function(entry) {
      var name = new URL(entry.key.url).pathname.split('/.brakon/')[1] || '';
      var page = /^page\/(.*)$/.exec(name);
      var filling = /^filling\/(.*)$/.exec(name);
      var recent = now - entry.note.since < newPageMs;
      if (page && (open[page[1]] || (recent && !entry.note.seen))) {
        inUse[entry.note.build] = true;
        if (open[page[1]] && entry.note.build !== newest) {
          open[page[1]].postMessage({brakon: 'newer build ready'});
        }
      } else if (filling && recent) {
        inUse[filling[1]] = true;
      } else if (page || filling) {
        delete pageBuilds[page ? page[1] : ''];
        dropped.push(found[1].notes.delete(entry.key));
      }
    });
    return Promise.all(dropped.concat(found[3].filter(function(name) {
      return isBuildCache(name) && !inUse[name.slice(buildPrefix.length)];
    }).map(function(name) {
      return caches.delete(name);
    })));
  });
}

// Pages open when this worker takes over that no worker noted are of the build that an earlier
// worker, one that noted nothing, kept; those no worker answered came with this one.
function adoptOpenPages() {
  return Promise.all([
    self.clients.matchAll({type: 'window'}),
    self.clients.matchAll({type: 'window', includeUncontrolled: true}),
    caches.keys(),
  ]).then(function(found) {
    var answered = {};
    found[0].forEach(function(client) { answered[client.id] = true; });
    var earlier = found[2].filter(function(name) {
      return isBuildCache(name) && name !== cacheOf(version);
    })[0];
    return Promise.all(found[1].map(function(client) {
      return readNote('page/' + client.id).then(function(note) {
        if (note) return null;
        var build = answered[client.id] && earlier ? earlier.slice(buildPrefix.length) : version;
        return notePage(client.id, build, true);
      });
    }));
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(keepBuild(version, files).then(function(whole) {
    if (!whole) throw new Error('The files of build ' + version + ' could not all be fetched.');
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(adoptOpenPages().then(function() {
    return self.clients.claim();
  }).then(tidy));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate' && isPageFile(request)) {
    event.respondWith(openPage(event));
  } else {
    event.respondWith(answer(event));
  }
});
