// Keeps the site's files for the test to open without a network, one build's files together.
//
// Each build's program (bottle.js, bottle.wasm) lies in a folder named after the
// build, and the page names that folder: whatever page a browser has, it loads the program it was
// built with, never one build's bottle.js with another's bottle.wasm. Their names never change
// what they hold, so they are taken from the cache first. The page and the rest are taken from the
// network first, so that a new build shows as soon as it is there, and from the cache when there
// is no network or the server has no good answer. A new build's worker keeps its files under its
// own name, takes over at once and removes the caches of the builds before it.
'use strict';

const build = '@BUILD@';
const cacheName = `bottle-${build}`;
const files = @FILES@;
// The program's files' sizes and SHA-256 hashes, in base64.
const program = @PROGRAM@;

async function builtHash(bytes) {
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return btoa(String.fromCharCode(...hash));
}

async function keepBuild() {
  const cache = await caches.open(cacheName);
  // The site's files as the server has them now, not as the browser's own cache remembers them;
  // the build's folder may come from there, as its files never change.
  await cache.addAll(files.map((file) => new Request(
      file, { cache: file.startsWith(`${build}/`) ? 'default' : 'no-cache' })));
  // A site being replaced while this worker was fetching may have given a newer page than this
  // build's: then this worker keeps nothing, and the next visit tries again.
  const page = await cache.match('./');
  if (!(await page.text()).includes(build))
    throw new Error(`the page on the site is not build ${build}'s`);
  // Nor does it keep a program that came short or spoilt.
  for (const [name, built] of Object.entries(program)) {
    const bytes = await (await cache.match(`${build}/${name}`)).arrayBuffer();
    if (bytes.byteLength !== built.bytes || (await builtHash(bytes)) !== built.sha256)
      throw new Error(`${build}/${name} is not the file built`);
  }
}

self.addEventListener('install', (event) => {
  // A build half kept (the browser's storage too small for it, the network gone meanwhile) is
  // not kept at all: a cache of the build's name holds all of it.
  event.waitUntil(keepBuild().catch(async (error) => {
    await caches.delete(cacheName);
    console.warn('The site is not kept for offline use:', error);
    throw error;
  }).then(() => self.skipWaiting()));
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

// The page's own addresses: the site's root and its index.html.
const pageAddresses = [new URL('./', self.location).pathname,
                       new URL('./index.html', self.location).pathname];

async function fromCache(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept || !pageAddresses.includes(new URL(request.url).pathname))
    return kept;
  return cache.match('./');
}

async function fromNetworkFirst(request) {
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const kept = await fromCache(request);
    if (kept)
      return kept;
    throw error;
  }
  // A server that has no good answer for the moment (503 while it is replaced, a 404 of a site
  // half put up) gives way to the kept copy.
  return response.ok ? response : (await fromCache(request)) || response;
}

async function fromCacheFirst(request) {
  return (await fromCache(request)) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin)
    return;
  const inBuild = url.pathname.startsWith(new URL(`${build}/`, self.location).pathname);
  // The page asks for a program's file past the caches when the copy it had was not the build's.
  event.respondWith(inBuild && event.request.cache !== 'reload'
                        ? fromCacheFirst(event.request) : fromNetworkFirst(event.request));
});
