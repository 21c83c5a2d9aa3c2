// SPDX-License-Identifier: GPL-3.0-or-later
// A tab hidden for 25 s in the middle of a song (another tab, the phone locked): the song's
// clock stops with its sound, and once shown again it goes on from where it was, its letters
// in step. Headless Chromium never hides a page, so the page is hidden as a browser does it:
// its visibility says hidden and it gets no frames until it is shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openPage, builtSite, traceEvents, waitFor, waitForEvent, menuUp } from './site.mjs';

const hideable = () => {
  let hidden = false;
  const held = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    if (!hidden) return raf(callback);
    held.push(callback);
    return 0;
  };
  Object.defineProperty(document, 'hidden', { get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
  window.setPageHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
    if (!hidden) held.splice(0).forEach((callback) => raf(callback));
  };
};

const letterEvents = (lines) => traceEvents(lines)
  .filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite);

test('a tab hidden mid-song stops the song clock, and the song goes on in step when shown', async () => {
  const server = await serve(builtSite());
  const { browser, page, lines } = await openPage(server.url + '?trace=1',
    { width: 844, height: 390, touch: true, init: hideable });
  try {
    const abc = await menuUp(page, lines);
    await page.touchscreen.tap(abc.x + abc.width / 2, abc.y + abc.height / 2);
    await waitForEvent(lines, (e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play');
    await waitFor(() => letterEvents(lines).length >= 3, 30000, 'three letters', lines);
    const before = letterEvents(lines).at(-1);
    await page.evaluate(() => window.setPageHidden(true));
    const atHide = letterEvents(lines).length;
    // 25 s of the page's own time hidden is what is tested: the game's clock stands still meanwhile.
    await page.waitForTimeout(25000);
    const hiddenLetters = letterEvents(lines).length;
    await page.evaluate(() => window.setPageHidden(false));
    const shownAt = lines.length;
    await waitFor(() => letterEvents(lines.slice(shownAt)).length >= 3, 30000, 'three letters after the tab came back', lines);
    const after = letterEvents(lines.slice(shownAt));
    assert.ok(after[0].song_time - before.song_time < 3,
      `the song jumped from ${before.song_time} s to ${after[0].song_time} s while hidden`);
    // One letter at a time, as the song has them: none flash past together.
    const times = after.map((e) => e.t);
    for (let i = 1; i < times.length; i++) {
      assert.ok(times[i] - times[i - 1] > 0.2, `letters ${after[i - 1].sprite} and ${after[i].sprite} ` +
        `came ${((times[i] - times[i - 1]) * 1000).toFixed(0)} ms apart`);
    }
    assert.equal(hiddenLetters, atHide, 'no letter came while hidden');
    assert.ok(after[0].t - before.t < 3, `the game's clock ran on while hidden: ${before.t} s, then ${after[0].t} s`);
  } finally {
    await browser.close();
    server.close();
  }
});
