// SPDX-License-Identifier: GPL-3.0-or-later
// A song on a first visit starts as soon as its own recording is here, its letters following
// while it plays; a letter still on its way when it is due holds the song, sound and all, under
// the page's progress picture, and shows on its time by the song once it comes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, traceEvents, waitFor, waitForEvent, menuUp } from './site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = builtSite();
const catalog = JSON.parse(readFileSync(join(here, '../../assets/songs.json'), 'utf8'));
const PHONE = { width: 844, height: 390, touch: true };

test('a song starts before its letters, and a letter that is late holds it until it comes', async () => {
  const table = catalog.tables[catalog.languages.find((l) => l.code === 'en').songs.letters.slow.table];
  const [, bDue] = table.find((e) => e[0] === 'images/letters/B');
  // Every letter answers at once but B, which waits until the test lets it go.
  let release = null;
  const held = new Promise((ok) => { release = ok; });
  let released = false;
  const server = await serve(site, {
    handle: async (path) => {
      if (path === '/assets/images/letters/B.png') await held;
      return false;
    },
  });
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, waitForStart: false });
  try {
    const abc = await menuUp(page, lines);
    await page.touchscreen.tap(abc.x + abc.width / 2, abc.y + abc.height / 2);
    await waitForEvent(lines, (e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play', 30000);
    assert.ok(!released, 'the song started with one of its letters still on its way');
    const letters = () => traceEvents(lines).filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite);
    await waitFor(() => letters().some((e) => e.sprite === 'images/letters/A'), 30000, 'the letter A', lines);
    // Held before B, under the progress picture, for longer than B's time allows.
    await page.waitForFunction(() => !document.getElementById('status').hidden, null, { timeout: 30000 });
    await page.waitForTimeout(2000);
    assert.ok(!letters().some((e) => e.sprite === 'images/letters/B'));
    released = true;
    release();
    const b = await waitFor(() => letters().find((e) => e.sprite === 'images/letters/B'), 20000, 'the letter B', lines);
    // On its time by the song, which waited for it.
    assert.ok(b.song_time >= bDue - 0.001 && b.song_time < bDue + 0.12, `B at ${b.song_time} s of the song, due at ${bDue} s`);
    await waitFor(() => letters().some((e) => e.sprite === 'images/letters/C'), 20000, 'the letter C after it', lines);
    await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 5000 });
    assert.deepEqual(lines.filter((l) => l.startsWith('web:') || l.startsWith('pageerror')), []);
  } finally {
    release();
    await browser.close();
    server.close();
  }
});
