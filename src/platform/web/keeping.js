// SPDX-License-Identifier: GPL-3.0-or-later
/* global SingalongKeeping, SingalongFetches, singalongChecks */
// Keeps for offline play, in the background, everything the language being played needs
// besides the menu: both speeds' songs with their pictures, the letter board with its pictures
// and names, and connect-the-dots (every group's pack; Module.singalongGroups.languages lists
// each language's files). It starts once the page's own fetching has settled and the game has
// asked for nothing for a while, one file at a time at the browser's lowest priority, and gives
// way at once to anything the game asks for (the file on its way is fetched again later). A
// language chosen later is kept the same way. Files go into the offline cache checked: through
// the service worker, which keeps what passes through it, or by the page before the worker has
// taken it over. The page's lang follows the language played.
mergeInto(LibraryManager.library, {
  $SingalongKeeping__deps: ['$SingalongFetches'],
  $SingalongKeeping__postset: 'SingalongKeeping.install();',
  $SingalongKeeping: {
    IDLE_MS: 5000,  // the game has asked for nothing this long
    LOOK_MS: 1000,
    STALL_MS: 20000,
    RETRY_MS: 60000,  // a file that could not be kept is tried again after this
    quietSince: 0,
    going: null,     // { path, abort } on its way
    kept: {},        // path -> true once in the offline cache
    failedAt: {},    // path -> when it could not be kept
    done: {},        // language code -> true once all its files are kept
    bytes: 0,        // moved by the keeping, for the figures
    began: null,     // when the first file was fetched (performance.now()), for the figures
    stale: false,    // a newer build has taken the page over: its worker keeps its own files

    install: function () {
      var K = SingalongKeeping;
      K.quietSince = performance.now();
      Module.singalongAsked = K.yieldToGame;
      Module.singalongKeeping = K;
      if (navigator.serviceWorker) {
        var had = !!navigator.serviceWorker.controller;
        navigator.serviceWorker.addEventListener('controllerchange', function () {
          if (had) K.stale = true;
          had = true;
        });
      }
      setInterval(K.look, K.LOOK_MS);
    },

    // The language the stored settings choose (the game writes its choice as it starts).
    current: function () {
      var languages = Module.singalongGroups && Module.singalongGroups.languages;
      if (!languages) return null;
      var lang;
      try {
        lang = JSON.parse(window.localStorage.getItem('singalong.settings') || '{}').lang;
      } catch (e) {
        return null;
      }
      for (var i = 0; i < languages.length; i++) if (languages[i].stored === lang) return languages[i];
      return null;
    },

    // The files to keep for a language, connect-the-dots's and the board's packs first.
    filesOf: function (language) {
      var groups = Module.singalongGroups.groups;
      var packs = Object.keys(groups).map(function (name) { return '/' + groups[name].pack; });
      return packs.concat(language.files);
    },

    // The pack's group for a pack's path, else null.
    expectedOf: function (path) {
      var groups = Module.singalongGroups.groups;
      var names = Object.keys(groups);
      for (var i = 0; i < names.length; i++) if ('/' + groups[names[i]].pack == path) return groups[names[i]];
      return null;
    },

    gameBusy: function () {
      var F = SingalongFetches;
      return !F.settled || F.front.length > 0 || F.back.length > 0 || F.running > 0;
    },

    // Something the game waits for: the file on its way gives up its place.
    yieldToGame: function () {
      var K = SingalongKeeping;
      K.quietSince = performance.now();
      if (K.going) K.going.abort();
    },

    look: function () {
      var K = SingalongKeeping;
      var language = K.current();
      if (language && document.documentElement.lang != language.code) document.documentElement.lang = language.code;
      if (!language || K.going || K.stale || K.done[language.code]) return;
      if (!Module.singalongCache || typeof caches == 'undefined' || navigator.onLine === false) return;
      if (K.gameBusy()) K.quietSince = performance.now();
      if (performance.now() - K.quietSince < K.IDLE_MS) return;
      K.keepNext(language);
    },

    keepNext: function (language) {
      var K = SingalongKeeping;
      var now = performance.now();
      var left = K.filesOf(language).filter(function (path) {
        return !K.kept[path] && !(now - (K.failedAt[path] || -1e9) < K.RETRY_MS);
      });
      if (!left.length) {
        if (K.filesOf(language).every(function (path) { return K.kept[path]; })) K.done[language.code] = true;
        return;
      }
      var path = left[0];
      if (K.began === null) K.began = performance.now();
      var abort = new AbortController();
      var going = K.going = { path: path, abort: function () { abort.abort(); } };
      var finish = function () {
        if (K.going == going) K.going = null;
      };
      caches.open(Module.singalongCache).then(function (cache) { return cache.match(path.substring(1)); })
        .then(function (hit) {
          if (hit) {
            K.kept[path] = true;
            return null;
          }
          return K.fetchChecked(path, abort).then(function (data) {
            K.bytes += data.length;
            // The service worker keeps what passes through it; before it, the page does.
            SingalongFetches.keep(path, data);
            K.kept[path] = true;
          });
        })
        .then(function () {
          finish();
          // The next at once while nothing else happens (a look a second would take minutes).
          if (!K.gameBusy() && performance.now() - K.quietSince >= K.IDLE_MS) K.look();
        }, function () {
          if (!abort.signal.aborted || going.stalled) K.failedAt[path] = performance.now();
          finish();
        });
    },

    // A file's bytes from the site at the lowest priority, checked; given up after STALL_MS
    // without a byte.
    fetchChecked: function (path, abort) {
      var K = SingalongKeeping;
      var going = K.going;
      var last = performance.now();
      var timer = setInterval(function () {
        if (performance.now() - last < K.STALL_MS) return;
        going.stalled = true;
        abort.abort();
      }, 1000);
      var response = null;
      return fetch(path.substring(1), { signal: abort.signal, priority: 'low' })
        .then(function (r) {
          if (!r.ok) throw new Error('the site answers ' + r.status);
          response = r;
          return SingalongFetches.readAll(r, function () { last = performance.now(); });
        })
        .then(function (data) {
          clearInterval(timer);
          var problem = singalongChecks.problem(path, data, K.expectedOf(path)) || singalongChecks.lengthProblem(response, data);
          if (problem) throw new Error(problem);
          return data;
        }, function (e) {
          clearInterval(timer);
          throw e;
        });
    },
  },
});
