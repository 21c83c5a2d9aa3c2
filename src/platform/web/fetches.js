// Files left out of the preloaded package, fetched from the site into the page's file system
// at the same path when the game first asks for them.
/* global SingalongFetches, SingalongMedia, SingalongTraceoPrefetched:writable */
mergeInto(LibraryManager.library, {
  $SingalongFetches: { state: {}, waited: {}, pending: 0, queue: [], running: 0 },

  // Fetches a file once; returns 0 while it is on its way, 1 when it has arrived, 2 when it
  // could not be fetched. The progress picture shows while a fetch the game waits for (`shown`)
  // is on its way.
  singalong_fetch_state__deps: ['$SingalongFetches', '$SingalongMedia', '$FS'],
  singalong_fetch_state: function (file, shown) {
    var path = UTF8ToString(file);
    var fetches = SingalongFetches;
    var status = document.getElementById('status');
    if (path in fetches.state) {
      if (shown && fetches.state[path] == 0 && status && !fetches.waited[path]) {
        // Waited for now: a background fetch the game has caught up with.
        fetches.waited[path] = true;
        fetches.pending++;
        status.hidden = false;
      }
      return fetches.state[path];
    }
    fetches.state[path] = 0;
    if (shown) {
      fetches.waited[path] = true;
      fetches.pending++;
      if (status) status.hidden = false;
    }
    // At most four on their way at once: starting a fetch costs the page a few milliseconds, so
    // a song's thirty files start over several frames instead of in one.
    fetches.queue.push(path);
    var next = function () {
      if (fetches.running >= 4 || fetches.queue.length == 0) return;
      var p = fetches.queue.shift();
      fetches.running++;
      fetch(p.charAt(0) == '/' ? p.substring(1) : p)
        .then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        })
        .then(function (bytes) {
          var data = new Uint8Array(bytes);
          FS.mkdirTree(p.substring(0, p.lastIndexOf('/')));
          FS.writeFile(p, data);
          // A picture or a sound counts as arrived once the browser has decoded it.
          var item = SingalongMedia.prepare(p, data, !!fetches.waited[p]);
          return item ? item.done : null;
        })
        .then(function () {
          fetches.state[p] = 1;
        })
        .catch(function (e) {
          console.log('web: cannot fetch ' + p + ': ' + e);
          fetches.state[p] = 2;
        })
        .finally(function () {
          fetches.running--;
          if (fetches.waited[p] && --fetches.pending == 0 && status) status.hidden = true;
          setTimeout(next, 0);
        });
    };
    // Started after this frame is on the screen: the game asks for a song's files in the tick
    // that waits for them, and starting fetches costs the page milliseconds each.
    setTimeout(next, 0);
    return 0;
  },

  // Fetches the connect-the-dots files listed in lazy.json (once), so the scene finds them when
  // a song leads there.
  $SingalongTraceoPrefetched: false,
  singalong_prefetch_traceo__deps: ['$SingalongTraceoPrefetched', 'malloc', 'free'],
  singalong_prefetch_traceo: function () {
    if (SingalongTraceoPrefetched) return;
    SingalongTraceoPrefetched = true;
    // Started after this frame, as the song's own fetches are.
    setTimeout(function () {
      fetch('lazy.json')
        .then(function (r) { return r.json(); })
        .then(function (lazy) {
          lazy.traceo.forEach(function (file) {
            var n = lengthBytesUTF8(file) + 1;
            var p = _malloc(n);
            stringToUTF8(file, p, n);
            _singalong_fetch_file(p);
            _free(p);
          });
        })
        .catch(function (e) { console.log('web: cannot fetch lazy.json: ' + e); });
    }, 0);
  },
});
