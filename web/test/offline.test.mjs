// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game of a language offline, as a family meets it on a phone (844 x 390, touch):
// after a first visit the page keeps, in the background, everything of the language played;
// then without the network every button of that language works, and a song of a language never
// played leaves the menu as it was with one line. Nothing that is not what it claims to be is
// ever kept (a Wi-Fi login page in place of a song), a kept file that cannot be decoded is
// dropped and fetched again, and a new build served while a song plays replaces every kept
// file with its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { serve, openPage, builtSite, traceEvents, waitFor, waitForEvent, menuUp, sceneReady, tap, centre, frames } from './site.mjs';

/* global Module, SingalongFetches */ // the page's own, read inside page.evaluate

const site = builtSite();
const PHONE = { width: 844, height: 390, touch: true };
const saidWeb = (lines) => lines.filter((l) => l.startsWith('web:'));
const after = (lines, from, match) => traceEvents(lines.slice(from)).find(match);
const songPlay = (e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play';
const menuMusic = (e) => e.ev === 'audio' && e.object === '/AudioIntroLoop' && e.action === 'play';

// One tap on an object, then the first trace event after it that `match` accepts.
async function tapFor(page, name, lines, match, what) {
  const at = lines.length;
  await tap(page, name);
  return waitFor(() => after(lines, at, match), 20000, what, lines.filter((l) => !l.includes('"sprite"')));
}

// Holds the house until the song is left and the menu's music plays again.
async function leaveSong(page, cdp, lines) {
  const from = lines.length;
  const p = centre(await page.evaluate(() => window.singalong.rect('ButtonLeave')));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await waitFor(() => after(lines, from, menuMusic), 15000, 'the menu after leaving the song', lines);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Every file in the game's offline cache: its path, and its first bytes and length.
const keptFiles = (page) => page.evaluate(async () => {
  const out = [];
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      out.push({ cache: name, path: new URL(request.url).pathname, head: Array.from(bytes.subarray(0, 8)), length: bytes.length });
    }
  }
  return out;
});

const PNG = [0x89, 0x50, 0x4e, 0x47];
const OGG = [0x4f, 0x67, 0x67, 0x53];
const isPageBytes = (head) => String.fromCharCode(...head).trimStart().startsWith('<');
// What a kept file must start with, by its kind.
function assertKeptFilesSound(files) {
  for (const f of files) {
    const starts = (sig) => sig.every((b, i) => f.head[i] === b);
    if (f.path.endsWith('.png')) assert.ok(starts(PNG), `${f.path} kept is not a picture`);
    else if (f.path.endsWith('.ogg')) assert.ok(starts(OGG), `${f.path} kept is not a sound`);
    else if (f.path.endsWith('/') || f.path.endsWith('.html')) assert.ok(isPageBytes(f.head), `${f.path} kept is not the page`);
    else assert.ok(!isPageBytes(f.head), `a web page kept as ${f.path}`);
  }
}

const keptLanguage = (page, code) => page.waitForFunction((c) => Module.singalongKeeping && Module.singalongKeeping.done[c],
  code, { timeout: 180000, polling: 500 });

