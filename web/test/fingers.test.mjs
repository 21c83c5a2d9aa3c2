// SPDX-License-Identifier: GPL-3.0-or-later
// Two fingers on a phone's screen in the browser (844 x 390, touch): a thumb that lands, moves
// and lifts during a trace in connect-the-dots neither takes the line nor ends it, and a press on
// a button shows it is pressed before the finger lifts. The page is found through
// window.singalong.rect and followed through the ?trace=1 console lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openPage, builtSite, traceEvents, waitForEvent, sceneReady, menuUp, centre, rectOf, frames, touch }
  from './site.mjs';

const site = builtSite();
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

const PHONE = { width: 844, height: 390, touch: true };
const between = (a, b, f) => ({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f });

test('a thumb on the grass during a trace neither steals nor ends the line', async () => {
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1&scene=sceneTraceo', PHONE);
  try {
    await sceneReady(lines, 'sceneTraceo');
    const from = centre(await rectOf(page, 'DotStart'));
    const to = centre(await rectOf(page, 'DotEnd'));
    const thumb = { x: 40, y: 360 };
    await touch(cdp, 'touchStart', [[1, from]]);
    for (let i = 1; i <= 5; i++) {
      await touch(cdp, 'touchMove', [[1, between(from, to, i / 15)]]);
      await frames(page, 3);
    }
    const half = between(from, to, 5 / 15);
    await touch(cdp, 'touchStart', [[1, half], [2, thumb]]);
    for (let i = 1; i <= 5; i++) {
      await touch(cdp, 'touchMove', [[1, half], [2, { x: thumb.x + 20 * i, y: thumb.y - 4 * i }]]);
      await frames(page, 3);
    }
    await touch(cdp, 'touchMove', [[1, half]]);  // the thumb lifts
    await frames(page, 12);
    for (let i = 6; i <= 15; i++) {
      await touch(cdp, 'touchMove', [[1, between(from, to, i / 15)]]);
      await frames(page, 3);
    }
    await frames(page, 18);
    await touch(cdp, 'touchEnd', []);
    await waitForEvent(lines, (e) => e.ev === 'audio' && e.object === '/Audio/LineEnd' && e.action === 'play', 10000);
    const events = traceEvents(lines);
    assert.equal(events.filter((e) => e.ev === 'command' && e.name === 'startLine').length, 1);
    assert.ok(!events.some((e) => e.ev === 'audio' && e.clip === 'sounds/giggle'), 'the thumb on the grass is no tap on the friend');
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('a press on ABC that drifts a little plays when the finger lifts, not before', async () => {
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1', PHONE);
  try {
    const abc = await menuUp(page, lines);
    const p = centre(abc);
    await touch(cdp, 'touchStart', [[1, p]]);
    // Past the button's edge by a third of its width, within half its size around it.
    const off = { x: p.x + abc.width * 0.8, y: p.y };
    for (let i = 1; i <= 4; i++) {
      await touch(cdp, 'touchMove', [[1, between(p, off, i / 4)]]);
      await frames(page, 4);
    }
    if (process.env.SINGALONG_SHOT) await page.screenshot({ path: process.env.SINGALONG_SHOT });
    await frames(page, 18);
    assert.ok(!traceEvents(lines).some((e) => e.ev === 'command' && e.name === 'startGameAbc'), 'nothing before the lift');
    await touch(cdp, 'touchEnd', []);
    await waitForEvent(lines, (e) => e.ev === 'command' && e.name === 'startGameAbc', 10000);
  } finally {
    await browser.close();
  }
});
