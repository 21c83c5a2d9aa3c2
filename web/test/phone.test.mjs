// SPDX-License-Identifier: GPL-3.0-or-later
// What a child does on a phone (844 x 390, touch, the CPU slowed four times): a real touch on
// ABC, then the first letters come on time by the song's clock; in connect-the-dots a finger
// drag from the start marker to the end marker fixes a segment. The page is found through
// window.singalong.rect and followed through the ?trace=1 console lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, traceEvents, waitFor, waitForEvent, sceneReady, menuUp, centre, rectOf, frames, touch }
  from './site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = builtSite();
const catalog = JSON.parse(readFileSync(join(here, '../../assets/songs.json'), 'utf8'));
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

const PHONE = { width: 844, height: 390, touch: true, cpuSlowdown: 4 };

// The table of a song clip, from the catalog.
function tableOf(clip) {
  for (const lang of catalog.languages) {
    for (const content of Object.values(lang.songs)) {
      for (const song of Object.values(content)) if ('sounds/' + song.clip === clip) return catalog.tables[song.table];
    }
  }
  return null;
}

// The page's frames: when each began, and when each trace line was printed, so that a letter's
// lateness can be set against how long the page had no frame before it (a loaded machine with
// the CPU slowed drops frames: a letter can only show in the next one).
const framesSeen = () => {
  window.frameStarts = [];
  window.traceStamps = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    window.frameStarts.push(performance.now());
    callback(t);
  });
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (typeof args[0] === 'string' && args[0].startsWith('trace ')) window.traceStamps.push([args[0], performance.now()]);
    log(...args);
  };
};

test('a touch on ABC starts the song and the first letters come on time', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { ...PHONE, init: framesSeen });
  try {
    assert.equal(await page.evaluate(() => window.singalong.rect('NoSuchObject')), null);
    const p = centre(await menuUp(page, lines));
    await page.touchscreen.tap(p.x, p.y);
    await waitForEvent(lines, (e) => e.ev === 'command' && e.name === 'startGameAbc', 10000);
    const play = await waitForEvent(lines, (e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play');
    const table = tableOf(play.clip);
    assert.ok(table, `no table for ${play.clip}`);
    const letters = () => traceEvents(lines).filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite);
    await waitFor(() => letters().length >= 4, (table[3][1] + 20) * 1000, 'four letters', lines);
    const seen = letters();
    const { frameStarts, traceStamps } = await page.evaluate(() => ({ frameStarts: window.frameStarts, traceStamps: window.traceStamps }));
    const printed = traceStamps.filter(([line]) => line.includes('"/Canvas/LetterBoxWood/Letter"') && !line.includes('"sprite":null'));
    for (let i = 0; i < 4; i++) {
      assert.equal(seen[i].sprite, table[i][0], `entry ${i}`);
      assert.equal(typeof seen[i].song_time, 'number', 'the trace gives the song clock');
      const late = seen[i].song_time - table[i][1];
      // No later than the page's frames allow: 50 ms, or the frame gap before it plus the
      // audio clock's steps.
      const at = printed[i][1];
      const frame = frameStarts.filter((t) => t <= at).pop();
      const before = frameStarts.filter((t) => t < frame).pop();
      const allowed = Math.max(0.05, (frame - before) / 1000 + 0.015);
      assert.ok(late > -0.001 && late <= allowed,
        `${table[i][0]} came ${(late * 1000).toFixed(0)} ms off its time (a frame gap of ${(frame - before).toFixed(0)} ms before it)`);
    }
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('in connect-the-dots a finger drag fixes a segment', async () => {
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1&scene=sceneTraceo', PHONE);
  try {
    await sceneReady(lines, 'sceneTraceo');
    const from = centre(await rectOf(page, 'DotStart'));
    const to = centre(await rectOf(page, 'DotEnd'));
    await touch(cdp, 'touchStart', [[1, from]]);
    for (let i = 1; i <= 15; i++) {
      await touch(cdp, 'touchMove', [[1, { x: from.x + (to.x - from.x) * i / 15, y: from.y + (to.y - from.y) * i / 15 }]]);
      await frames(page, 3);
    }
    await frames(page, 18);
    await touch(cdp, 'touchEnd', []);
    await waitForEvent(lines, (e) => e.ev === 'audio' && e.object === '/Audio/LineEnd' && e.action === 'play', 10000);
  } finally {
    await browser.close();
  }
});
