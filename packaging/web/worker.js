// The page's side of its service worker (tavr2-sw.js), which keeps the program for a start
// with no network. Service workers need a secure context, https or a page on localhost: on
// plain http the page works as it always did, without offline play.
var tavr2Worker = (function () {
  "use strict";
  return {
    // Called once the program runs: the worker hears which release runs, so that it can drop
    // the older ones, and the browser is asked to look for a new release in the background.
    start: function (build) {
      if (!("serviceWorker" in navigator) || !window.isSecureContext)
        return;
      var workers = navigator.serviceWorker;
      if (workers.controller)
        workers.controller.postMessage({ running: build });
      workers.register("tavr2-sw.js").catch(function () {});
    }
  };
})();
