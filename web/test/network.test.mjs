// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build on a real network as a phone meets it: a first visit moves each file once
// (the service worker keeps what the page fetched), the menu fetches the next songs ahead and a
// press puts its own song first, connect-the-dots is never entered without its files (the
// network gone during the first song, back later), a song whose request is never answered gives
// up with one line and the menu again, and the page's own files failing show a picture that the
// game could not start, with a retry on a touch.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, traceEvents, waitFor, menuUp, frames } from './site.mjs';

/* global SingalongFetches */ // the page's own, read inside page.evaluate

const here = dirname(fileURLToPath(import.meta.url));
const site = builtSite();
const catalog = JSON.parse(readFileSync(join(here, '../../assets/songs.json'), 'utf8'));
const PHONE = { width: 844, height: 390, touch: true };
// Where the pictures of failures are kept for a person to look at, when asked.
const shots = process.env.SINGALONG_SCREENSHOTS;

before(() => {
  if (shots) mkdirSync(shots, { recursive: true });
});

const english = catalog.languages.find((l) => l.code === 'en');
const songFiles = (lang, content, speed) => {
  const song = lang.songs[content][speed];
  return ['/assets/sounds/' + song.clip + '.ogg',
    ...catalog.tables[song.table].filter((e) => String(e[0]).startsWith('images/')).map((e) => '/assets/' + e[0] + '.png')];
};

const tapOn = (page, r) => page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
const saidWeb = (lines) => lines.filter((l) => l.startsWith('web:'));
const afterIndex = (lines, i, match) => traceEvents(lines.slice(i)).some(match);

