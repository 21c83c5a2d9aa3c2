// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build on a phone's slow link: a cold profile (no cache, no service worker) in
// headless Chromium at 844x390 with touch and the CPU slowed 4x, every response shaped at the
// server (bench/web_link_shaper.mjs: one 1.6 Mbit/s link, 150 ms before each response), behind
// a plain static server that sends no cache headers and behind scripts/serve_web.py. Figures,
// each the median of the runs: the splash picture and the menu on the screen after navigation,
// bytes and requests before the menu (counted at the server), and what was asked for by then;
// when the rest of the menu's files (the pack after its first frame's) were here; files fetched
// twice and answers other than 200; ABC -> the song playing when pressed 3 s after the menu
// appears, and once the menu's prefetch is done; how late the letters came by the song's clock
// (every letter of the song pressed early, the first four of the other).
//   node bench/web_shaped_link.mjs [runs]      (bench/startup.sh web runs it after a build)
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startShapedLink } from './web_link_shaper.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { serve, openPage } = await import(join(here, '../web/test/site.mjs'));
const site = process.env.SINGALONG_SITE || join(here, '../build/web/site');
const runs = Number(process.argv[2] || 3);
const catalog = JSON.parse(readFileSync(join(here, '../assets/songs.json'), 'utf8'));

// The project's own server, on a free port (it prints the one it took).
async function serveWebPy() {
  const child = spawn('python3', [join(here, '../scripts/serve_web.py'), '0', site], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error('scripts/serve_web.py did not start')), 10000);
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/at http:\/\/localhost:(\d+)\//);
      if (m) {
        clearTimeout(timer);
        ok(`http://127.0.0.1:${m[1]}/`);
      }
    });
    child.on('exit', () => fail(new Error('scripts/serve_web.py ended')));
  }).catch((e) => {
    child.kill();
    throw e;
  });
  return { url, close: () => child.kill() };
}

// Stamps, in the page's clock: each trace line as it is printed, the first picture WebGL takes
// (the splash's), and each touch.
const stamping = () => {
  const log = console.log.bind(console);
  window.stamps = [];
  console.log = (...args) => {
    if (typeof args[0] === 'string' && args[0].startsWith('trace ')) window.stamps.push([performance.now(), args[0]]);
    log(...args);
  };
  const upload = WebGLRenderingContext.prototype.texImage2D;
  WebGLRenderingContext.prototype.texImage2D = function (...args) {
    if (args.length === 6 && window.splashPicture === undefined) window.splashPicture = performance.now();
    return upload.apply(this, args);
  };
  window.addEventListener('touchstart', () => { window.lastTouch = performance.now(); }, true);
};

const tableOf = (clip) => {
  for (const lang of catalog.languages) {
    for (const content of Object.values(lang.songs)) {
      for (const song of Object.values(content)) if ('sounds/' + song.clip === clip) return catalog.tables[song.table];
    }
  }
  return null;
};

