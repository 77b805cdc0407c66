// Keeps the site's files for the test to open without a network, one build's files together.
//
// Each build's program (Qt's loader, bottle.js, bottle.wasm) lies in a folder named after the
// build, and the page names that folder: whatever page a browser has, it loads the program it was
// built with, never one build's bottle.js with another's bottle.wasm. Their names never change
// what they hold, so they are taken from the cache first. The page and the rest are taken from the
// network first, so that a new build shows as soon as it is there, and from the cache when there
// is no network. A new build's worker keeps its files under its own name, takes over at once and
// removes the caches of the builds before it.
'use strict';

const build = '@BUILD@';
const cacheName = `bottle-${build}`;
const files = @FILES@;

async function keepBuild() {
  const cache = await caches.open(cacheName);
  // The site's files as the server has them now, not as the browser's own cache remembers them;
  // the build's folder may come from there, as its files never change.
  await cache.addAll(files.map((file) => new Request(
      file, { cache: file.startsWith(`${build}/`) ? 'default' : 'no-cache' })));
  // A site being replaced while this worker was fetching may have given a newer page than this
  // build's: then this worker keeps nothing, and the next visit tries again.
  const page = await cache.match('./');
  if (!(await page.text()).includes(build)) {
    await caches.delete(cacheName);
    throw new Error(`the page on the site is not build ${build}'s`);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('bottle-') && name !== cacheName)
        await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function fromCache(request) {
  const cache = await caches.open(cacheName);
  return (await cache.match(request, { ignoreSearch: true })) ||
         (request.mode === 'navigate' ? cache.match('./') : undefined);
}

async function fromNetworkFirst(request) {
  try {
    return await fetch(request);
  } catch (error) {
    const kept = await fromCache(request);
    if (kept)
      return kept;
    throw error;
  }
}

async function fromCacheFirst(request) {
  return (await fromCache(request)) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin)
    return;
  const inBuild = url.pathname.startsWith(new URL(`${build}/`, self.location).pathname);
  event.respondWith(inBuild ? fromCacheFirst(event.request)
                            : fromNetworkFirst(event.request));
});
