// Offline play: the site's files are cached at install, answered from the cache first, and a new
// build (another version) replaces the old cache. Service workers run only over https or on
// localhost.
'use strict';
const VERSION = '@BUILD_VERSION@';
const CACHE = 'paintline-' + VERSION;
const FILES = [
  './', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
  'icon-512.png', 'paintline.js', 'paintline.wasm', 'paintline.data',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('paintline-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The query string is the game's command line, not another file.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
