// SPDX-License-Identifier: GPL-3.0-or-later
// Two fingers on a phone's screen in the browser (844 x 390, touch): a thumb that lands, moves
// and lifts during a trace in connect-the-dots neither takes the line nor ends it, and a press on
// a button shows it is pressed before the finger lifts. The page is found through
// window.singalong.rect and followed through the ?trace=1 console lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, openPage, builtSite, traceEvents, waitForEvent } from './site.mjs';

const site = builtSite();
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

const PHONE = { width: 844, height: 390, touch: true };
const centre = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
const between = (a, b, f) => ({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f });

test('a thumb on the grass during a trace neither steals nor ends the line', async () => {
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1&scene=sceneTraceo', PHONE);
  try {
    await waitForEvent(lines, (e) => e.ev === 'scene' && e.name === 'sceneTraceo');
    await page.waitForTimeout(1500);
    const from = centre(await page.evaluate(() => window.singalong.rect('DotStart')));
    const to = centre(await page.evaluate(() => window.singalong.rect('DotEnd')));
    const thumb = { x: 40, y: 360 };
    // The touch points down at each step; one left out of the next event is lifted.
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([id, at]) => ({ x: at.x, y: at.y, id })) });
    await touch('touchStart', [[1, from]]);
    for (let i = 1; i <= 5; i++) {
      await touch('touchMove', [[1, between(from, to, i / 15)]]);
      await page.waitForTimeout(50);
    }
    const half = between(from, to, 5 / 15);
    await touch('touchStart', [[1, half], [2, thumb]]);
    for (let i = 1; i <= 5; i++) {
      await touch('touchMove', [[1, half], [2, { x: thumb.x + 20 * i, y: thumb.y - 4 * i }]]);
      await page.waitForTimeout(50);
    }
    await touch('touchMove', [[1, half]]);  // the thumb lifts
    await page.waitForTimeout(200);
    for (let i = 6; i <= 15; i++) {
      await touch('touchMove', [[1, between(from, to, i / 15)]]);
      await page.waitForTimeout(50);
    }
    await page.waitForTimeout(300);
    await touch('touchEnd', []);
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
    let abc = null;
    for (let last = null; ; last = abc) {
      await page.waitForTimeout(1000);
      abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
      if (abc && last && Math.abs(abc.x - last.x) < 0.5 && abc.x + abc.width > 0 && abc.x < 844) break;
    }
    const p = centre(abc);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((at) => ({ x: at.x, y: at.y, id: 1 })) });
    await touch('touchStart', [p]);
    // Past the button's edge by a third of its width, within half its size around it.
    const off = { x: p.x + abc.width * 0.8, y: p.y };
    for (let i = 1; i <= 4; i++) {
      await touch('touchMove', [between(p, off, i / 4)]);
      await page.waitForTimeout(60);
    }
    if (process.env.SINGALONG_SHOT) await page.screenshot({ path: process.env.SINGALONG_SHOT });
    await page.waitForTimeout(300);
    assert.ok(!traceEvents(lines).some((e) => e.ev === 'command' && e.name === 'startGameAbc'), 'nothing before the lift');
    await touch('touchEnd', []);
    await waitForEvent(lines, (e) => e.ev === 'command' && e.name === 'startGameAbc', 10000);
  } finally {
    await browser.close();
  }
});
