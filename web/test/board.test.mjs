// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board in the browser, on a phone (844 x 390, touch): its button opens it, its
// pictures and name clips are fetched when it first opens, a touched tile and a typed key show
// and say their letter, and once fetched the board plays offline from the service worker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openPage, builtSite, waitFor, waitForEvent } from './site.mjs';

const site = builtSite();
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

// Taps an object where the game shows it, again while `done` has not come (a loaded machine may
// miss the first tap while the page is still busy).
async function tapUntil(page, lines, name, done) {
  for (let attempt = 0; attempt < 3; attempt++) {
    await page.waitForFunction((n) => window.singalong && window.singalong.rect(n), name, { timeout: 60000 });
    const r = await page.evaluate((n) => window.singalong.rect(n), name);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    try {
      return await waitForEvent(lines, done, 20000);
    } catch {
      // not yet: tap again
    }
  }
  return assert.fail(`tapping ${name} never did what it should`);
}

const said = (clip) => (e) => e.ev === 'audio' && e.object === '/AudioName' && e.action === 'play' && e.clip === clip;

test('the board fetches its names when first opened, says a touched tile and a key, and plays offline', async () => {
  const { browser, context, page, lines } = await openPage(server.url + '?trace=1',
    { width: 844, height: 390, touch: true });
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForEvent(lines, (e) => e.ev === 'scene' && e.name === 'sceneGame');
    await page.waitForTimeout(2000);
    await tapUntil(page, lines, 'ButtonBoard', (e) => e.ev === 'scene' && e.name === 'sceneBoard');
    const shown = await tapUntil(page, lines, '/Canvas/Tiles/Letters/A', said('sounds/names/en/A'));
    assert.ok(shown, 'the tile says its name with its clip, fetched when the board opened');
    await page.keyboard.press('b');
    await waitForEvent(lines, said('sounds/names/en/B'), 10000);
    await page.keyboard.press('0');
    await waitForEvent(lines, said('sounds/names/en/10'), 10000);

    await context.setOffline(true);
    lines.length = 0;
    await page.reload();
    await waitForEvent(lines, (e) => e.ev === 'scene' && e.name === 'sceneGame');
    await page.waitForTimeout(2000);
    await tapUntil(page, lines, 'ButtonBoard', (e) => e.ev === 'scene' && e.name === 'sceneBoard');
    await tapUntil(page, lines, '/Canvas/Tiles/Letters/Z', said('sounds/names/en/Z'));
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
    await waitForEvent(lines, (e) => e.ev === 'scene' && e.name === 'sceneGame');
    await page.waitForTimeout(2000);
    await tapUntil(page, lines, 'ButtonBoard', (e) => e.ev === 'scene' && e.name === 'sceneBoard');
    await page.waitForTimeout(1000);
    await tapUntil(page, lines, '/Canvas/Tiles/Letters/K',
      (e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite === 'images/letters/K');
    const shownAt = lines.findIndex((l) => l.includes('"object":"/Canvas/LetterBoxWood/Letter","sprite":"images/letters/K"'));
    const givenUpAt = lines.findIndex((l) => l.includes('names/en/K.ogg'));
    assert.ok(givenUpAt < 0 || shownAt < givenUpAt, 'K shows its letter while its name still trickles');
    await tapUntil(page, lines, '/Canvas/Tiles/Letters/A', said('sounds/names/en/A'));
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
