// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's address asks for, and window.singalong.rect for tests and for checking a
// deployed page.
mergeInto(LibraryManager.library, {
  singalong_trace_wanted: function () {
    return new URLSearchParams(window.location.search).get('trace') == '1' ? 1 : 0;
  },

  // The scene of ?scene=NAME when the game has one of that name (its files fetched as a group,
  // or in the start package); any other name starts the game as usual, said in one line.
  singalong_scene_wanted__deps: ['malloc', '$FS'],
  singalong_scene_wanted: function () {
    var s = new URLSearchParams(window.location.search).get('scene');
    if (!s) return 0;
    var groups = Module.singalongGroups && Module.singalongGroups.groups;
    var known = /^[A-Za-z0-9_-]{1,64}$/.test(s) &&
      ((groups && Object.prototype.hasOwnProperty.call(groups, s)) || FS.analyzePath('/assets/scenes/' + s + '.json').exists);
    if (!known) {
      console.log('web: the page asks for the scene ' + JSON.stringify(s.slice(0, 64)) + ', which this game does not have; starting as usual');
      return 0;
    }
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
