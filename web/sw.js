/* The game's files, cached at the first visit so the game starts and plays
   offline. Each build brings its own version: a new build is fetched whole
   into a new cache and replaces the old one; the game then running keeps its
   files, the next start has the new ones. */
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'hammerhouse-' + VERSION;

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(c) {
    return c.addAll(FILES.map(function(f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k.indexOf('hammerhouse-') === 0 && k !== CACHE; })
                           .map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

/* The page itself is asked for with options (?autoplay, ?scene=...): those
   are the same file. Anything not cached goes to the network; of that, the
   voices of the player's language are cached as they come. */
self.addEventListener('fetch', function(e) {
  if (e.request.method !== 'GET') return;
  var nav = e.request.mode === 'navigate';
  e.respondWith(caches.open(CACHE).then(function(c) {
    var ask = nav ? new URL('./', self.registration.scope).href : e.request;
    return c.match(ask, { ignoreSearch: nav }).then(function(hit) {
      if (hit) return hit;
      return fetch(e.request).then(function(r) {
        // The player's voices are fetched at the first visit only; keep them for offline play.
        if (r.ok && e.request.url.indexOf('/voices/') >= 0) c.put(e.request, r.clone());
        return r;
      });
    });
  }));
});