test('after a first visit every button of the language works offline, and another language\'s song leaves the menu as it was', async () => {
  const server = await serve(site);
  const { browser, context, page, lines, cdp } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    await keptLanguage(page, 'en');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    assertKeptFilesSound(await keptFiles(page));

    await context.setOffline(true);
    lines.length = 0;
    await page.reload();
    await menuUp(page, lines);
    // Both songs at both speeds.
    for (const speed of ['slow', 'fast']) {
      for (const [button, content] of [['ButtonPlayAbc', 'letters'], ['ButtonPlay123', 'numbers']]) {
        const from = lines.length;
        await tap(page, button);
        const play = await waitFor(() => after(lines, from, songPlay), 20000, `the ${content} song`, lines);
        assert.equal(play.clip, `sounds/song_english_${content}_${speed}`);
        await waitFor(() => after(lines, from, (e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite),
          30000, 'its first picture', lines);
        const left = lines.length;
        await leaveSong(page, cdp, lines);
        await menuUp(page, lines, left);
      }
      if (speed === 'slow') {
        await tapFor(page, 'ButtonSpeed', lines, (e) => e.ev === 'setting' && e.key === 'speed', 'the fast songs');
      }
    }
    // The letter board, its tiles saying their names.
    let from = lines.length;
    await tap(page, 'ButtonBoard');
    await sceneReady(lines, 'sceneBoard', from, 20000);
    assert.ok(after(lines, from, (e) => e.ev === 'sprite' && e.object === '/Canvas/Tiles/Numbers/10/Picture'),
      'the board opens on the numbers after the counting song');
    await waitFor(() => page.evaluate(() => SingalongFetches.files['/assets/sounds/names/en/7.ogg'].state === 1), 20000,
      'the name of 7', lines);
    await frames(page, 3);
    await tapFor(page, '/Canvas/Tiles/Numbers/7', lines,
      (e) => e.ev === 'audio' && e.object === '/AudioName' && e.clip === 'sounds/names/en/7', 'the name 7');
    from = lines.length;
    await tap(page, 'ButtonHome');
    await menuUp(page, lines, from);
    assert.deepEqual(saidWeb(lines), [], 'nothing failed offline');

    // Another language, never played: its name is said, and its song leaves the menu as it was.
    const named = await tapFor(page, 'ButtonLanguage', lines,
      (e) => e.ev === 'audio' && e.object === '/AudioSetting' && e.action === 'play', 'the language\'s name');
    await page.waitForFunction(() => document.documentElement.lang === 'es', null, { timeout: 5000 });
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSetting' && e.action === 'end' &&
      e.t > named.t), 10000, 'the name said', lines);
    const abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
    from = lines.length;
    await tap(page, 'ButtonPlayAbc');
    await waitFor(() => saidWeb(lines).length > 0, 10000, 'the line', lines);
    await menuUp(page, lines, from);  // the menu, back at rest after the press it could not play
    assert.equal(saidWeb(lines).length, 1, saidWeb(lines).join('\n'));
    assert.match(saidWeb(lines)[0], /^web: cannot fetch assets\/sounds\/song_spanish_\w+_fast\.ogg/);
    assert.ok(!after(lines, from, songPlay), 'no song');
    assert.ok(!after(lines, from, (e) => e.ev === 'audio' && e.object === '/AudioIntroLoop'), 'the menu\'s music plays on');
    assert.deepEqual(await page.evaluate(() => window.singalong.rect('ButtonPlayAbc')), abc, 'the play buttons stay');
    // Every button still answers.
    await tapFor(page, 'ButtonSpeed', lines, (e) => e.ev === 'setting' && e.key === 'speed', 'the speed button');
    // Connect-the-dots, kept with the language.
    lines.length = 0;
    await page.goto(server.url + '?trace=1&scene=sceneTraceo');
    await sceneReady(lines, 'sceneTraceo', 0, 20000);
    assert.ok(await page.evaluate(() => window.singalong.rect('DotStart')), 'the start marker shows');
    assert.ok(!lines.some((l) => /cannot (load|fetch)|pageerror/.test(l)), lines.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
});

// A captive portal answers the game's files with its login page (HTML, status 200) while
// `portal` is set.
const portalPage = '<!DOCTYPE html><html><head><title>Wi-Fi</title></head><body>Log in to use the Wi-Fi</body></html>';

