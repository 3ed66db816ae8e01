// Keeps the whole site for offline play. The network comes first, so a new build is picked up
// as soon as it is served; without one, the kept copy plays.
const CACHE = "kvx3-site";
const SITE = ["./", "index.html", "page.js", "kvx3.js", "kvx3.wasm", "kvx3.data",
  "manifest.webmanifest", "icon.png", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SITE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the site itself; a scenario run's files (?script=) are never kept.
  if (request.method !== "GET" || url.origin !== self.location.origin || url.search) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => hit || Response.error())));
});
