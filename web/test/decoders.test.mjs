// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's decoders. Damaged files on the site, as a broken cache or host might serve them:
// the decoders refuse them, the game says so once in the console and plays on (a cut letter
// picture, a song cut short a little after its first letters). And a browser whose audio
// decoding takes no Ogg Vorbis still plays the songs, decoded by libvorbis in WebAssembly, and
// is told about damaged ones the same way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, waitFor, menuUp } from './site.mjs';

/* global AL, SingalongMedia */ // the page's own, read inside page.evaluate

const here = dirname(fileURLToPath(import.meta.url));
const built = builtSite();
const catalog = JSON.parse(readFileSync(join(here, '../../assets/songs.json'), 'utf8'));
const SONG = 'assets/sounds/song_english_letters_slow.ogg';
const NUMBERS = 'assets/sounds/song_english_numbers_slow.ogg';
// The byte after the first Ogg page whose granule position (samples so far) reaches `samples`.
function oggEndPast(ogg, samples) {
  for (let at = ogg.indexOf('OggS'); at >= 0; at = ogg.indexOf('OggS', at + 1)) {
    const segments = ogg[at + 26];
    let length = 27 + segments;
    for (let i = 0; i < segments; ++i) length += ogg[at + 27 + i];
    if (Number(ogg.readBigInt64LE(at + 6)) >= samples) return at + length;
  }
  return ogg.length;
}

let site;
let server;
let whole;

before(async () => {
  site = mkdtempSync(join(tmpdir(), 'singalong-damaged-'));
  cpSync(built, site, { recursive: true });
  const picture = readFileSync(join(site, 'assets/images/letters/A.png'));
  writeFileSync(join(site, 'assets/images/letters/A.png'), picture.subarray(0, 200));
  const song = readFileSync(join(site, SONG));
  // Cut after the Ogg page that reaches 11.3 s of the song, past its third letter (10.83 s),
  // whatever the recording's bit rate.
  writeFileSync(join(site, SONG), song.subarray(0, oggEndPast(song, 11.3 * 44100)));
  // A damaged byte in the counting song's first page, where its header gives the channels.
  const numbers = readFileSync(join(site, NUMBERS));
  numbers[28 + 11] = 7;
  writeFileSync(join(site, NUMBERS), numbers);
  server = await serve(site);
  whole = await serve(built);
});
after(() => {
  if (server) server.close();
  if (whole) whole.close();
  if (site) rmSync(site, { recursive: true, force: true });
});

const events = (lines) => lines.filter((l) => l.startsWith('trace ')).map((l) => JSON.parse(l.slice(6)));
const said = (lines) => lines.filter((l) => l.startsWith('resources:'));

// A browser whose audio decoding takes no Ogg Vorbis.
const withoutVorbis = () => { HTMLMediaElement.prototype.canPlayType = () => ''; };

for (const [decoder, init] of [['WebAudio', null], ['WebAssembly', withoutVorbis]]) test(`a cut picture and a cut song are each told once and the song plays on (${decoder})`, async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { init });
  try {
    const abc = await menuUp(page, lines);
    await page.mouse.click(abc.x + abc.width / 2, abc.y + abc.height / 2);
    const table = catalog.tables[catalog.languages.find((l) => l.code === 'en').songs.letters.slow.table];
    // Past the third letter, and past where the cut song's samples end.
    const letters = () => events(lines).filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite);
    await waitFor(() => letters().length >= 3, (table[2][1] + 15) * 1000, 'three letters', lines);
    assert.deepEqual(letters().slice(0, 3).map((e) => e.sprite), table.slice(0, 3).map((entry) => entry[0]),
      'the letters come in their order, the undecodable one too');
    assert.ok(events(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play'));
    // The song's samples end some 11 s in: the stream says so when it gets there.
    await waitFor(() => said(lines).some((l) => l.includes('song_english_letters_slow')), 10000, 'the line on the song', lines);
    const told = said(lines);
    assert.equal(told.filter((l) => l.includes('"images/letters/A"')).length, 1, told.join('\n'));
    assert.equal(told.filter((l) => l.includes('"sounds/song_english_letters_slow"')).length, 1, told.join('\n'));
    assert.equal(told.length, 2, told.join('\n'));
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('a song damaged in its header is told as undecodable, not as a format that does not play', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1');
  try {
    await menuUp(page, lines);
    const numbers = await page.evaluate(() => window.singalong.rect('ButtonPlay123'));
    await page.mouse.click(numbers.x + numbers.width / 2, numbers.y + numbers.height / 2);
    await waitFor(() => said(lines).some((l) => l.includes('song_english_numbers_slow')), 20000, 'the line on the song', lines);
    assert.deepEqual(said(lines), ['resources: cannot load the sound "sounds/song_english_numbers_slow" ' +
      '(/assets/sounds/song_english_numbers_slow.ogg cannot be decoded)']);
  } finally {
    await browser.close();
  }
});

// The loudness of what the page has queued for playing (emscripten's OpenAL keeps its buffers).
const queuedLoudness = (page) => page.evaluate(() => {
  let sum = 0;
  let n = 0;
  for (const source of Object.values(AL.currentCtx.sources)) {
    for (const b of source.bufQueue) {
      if (!b.audioBuf) continue;
      for (const v of b.audioBuf.getChannelData(0)) { sum += v * v; n++; }
    }
  }
  return n ? Math.sqrt(sum / n) : 0;
});

test('a browser that cannot decode Ogg Vorbis plays the song all the same', async () => {
  const { browser, page, lines } = await openPage(whole.url + '?trace=1', { init: withoutVorbis });
  try {
    await menuUp(page, lines);
    assert.equal(await page.evaluate(() => SingalongMedia.vorbis), false);
    assert.ok(await page.evaluate(() => performance.getEntriesByType('resource')
      .some((r) => r.name.endsWith('/ogg-vorbis-decoder.min.js'))), 'the page loads its decoder');
    const abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
    await page.mouse.click(abc.x + abc.width / 2, abc.y + abc.height / 2);
    await waitFor(() => events(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play'),
      15000, 'the song', lines);
    await waitFor(async () => await queuedLoudness(page) > 0.01, 10000, 'the song heard', lines);
    // At the file's own rate, every frame its header announces.
    const song = readFileSync(join(built, SONG));
    const rate = song.readUInt32LE(28 + 12);
    const frames = Number(song.readBigInt64LE(song.lastIndexOf('OggS') + 6));
    assert.deepEqual(await page.evaluate((file) => {
      const item = SingalongMedia.items[file];
      return item && { rate: item.rate, channels: item.samples.length, frames: item.frames };
    }, '/' + SONG), { rate, channels: song[28 + 11], frames });
    assert.deepEqual(said(lines), []);
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});
