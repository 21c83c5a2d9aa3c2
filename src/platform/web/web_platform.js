// SPDX-License-Identifier: GPL-3.0-or-later
// The page facts the web platform asks for: stored settings, the browser's language, the sound
// unlocked by a tap, and whether the canvas may have changed size.
/* global SingalongCanvasWatch:writable, SingalongStorage */
mergeInto(LibraryManager.library, {
  // Which stored keys another tab of the page has written: the browser's storage event comes
  // only to the other tabs, each time one writes (with a null key when one cleared them all).
  $SingalongStorage__postset: 'SingalongStorage.install();',
  $SingalongStorage: {
    writes: null,  // key -> writes by other tabs (maps without a prototype: a key is any text)
    clears: 0,
    seen: null,  // key -> writes and clears counted when last asked
    install: function() {
      SingalongStorage.writes = Object.create(null);
      SingalongStorage.seen = Object.create(null);
      try {
        window.addEventListener('storage', function(e) {
          if (e.storageArea && e.storageArea !== window.localStorage) return;
          var S = SingalongStorage;
          if (e.key == null)
            S.clears++;
          else if (typeof e.key == 'string')
            S.writes[e.key] = (S.writes[e.key] || 0) + 1;
        });
      } catch (e) {
        // no window events (a worker): no other tabs to hear from
      }
    },
    // Whether another tab has written `key` since the last time this was asked.
    changed: function(key) {
      var S = SingalongStorage;
      var count = (S.writes[key] || 0) + S.clears;
      var before = S.seen[key] || 0;
      S.seen[key] = count;
      return count != before;
    },
  },

  // Returns a malloc'ed copy of the stored text, or null; its UTF-8 length goes to `size` (the
  // text may hold NULs, which a C string would end at).
  singalong_storage_get__deps: ['malloc'],
  singalong_storage_get: function(key, size) {
    try {
      var s = window.localStorage.getItem(UTF8ToString(key));
      if (s == null) return 0;
      var n = lengthBytesUTF8(s);
      var p = _malloc(n + 1);
      stringToUTF8(s, p, n + 1);
      HEAP32[size >> 2] = n;
      return p;
    } catch (e) {
      return 0;
    }
  },

  singalong_storage_changed__deps: ['$SingalongStorage'],
  singalong_storage_changed: function(key) {
    return SingalongStorage.changed(UTF8ToString(key)) ? 1 : 0;
  },

  singalong_storage_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  singalong_language__deps: ['malloc'],
  singalong_language: function() {
    var s = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  singalong_unlock_audio: function() {
    var ctx = typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (ctx && ctx.state != 'running') ctx.resume();
  },

  // 1 when the canvas `selector` may have changed size since the last call (the first call
  // included): told by the window's resize events, a ResizeObserver on the canvas and the pixel
  // ratio, so a frame does not ask for the canvas's layout (which makes the browser lay out the
  // page at once).
  $SingalongCanvasWatch: null,
  singalong_canvas_resized__deps: ['$SingalongCanvasWatch'],
  singalong_canvas_resized: function(selector) {
    var watch = SingalongCanvasWatch;
    if (!watch) {
      watch = SingalongCanvasWatch = {changed: true, ratio: 0, always: false};
      var mark = function() {
        watch.changed = true;
      };
      window.addEventListener('resize', mark);
      var canvas = document.querySelector(UTF8ToString(selector));
      if (typeof ResizeObserver != 'undefined' && canvas)
        new ResizeObserver(mark).observe(canvas);
      else
        watch.always = true;
    }
    if (window.devicePixelRatio != watch.ratio) {
      watch.ratio = window.devicePixelRatio;
      watch.changed = true;
    }
    var changed = watch.changed || watch.always;
    watch.changed = false;
    return changed ? 1 : 0;
  },
});
