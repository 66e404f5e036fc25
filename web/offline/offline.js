// Registers the service worker that keeps the game's files, so that after one visit the page plays
// without a network. Where a browser has no service workers, or the page is not on a secure origin
// (https, or localhost), the page plays as before, online only.
'use strict';
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      // Browsers look for a new worker on a schedule of their own; each visit looks at once, so
      // that a new build is kept from the first visit after it. Offline the look fails, as it may.
      registration.update().catch(function () {});
    }, function (e) {
      // Not a page error: the game plays on, only not offline.
      console.info('kestrion: the game cannot be kept for offline play: ' + e);
    });
  });
})();