test('a login page sent in place of the songs is never kept, and once the network is fine the songs play', async () => {
  let portal = true;
  const server = await serve(site, {
    handle: async (path, req, res) => {
      if (!portal || !path.startsWith('/assets/sounds/song_')) return false;
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end(portalPage);
      return true;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    // The page fetches the songs ahead on a first visit, then keeps the language through the
    // service worker: both meet the login page.
    await menuUp(page, lines);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    // The keeping has met the login page in place of a fast song, and refused it.
    await page.waitForFunction(() => Module.singalongKeeping &&
      Module.singalongKeeping.failedAt['/assets/sounds/song_english_letters_fast.ogg'] !== undefined, null, { timeout: 60000 });
    // Said once or twice (each song fetched ahead meets it), and only of the songs.
    const told = saidWeb(lines);
    assert.ok(told.length >= 1 && told.length <= 2, told.join('\n'));
    for (const line of told) assert.match(line, /^web: cannot fetch assets\/sounds\/song_english_\w+_slow\.ogg: a web page came instead$/);
    const kept = await keptFiles(page);
    assert.ok(!kept.some((f) => f.path.includes('/sounds/song_')), 'a song was kept');
    assertKeptFilesSound(kept);

    // The network is fine again: the page loaded anew plays the song.
    portal = false;
    lines.length = 0;
    await page.reload();
    await menuUp(page, lines);
    await tap(page, 'ButtonPlayAbc');
    const play = await waitForEvent(lines, songPlay, 30000);
    assert.equal(play.clip, 'sounds/song_english_letters_slow');
    assert.ok(!lines.some((l) => /cannot be decoded/.test(l)), lines.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
});

test('a kept song that cannot be decoded is dropped, fetched again, and plays the next time', async () => {
  const server = await serve(site);
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  const song = 'assets/sounds/song_english_letters_slow.ogg';
  try {
    await menuUp(page, lines);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    // Damage the kept copy past its header: the right first bytes, then nothing a decoder takes.
    await page.evaluate(async (path) => {
      const cache = await caches.open(Module.singalongCache);
      const good = new Uint8Array(await (await cache.match(path)).arrayBuffer());
      const bad = new Uint8Array(4096);
      bad.set(good.subarray(0, 4));
      await cache.put(path, new Response(bad, { headers: { 'Content-Type': 'audio/ogg' } }));
    }, song);
    const asked = server.requests.filter((r) => r.path === '/' + song).length;
    lines.length = 0;
    await page.reload();
    await menuUp(page, lines);
    await tap(page, 'ButtonPlayAbc');
    await waitFor(() => lines.some((l) => l.includes('cannot be decoded')), 30000, 'the song failing', lines);
    await waitFor(() => server.requests.filter((r) => r.path === '/' + song).length > asked, 20000, 'the song fetched again', lines);
    await waitFor(async () => (await keptFiles(page)).some((f) => f.path === '/' + song && f.length > 4096), 20000,
      'a good copy kept', lines);

    lines.length = 0;
    await page.reload();
    await menuUp(page, lines);
    await tap(page, 'ButtonPlayAbc');
    await waitForEvent(lines, songPlay, 30000);
    assert.ok(!lines.some((l) => /cannot be decoded/.test(l)), lines.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
});

// A second build of the site: its own cache name, a page, code and letter pictures of its own
// (the letters with bytes after their end, which a decoder ignores).
function newBuild(from) {
  const dir = mkdtempSync(join(tmpdir(), 'singalong-build-'));
  cpSync(from, dir, { recursive: true });
  const old = readFileSync(join(dir, 'index.html'), 'utf8').match(/data-cache="([^"]+)"/)[1];
  const name = old + '-next';
  for (const file of ['index.html', 'sw.js']) {
    writeFileSync(join(dir, file), readFileSync(join(dir, file), 'utf8').replaceAll(old, name));
  }
  appendFileSync(join(dir, 'singalong.js'), '\n// the next build\n');
  for (const letter of readdirSync(join(dir, 'assets/images/letters'))) {
    appendFileSync(join(dir, 'assets/images/letters', letter), 'next build');
  }
  return { dir, name };
}

test('a new build served while a song plays: every kept file becomes the new build\'s', async () => {
  let root = site;
  const next = newBuild(site);
  // The files come from whichever build the host holds now, with the headers a static host
  // sends, so the browser may keep its own copies.
  const server = await serve(site, {
    handle: async (path, req, res) => {
      if (root === site) return false;
      const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
      try {
        const body = readFileSync(file);
        const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
          '.png': 'image/png', '.ogg': 'audio/ogg' };
        res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
          'Last-Modified': new Date(Date.now() - 86400000).toUTCString() });
        res.end(body);
      } catch {
        res.writeHead(404);
        res.end();
      }
      return true;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    await keptLanguage(page, 'en');
    await tap(page, 'ButtonPlayAbc');
    await waitForEvent(lines, songPlay, 30000);

    root = next.dir;
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    // The new build has taken over once its cache is the only one.
    await waitFor(() => page.evaluate((name) => caches.keys().then((names) => names.length === 1 && names[0] === name), next.name),
      120000, 'the new build\'s cache alone', lines);
    const kept = await keptFiles(page);
    assert.ok(kept.length > 80, `only ${kept.length} files kept`);
    for (const f of kept) {
      const path = f.path === '/' ? '/index.html' : f.path;
      const theirs = readFileSync(join(next.dir, path));
      assert.equal(f.length, theirs.length, `${f.path} is not the new build's`);
    }
    const pageText = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).match('./')).text());
    assert.ok(pageText.includes(`data-cache="${next.name}"`), 'the kept page is the new build\'s');
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
    server.close();
    rmSync(next.dir, { recursive: true, force: true });
  }
});
