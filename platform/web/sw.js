// Keeps the page's files for playing offline, under the name of the build that
// made them: a new build brings a new worker, which fetches its own files and
// drops the old ones. The page puts the game's big files in as it loads them,
// so a first visit downloads each only once.
const CACHE = 'korvalen-@KORVALEN_WEB_VERSION@';
const FILES = ['./', 'index.html', 'page.js', 'results.js', 'loader.js', 'korvalen.js', 'korvalen.wasm',
               'korvalen.data', 'manifest.webmanifest', 'favicon.png'];

self.addEventListener('install', e => {
  e.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const file of FILES)
      if (!(await cache.match(file))) await cache.add(new Request(file, { cache: 'reload' }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', e => {
  e.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('korvalen-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page's own files from the cache (a demo's ?demo= does not make another
// page); everything else from the network. A board's answers are never
// kept: the board is live, and offline it is simply not there.
self.addEventListener('fetch', e => {
  if (e.request.method !== 'GET') return;
  if (new URL(e.request.url).pathname.includes('/api/')) return;
  e.respondWith(caches.open(CACHE)
    .then(cache => cache.match(e.request, { ignoreSearch: true }))
    .then(hit => hit || fetch(e.request)));
});
