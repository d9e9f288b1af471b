// The offline copy of one build of the game. Every file of the build is cached under a name
// keyed by the build's content hash; the page and this worker are fetched network-first so
// that the next start after an update runs the new build, everything else cache-first (the
// page asks for the game's files with the build in the address, so a new build never reads an
// old one's files). Only the build's own files are served; the saves, in IndexedDB, are
// never touched.
'use strict';

const BUILD = 'dev';  // tools/web_stamp writes the build's hash here
const FILES = [];     // and the build's files here
const CACHE = 'spinhole-' + BUILD;
const PREFIX = 'spinhole-';
const NETWORK_FIRST = new Set(['index.html', 'sw.js']);
const VERSIONED = new Set(['spinhole.js', 'spinhole.wasm', 'spinhole.data']);

const scope = new URL(self.registration.scope);

// The address the page asks for each file by.
function addressOf(name) {
  return new URL(VERSIONED.has(name) ? name + '?v=' + BUILD : name, scope).href;
}

// The build file a request is for, or null for anything else.
function fileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => new Request(addressOf(name),
                                                                  { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Reads and writes go to this build's cache only, and a write never brings back a cache that
// a newer build's worker has removed.
async function remember(address, response) {
  if (await caches.has(CACHE)) await (await caches.open(CACHE)).put(address, response);
}

async function networkFirst(request, name) {
  try {
    const response = await fetch(request, { cache: 'no-store' });
    if (response.ok) await remember(addressOf(name), response.clone());
    return response;
  } catch (err) {
    const cached = await caches.match(addressOf(name), { cacheName: CACHE });
    if (cached) return cached;
    throw err;
  }
}

async function cacheFirst(request, name) {
  const cached = await caches.match(request, { cacheName: CACHE });
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok && request.url === addressOf(name)) await remember(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const name = fileOf(event.request);
  if (!name) return;
  event.respondWith(NETWORK_FIRST.has(name) ? networkFirst(event.request, name)
                                            : cacheFirst(event.request, name));
});
