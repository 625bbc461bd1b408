// Keeps the game for offline play: every file of the page is cached when the worker installs, and
// served from the cache first. The version line is written by the build, so a new build installs a
// new cache and drops the old one.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "coinkeep-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("coinkeep-") && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the page's own files; the promotion and anything else of another origin go to the network.
  if (request.method !== "GET" || url.origin !== self.location.origin) {
    return;
  }
  const asPage = request.mode === "navigate" ? "./index.html" : request;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(asPage, {ignoreSearch: true}))
      .then((cached) => cached || fetch(request)));
});

// A notification of the game, shown by this worker where the page may not show one itself, brings
// the game's tab forward when tapped, or opens the game.
self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({type: "window", includeUncontrolled: true})
    .then((tabs) => (tabs.length ? tabs[0].focus() : self.clients.openWindow("./"))));
});
