// SPDX-License-Identifier: GPL-3.0-or-later
// What a file of the game must look like before the page uses it or it is kept for offline
// play: its type by its first bytes (a Wi-Fi login page that a captive portal sends in place of
// a song is a web page, not a sound), and its length where it is known (a pack's from the list
// of groups, any file's from an uncompressed response's Content-Length). Shared by the page
// (written before its code) and the service worker (written into it).
/* exported singalongChecks */
var singalongChecks = (function () {
  'use strict';
  var SIGNATURES = {
    '.png': [[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a picture'],
    '.ogg': [[0x4f, 0x67, 0x67, 0x53], 'a sound'],
    '.wasm': [[0x00, 0x61, 0x73, 0x6d], 'the game\'s code'],
  };

  function extension(path) {
    var plain = path.split('?')[0];
    var dot = plain.lastIndexOf('.');
    return dot > plain.lastIndexOf('/') ? plain.slice(dot).toLowerCase() : '';
  }

  function startText(bytes) {
    var n = Math.min(bytes.length, 512);
    var s = '';
    for (var i = 0; i < n; i++) s += String.fromCharCode(bytes[i]);
    return s;
  }

  // An HTML or XML document: what a login page, an error page or a host's index is.
  function isPage(bytes) {
    return /^(\xef\xbb\xbf)?\s*<(!doctype|html|head|body|\?xml|!--)/i.test(startText(bytes));
  }

  function isPagePath(path) {
    var plain = path.split('?')[0];
    return plain == '' || plain.slice(-1) == '/' || extension(plain) == '.html';
  }

  // Why the bytes are not the file `path` names, or null when they are. `expected`: the length
  // they must have, or a pack's group ({ size, files: [[path, offset, size], ...] }), whose
  // files are each checked as well.
  function problem(path, bytes, expected) {
    var size = expected && typeof expected == 'object' ? expected.size : expected;
    if (typeof size == 'number' && bytes.length != size) {
      if (bytes.length && isPage(bytes)) return 'a web page came instead';
      return (bytes.length < size ? 'cut short (' : 'the wrong length (') + bytes.length + ' of ' + size + ' bytes)';
    }
    if (expected && expected.files) {
      for (var i = 0; i < expected.files.length; i++) {
        var file = expected.files[i];
        var why = problem(file[0], bytes.subarray(file[1], file[1] + file[2]), file[2]);
        if (why) return file[0].replace(/^\//, '') + ' in it: ' + why;
      }
      return null;
    }
    var ext = extension(path);
    var signature = SIGNATURES[ext];
    if (signature) {
      var ok = bytes.length >= signature[0].length && signature[0].every(function (b, at) { return bytes[at] == b; });
      if (ok) return null;
      return isPage(bytes) ? 'a web page came instead' : 'not ' + signature[1];
    }
    if (isPagePath(path)) return isPage(bytes) ? null : 'not a web page';
    if (isPage(bytes)) return 'a web page came instead';
    if (ext == '.json' || ext == '.webmanifest') {
      try {
        JSON.parse(new TextDecoder().decode(bytes));
      } catch (e) {
        return 'not JSON';
      }
    }
    return null;
  }

  // A response that came whole says so: without compression its body is as long as it said.
  function lengthProblem(response, bytes) {
    var declared = response.headers.get('Content-Length');
    if (response.headers.get('Content-Encoding') || declared === null || !/^\d+$/.test(declared)) return null;
    return Number(declared) == bytes.length ? null : 'cut short (' + bytes.length + ' of ' + declared + ' bytes)';
  }

  // The type a kept file is served with.
  function type(path) {
    var types = { '.png': 'image/png', '.ogg': 'audio/ogg', '.wasm': 'application/wasm', '.js': 'text/javascript',
      '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.html': 'text/html' };
    return isPagePath(path) ? 'text/html' : types[extension(path)] || 'application/octet-stream';
  }

  return { problem: problem, lengthProblem: lengthProblem, type: type, isPage: isPage };
})();
