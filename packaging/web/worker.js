// The page's side of its service worker (tavr2-sw.js), which keeps the program for a start
// with no network. Service workers need a secure context, https or a page on localhost: on
// plain http the page works as it always did, without offline play.
var tavr2Worker = (function () {
  "use strict";
  var settleMs = 1000;
  return {
    // Called once the program runs: the worker hears which release runs, so that it can drop
    // the older ones, and the page looks for a new release in the background. The worker's
    // address names its release: the ZIP gives every release's files the same time and
    // nearly the same size, so a server may well answer a plain check with "not modified".
    start: function (build) {
      if (!("serviceWorker" in navigator) || !window.isSecureContext)
        return;
      var workers = navigator.serviceWorker;
      // The worker's first set copies and checks the whole module, and dropping an old set
      // frees as much: neither while the window is being made and drawn.
      setTimeout(function () { (window.requestIdleCallback || setTimeout)(register); }, settleMs);

      function register() {
        if (workers.controller)
          workers.controller.postMessage({ running: build });
        workers.register("tavr2-sw.js?v=" + build)
          .then(function () { return fetch(location.pathname, { cache: "no-store" }); })
          .then(function (response) { return response.ok ? response.text() : ""; })
          .then(function (page) {
            var found = /var build = "([0-9a-f]+)"/.exec(page);
            if (found && found[1] !== build)
              return workers.register("tavr2-sw.js?v=" + found[1]);
          })
          .catch(function () {});
      }
    }
  };
})();
