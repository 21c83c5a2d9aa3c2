// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's files on a first visit: the pack the menu's first frame waits for holds only what
// that frame shows, the rest of the menu's files come in a pack of their own right after it
// (the menu is up before it is here), a touch whose sound is still on its way is heard once it
// comes, never lost, and nothing the page asks for is missing from the site.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve, openPage, builtSite, traceEvents, waitFor, menuUp, frames } from './site.mjs';

const site = builtSite();
const groups = JSON.parse(readFileSync(join(site, 'files.json'), 'utf8')).groups;
const PHONE = { width: 844, height: 390, touch: true };
const LATER = groups.sceneGame.then ? '/' + groups[groups.sceneGame.then].pack : null;

test('the menu shows with its first frame\'s pack, and a touch on the bells before the rest is here rings once it comes', async () => {
  assert.ok(groups.sceneGame.then, 'the menu\'s files are split');
  const first = groups.sceneGame.files.map((f) => f[0]);
  assert.deepEqual(first.filter((f) => f.endsWith('.ogg')), [], 'no sound in the first frame\'s pack');
  assert.ok(groups[groups.sceneGame.then].files.some((f) => f[0] === '/assets/sounds/bells.ogg'));
  // The rest of the menu's files are held back until the test lets them go.
  let release = null;
  const held = new Promise((ok) => { release = ok; });
  const answers = [];
  const server = await serve(site, {
    handle: async (path, req, res) => {
      res.on('finish', () => answers.push([path, res.statusCode]));
      if (path === LATER) await held;
      return false;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    assert.ok(server.requests.some((r) => r.path === LATER), 'the rest is asked for at once');
    const bells = await page.evaluate(() => window.singalong.rect('Bells'));
    await page.touchscreen.tap(bells.x + bells.width / 2, bells.y + bells.height / 2);
    await frames(page, 15);  // the game's frames since the tap: it has been taken, its sound waits
    const rang = () => traceEvents(lines).find((e) => e.ev === 'audio' && e.object === '/Canvas/Bells' && e.action === 'play');
    assert.equal(rang(), undefined, 'its sound is not here yet');
    release();
    await waitFor(rang, 20000, 'the bells\' sound', lines);
    assert.deepEqual(lines.filter((l) => l.startsWith('web:') || l.includes('cannot load')), []);
    assert.deepEqual(answers.filter(([, status]) => status !== 200), [], 'every file asked for is on the site');
    assert.equal(server.requests.filter((r) => r.path === LATER).length, 1, 'the rest comes once, as its pack');
    for (const file of groups[groups.sceneGame.then].files)
      assert.ok(!server.requests.some((r) => r.path === file[0]), `${file[0]} comes with its pack, not alone`);
  } finally {
    release();
    await browser.close();
    server.close();
  }
});

// A page may play sound only after a touch, so the menu's music comes last, behind the songs a
// press would wait for (on a slow link; bench/web_shaped_link.mjs measures the order); a first
// touch in the menu starts it once it is here.
test('the menu\'s music comes in the pack fetched last, and plays once it is here after a first touch', async () => {
  const lastGroup = groups[groups.sceneGame.then].then;
  assert.ok(lastGroup && groups[lastGroup].last, 'a pack fetched last');
  assert.ok(groups[lastGroup].files.some((f) => f[0] === '/assets/sounds/intro_loop.ogg'), 'the music is in it');
  const LAST = '/' + groups[lastGroup].pack;
  let release = null;
  const held = new Promise((ok) => { release = ok; });
  const server = await serve(site, {
    handle: async (path) => {
      if (path === LAST) await held;
      return false;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    await menuUp(page, lines);
    const speed = await page.evaluate(() => window.singalong.rect('ButtonSpeed'));
    await page.touchscreen.tap(speed.x + speed.width / 2, speed.y + speed.height / 2);
    const music = () => traceEvents(lines).find((e) => e.ev === 'audio' && e.object === '/AudioIntroLoop' && e.action === 'play');
    await waitFor(() => server.requests.some((r) => r.path === LAST), 60000, 'the last pack asked for', lines);
    await frames(page, 15);
    assert.equal(music(), undefined, 'the music is not here yet');
    release();
    await waitFor(music, 20000, 'the menu\'s music', lines);
  } finally {
    release();
    await browser.close();
    server.close();
  }
});
