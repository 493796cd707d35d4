// Keeps the page and the game for playing with no network: every file of this build goes into a
// cache named for the build's version (a hash of its files, written in when the page is built),
// and the page's requests are answered from that cache, the network only for anything else.
// A new build is a new worker with a cache of its own; it takes over once no page of the old
// one is open any more, and then removes the old cache, so a page never gets files of two builds.
'use strict';

var version = '@BRAKON_PAGE_VERSION@';
var cacheName = 'brakon-' + version;
var files = [@BRAKON_PAGE_FILES@];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(cacheName).then(function(cache) {
    // Revalidated, so that a copy the browser's own cache holds of an older build is replaced
    // and one of this build (fetched by the page just now) is not sent again.
    return cache.addAll(files.map(function(file) {
      return new Request(file, {cache: 'no-cache'});
    }));
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('brakon-') === 0 && name !== cacheName;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName).then(function(cache) {
    return cache.match(request, {ignoreSearch: true}).then(function(kept) {
      return kept || fetch(request);
    });
  }));
});
