// SPDX-License-Identifier: GPL-3.0-or-later
// The page's microphone, through Chromium's fake capture: held, the microphone button asks the
// browser, which grants it (the fake device plays a child singing) or refuses it; a refusal
// leaves the button off with one line. A child singing along on time, heard through the
// browser's processing, makes the characters sing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, menuUp, traceEvents, waitFor, waitForEvent, waitForEventAfter, rectOf, centre }
  from './site.mjs';

/* global SingalongMic */ // the page's own, read inside page.evaluate

const site = builtSite();
const here = dirname(fileURLToPath(import.meta.url));
let server;
let folder;
let singing;
let singingLater;
// The fake device starts its file when the page is given the microphone; the child's singing
// starts this long into the second file, for the song to be started under it.
const LEAD_SECONDS = 15;

before(async () => {
  server = await serve(site);
  folder = mkdtempSync(join(tmpdir(), 'singalong-mic-'));
  // The fake device plays a WAV: the child's singing of the listening tests, decoded by sox.
  singing = join(folder, 'child.wav');
  execFileSync('sox', [join(here, '../../tests/data/singing/song_english_letters_slow.child.ogg'), '-b', '16', singing]);
  singingLater = join(folder, 'child_later.wav');
  execFileSync('sox', [singing, singingLater, 'pad', String(LEAD_SECONDS), '0']);
});
after(() => {
  if (server) server.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const stored = async (page) => JSON.parse(await page.evaluate(() => localStorage.getItem('singalong.settings')) || '{}');

// A finger on the microphone button, held until the choice it turns on is stored (the hold has
// done what it does), then lifted; gives the trace's index from the press.
const listenOn = (e) => e.ev === 'setting' && e.key === 'listen' && e.value === 1;
async function hold(page, lines) {
  const r = await rectOf(page, 'ButtonMicrophone');
  assert.ok(r.width > 0, 'the microphone button shows in the menu');
  const p = centre(r);
  const from = lines.length;
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await waitForEventAfter(lines, from, listenOn, 10000);
  await page.mouse.up();
  return from;
}

// Notes what the browser gave for the page's microphone: the track's settings as applied.
const noteTrack = () => {
  const ask = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
  navigator.mediaDevices.getUserMedia = async (constraints) => {
    const stream = await ask(constraints);
    window.micSettings = stream.getAudioTracks()[0].getSettings();
    window.micAt = performance.now();
    return stream;
  };
};

test('a held microphone button asks the browser, which grants it: listening stays on', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', {
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
           `--use-file-for-fake-audio-capture=${singing}`],
    init: noteTrack,
  });
  try {
    await menuUp(page, lines);
    // A short hold: the time held is what is tested here, well under the hold the button asks
    // for (the game's clock runs no faster than the page's).
    const r = centre(await rectOf(page, 'ButtonMicrophone'));
    await page.mouse.move(r.x, r.y);
    await page.mouse.down();
    await page.waitForTimeout(400);
    await page.mouse.up();
    const from = await hold(page, lines);
    assert.ok(!traceEvents(lines.slice(0, from)).some(listenOn), 'a short hold does nothing');
    await waitFor(() => page.evaluate(() => SingalongMic.state === 2), 10000, 'the browser\'s answer', lines);
    assert.equal((await stored(page)).listen, 1, 'still on once the browser answered');
    const settings = await page.evaluate(() => window.micSettings);
    assert.equal(settings && settings.echoCancellation, true, 'the browser cancels the page\'s own sound');
    assert.deepEqual(traceEvents(lines).filter((e) => e.ev === 'log' && e.text.startsWith('microphone:')), [],
      'nothing to say');
  } finally {
    await browser.close();
  }
});

test('a refused microphone leaves the button off with one line', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { args: ['--deny-permission-prompts'] });
  try {
    await menuUp(page, lines);
    const from = await hold(page, lines);
    const said = () => traceEvents(lines).filter((e) => e.ev === 'log' && e.text.startsWith('microphone:'));
    await waitFor(() => said().length > 0, 15000, 'the line on the refusal', lines);
    await waitForEventAfter(lines, from, (e) => e.ev === 'setting' && e.key === 'listen' && e.value === 0, 15000);
    assert.equal(said().length, 1, 'one line: ' + JSON.stringify(said()));
    assert.equal((await stored(page)).listen, 0, 'the choice is off again');
  } finally {
    await browser.close();
  }
});

test('a child singing along on time makes the characters sing with the first names', async () => {
  const settings = JSON.stringify({ version: '0.1.0', lang: 0, speed: 0, content: 0, playnum: 3, listen: 1 });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', {
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
           `--use-file-for-fake-audio-capture=${singingLater}`],
    init: `localStorage.setItem('singalong.settings', ${JSON.stringify(settings)}); (${noteTrack})();`,
  });
  try {
    const abc = await menuUp(page, lines);
    await waitFor(() => page.evaluate(() => window.micAt), 10000, 'the microphone, asked for at start', lines);
    // The song is started as the child's singing starts in the file, the fixture sung from the
    // song's own start.
    const wait = await page.evaluate((lead) => window.micAt + lead * 1000 - performance.now(), LEAD_SECONDS);
    assert.ok(wait > 0, `the menu came ${(-wait / 1000).toFixed(1)} s after the singing began`);
    await page.waitForTimeout(wait);
    await page.mouse.click(abc.x + abc.width / 2, abc.y + abc.height / 2);
    const song = await waitForEvent(lines, (e) => e.ev === 'audio' && e.action === 'play' &&
      e.clip === 'sounds/song_english_letters_slow', 10000);
    // The first name, A, is due 9.6 s into the song.
    const sang = await waitForEvent(lines, (e) => e.ev === 'sprite' && e.object === '/Canvas/Bixo/FaceHappy' &&
      e.sprite.endsWith('/face_sing'), 30000);
    assert.ok(sang.t - song.t > 9.0, `the characters sang ${(sang.t - song.t).toFixed(2)} s into the song`);
  } finally {
    await browser.close();
  }
});
