// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the browser's echo cancellation hears what the page itself plays. A page plays a
// fixed 100 ms noise, looped, as the game plays its song through Web Audio; the microphone
// (Chromium's fake capture) hears that same noise, as a loudspeaker in the room would bring it.
// With echo cancellation on, the level captured with the page playing and with it silent tells
// whether the canceller has the page's sound to take out: equal levels mean it has not, and
// the canceller's work on the song cannot be measured on this machine.
// Run: NODE_PATH=/usr/share/nodejs node bench/web_echo_reference.mjs [CHROMIUM SWITCH...]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, openPage } from '../web/test/site.mjs';

const RATE = 48000;
const PERIOD = 4800;

// The same noise on both sides: a linear congruential generator from one seed.
function noise() {
  const out = new Float32Array(PERIOD);
  let s = 12345;
  for (let i = 0; i < PERIOD; i++) {
    s = (s * 1103515245 + 12345) % 2147483648;
    out[i] = 0.3 * (s / 2147483648 * 2 - 1);
  }
  return out;
}

// 30 s of the noise, 6 dB below what the page plays, as 16-bit mono WAV.
function echoWav() {
  const one = noise();
  const count = PERIOD * 300;
  const data = Buffer.alloc(44 + 2 * count);
  data.write('RIFF', 0);
  data.writeUInt32LE(36 + 2 * count, 4);
  data.write('WAVEfmt ', 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(1, 22);
  data.writeUInt32LE(RATE, 24);
  data.writeUInt32LE(2 * RATE, 28);
  data.writeUInt16LE(2, 32);
  data.writeUInt16LE(16, 34);
  data.write('data', 36);
  data.writeUInt32LE(2 * count, 40);
  for (let i = 0; i < count; i++) data.writeInt16LE(Math.round(0.5 * one[i % PERIOD] * 32767), 44 + 2 * i);
  return data;
}

// Plays the noise (or silence), captures `seconds` of the microphone and gives its level every
// quarter second (dB below full scale) and the track's settings as the browser applied them.
async function capture(echoCancellation, playing, seconds, samples) {
  const context = new AudioContext({ sampleRate: 48000 });
  await context.resume();
  const buffer = context.createBuffer(1, samples.length, 48000);
  buffer.getChannelData(0).set(samples);
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.loop = true;
  const gain = context.createGain();
  gain.gain.value = playing ? 1 : 0;
  source.connect(gain).connect(context.destination);
  source.start();
  const stream = await navigator.mediaDevices.getUserMedia({
    audio: { echoCancellation, noiseSuppression: false, autoGainControl: false, channelCount: 1 },
  });
  const settings = stream.getAudioTracks()[0].getSettings();
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  context.createMediaStreamSource(stream).connect(analyser);
  const block = new Float32Array(analyser.fftSize);
  const levels = [];
  for (let k = 0; k < seconds * 4; k++) {
    await new Promise((ok) => setTimeout(ok, 250));
    analyser.getFloatTimeDomainData(block);
    let energy = 0;
    for (const v of block) energy += v * v;
    levels.push(10 * Math.log10(energy / block.length + 1e-12));
  }
  stream.getTracks().forEach((t) => t.stop());
  await context.close();
  return { echoCancellation: settings.echoCancellation, levels };
}

const folder = mkdtempSync(join(tmpdir(), 'singalong-echo-'));
const wav = join(folder, 'echo.wav');
writeFileSync(wav, echoWav());
writeFileSync(join(folder, 'index.html'), '<!doctype html><meta charset="utf-8"><title>echo</title>');
const server = await serve(folder);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
try {
  for (const [cancel, playing] of [[true, true], [true, false], [false, true]]) {
    const { browser, page } = await openPage(server.url, {
      waitForStart: false,
      args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
             `--use-file-for-fake-audio-capture=${wav}`, ...process.argv.slice(2)],
    });
    await page.waitForFunction(() => document.title === 'echo');
    const got = await page.evaluate(`(${capture})(${cancel}, ${playing}, 12, new Float32Array(${JSON.stringify(Array.from(noise()))}))`);
    await browser.close();
    // The canceller has 4 s to learn the way from the loudspeaker; the last 8 s are what it left.
    console.log(`echo cancellation ${got.echoCancellation ? 'on ' : 'off'}, page ${playing ? 'playing' : 'silent '}: ` +
                `captured ${median(got.levels.slice(16)).toFixed(1)} dBFS`);
  }
} finally {
  server.close();
  rmSync(folder, { recursive: true, force: true });
}
