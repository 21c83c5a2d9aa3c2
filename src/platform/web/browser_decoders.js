// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's own decoders for the game's pictures and sounds (browser_decoders.cpp): one
// entry per file, a picture until the renderer uploads it, a sound while a clip of it exists.
/* global SingalongMedia */
mergeInto(LibraryManager.library, {
  $SingalongMedia: { items: {}, queue: [], running: 0 },

  singalong_media_install__deps: ['$SingalongMedia', '$FS'],
  singalong_media_install: function (max_side, decoded_rate, max_seconds) {
    var M = SingalongMedia;
    if (M.installed) return;
    M.installed = true;
    var probe = document.createElement('audio');
    M.vorbis = !!(probe.canPlayType && probe.canPlayType('audio/ogg; codecs="vorbis"'));
    M.kind = function (file) {
      var end = file.slice(-4);
      return end == '.png' ? 'picture' : end == '.ogg' ? 'sound' : null;
    };
    // WebCodecs' ImageDecoder where the browser has it (it answers in a millisecond or two,
    // where createImageBitmap takes some fifty), else createImageBitmap. The decoded picture
    // stays the browser's until it is uploaded into a texture (or read out as pixels).
    M.picture = function (item, bytes) {
      var decoded;
      if (typeof ImageDecoder != 'undefined') {
        var decoder = new ImageDecoder({ data: bytes, type: 'image/png', premultiplyAlpha: 'none',
          colorSpaceConversion: 'none' });
        decoded = decoder.decode().then(function (result) {
          decoder.close();
          var frame = result.image;
          return { source: frame, width: frame.displayWidth, height: frame.displayHeight };
        }, function (e) {
          decoder.close();
          throw e;
        });
      } else {
        decoded = createImageBitmap(new Blob([bytes], { type: 'image/png' }),
          { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
          .then(function (bitmap) { return { source: bitmap, width: bitmap.width, height: bitmap.height }; });
      }
      return decoded.then(function (picture) {
        if (picture.width < 1 || picture.height < 1 || picture.width > max_side || picture.height > max_side) {
          picture.source.close();
          throw new Error('size');
        }
        item.source = picture.source;
        item.width = picture.width;
        item.height = picture.height;
      });
    };
    // Lets go of a file's entry and what the browser holds for it.
    M.forget = function (file) {
      var item = M.items[file];
      if (item && item.source) item.source.close();
      delete M.items[file];
    };
    // A sound through WebAudio's decodeAudioData, at the page's output rate.
    M.decodeWithAudio = function (bytes) {
      return new Promise(function (resolve, reject) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        M.audio = M.audio || new Offline(2, 1, decoded_rate);
        var p = M.audio.decodeAudioData(bytes.slice().buffer, resolve, reject);
        if (p && p.catch) p.catch(function () {});  // told through reject already
      }).then(function (buffer) {
        var channels = [];
        for (var c = 0; c < buffer.numberOfChannels; c++) channels.push(buffer.getChannelData(c));
        return { channels: channels, frames: buffer.length, rate: buffer.sampleRate };
      });
    };
    // Where the browser's audio decoding takes no Ogg Vorbis: Xiph's libvorbis compiled to
    // WebAssembly (an npm package the build puts beside the page), in a worker of its own so it
    // decodes off the game's frames. Loaded on first use; one file at a time, as the decoder
    // keeps one stream's state.
    M.wasmDecoder = function () {
      if (!M.wasm) {
        M.wasm = new Promise(function (resolve, reject) {
          var script = document.createElement('script');
          script.src = 'ogg-vorbis-decoder.min.js';
          script.charset = 'UTF-8';
          script.onload = function () {
            var decoder = new window['ogg-vorbis-decoder'].OggVorbisDecoderWebWorker();
            decoder.ready.then(function () { resolve(decoder); }, reject);
          };
          script.onerror = function () { reject(new Error('no decoder')); };
          document.head.appendChild(script);
        });
        M.wasm.catch(function () { M.wasm = null; });  // tried again for the next sound
      }
      return M.wasm;
    };
    M.wasmTurn = Promise.resolve();
    M.decodeHere = function (bytes) {
      var decoded = M.wasmTurn.then(function () {
        return M.wasmDecoder().then(function (decoder) { return decoder.decodeFile(bytes); });
      });
      M.wasmTurn = decoded.catch(function () {});
      return decoded.then(function (sound) {
        // It decodes through damage, leaving gaps; a file that gave nothing at all failed.
        if (!sound.samplesDecoded) throw new Error('nothing decoded');
        return { channels: sound.channelData, frames: sound.samplesDecoded, rate: sound.sampleRate };
      });
    };
    // The header has been checked and its limits applied before a sound gets here; what the
    // decoder gives is held to them again (the channels and the rate where it is read).
    M.sound = function (item, bytes) {
      return (M.vorbis ? M.decodeWithAudio(bytes) : M.decodeHere(bytes)).then(function (sound) {
        if (!(sound.rate > 0) || sound.frames > max_seconds * sound.rate) throw new Error('format');
        item.samples = sound.channels;
        item.frames = sound.frames;
        item.rate = sound.rate;
      });
    };
    // Decoding ahead goes six at a time, so what the game asks for now (started at once) is not
    // kept waiting behind it.
    M.next = function () {
      while (M.running < 6 && M.queue.length) M.queue.shift().start(true);
    };
    // Starts decoding a file's bytes unless its entry exists, at once when `now` (the game waits
    // for it), else in turn; gives the entry (null for files that are neither pictures nor
    // sounds).
    M.prepare = function (file, bytes, now) {
      var item = M.items[file];
      if (!item) {
        var kind = M.kind(file);
        if (!kind) return null;
        item = M.items[file] = { kind: kind, state: 0, refs: 0, started: false };
        item.done = new Promise(function (resolve) {
          item.start = function (counted) {
            item.started = true;
            if (counted) M.running++;
            var work;
            try {
              work = kind == 'picture' ? M.picture(item, bytes) : M.sound(item, bytes);
            } catch (e) {
              work = Promise.reject(e);
            }
            work.then(function () { item.state = 1; }, function () {
              item.state = 2;
              // A fetched file kept for offline play that cannot be decoded is not kept.
              if (Module.singalongDecodeFailed) Module.singalongDecodeFailed(file);
            })
              .then(function () {
                if (counted) M.running--;
                resolve();
                M.next();
              });
          };
        });
        if (!now) {
          M.queue.push(item);
          M.next();
        }
      }
      if (now && !item.started) M.hurry(item);
      return item;
    };
    // Starts decoding an entry waiting in turn at once.
    M.hurry = function (item) {
      M.queue = M.queue.filter(function (other) { return other != item; });
      item.start(false);
    };
    // Decodes every picture and sound under a folder of the page's file system in the
    // background.
    M.prepareFolder = function (dir) {
      var names;
      try {
        names = FS.readdir(dir);
      } catch (e) {
        return;
      }
      names.forEach(function (name) {
        if (name == '.' || name == '..') return;
        var path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) {
          M.prepareFolder(path);
        } else if (M.kind(path)) {
          M.prepare(path, FS.readFile(path), false);
        }
      });
    };
  },

  singalong_media_prepare_folder__deps: ['$SingalongMedia'],
  singalong_media_prepare_folder: function (folder) {
    SingalongMedia.prepareFolder(UTF8ToString(folder));
  },

  singalong_browser_decodes_vorbis__deps: ['$SingalongMedia'],
  singalong_browser_decodes_vorbis: function () {
    return SingalongMedia.vorbis ? 1 : 0;
  },

  // The state of a file's entry: -1 none, 0 decoding, 1 decoded, 2 failed.
  singalong_media_state__deps: ['$SingalongMedia'],
  singalong_media_state: function (file) {
    var item = SingalongMedia.items[UTF8ToString(file)];
    return item ? item.state : -1;
  },

  singalong_media_prepare__deps: ['$SingalongMedia'],
  singalong_media_prepare: function (file, bytes, size, first) {
    SingalongMedia.prepare(UTF8ToString(file), HEAPU8.slice(bytes, bytes + size), first != 0);
  },

  // Starts decoding a file whose entry waits in turn, at once.
  singalong_media_hurry__deps: ['$SingalongMedia'],
  singalong_media_hurry: function (file) {
    var item = SingalongMedia.items[UTF8ToString(file)];
    if (item && !item.started) SingalongMedia.hurry(item);
  },

  singalong_media_refused: function (file) {
    if (Module.singalongDecodeFailed) Module.singalongDecodeFailed(UTF8ToString(file));
  },

  singalong_media_forget__deps: ['$SingalongMedia'],
  singalong_media_forget: function (file) {
    SingalongMedia.forget(UTF8ToString(file));
  },

  singalong_picture_size__deps: ['$SingalongMedia'],
  singalong_picture_size: function (file, width, height) {
    var item = SingalongMedia.items[UTF8ToString(file)];
    if (!item || item.state != 1 || item.kind != 'picture') return 0;
    HEAP32[width >> 2] = item.width;
    HEAP32[height >> 2] = item.height;
    return 1;
  },

  // Copies the pixels out through a canvas and drops the entry.
  singalong_picture_take__deps: ['$SingalongMedia'],
  singalong_picture_take: function (file, out) {
    var name = UTF8ToString(file);
    var item = SingalongMedia.items[name];
    try {
      var w = item.width, h = item.height, canvas;
      if (typeof OffscreenCanvas != 'undefined') {
        canvas = new OffscreenCanvas(w, h);
      } else {
        canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
      }
      var g = canvas.getContext('2d', { willReadFrequently: true });
      g.drawImage(item.source, 0, 0);
      HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
      return 1;
    } catch (e) {
      return 0;
    } finally {
      SingalongMedia.forget(name);
    }
  },

  // Uploads the picture into the WebGL texture bound now, premultiplied by WebGL as the
  // renderer's blending expects, and drops the entry: the texture is the only copy from now on.
  singalong_picture_upload__deps: ['$SingalongMedia'],
  singalong_picture_upload: function (file) {
    var name = UTF8ToString(file);
    var item = SingalongMedia.items[name];
    var gl = GLctx;
    try {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, item.source);
      return 1;
    } catch (e) {
      return 0;
    } finally {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
      SingalongMedia.forget(name);
    }
  },

  singalong_sound_hold__deps: ['$SingalongMedia'],
  singalong_sound_hold: function (file, by) {
    var name = UTF8ToString(file);
    var item = SingalongMedia.items[name];
    if (!item) return;
    item.refs += by;
    if (item.refs <= 0) delete SingalongMedia.items[name];
  },

  // Up to `frames` frames from frame `from` as interleaved 16-bit samples into `out`: the number
  // given, 0 past the end, -1 while decoding, -2 when the sound cannot be decoded or does not
  // have `channels` channels at `rate` frames a second.
  singalong_sound_read__deps: ['$SingalongMedia'],
  singalong_sound_read: function (file, from, out, frames, channels, rate) {
    var item = SingalongMedia.items[UTF8ToString(file)];
    if (!item || item.kind != 'sound' || item.state == 2) return -2;
    if (item.state == 0) return -1;
    if (item.samples.length != channels || item.rate != rate) return -2;
    var n = Math.min(frames, item.frames - from);
    if (n <= 0) return 0;
    var at = out >> 1;
    for (var c = 0; c < channels; c++) {
      var s = item.samples[c];
      for (var i = 0; i < n; i++) {
        var v = s[from + i];
        HEAP16[at + i * channels + c] = v >= 1 ? 32767 : v <= -1 ? -32767 : (v * 32767) | 0;
      }
    }
    return n;
  },
});
