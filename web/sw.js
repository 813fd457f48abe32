// Keeps the whole bundle in a cache so the game starts with no network after its first visit. The list
// of files (every file of the bundle's folder) and the version are written in when the bundle is built;
// a new version's cache replaces the old ones.
'use strict';

const FILES = "@FILES@";
const STUDIO_FILES = "@STUDIO_FILES@";
const CACHE = 'brixel-' + "@VERSION@";

self.addEventListener('install', (event) => {
  // Checked with the server through the HTTP cache: a file the page has just loaded comes from there
  // (the server answers "not modified"), so a first visit downloads it once, and a new version never
  // stores an older file.
  // The page itself is asked for by the address it was loaded from, the scope's, not as index.html.
  const fill = async (cache) => {
    const responses = await Promise.all(
      FILES.map(async (file) => {
        const response = await fetch(new Request(file === 'index.html' ? './' : file, { cache: 'no-cache' }));
        if (!response.ok) throw new Error(`${file}: ${response.status}`);
        return [file, response];
      }),
    );
    await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
  };
  event.waitUntil(
    caches
      .open(CACHE)
      .then(fill)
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
