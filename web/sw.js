/* The game's files, kept so the game starts and plays offline. Each build
   brings its own version and cache. At the first visit the page has put what
   it fetched into this build's cache before registering the worker, so the
   worker fetches only what is still missing (asking the server whether its
   copy is current, never for the whole file again). A new build's worker
   waits until the page, before its game starts, tells it to take over;
   the old cache goes then, never under a game that plays. */
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'hammerhouse-' + VERSION;

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(c) {
    return Promise.all(FILES.map(function(f) {
      return c.match(f).then(function(hit) {
        if (hit) return null;
        return fetch(new Request(f, { cache: 'no-cache' })).then(function(r) {
          if (!r.ok) throw new Error(f + ': ' + r.status);
          return c.put(f, r);
        });
      });
    }));
  }));
});

self.addEventListener('message', function(e) {
  if (e.data === 'activate') self.skipWaiting();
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
