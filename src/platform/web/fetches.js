// SPDX-License-Identifier: GPL-3.0-or-later
/* global SingalongFetches, SingalongMedia, singalongChecks */
// Files left out of the start package, fetched from the site into the page's file system at the
// same path: a group of files (a scene's: web/file_groups.py lists them in
// Module.singalongGroups, each group one pack on the wire) or a single file (a song's), when the
// game asks for it; and in the background, behind anything asked for, what the game will want
// next (the next songs, connect-the-dots's files while a song plays). A fetch that gets no byte
// for 20 s is given up, and so is one that trickles (less than 1 kB a second over 10 s once its
// bytes have begun: a host or link that sends a byte now and then would otherwise hold what
// waits for it for ever); one that failed is fetched again when the browser comes back online,
// or when asked for 10 s later. Every file is checked (file_check.js) before it is used or kept:
// one that is not what it claims to be (a login page in place of a song) counts as not
// fetched, and is fetched again past the browser's own cache.
mergeInto(LibraryManager.library, {
  $SingalongFetches__deps: ['$SingalongMedia', '$FS'],
  $SingalongFetches__postset: 'SingalongFetches.install();',
  $SingalongFetches: {
    // path -> { state: 0 on its way (or waiting to start), 1 here, 2 could not be fetched;
    //           front: asked for (else fetched in the background); started; failedAt; stop;
    //           pack: the group, for a group's pack }
    files: {},
    front: [],  // waiting to start, asked for first
    back: [],
    running: 0,
    runningBack: 0,  // of them in the background
    // At most six on their way at once (the browser's connections to one host), three of them
    // in the background; starting a fetch costs the page a few milliseconds, so a song's thirty
    // files start over several frames.
    MOST: 6,
    MOST_BACK: 3,
    STALL_MS: 20000,
    RETRY_MS: 10000,
    // The slowest a fetch may come once its bytes have begun, measured over each stretch.
    FLOOR_BYTES_PER_S: 1024,
    FLOOR_STRETCH_MS: 10000,
    // A response's bytes, read a piece at a time so a fetch that stops answering half way is
    // noticed: `piece(length, sizeSoFar)` is called for each piece as it comes.
    readAll: function (r, piece) {
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { return new Uint8Array(b); });
      var reader = r.body.getReader();
      var parts = [];
      var size = 0;
      var more = function () {
        return reader.read().then(function (step) {
          if (step.done) {
            var data = new Uint8Array(size);
            var at = 0;
            parts.forEach(function (part) { data.set(part, at); at += part.length; });
            return data;
          }
          parts.push(step.value);
          size += step.value.length;
          piece(step.value.length, size);
          return more();
        });
      };
      return more();
    },
    // When the game last asked for something it waits for, and since when it has been waiting.
    waitAsk: -1e9,
    waitStart: 0,
    statusTimer: null,
    // A fetch has failed, and none started since has arrived: a failure is said once for all
    // the files that fail with it (the network gone takes every fetch on its way).
    failing: false,
    failedLast: -1e9,
    settled: false,
    quiet: null,

    install: function () {
      var F = SingalongFetches;
      window.addEventListener('online', function () {
        Object.keys(F.files).forEach(function (path) {
          var entry = F.files[path];
          if (entry.state == 2) F.queue(path, entry, false);
        });
        F.next();
      });
      // The page's start-up says when the code has crossed the wire (maybe before this runs).
      Module.singalongCodeArrived = F.start;
      // A kept file the browser cannot decode is dropped from the offline cache.
      Module.singalongDecodeFailed = F.dropKept;
      if (Module.singalongCodeHere) F.start();
    },

    // Once the code has crossed the wire, before the game's first frame: the main scene's files
    // start on their way, and those of a scene the page starts in (?scene=NAME) are waited for.
    start: function () {
      var F = SingalongFetches;
      if (F.started) return;
      F.started = true;
      var scene = new URLSearchParams(window.location.search).get('scene');
      if (scene && F.group(scene)) {
        addRunDependency('singalong-scene-files');
        var poll = function () {
          if (F.wantGroup(scene) == 0) setTimeout(poll, 50);
          else removeRunDependency('singalong-scene-files');
        };
        poll();
      }
      var main = Module.singalongGroups && Module.singalongGroups.main;
      if (main && F.group(main)) F.askGroup(main, true);
      F.next();
    },

    // The group whose pack holds a file (the first met), else null.
    groupOf: function (path) {
      var F = SingalongFetches;
      if (!F.packOf) {
        F.packOf = {};
        var groups = (Module.singalongGroups && Module.singalongGroups.groups) || {};
        Object.keys(groups).forEach(function (name) {
          groups[name].files.forEach(function (file) { F.packOf[file[0]] = F.packOf[file[0]] || name; });
        });
      }
      return Object.prototype.hasOwnProperty.call(F.packOf, path) ? F.packOf[path] : null;
    },

    // Where a file asked for stands, without asking again: 0 on its way, 1 here, 2 not to be
    // had now, -1 never asked.
    state: function (path) {
      var F = SingalongFetches;
      var entry = F.files[path];
      if (!entry || entry.state === undefined) return -1;
      if (entry.state == 1 || !entry.inGroup) return entry.state;
      var pack = F.files['/' + F.group(entry.inGroup).pack];
      return pack && pack.state == 2 ? 2 : 0;
    },

    group: function (name) {
      var groups = Module.singalongGroups && Module.singalongGroups.groups;
      return (groups && Object.prototype.hasOwnProperty.call(groups, name) && groups[name]) || null;
    },

    // Puts a file in line (again), asked for or in the background.
    queue: function (path, entry, front) {
      entry.state = 0;
      entry.front = front;
      entry.started = false;
      (front ? SingalongFetches.front : SingalongFetches.back).push(path);
    },

    // Asks for a file; `front` when the game wants it now. Gives its state.
    ask: function (path, front) {
      var F = SingalongFetches;
      var entry = F.files[path];
      // What the game asks for comes before anything kept in the background.
      if (front && Module.singalongAsked) Module.singalongAsked();
      // A file of a group comes with its group's pack (the menu's files its first frame does
      // not show, asked for by the scene as it loads), not on its own as well.
      var inGroup = (!entry || entry.state === undefined || entry.inGroup) && F.groupOf(path);
      if (inGroup) {
        entry = F.files[path] = entry || {};
        entry.inGroup = inGroup;
        if (entry.state == 1) return 1;
        entry.state = 0;
        // (A group marked last is fetched only in the background, whoever asks.)
        var packState = F.askGroup(inGroup, front && !F.group(inGroup).last);
        return packState == 2 ? 2 : 0;
      }
      if (!entry || entry.state === undefined) {
        entry = F.files[path] = entry || {};
        F.queue(path, entry, front);
        F.soon();
        return 0;
      }
      if (entry.state == 2) {
        if (performance.now() - entry.failedAt < F.RETRY_MS) return 2;
        F.queue(path, entry, front);
        F.soon();
        return 0;
      }
      if (entry.state == 0 && front && !entry.front) {
        // Asked for now: ahead of everything fetched in the background.
        entry.front = true;
        if (!entry.started) {
          F.back = F.back.filter(function (other) { return other != path; });
          F.front.push(path);
        } else if (entry.countedBack) {
          entry.countedBack = false;
          F.runningBack--;
          if (entry.countedAlone) F.aloneRunning--;
          entry.countedAlone = false;
        }
        F.soon();
      }
      return entry.state;
    },

    // The game waits for this file: its state, with the progress picture shown while it waits.
    want: function (path) {
      var state = SingalongFetches.ask(path, true);
      if (state == 0) SingalongFetches.waiting();
      return state;
    },

    // A group's state: 1 when all its files are here (or there is no such group), else its
    // pack's, which is asked for (`front`) or fetched in the background. A group other than the
    // main scene's holds only what that one does not: it needs that one too.
    askGroup: function (name, front) {
      var F = SingalongFetches;
      var group = F.group(name);
      if (!group) return 1;
      var main = Module.singalongGroups.main;
      var then = F.group(main) && F.group(main).then;
      var before = name != main ? F.askGroup(main, front) : 1;
      if (then && name != main && name != then) before = F.worst(before, F.askGroup(then, front));
      var here = group.files.every(function (file) { return F.files[file[0]] && F.files[file[0]].state == 1; });
      if (!here) {
        var pack = '/' + group.pack;
        if (!F.files[pack]) F.files[pack] = { pack: group };
        here = F.ask(pack, front);
      }
      return F.worst(before, here);
    },

    // The worse of two states: not to be had, else on its way, else here.
    worst: function (a, b) {
      return a == 2 || b == 2 ? 2 : a == 0 || b == 0 ? 0 : 1;
    },

    // A group the game waits for: 1 when all are here, 2 when they could not be fetched, else
    // 0. Waited for a while and failed, the page says the game cannot go on, and a touch
    // fetches them again.
    wantGroup: function (name) {
      var F = SingalongFetches;
      var state = F.askGroup(name, true);
      if (state == 2) {
        var waited = performance.now() - F.waitAsk < 250 && performance.now() - F.waitStart > 300;
        if (waited && Module.singalongFail) {
          Module.singalongFail(null, function () { F.files['/' + F.group(name).pack].failedAt = -1e9; });
        }
      }
      if (state != 1) F.waiting();
      return state;
    },

    prefetch: function (path) {
      SingalongFetches.ask(path, false);
    },

    // Shows the progress picture once the game has waited a moment (not for what arrives at
    // once), and hides it when the game no longer asks.
    waiting: function () {
      var F = SingalongFetches;
      var now = performance.now();
      if (now - F.waitAsk > 250) F.waitStart = now;
      F.waitAsk = now;
      if (F.statusTimer) return;
      F.statusTimer = setInterval(function () {
        var status = document.getElementById('status');
        var t = performance.now();
        var asked = t - F.waitAsk < 250;
        if (status) status.hidden = !(asked && t - F.waitStart > 300) || !!Module.singalongFailed;
        if (asked && Module.singalongProgress) Module.singalongProgress(F.progress());
        if (!asked) {
          clearInterval(F.statusTimer);
          F.statusTimer = null;
        }
      }, 100);
    },

    // How far along what the game waits for is, 0 to 1: the bytes come of the files asked for
    // since the wait began, each file's share once its length is known (a pack's from its
    // group, another's from an uncompressed response), else whole once it has come.
    progress: function () {
      var F = SingalongFetches;
      var got = 0;
      var all = 0;
      Object.keys(F.files).forEach(function (path) {
        var entry = F.files[path];
        if (!entry.front || !(entry.state == 0 || entry.doneAt >= F.waitStart)) return;
        all += 1;
        if (entry.state == 1) got += 1;
        else if (entry.total) got += Math.min(1, (entry.got || 0) / entry.total) * 0.99;
      });
      return all ? got / all : 0;
    },

    // Started after this frame is on the screen: the game asks for files in the tick that
    // waits for them.
    soon: function () {
      setTimeout(SingalongFetches.next, 0);
    },

    next: function () {
      var F = SingalongFetches;
      // Anything asked for stops the background: what is on its way there gives up its place
      // (and is fetched again later), so what the game waits for has the whole link.
      var asked = F.front.length + F.running - F.runningBack;
      if (asked && F.runningBack) {
        Object.keys(F.files).forEach(function (path) {
          var entry = F.files[path];
          if (entry.started && entry.state == 0 && !entry.front && entry.stop) {
            entry.yielded = true;
            entry.stop();
          }
        });
      }
      while (F.running < F.MOST && F.front.length) F.run(F.front.shift());
      if (!asked) {
        // A large file fetched ahead (a song's sound, a scene's pack) has the link to itself,
        // so the one a press would wait for comes whole as soon as it can, not a share of it.
        while (F.running < F.MOST && F.runningBack < F.MOST_BACK && F.back.length && !F.aloneRunning) {
          var at = F.nextBack();
          if (F.alone(F.back[at]) && F.runningBack) break;
          F.run(F.back.splice(at, 1)[0]);
        }
      }
      // Nothing fetched for a while (the menu's files and the next songs are here): the page
      // may keep itself for offline play now, without taking the wire from them.
      clearTimeout(F.quiet);
      if (!F.settled && F.running == 0 && !F.front.length && !F.back.length && F.arrivedOne) {
        F.quiet = setTimeout(function () {
          F.settled = true;
          if (Module.singalongSettled) Module.singalongSettled();
        }, 3000);
      }
    },

    // The place in the background's line of the next to fetch: the first that is not of a group
    // marked last, unless only those are left.
    nextBack: function () {
      var F = SingalongFetches;
      for (var i = 0; i < F.back.length; i++) {
        var entry = F.files[F.back[i]];
        if (!(entry && entry.pack && entry.pack.last)) return i;
      }
      return 0;
    },

    // A sound or a pack: large enough to be fetched alone in the background.
    alone: function (path) {
      return path.slice(-4) == '.ogg' || !!SingalongFetches.files[path].pack;
    },
    aloneRunning: 0,

    run: function (path) {
      var F = SingalongFetches;
      var entry = F.files[path];
      entry.started = true;
      entry.yielded = false;
      entry.countedBack = !entry.front;
      entry.countedAlone = entry.countedBack && F.alone(path);
      F.running++;
      if (entry.countedBack) F.runningBack++;
      if (entry.countedAlone) F.aloneRunning++;
      var abort = typeof AbortController != 'undefined' ? new AbortController() : null;
      var why = null;
      var stop = function (reason) {
        why = reason;
        if (abort) abort.abort();
      };
      entry.stop = function () { stop('yielded'); };
      // (A time is noted for each piece, and looked at each second: pieces come by the hundred.)
      var last = performance.now();
      var stretchStart = -1;  // when the current stretch of the rate's measure began
      var stretchBytes = 0;
      var watch = function (bytes) {
        last = performance.now();
        if (stretchStart < 0) stretchStart = last;
        stretchBytes += bytes;
      };
      var timer = setInterval(function () {
        var now = performance.now();
        if (now - last >= F.STALL_MS) {
          stop('no answer in ' + F.STALL_MS / 1000 + ' s');
        } else if (stretchStart >= 0 && now - stretchStart >= F.FLOOR_STRETCH_MS) {
          if (stretchBytes < F.FLOOR_BYTES_PER_S * (now - stretchStart) / 1000) {
            stop('it comes slower than ' + F.FLOOR_BYTES_PER_S / 1024 + ' kB a second');
          }
          stretchStart = now;
          stretchBytes = 0;
        }
      }, 1000);
      var sound = path.slice(-4) == '.ogg';
      var startedAt = performance.now();
      var worker = navigator.serviceWorker ? navigator.serviceWorker.controller : null;
      var released = false;
      var release = function () {
        if (released) return;
        released = true;
        F.running--;
        if (entry.countedBack) F.runningBack--;
        if (entry.countedAlone) F.aloneRunning--;
        entry.countedBack = false;
        entry.countedAlone = false;
        entry.stop = null;
      };
      var options = abort ? { signal: abort.signal } : {};
      // A file that came wrong last time is fetched past the browser's cache, which may hold it.
      if (entry.bad) options.cache = 'reload';
      var response = null;
      entry.got = 0;
      entry.total = entry.pack ? entry.pack.size : 0;
      // The page's start may have asked for it already, as the code's last bytes came.
      var early = !entry.bad && Module.singalongTakeEarly ? Module.singalongTakeEarly(path) : null;
      if (early) abort = early.abort;
      (early ? early.response : fetch(path.charAt(0) == '/' ? path.substring(1) : path, options))
        .then(function (r) {
          if (!r.ok) throw new Error('the site answers ' + r.status);
          response = r;
          if (!entry.total && !r.headers.get('Content-Encoding')) entry.total = Number(r.headers.get('Content-Length')) || 0;
          return F.readAll(r, function (length, size) {
            watch(length);
            entry.got = size;
          });
        })
        .then(function (data) {
          clearInterval(timer);
          var problem = singalongChecks.problem(path, data, entry.pack || null) || singalongChecks.lengthProblem(response, data);
          if (problem) {
            entry.bad = true;
            throw new Error(problem);
          }
          entry.bad = false;
          F.keep(path, data);
          if (startedAt > F.failedLast) F.failing = false;
          // Its place on the wire goes to the next file while the browser decodes this one.
          release();
          F.next();
          if (entry.pack) {
            F.askThen(entry);
            return F.unpack(entry, data);
          }
          F.write(path, data);
          // A song fetched ahead is decoded when it is chosen (its samples are large).
          return F.decode(path, data, entry.front || !sound);
        })
        .then(function () {
          entry.state = 1;
          entry.doneAt = performance.now();
          F.arrivedOne = true;
          F.next();
        }, function (e) {
          clearInterval(timer);
          release();
          var takenOver = !why && navigator.serviceWorker && navigator.serviceWorker.controller !== worker;
          if (entry.yielded || takenOver) {
            // Given up for something asked for, or cut as the service worker took the page
            // over: fetched again.
            entry.started = false;
            (entry.front ? F.front : F.back).unshift(path);
          } else {
            entry.state = 2;
            entry.failedAt = F.failedLast = performance.now();
            if (!F.failing) console.log('web: cannot fetch ' + path.substring(1) + ': ' + (why || e.message || e));
            F.failing = true;
          }
          F.next();
        });
    },

    // A pack that another group's follows (the menu's first frame's: the rest of the menu's
    // files) asks for that one once its own bytes are here, so the two never share the link.
    askThen: function (entry) {
      if (!entry.pack.then || entry.thenAsked) return;
      entry.thenAsked = true;
      var F = SingalongFetches;
      F.askGroup(entry.pack.then, !F.group(entry.pack.then).last);
      F.soon();
    },

    // Writes a file into the page's file system.
    write: function (path, data) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, data);
    },

    // A picture or a sound counts as arrived once the browser has decoded it. (Before the game
    // starts, the decoders are not there yet: the scene's load starts them.)
    decode: function (path, data, now) {
      var item = SingalongMedia.prepare ? SingalongMedia.prepare(path, data, now) : null;
      return item ? item.done : null;
    },

    // Whether a pack's list of files fits the pack's bytes: each file an assets path (no '..',
    // no empty part) with a whole offset and size that stay inside the `size` bytes fetched.
    // The list comes with the page, the bytes from the wire: a list of another build, or bytes
    // a proxy changed, are refused whole rather than written where they do not belong.
    packFits: function (files, size) {
      if (!Array.isArray(files)) return false;
      return files.every(function (file) {
        if (!Array.isArray(file) || file.length != 3) return false;
        var path = file[0], at = file[1], length = file[2];
        if (typeof path != 'string' || !/^\/assets\/[A-Za-z0-9_./-]+$/.test(path)) return false;
        if (path.split('/').slice(1).some(function (part) { return part == '' || part == '.' || part == '..'; })) return false;
        return Number.isSafeInteger(at) && Number.isSafeInteger(length) && at >= 0 && length >= 0 && at + length <= size;
      });
    },

    // The files of a group's pack, each written and decoded; those here already are left. A
    // list that does not fit the bytes writes nothing and fails as a fetch that failed does.
    unpack: function (entry, data) {
      var F = SingalongFetches;
      var done = [];
      var wrote = [];
      if (!F.packFits(entry.pack.files, data.length)) {
        return Promise.reject(new Error('its list of files does not match its ' + data.length + ' bytes'));
      }
      entry.pack.files.forEach(function (file) {
        var path = file[0];
        var here = F.files[path];
        if (here && here.state == 1) return;
        var bytes = data.subarray(file[1], file[1] + file[2]);
        F.write(path, bytes);
        done.push(F.decode(path, bytes, entry.front));
        wrote.push(path);
      });
      // A file of the pack still waiting to be fetched on its own is not fetched now.
      F.front = F.front.filter(function (path) { return wrote.indexOf(path) < 0; });
      F.back = F.back.filter(function (path) { return wrote.indexOf(path) < 0; });
      return Promise.all(done).then(function () {
        wrote.forEach(function (path) { F.files[path] = F.files[path] || {}; F.files[path].state = 1; });
      });
    },

    // Keeps a fetched file, checked, for offline play while no service worker does (a first
    // visit, before the worker takes the page over).
    keep: function (path, data) {
      var name = Module.singalongCache;
      if (!name || typeof caches == 'undefined' || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
      caches.open(name)
        .then(function (cache) {
          return cache.put(path.substring(1), new Response(data, { headers: { 'Content-Type': singalongChecks.type(path) } }));
        })
        .catch(function () {});
    },

    // A file (or a file of a pack) the browser could not decode: it goes from every cache of the
    // game (with its pack), and is fetched again from the site past the browser's own cache, so
    // the next visit has a good copy (the service worker keeps it once checked).
    dropKept: function (path) {
      var F = SingalongFetches;
      if (typeof caches == 'undefined') return;
      var names = [path];
      var groups = (Module.singalongGroups && Module.singalongGroups.groups) || {};
      Object.keys(groups).forEach(function (name) {
        if (groups[name].files.some(function (file) { return file[0] == path; })) names.push('/' + groups[name].pack);
      });
      caches.keys().then(function (caches_) {
        return Promise.all(caches_.filter(function (c) { return c.indexOf('singalong-') == 0; }).map(function (c) {
          return caches.open(c).then(function (cache) {
            return Promise.all(names.map(function (n) { return cache.delete(n.substring(1)); }));
          });
        }));
      }).then(function () {
        names.forEach(function (n) {
          var entry = F.files[n];
          fetch(n.substring(1), { cache: 'reload' }).then(function (r) {
            return r.ok ? r.arrayBuffer() : null;
          }).then(function (b) {
            if (!b) return;
            var data = new Uint8Array(b);
            if (!singalongChecks.problem(n, data, entry && entry.pack ? entry.pack : null)) F.keep(n, data);
          }).catch(function () {});
        });
      }).catch(function () {});
    },
  },

  // 0 while a file the game waits for is on its way, 1 once it is here, 2 when it could not be
  // fetched.
  // (The background keeping comes with the fetching.)
  singalong_fetch_want__deps: ['$SingalongFetches', '$SingalongKeeping'],
  singalong_fetch_want: function (file) {
    return SingalongFetches.want(UTF8ToString(file));
  },

  singalong_fetch_state__deps: ['$SingalongFetches'],
  singalong_fetch_state: function (file) {
    return SingalongFetches.state(UTF8ToString(file));
  },

  singalong_fetch_want_group__deps: ['$SingalongFetches'],
  singalong_fetch_want_group: function (name) {
    return SingalongFetches.wantGroup(UTF8ToString(name));
  },

  singalong_fetch_prefetch__deps: ['$SingalongFetches'],
  singalong_fetch_prefetch: function (file) {
    SingalongFetches.prefetch(UTF8ToString(file));
    SingalongFetches.soon();
  },

  singalong_fetch_prefetch_group__deps: ['$SingalongFetches'],
  singalong_fetch_prefetch_group: function (name) {
    SingalongFetches.askGroup(UTF8ToString(name), false);
    SingalongFetches.soon();
  },
});
