// Keeps the site's files for the test to open without a network, one build's files together.
//
// Each build's program (bottle.js, bottle.wasm) lies in a folder named after the
// build, and the page names that folder: whatever page a browser has, it loads the program it was
// built with, never one build's bottle.js with another's bottle.wasm. Their names never change
// what they hold, so they are taken from the cache first. The page and the rest are taken from the
// network first, so that a new build shows as soon as it is there, and from the cache when there
// is no network or the server has no good answer. A new build's worker keeps its files under its
// own name, takes over at once and removes the caches of the builds before it. Two sites in two
// folders of one origin keep theirs apart: a cache is named after the build and the site's folder.
'use strict';

const build = '@BUILD@';
// The site's root, where its page is.
const site = new URL('./', self.location);
const cacheName = `bottle-${build} ${site.pathname}`;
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
    // The site's caches are those that keep its page; another folder's site keeps its own.
    for (const name of await caches.keys()) {
      if (name.startsWith('bottle-') && name !== cacheName &&
          (await (await caches.open(name)).match(site.href)))
        await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page's own addresses: the site's root and its index.html.
const pageAddresses = [site.pathname, new URL('./index.html', site).pathname];

async function fromCache(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept || !pageAddresses.includes(new URL(request.url).pathname))
    return kept;
  return cache.match('./');
}

// How long the network may keep silent before the kept copy is taken: a network that takes the
// connection and sends nothing, or stops in the middle (a captive portal, a dead mobile link),
// would leave the page white for good.
const patienceMilliseconds = 5000;
const silence = new Error('the network gave no answer in time');

function inTime(promise) {
  let timer;
  const late = new Promise((_, refuse) => {
    timer = setTimeout(() => refuse(silence), patienceMilliseconds);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The network's answer, whole, each part of it in time. It is read through a copy of it, which
// keeps what it reads for the answer itself. The site is asked even where the browser's own cache
// has a copy it takes for fresh (a server that says nothing of how long its files keep, whose
// files a browser then keeps for a tenth of their age): a new build would not show for weeks.
async function fromNetwork(request) {
  const answer = fetch(request, { cache: 'no-cache' });
  // Given up on, it may fail later, for no one.
  answer.catch(() => {});
  const response = await inTime(answer);
  if (response.body) {
    const reader = response.clone().body.getReader();
    try {
      while (!(await inTime(reader.read())).done)
        ;
    } catch (error) {
      reader.cancel();
      response.body.cancel();
      throw error;
    }
  }
  return response;
}

// The build a page names (its sealing writes it in).
async function buildOf(page) {
  const named = /<meta name="bottle-build" content="([0-9a-f]+)">/.exec(await page.clone().text());
  return named && named[1];
}

// Whether the site has another build's program: a new build's page may be put up before its
// folder.
async function programOnSite(other) {
  try {
    const answers = await Promise.all(Object.keys(program).map(
        (name) => inTime(fetch(new URL(`${other}/${name}`, site), { method: 'HEAD' }))));
    return answers.every((answer) => answer.ok);
  } catch (error) {
    return false;
  }
}

// The page and the site's other files: the network's answer where it gives a good one in time,
// else the kept copy. A server that has no good answer for the moment (503 while it is replaced,
// a 404 of a site half put up, a new build's page without its program yet) gives way to the kept
// copy too. What is not kept is the network's alone, as for any site.
async function fromNetworkFirst(request) {
  const kept = await fromCache(request);
  if (!kept)
    return fetch(request);
  let response;
  try {
    response = await fromNetwork(request);
  } catch (error) {
    return kept;
  }
  if (!response.ok)
    return kept;
  if (pageAddresses.includes(new URL(request.url).pathname)) {
    const other = await buildOf(response);
    if (other && other !== build && !(await programOnSite(other)))
      return kept;
  }
  return response;
}

// The page asks for a program's file past the caches when the copy it had was not the build's:
// the network's answer as it comes (the page counts it, and gives up on a silent one itself),
// and the kept copy where there is no good one.
async function pastTheCache(request) {
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const kept = await fromCache(request);
    if (kept)
      return kept;
    throw error;
  }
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
  if (!inBuild)
    event.respondWith(fromNetworkFirst(event.request));
  else if (event.request.cache === 'reload')
    event.respondWith(pastTheCache(event.request));
  else
    event.respondWith(fromCacheFirst(event.request));
});
