// The list beside the page, network first: each start asks the server for tavr2.dat as it is
// now, so that a teacher's new list reaches every pupil at their next start, and keeps a good
// one in the browser's Cache Storage. Only when the network fails does the quiz take the list
// it kept last. A 404 is the server's word that there is no list: the quiz then says "File not
// found." as on the desktop, whatever was kept.
// A school's or a hotel's network often answers any request with its own login page: an
// answer counts as a list only when it is no web page and holds a whole number of records;
// anything else counts as a failed network. Without Cache Storage (plain http away from
// localhost) nothing is kept.
var tavr2List = (function () {
  "use strict";
  var recordBytes = @TAVR2_RECORD_BYTES@;
  var keptCache = "tavr2-list";
  var name = "tavr2.dat";

  function isList(response, bytes) {
    var type = response.headers.get("Content-Type") || "";
    return !/html/i.test(type) && bytes.byteLength > 0 && bytes.byteLength % recordBytes === 0;
  }

  function keep(bytes) {
    if (!window.caches)
      return Promise.resolve();
    var copy = new Response(bytes, { headers: { "Content-Type": "application/octet-stream" } });
    return caches.open(keptCache).then(function (cache) { return cache.put(name, copy); })
      .catch(function () {});
  }

  function kept() {
    if (!window.caches)
      return Promise.resolve({ bytes: null, kept: false });
    return caches.open(keptCache)
      .then(function (cache) { return cache.match(name); })
      .then(function (response) { return response ? response.arrayBuffer() : null; })
      .then(function (bytes) { return { bytes: bytes, kept: !!bytes }; })
      .catch(function () { return { bytes: null, kept: false }; });
  }

  // Gives { bytes, kept }: the list's bytes, or null for none, and whether they are the kept copy.
  function load() {
    return fetch(name, { cache: "no-cache" }).then(function (response) {
      if (response.status === 404 || response.status === 410)
        return { bytes: null, kept: false };
      if (!response.ok)
        return kept();
      return response.arrayBuffer().then(function (bytes) {
        if (!isList(response, bytes))
          return kept();
        keep(bytes);
        return { bytes: bytes, kept: false };
      });
    }, kept).catch(kept);
  }

  return { load: load };
})();