// One cold visit. `press`: 'early' taps ABC 3 s after the menu appears, 'prefetched' once the
// link has been quiet for 2 s after the menu, null taps nothing (and waits 15 s).
async function visit(origin, press) {
  const link = await startShapedLink({ upstream: origin.url });
  const { browser, page } = await openPage(link.url + '?trace=1', {
    width: 844, height: 390, touch: true, cpuSlowdown: 4, waitForStart: false, init: stamping });
  // (Asked while the page is still on its way, the evaluation may meet the blank page going.)
  const events = async () => (await page.evaluate(() => window.stamps || []).catch(() => []))
    .map(([at, line]) => ({ ...JSON.parse(line.slice(6)), at }));
  try {
    const end = Date.now() + 90000;
    let menu = null;
    while (!menu && Date.now() < end) {
      await page.waitForTimeout(20);
      menu = (await events()).find((e) => e.ev === 'scene' && e.name === 'sceneGame');
    }
    if (!menu) throw new Error('the menu never came');
    // What had crossed the wire when the menu came, by the page's clock.
    const atMenu = link.before((await page.evaluate(() => performance.timeOrigin)) + menu.at);
    const splash = await page.evaluate(() => window.splashPicture);
    const origin0 = await page.evaluate(() => performance.timeOrigin);
    const askedBefore = link.stats.log.filter((e) => performance.timeOrigin + e.at <= origin0 + menu.at)
      .map((e) => e.path.split('?')[0]);
    const result = { splash, menu: menu.at, bytes: atMenu.bytes, requests: atMenu.requests, askedBefore };
    if (press === 'early') {
      await page.waitForFunction((t) => performance.now() > t, menu.at + 3000, { timeout: 30000, polling: 20 });
    } else if (press === 'prefetched') {
      for (;;) {
        await page.waitForTimeout(250);
        const now = performance.now();
        const busy = link.stats.log.some((e) => e.done === null || now - e.done < 2000);
        if (!busy || Date.now() > end) break;
      }
    } else {
      await page.waitForTimeout(15000);
    }
    if (press) {
      const abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
      await page.touchscreen.tap(abc.x + abc.width / 2, abc.y + abc.height / 2);
      let play = null;
      while (!play && Date.now() < end) {
        await page.waitForTimeout(20);
        play = (await events()).find((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play');
      }
      const touch = await page.evaluate(() => window.lastTouch);
      result.song = play ? play.at - touch : NaN;
      // The letters by the song's own clock: every one of a song pressed early (its pictures
      // come while it plays), the first four of the other.
      const table = play && tableOf(play.clip);
      const pictures = table ? table.filter((entry) => !String(entry[0]).startsWith('CODE:')) : [];
      const count = press === 'early' ? pictures.length : Math.min(4, pictures.length);
      const letterEnd = Date.now() + ((count ? pictures[count - 1][1] : 0) + 15) * 1000;
      let letters = [];
      while (table && letters.length < count && Date.now() < letterEnd) {
        await page.waitForTimeout(250);
        letters = (await events()).filter((e) => e.ev === 'sprite' && e.object === '/Canvas/LetterBoxWood/Letter' && e.sprite);
      }
      result.late = count && letters.length >= count
        ? Math.max(...letters.slice(0, count).map((e, i) => e.song_time - pictures[i][1])) : NaN;
      result.letters = letters.length >= count ? `${count}` : `${letters.length} of ${count}`;
    }
    // When the rest of the menu's files were here, after the menu.
    const rest = link.stats.log.find((e) => e.path.includes('.later.pack'));
    result.rest = rest && rest.done !== null ? performance.timeOrigin + rest.done - origin0 - menu.at : NaN;
    result.notOk = link.stats.log.filter((e) => e.status && e.status !== 200).map((e) => `${e.path} ${e.status}`);
    // A file asked for more than once, with the bytes of its earlier answers (given up, or
    // fetched anew).
    const counts = {};
    const spent = {};
    for (const e of link.stats.log) {
      const path = e.path.split('?')[0];
      counts[path] = (counts[path] || 0) + 1;
      spent[path] = (spent[path] || []).concat(e.bytes);
    }
    result.twice = Object.entries(counts).filter(([, n]) => n > 1)
      .map(([p, n]) => `${p} x${n} (${(spent[p].slice(0, -1).reduce((a, b) => a + b, 0) / 1e3).toFixed(0)} kB before)`);
    return result;
  } finally {
    await browser.close();
    link.close();
  }
}

// The targets the figures are held to (the splash, the menu and ABC pressed 3 s after it in
// seconds, the bytes before the menu).
const TARGETS = { splash: 2.2, menu: 4.0, bytes: 650e3, song: 0.6 };
const against = (value, target) => (value <= target ? 'met' : 'not met');

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;

console.log(`browser on a shaped link (1.6 Mbit/s, 150 ms before each response; cold profile, 844x390 touch, ` +
  `CPU slowed 4x; median of ${runs})`);
for (const [name, start] of [['static server, no cache headers', serve.bind(null, site)], ['scripts/serve_web.py', serveWebPy]]) {
  const origin = await start();
  try {
    const early = [];
    const prefetched = [];
    for (let i = 0; i < runs; i++) {
      early.push(await visit(origin, 'early'));
      prefetched.push(await visit(origin, 'prefetched'));
    }
    const all = [...early, ...prefetched];
    const twice = [...new Set(all.flatMap((r) => r.twice))];
    console.log(`  ${name}:`);
    const splash = median(all.map((r) => r.splash));
    const menu = median(all.map((r) => r.menu));
    const bytes = median(all.map((r) => r.bytes));
    const song = median(early.map((r) => r.song));
    console.log(`    splash ${s(splash)} (target ${TARGETS.splash} s: ${against(splash / 1000, TARGETS.splash)}), ` +
      `menu ${s(menu)} (target ${TARGETS.menu} s: ${against(menu / 1000, TARGETS.menu)}), ` +
      `before the menu ${(bytes / 1e3).toFixed(0)} kB in ${median(all.map((r) => r.requests))} requests ` +
      `(target ${TARGETS.bytes / 1e3} kB: ${against(bytes, TARGETS.bytes)})`);
    console.log(`    ABC -> song: pressed 3 s after the menu ${s(song)} (target ${TARGETS.song} s: ` +
      `${against(song / 1000, TARGETS.song)}), ` +
      `once prefetched ${s(median(prefetched.map((r) => r.song)))}; letters at most ` +
      `${(Math.max(...all.map((r) => r.late).filter(Number.isFinite)) * 1000).toFixed(0)} ms after their time`);
    console.log(`    fetched more than once: ${twice.length ? twice.join(', ') : 'nothing'}; answered other than ` +
      `200: ${[...new Set(all.flatMap((r) => r.notOk))].join(', ') || 'nothing'}`);
    console.log(`    the rest of the menu's files here ${s(median(all.map((r) => r.rest)))} after the menu; ` +
      `asked for before the menu: ${[...new Set(all.flatMap((r) => r.askedBefore))].join(' ')}`);
    console.log(`    letters shown of the song pressed early: ${early.map((r) => r.letters).join(', ')}`);
  } finally {
    origin.close();
  }
}
