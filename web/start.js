// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game in the page (written into index.html by the build). The code (singalong.js,
// singalong.wasm) and the start package (singalong.data: what the splash shows) are fetched at
// once and in parallel, the code compiled as it arrives; on a first visit each is kept for
// offline play from the response the page itself fetched, so nothing crosses the wire twice,
// and only once the game has started from them (a file cut short, or a login page sent in
// place of one, is never kept).
// The menu's first pack is asked for as the code's last bytes come (see askFirstPack), and
// fetches.js takes its answer. The service worker is registered only once the menu's files are
// here. When the code or the
// package cannot be had (an error from the site, a cut or stalled connection, a file cut
// short), the page says so in one console line and shows a picture that the game could not
// start; a touch tries again.
/* global Module */
(function () {
  'use strict';
  var STALL_MS = 20000;
  var statusBox = document.getElementById('status');
  var failedBox = document.getElementById('failed');
  var cache = document.documentElement.getAttribute('data-cache');
  var started = false;
  var failed = false;

  // The picture that says the game could not start (or go on); a touch tries again: the page
  // loads anew, or `retry` fetches what failed.
  function fail(line, retry) {
    if (failed) return;
    failed = true;
    Module.singalongFailed = true;
    if (line) console.log('web: ' + line);
    statusBox.hidden = true;
    failedBox.hidden = false;
    var again = function (e) {
      e.preventDefault();
      failedBox.removeEventListener('pointerup', again);
      failedBox.removeEventListener('click', again);
      if (!retry) {
        window.location.reload();
        return;
      }
      failed = false;
      Module.singalongFailed = false;
      failedBox.hidden = true;
      retry();
    };
    failedBox.addEventListener('pointerup', again);
    failedBox.addEventListener('click', again);
  }

  function couldNotStart(reason) {
    fail('the game could not start: ' + reason);
  }

  // Responses kept for offline play once the game has started from them, while no service
  // worker does (a first visit).
  var toKeep = [];
  function keep(url, response) {
    toKeep.push([url, response]);
  }
  function keepAll() {
    var kept = toKeep;
    toKeep = [];
    if (!cache || typeof caches == 'undefined' || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
    caches.open(cache).then(function (c) {
      return Promise.all(kept.map(function (k) { return c.put(k[0], k[1]); }));
    }).catch(function () {});
  }

  // How far along the wait for the start's files is: each file's share once its length is
  // known (an uncompressed response says it), else whole when it has come.
  var progress = {};
  function showProgress() {
    var names = ['singalong.wasm', 'singalong.data', 'singalong.js'];
    var done = 0;
    names.forEach(function (name) {
      var p = progress[name];
      if (p) done += p.total ? Math.min(1, p.got / p.total) : p.whole ? 1 : 0;
    });
    if (Module.singalongProgress) Module.singalongProgress(done / names.length);
  }

  // The main scene's first pack, asked for while the code's last bytes are on the wire, so that
  // its own bytes follow the code's at once: not sooner (it would share the link with the code,
  // and the splash, which needs the code, would come later), nor once the code is here (the
  // link would then wait idle for the answer). How far along the code is comes from its size,
  // written into the page by the build, and the rate of its last half second: it is asked a
  // little more than an answer's wait before the code's end (180 ms, for a link that waits
  // 150 ms before each answer). A page without the size leaves the pack to fetches.js, which
  // asks once the code is here.
  var firstPack = document.documentElement.getAttribute('data-first-pack');
  var codeBytes = Number(document.documentElement.getAttribute('data-code-bytes')) || 0;
  var LEAD_MS = 180;
  var early = null;
  function askFirstPack() {
    if (early || !firstPack) return;
    var abort = typeof AbortController != 'undefined' ? new AbortController() : null;
    early = { path: '/' + firstPack, abort: abort, response: fetch(firstPack, abort ? { signal: abort.signal } : {}) };
    early.response.catch(function () {});
  }
  var codeSeen = [];
  function codeCame(got) {
    if (early || !codeBytes) return;
    var now = performance.now();
    codeSeen.push([now, got]);
    while (codeSeen.length > 2 && now - codeSeen[1][0] > 500) codeSeen.shift();
    var span = now - codeSeen[0][0];
    var rate = span > 100 ? (got - codeSeen[0][1]) / span : 0;
    if (rate > 0 && (codeBytes - got) / rate < LEAD_MS) askFirstPack();
  }

  // Fetches a file of the site; the watch given is called as its bytes come, and the fetch is
  // given up after STALL_MS without one.
  function get(url) {
    var abort = typeof AbortController != 'undefined' ? new AbortController() : null;
    var stalled = false;
    // (A time is noted for each piece, and looked at each second: pieces come by the hundred.)
    var last = performance.now();
    var counted = progress[url] = { got: 0, total: 0, whole: false };
    var watch = function (bytes) {
      last = performance.now();
      counted.got += bytes || 0;
      if (url == 'singalong.wasm') codeCame(counted.got);
      showProgress();
    };
    var timer = setInterval(function () {
      if (performance.now() - last < STALL_MS) return;
      clearInterval(timer);
      stalled = true;
      if (abort) abort.abort();
    }, 1000);
    var why = function (e) {
      clearInterval(timer);
      throw new Error(url + ': ' + (stalled ? 'no answer in ' + STALL_MS / 1000 + ' s' : e.message || e));
    };
    return fetch(url, abort ? { signal: abort.signal } : {}).then(function (r) {
      if (!r.ok) throw new Error(url + ': the site answers ' + r.status);
      keep(url, r.clone());
      if (!r.headers.get('Content-Encoding')) counted.total = Number(r.headers.get('Content-Length')) || 0;
      var done = function () {
        clearInterval(timer);
        counted.whole = true;
        showProgress();
      };
      return { response: r, watch: watch, done: done, why: why };
    }, why);
  }

  // The whole body, read a piece at a time so that a stalled connection is noticed.
  function bytesOf(got) {
    var body = got.response.body;
    if (!body || !body.getReader) return got.response.arrayBuffer().then(function (b) { got.done(); return b; }, got.why);
    var reader = body.getReader();
    var parts = [];
    var size = 0;
    var more = function () {
      return reader.read().then(function (step) {
        if (step.done) {
          got.done();
          var all = new Uint8Array(size);
          var at = 0;
          parts.forEach(function (part) { all.set(part, at); at += part.length; });
          return all.buffer;
        }
        got.watch(step.value.length);
        parts.push(step.value);
        size += step.value.length;
        return more();
      });
    };
    return more().catch(got.why);
  }

  // Once the code has crossed the wire, the menu's files follow on it (fetches.js).
  function codeArrived() {
    Module.singalongCodeHere = true;
    if (Module.singalongCodeArrived) Module.singalongCodeArrived();
  }

  // The code, compiled as it arrives where the browser can (whatever type the host gives it).
  var compiled = get('singalong.wasm').then(function (got) {
    var body = got.response.body;
    if (typeof WebAssembly.compileStreaming == 'function' && typeof TransformStream != 'undefined' && body) {
      var watched = body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          got.watch(chunk.length);
          out.enqueue(chunk);
        },
        flush: function () {
          got.done();
          codeArrived();
        },
      }));
      return WebAssembly.compileStreaming(new Response(watched, { headers: { 'Content-Type': 'application/wasm' } }))
        .catch(got.why);
    }
    return bytesOf(got).then(function (bytes) {
      codeArrived();
      return WebAssembly.compile(bytes);
    });
  });
  var data = get('singalong.data').then(bytesOf);
  var script = get('singalong.js').then(function (got) {
    return bytesOf(got).then(function (bytes) { return new Blob([bytes], { type: 'text/javascript' }); });
  });

  window.Module = {
    canvas: document.getElementById('canvas'),
    singalongCache: cache,
    singalongFail: fail,
    // The fetch of `path` this script started ahead, taken once (else null).
    singalongTakeEarly: function (path) {
      if (!early || early.path != path || early.taken) return null;
      early.taken = true;
      return early;
    },
    // The menu's files are here: the page may keep itself for offline play from now on.
    singalongSettled: function () {
      var register = function () {
        if (!('serviceWorker' in navigator) || window.location.protocol == 'file:') return;
        navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('web: no offline play: ' + e.message); });
      };
      // The tab's icon and the manifest (with its icons), left out of the page so that they do
      // not take the wire from the game;
      // the worker, a moment later, keeps it as the browser has it (a tab icon tells the page
      // nothing when it has come).
      var icon = document.createElement('link');
      icon.rel = 'icon';
      icon.href = 'icon_64.png';
      document.head.appendChild(icon);
      var manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.appendChild(manifest);
      setTimeout(function () {
        if (navigator.onLine === false) window.addEventListener('online', register, { once: true });
        else register();
      }, 1000);
    },
    locateFile: function (path) { return path; },
    instantiateWasm: function (imports, receive) {
      compiled
        .then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
        })
        .catch(function (e) { couldNotStart(e.message || String(e)); });
      return {};
    },
    onAbort: function (what) { couldNotStart('it stopped: ' + what); },
    setStatus: function () {},
    // The progress picture's bar: `fraction` (0 to 1) of what is waited for has come.
    singalongProgress: function (fraction) {
      var bar = document.getElementById('progress');
      var value = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
      bar.style.transform = 'scaleX(' + value / 100 + ')';
      statusBox.setAttribute('aria-valuenow', String(value));
    },
    onRuntimeInitialized: function () {
      started = true;
      statusBox.hidden = true;
      keepAll();
      // When the game's first frame is drawn (in the animation frame its loop starts in), for
      // the start-up figures.
      requestAnimationFrame(function () { window.singalongFirstFrame = performance.now(); });
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
  };

  window.addEventListener('error', function (e) {
    if (!started) couldNotStart(e.message || 'an error in the page');
  });

  Promise.all([script, data]).then(function (got) {
    var bytes = got[1];
    // The package's loader in singalong.js takes the bytes fetched here; one cut short would
    // give the game files cut short.
    Module.getPreloadedPackage = function (name, size) {
      if (bytes.byteLength == size) return bytes;
      couldNotStart(name + ': cut short (' + bytes.byteLength + ' of ' + size + ' bytes)');
      throw new Error('singalong.data is cut short');
    };
    var tag = document.createElement('script');
    tag.src = URL.createObjectURL(got[0]);
    tag.onerror = function () { couldNotStart('singalong.js cannot run'); };
    document.body.appendChild(tag);
  }, function (e) { couldNotStart(e.message || String(e)); });
  compiled.catch(function (e) { couldNotStart(e.message || String(e)); });
})();
