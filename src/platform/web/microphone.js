// SPDX-License-Identifier: GPL-3.0-or-later
// The page's microphone: getUserMedia with the browser's echo cancellation (so the game's own
// sound is not heard), its samples brought to 16 kHz mono and kept in a ring of one second
// until the game reads them. Nothing is recorded or sent: each block overwrites the oldest.
/* global SingalongMic:writable */
mergeInto(LibraryManager.library, {
  $SingalongMic: {
    state: 0,  // 0 off, 1 asking, 2 listening, 3 refused, 4 missing
    problem: '',
    ring: null,
    head: 0,
    count: 0,
    stream: null,
    context: null,
    take: function(input, rate) {
      var M = SingalongMic;
      var step = rate / 16000;  // the context's own rate where it could not run at 16 kHz
      for (var at = M.phase || 0; at < input.length; at += step) {
        M.ring[(M.head + M.count) % M.ring.length] = input[Math.floor(at)];
        if (M.count < M.ring.length) M.count++; else M.head = (M.head + 1) % M.ring.length;
      }
      M.phase = at - input.length;
    },
    stop: function() {
      var M = SingalongMic;
      if (M.stream) M.stream.getTracks().forEach(function(t) { t.stop(); });
      if (M.context) M.context.close();
      M.stream = null;
      M.context = null;
      M.head = M.count = 0;
    },
  },

  singalong_mic_open__deps: ['$SingalongMic'],
  singalong_mic_open: function() {
    var M = SingalongMic;
    if (M.state == 1 || M.state == 2) return;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      M.state = 4;
      M.problem = 'this browser gives no microphone here (a page served over HTTPS or from localhost can ask)';
      return;
    }
    M.state = 1;
    M.ring = M.ring || new Float32Array(16000);
    navigator.mediaDevices.getUserMedia({audio: {echoCancellation: true, noiseSuppression: false,
                                                 autoGainControl: false, channelCount: 1}})
      .then(function(stream) {
        if (M.state != 1) {  // turned off while the browser asked
          stream.getTracks().forEach(function(t) { t.stop(); });
          return;
        }
        var context;
        try {
          context = new AudioContext({sampleRate: 16000});
        } catch (e) {
          context = new AudioContext();
        }
        var source = context.createMediaStreamSource(stream);
        var node = context.createScriptProcessor(1024, 1, 1);
        var silent = context.createGain();
        silent.gain.value = 0;
        node.onaudioprocess = function(e) { M.take(e.inputBuffer.getChannelData(0), context.sampleRate); };
        source.connect(node);
        node.connect(silent);
        silent.connect(context.destination);
        if (context.state == 'suspended') context.resume();
        M.stream = stream;
        M.context = context;
        M.state = 2;
      })
      .catch(function(e) {
        var refused = e && (e.name == 'NotAllowedError' || e.name == 'SecurityError');
        M.state = refused ? 3 : 4;
        M.problem = refused ? 'the permission was refused' : 'no microphone was found';
      });
  },

  singalong_mic_close__deps: ['$SingalongMic'],
  singalong_mic_close: function() {
    SingalongMic.stop();
    SingalongMic.state = 0;
  },

  singalong_mic_state__deps: ['$SingalongMic'],
  singalong_mic_state: function() { return SingalongMic.state; },

  singalong_mic_problem__deps: ['$SingalongMic', 'malloc'],
  singalong_mic_problem: function() {
    var text = SingalongMic.problem;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // Moves up to `max` samples into the floats at `out`; returns how many.
  singalong_mic_read__deps: ['$SingalongMic'],
  singalong_mic_read: function(out, max) {
    var M = SingalongMic;
    var n = Math.min(max, M.count);
    for (var i = 0; i < n; i++) HEAPF32[(out >> 2) + i] = M.ring[(M.head + i) % M.ring.length];
    M.head = (M.head + n) % M.ring.length;
    M.count -= n;
    return n;
  },
});
