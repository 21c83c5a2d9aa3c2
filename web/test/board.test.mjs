// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board in the browser, on a phone (844 x 390, touch): its button opens it, its
// pictures and name clips are fetched when it first opens, a touched tile and a typed key show
// and say their letter, and once fetched the board plays offline from the service worker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openPage, builtSite, waitFor, waitForEvent, waitForEventAfter, sceneReady, menuUp, tap, frames } from './site.mjs';

/* global SingalongFetches */ // the page's own, read inside page.evaluate

const site = builtSite();
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

// One tap on an object where the game shows it; gives what it should do.
async function tapFor(page, lines, name, done, timeout = 20000) {
  const from = lines.length;
  await tap(page, name);
  return waitForEventAfter(lines, from, done, timeout);
}

// A tile's name clip has come to the page (fetched, or from the service worker's keeping), and
// the game has had its ticks to take it: a touch on the tile now says it.
async function nameHere(page, lines, name) {
  const path = `/assets/sounds/names/en/${name}.ogg`;
  await waitFor(() => page.evaluate((p) => SingalongFetches.files[p] && SingalongFetches.files[p].state === 1, path), 20000,
    `the name ${name}`, lines);
  await frames(page, 3);
}

// From the menu, the board, ready for a child.
async function openBoard(page, lines, from = 0) {
  await menuUp(page, lines, from);
  const opened = lines.length;
  await tap(page, 'ButtonBoard');
  await sceneReady(lines, 'sceneBoard', opened);
}

const said = (clip) => (e) => e.ev === 'audio' && e.object === '/AudioName' && e.action === 'play' && e.clip === clip;

test('the board fetches its names when first opened, says a touched tile and a key, and plays offline', async () => {
  const { browser, context, page, lines } = await openPage(server.url + '?trace=1',
    { width: 844, height: 390, touch: true });
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await openBoard(page, lines);
    await nameHere(page, lines, 'A');
    const shown = await tapFor(page, lines, '/Canvas/Tiles/Letters/A', said('sounds/names/en/A'));
    assert.ok(shown, 'the tile says its name with its clip, fetched when the board opened');
    await page.keyboard.press('b');
    await waitForEvent(lines, said('sounds/names/en/B'), 10000);
    await page.keyboard.press('0');
    await waitForEvent(lines, said('sounds/names/en/10'), 10000);

    await context.setOffline(true);
    lines.length = 0;
    await page.reload();
    await openBoard(page, lines);
    await nameHere(page, lines, 'Z');
    await tapFor(page, lines, '/Canvas/Tiles/Letters/Z', said('sounds/names/en/Z'));
    assert.ok(!lines.some((l) => l.startsWith('pageerror') || /cannot (load|fetch)/.test(l)), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

// A name clip that trickles (a byte a second) holds nothing up: the board opens with every tile,
// its tile shows its letter at a touch, the other tiles speak, and the clip is given up as too
// slow with one line.
test('a name clip that trickles leaves its tile touchable and is given up as too slow', async () => {
  const held = [];
  const trickle = await serve(site, {
    handle: async (path, req, res) => {
      if (path !== '/assets/sounds/names/en/K.ogg') return false;
      res.writeHead(200, { 'Content-Type': 'audio/ogg', 'Content-Length': 20000 });
      const timer = setInterval(() => res.write('O'), 1000);
      held.push({ res, timer });
      return true;
    },
  });
  const { browser, page, lines } = await openPage(trickle.url + '?trace=1', { width: 844, height: 390, touch: true });
  try {
    // The board takes touches as soon as its tiles show, K's name still trickling in.
    await menuUp(page, lines);
    const opened = lines.length;
    await tap(page, 'ButtonBoard');
    await sceneReady(lines, 'sceneBoard', opened);
    await nameHere(page, lines, 'A');
    await tapFor(page, lines, '/Canvas/Tiles/Letters/K',
      (e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite === 'images/letters/K');
    const shownAt = lines.findIndex((l) => l.includes('"object":"/Canvas/LetterBoxWood/Letter","sprite":"images/letters/K"'));
    const givenUpAt = lines.findIndex((l) => l.includes('names/en/K.ogg'));
    assert.ok(givenUpAt < 0 || shownAt < givenUpAt, 'K shows its letter while its name still trickles');
    await tapFor(page, lines, '/Canvas/Tiles/Letters/A', said('sounds/names/en/A'));
    const line = await waitFor(() => lines.find((l) => l.includes('names/en/K.ogg')), 40000, 'the line on K', lines);
    assert.equal(line, 'web: cannot fetch assets/sounds/names/en/K.ogg: it comes slower than 1 kB a second');
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    for (const { res, timer } of held) {
      clearInterval(timer);
      res.destroy();
    }
    await browser.close();
    trickle.close();
  }
});
