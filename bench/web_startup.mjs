// SPDX-License-Identifier: GPL-3.0-or-later
// Browser start-up figures of the web build in headless Chromium (playwright-core with the
// system's Chromium), at normal speed and with the CPU slowed 4x: bytes transferred and requests
// before the menu is drawn, when the first frame (the splash) and the menu come after navigation,
// and the longest frame while the first song starts: between two frames on the screen, and of
// the game's own work in one frame (the page's animation-frame callback, where the game runs).
// Run by bench/startup.sh.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve, openPage } = await import(join(here, '../web/test/site.mjs'));

const site = process.env.SINGALONG_SITE || join(here, '../build/web/site');
const runs = Number(process.argv[2] || 3);

async function once(server, cpuSlowdown) {
  const t0 = Date.now();
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1', {
    width: 844, height: 390, touch: true, cpuSlowdown, waitForStart: false,
    init: () => {
      // The first picture WebGL takes from the browser's decoders is the splash's.
      const upload = WebGLRenderingContext.prototype.texImage2D;
      WebGLRenderingContext.prototype.texImage2D = function (...args) {
        if (args.length === 6 && window.splashPicture === undefined) window.splashPicture = performance.now();
        return upload.apply(this, args);
      };
      const raf = window.requestAnimationFrame.bind(window);
      window.frameWork = [];
      window.requestAnimationFrame = (callback) => raf((t) => {
        const start = performance.now();
        callback(t);
        window.frameWork.push(performance.now() - start);
      });
    } });
  try {
    const stamps = {};
    let bytes = 0;
    let requests = 0;
    let bytesAtMenu = null;
    let requestsAtMenu = null;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; requests++; });
    const seen = () => lines.filter((l) => l.startsWith('trace ')).map((l) => JSON.parse(l.slice(6)));
    page.on('console', (m) => {
      const text = m.text();
      if (!text.startsWith('trace ')) return;
      const e = JSON.parse(text.slice(6));
      if (e.ev === 'scene' && !(e.name in stamps)) {
        stamps[e.name] = Date.now() - t0;
        if (e.name === 'sceneGame') { bytesAtMenu = bytes; requestsAtMenu = requests; }
      }
    });
    const end = Date.now() + 60000;
    while (!('sceneGame' in stamps) && Date.now() < end) await page.waitForTimeout(50);
    // The page's own clock: the first frame after navigation, and the menu that many seconds of
    // game time later (the trace's "t" of the main scene's load).
    const first = await page.evaluate(() => window.singalongFirstFrame);
    const menuEvent = seen().find((e) => e.ev === 'scene' && e.name === 'sceneGame');
    stamps.sceneMenu = Math.round(first);
    stamps.splashPicture = Math.round(await page.evaluate(() => window.splashPicture));
    stamps.sceneGame = Math.round(first + (menuEvent ? menuEvent.t * 1000 : NaN));
    // The longest frame while the first song starts: a tap on ABC once the buttons have stopped.
    let abc = null;
    for (let last = null; Date.now() < end; last = abc) {
      await page.waitForTimeout(1000);
      abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
      if (abc && last && Math.abs(abc.x - last.x) < 0.5) break;
    }
    await page.evaluate(() => {
      window.frameWork = [];
      window.frameGaps = [];
      let last = performance.now();
      const step = (t) => { window.frameGaps.push(t - last); last = t; requestAnimationFrame(step); };
      requestAnimationFrame(step);
    });
    await page.touchscreen.tap(abc.x + abc.width / 2, abc.y + abc.height / 2);
    while (!seen().some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play') && Date.now() < end) {
      await page.waitForTimeout(50);
    }
    await page.waitForTimeout(1000);
    const longest = await page.evaluate(() => Math.max(...window.frameGaps.slice(1)));
    const work = await page.evaluate(() => Math.max(...window.frameWork));
    return { splash: stamps.sceneMenu, picture: stamps.splashPicture, menu: stamps.sceneGame, bytes: bytesAtMenu, requests: requestsAtMenu, longest, work };
  } finally {
    await browser.close();
  }
}

const median = (xs) => { const s = xs.filter((x) => x != null).sort((a, b) => a - b); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };

const server = await serve(site);
try {
  console.log(`browser (median of ${runs}, 844x390 touch, localhost); after navigation: the first frame, the splash ` +
    'picture on it, the menu; bytes before the menu; longest frame as the song starts: on the screen, of the game\'s work');
  for (const slow of [1, 4]) {
    const r = [];
    for (let i = 0; i < runs; i++) r.push(await once(server, slow));
    const label = slow === 1 ? 'normal speed' : 'CPU slowed 4x';
    const ms = (key) => `${String(median(r.map((x) => x[key]))).padStart(5)} ms`;
    console.log(`  ${label.padEnd(14)} ${ms('splash')} ${ms('picture')} ${ms('menu')}   ` +
      `${(median(r.map((x) => x.bytes)) / 1e6).toFixed(2)} MB in ${median(r.map((x) => x.requests))} requests   ` +
      `${median(r.map((x) => x.longest)).toFixed(0)} ms, ${median(r.map((x) => x.work)).toFixed(0)} ms`);
  }
} finally {
  server.close();
}