test('a first visit moves each file once, and the page starts again offline', async () => {
  const server = await serve(site);
  const { browser, context, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    // The worker is registered once the page's fetching has settled, and keeps what the page
    // fetched; then the page runs without the network.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    const keptPaths = () => page.evaluate(async () => {
      const out = [];
      for (const name of await caches.keys()) {
        for (const request of await (await caches.open(name)).keys()) out.push(new URL(request.url).pathname);
      }
      return out;
    });
    const wanted = ['/assets/packs/sceneGame.pack', ...songFiles(english, 'letters', 'slow')];
    await waitFor(async () => {
      const kept = await keptPaths();
      return wanted.every((path) => kept.includes(path));
    }, 30000, 'the worker keeping what the page fetched', lines);
    const counts = {};
    for (const r of server.requests) {
      const path = r.path === '/' ? '/index.html' : r.path;
      counts[path] = (counts[path] || 0) + 1;
    }
    // (The tab's icon is the browser's own business, not the page's nor the worker's: it asks
    // for it again as the page's state changes.)
    const twice = Object.entries(counts).filter(([path, n]) => n > 1 && path !== '/icon_64.png');
    assert.deepEqual(twice, [], 'fetched more than once');
    assert.equal(counts['/favicon.ico'], undefined, 'no guess at a tab icon the site has not');
    const menuAt = server.requests.find((r) => r.path === '/assets/packs/sceneGame.pack').at;
    const early = server.requests.filter((r) => r.at <= menuAt).map((r) => r.path);
    assert.ok(!early.includes('/manifest.webmanifest') && !early.includes('/icon_192.png'), early.join(' '));
    assert.ok(counts['/assets/packs/sceneGame.pack'], 'the menu\'s files came as their pack');
    for (const file of songFiles(english, 'letters', 'slow')) assert.ok(counts[file], `${file} fetched ahead`);

    await context.setOffline(true);
    const before = lines.length;
    await page.reload();
    await waitFor(() => afterIndex(lines, before, (e) => e.ev === 'scene' && e.name === 'sceneGame'), 60000, 'the menu offline', lines);
    assert.deepEqual(saidWeb(lines.slice(before)), []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the menu fetches its songs ahead, and a press puts its own song first', async () => {
  // Every song file answers 300 ms late, so a press comes while the fetching ahead goes on.
  const server = await serve(site, {
    handle: async (path) => {
      if (path.startsWith('/assets/sounds/song_') || path.startsWith('/assets/images/letters/') ||
          path.startsWith('/assets/images/numbers/')) await new Promise((ok) => setTimeout(ok, 300));
      return false;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    const letters = songFiles(english, 'letters', 'slow');
    const numbers = songFiles(english, 'numbers', 'slow');
    await waitFor(() => server.requests.some((r) => r.path === letters[0]), 10000, 'the alphabet song fetched ahead', lines);
    const asked = () => server.requests.map((r) => r.path);
    assert.ok(asked().indexOf(letters[0]) < asked().indexOf(numbers[0]) || asked().indexOf(numbers[0]) < 0,
      'the alphabet (the last content chosen) first');

    // A press on 123 while the alphabet's pictures still come: 123's files go ahead of them.
    await waitFor(() => server.requests.some((r) => letters.slice(1).includes(r.path)), 10000,
      'the alphabet\'s pictures fetched ahead', lines);
    const numbersButton = await page.evaluate(() => window.singalong.rect('ButtonPlay123'));
    const pressed = server.requests.length;
    const askedBefore = asked();
    await tapOn(page, numbersButton);
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play'),
      30000, 'the counting song', lines);
    // Its pictures are asked for as it starts.
    await waitFor(() => numbers.every((p) => server.requests.some((r) => r.path === p)), 30000, 'the counting song\'s files',
      lines);
    // From the first of its files asked for, the counting song's come before any more of the
    // alphabet's (those on their way as the press came may still arrive).
    const afterPress = server.requests.slice(pressed).map((r) => r.path);
    const firstNumber = afterPress.findIndex((p) => numbers.includes(p));
    const lastNumber = Math.max(...numbers.map((p) => afterPress.indexOf(p)));
    assert.ok(firstNumber >= 0);
    assert.ok(!afterPress.slice(firstNumber, lastNumber).some((p) => letters.includes(p) && !askedBefore.includes(p)),
      `a picture of the alphabet was asked for before the counting song's files were all there:\n${afterPress.join('\n')}`);
    assert.equal(traceEvents(lines).find((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play').clip,
      'sounds/song_english_numbers_slow');
  } finally {
    await browser.close();
    server.close();
  }
});

test('offline during the first song: connect-the-dots is not entered without its files, which come once online', async () => {
  let offline = false;
  // The network goes at the host too: nothing is answered while the page is offline, and
  // connect-the-dots's files are slow to come, so the network goes while they are on their way.
  const server = await serve(site, {
    handle: async (path, req) => {
      if (path === '/assets/packs/sceneTraceo.pack') await new Promise((ok) => setTimeout(ok, 1500));
      if (offline) {
        req.socket.destroy();
        return true;
      }
      return false;
    },
  });
  const { browser, context, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    const abc = await menuUp(page, lines);
    await tapOn(page, abc);
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play'),
      30000, 'the song', lines);
    await waitFor(() => server.requests.some((r) => r.path === '/assets/packs/sceneTraceo.pack'), 30000,
      'connect-the-dots\'s files asked for', lines);
    offline = true;
    await context.setOffline(true);
    const ended = await waitFor(() => traceEvents(lines).find((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'end'),
      90000, 'the end of the song', lines);
    // After the song: the menu again (its music), never the dots.
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'audio' && e.object === '/AudioIntroLoop' && e.action === 'play' && e.t > ended.t),
      15000, 'the menu after the song', lines);
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'ready' && e.scene === 'sceneGame' && e.t > ended.t), 15000,
      'the menu at rest after the song', lines);
    assert.ok(!traceEvents(lines).some((e) => e.ev === 'scene' && e.name === 'sceneTraceo'), 'connect-the-dots was entered');
    assert.ok(!lines.some((l) => l.includes('cannot load')), lines.filter((l) => l.includes('cannot load')).join('\n'));
    assert.equal(saidWeb(lines).filter((l) => l.startsWith('web: cannot fetch')).length, 1, saidWeb(lines).join('\n'));

    // Online again: the files come by themselves (looked at without asking for them).
    const packState = () => page.evaluate(() => SingalongFetches.files['/assets/packs/sceneTraceo.pack'].state);
    assert.equal(await packState(), 2, 'connect-the-dots\'s files could not come offline');
    offline = false;
    await context.setOffline(false);
    await waitFor(async () => (await packState()) === 1, 20000, 'connect-the-dots\'s files once online', lines);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a letter key whose picture could not come shows no empty box, one that came shows its letter', async () => {
  const server = await serve(site, {
    handle: async (path, req) => {
      if (path !== '/assets/images/letters/Q.png') return false;
      req.socket.destroy();  // the connection breaks as this picture comes
      return true;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    await waitFor(() => server.requests.some((r) => r.path === '/assets/images/letters/R.png'), 20000, 'the alphabet fetched ahead', lines);
    const letter = (from) => traceEvents(lines.slice(from)).filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter');
    const pressed = lines.length;
    await page.keyboard.press('q');
    // The page knows the picture could not come, and the game has had its ticks to see it.
    await waitFor(() => page.evaluate(() => SingalongFetches.files['/assets/images/letters/Q.png'].state === 2), 10000,
      'Q\'s picture failing', lines);
    await frames(page, 10);
    assert.deepEqual(letter(pressed), [], 'nothing pops for a letter without its picture');
    await page.keyboard.press('r');
    await waitFor(() => letter(pressed).length > 0, 10000, 'the letter R', lines);
    assert.equal(letter(pressed)[0].sprite, 'images/letters/R', 'the first letter shown after the keys is R');
  } finally {
    await browser.close();
    server.close();
  }
});

test('a song whose request is never answered gives up after 20 s with one line, and the menu comes back', async () => {
  const held = [];
  const server = await serve(site, {
    handle: async (path, req, res) => {
      if (!path.startsWith('/assets/sounds/song_')) return false;
      held.push(res);  // never answered
      return true;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    const abc = await menuUp(page, lines);
    await tapOn(page, abc);
    await waitFor(() => traceEvents(lines).some((e) => e.ev === 'command' && e.name === 'startGameAbc'), 10000, 'the press', lines);
    const pressed = traceEvents(lines).length;
    await waitFor(() => page.evaluate(() => !document.getElementById('status').hidden), 10000, 'the progress picture', lines);
    const line = await waitFor(() => saidWeb(lines).find((l) => l.includes('no answer in 20 s')), 30000, 'the line', lines);
    assert.match(line, /^web: cannot fetch assets\/sounds\/song_english_letters_slow\.ogg: no answer in 20 s$/);
    await waitFor(() => traceEvents(lines).slice(pressed).some((e) => e.ev === 'audio' && e.object === '/AudioIntroLoop' && e.action === 'play'),
      10000, 'the menu again', lines);
    await waitFor(() => page.evaluate(() => document.getElementById('status').hidden), 5000, 'the progress picture gone', lines);
    assert.equal(saidWeb(lines).length, 1, saidWeb(lines).join('\n'));
    assert.ok(!traceEvents(lines).some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play'));
  } finally {
    for (const res of held) res.destroy();
    await browser.close();
    server.close();
  }
});

// The page's own files failing: the picture that the game could not start, one console line,
// and a touch tries again (the host answers by then).
const bootFailures = [
  ['the code is not on the site', '/singalong.wasm', (res) => {
    res.writeHead(404);
    res.end();
  }],
  ['the connection is cut during the package', '/singalong.data', (res, body) => {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
    res.write(body.subarray(0, body.length >> 1));
    setTimeout(() => res.socket.destroy(), 100);
  }],
  ['the package is cut short', '/singalong.data', (res, body) => {
    const part = body.subarray(0, Math.floor(body.length * 0.6));
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': part.length });
    res.end(part);
  }],
];

for (const [name, file, answer] of bootFailures) {
  test(`${name}: a picture says the game could not start, and a touch tries again`, async () => {
    let failing = true;
    const body = readFileSync(join(site, file));
    const server = await serve(site, {
      handle: async (path, req, res) => {
        if (!failing || path !== file) return false;
        answer(res, body);
        return true;
      },
    });
    const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
    try {
      await page.waitForSelector('#failed:not([hidden])', { timeout: 30000 });
      assert.equal(await page.evaluate(() => document.getElementById('status').hidden), true, 'no loading notes');
      const told = await waitFor(() => saidWeb(lines).length > 0 && saidWeb(lines), 10000, 'the line', lines);
      assert.match(told[0], new RegExp(`^web: the game could not start: ${file.slice(1).replace('.', '\\.')}`));
      if (shots) await page.screenshot({ path: join(shots, `could-not-start-${file.slice(1)}-${told[0].length}.png`) });

      failing = false;
      const before = lines.length;
      await page.touchscreen.tap(422, 195);
      await waitFor(() => afterIndex(lines, before, (e) => e.ev === 'scene' && e.name === 'sceneMenu'), 60000, 'the game after a retry', lines);
      // One line of the failure, none later while the picture showed.
      assert.equal(saidWeb(lines.slice(0, before)).length, 1, saidWeb(lines).join('\n'));
    } finally {
      await browser.close();
      server.close();
    }
  });
}
