// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's address asks for, and window.singalong.rect for tests and for checking a
// deployed page.
mergeInto(LibraryManager.library, {
  singalong_trace_wanted: function () {
    return new URLSearchParams(window.location.search).get('trace') == '1' ? 1 : 0;
  },

  singalong_scene_wanted__deps: ['malloc'],
  singalong_scene_wanted: function () {
    var s = new URLSearchParams(window.location.search).get('scene');
    if (!s) return 0;
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  singalong_install_hooks__deps: ['malloc', 'free'],
  singalong_install_hooks: function () {
    window.singalong = window.singalong || {};
    window.singalong.rect = function (name) {
      var n = lengthBytesUTF8(String(name)) + 1;
      var text = _malloc(n);
      var out = _malloc(16);
      stringToUTF8(String(name), text, n);
      var r = null;
      if (_singalong_rect(text, out)) {
        var canvas = Module.canvas.getBoundingClientRect();
        var ratio = window.devicePixelRatio || 1;
        var f = out >> 2;
        r = { x: canvas.left + HEAPF32[f] / ratio, y: canvas.top + HEAPF32[f + 1] / ratio,
          width: HEAPF32[f + 2] / ratio, height: HEAPF32[f + 3] / ratio };
      }
      _free(text);
      _free(out);
      return r;
    };
  },
});
