// Keeps the whole bundle in a cache so the game starts with no network after its first visit. The list
// of files and the version are written in when the bundle is built; a new version's cache replaces the
// old ones.
'use strict';

const FILES = "@FILES@";
const STUDIO_FILES = "@STUDIO_FILES@";
const CACHE = 'brixel-' + "@VERSION@";

self.addEventListener('install', (event) => {
  // Fetched past the HTTP cache, so a new version never stores an older file.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('brixel-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

// The level studio asks for its own files once it is open; those not kept yet are fetched then.
self.addEventListener('message', (event) => {
  if (event.data !== 'keep-studio') return;
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      Promise.all(
        STUDIO_FILES.map((file) => cache.match(file).then((hit) => hit || cache.add(new Request(file, { cache: 'reload' })))),
      ),
    ),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page's address, with or without a query (?level=3), is the page; the studio is a page of its own.
  const path = url.pathname.slice(scope.pathname.length);
  const key = path === '' || (request.mode === 'navigate' && path !== 'studio.html') ? 'index.html' : path;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(request)),
    ),
  );
});
