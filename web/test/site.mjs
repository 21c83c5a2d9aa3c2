// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the built page on loopback and drives it in the system's Chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { dirname, extname, join, normalize } from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.ogg': 'audio/ogg', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json' };

// The built page: SINGALONG_SITE, or the web build's site folder. Fails, saying how to make it,
// when there is none.
export function builtSite() {
  const site = process.env.SINGALONG_SITE || join(dirname(fileURLToPath(import.meta.url)), '../../build/web/site');
  if (!existsSync(join(site, 'singalong.wasm'))) throw new Error(`no web build in ${site}: run ./test, which builds it`);
  return site;
}

// Serves `root` as a static host does: compressed for browsers that take gzip, with no cache
// headers. Each request's path is noted in `requests` ({ path, at }); `handle(path, req, res)`
// may answer a request itself (a failing host) and return true.
export async function serve(root, { handle = null } = {}) {
  const packed = new Map();
  const requests = [];
  const server = createServer(async (req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    requests.push({ path, at: Date.now() });
    if (handle && await handle(path, req, res)) return;
    if (path.endsWith('/')) path += 'index.html';
    try {
      const body = await readFile(join(root, path));
      const headers = { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream' };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        if (!packed.has(path)) packed.set(path, gzipSync(body, { level: 9 }));
        headers['Content-Encoding'] = 'gzip';
        res.writeHead(200, headers);
        res.end(packed.get(path));
        return;
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// `cpuSlowdown` throttles the page's CPU as DevTools does (4: a mid-range phone); `init` runs in
// the page before its own scripts; `args` are further Chromium switches (a fake microphone).
export async function openPage(url, { width = 1280, height = 720, touch = false, cpuSlowdown = 1,
  waitForStart = true, init = null, args = [] } = {}) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=no-user-gesture-required', ...args],
  });
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const cdp = await context.newCDPSession(page);
  if (cpuSlowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  await cdp.send('Network.enable');
  if (!waitForStart) {
    page.goto(url).catch((e) => lines.push('goto: ' + e.message));
    return { browser, context, page, lines, cdp };
  }
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
  return { browser, context, page, lines, cdp };
}

// The trace events of the page's console lines (?trace=1).
export function traceEvents(lines) {
  return lines.filter((l) => l.startsWith('trace ')).map((l) => JSON.parse(l.slice(6)));
}

// Waits until `done()` gives something, up to `timeout` ms; fails saying what did not come.
export async function waitFor(done, timeout, what, lines = []) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await done();
    if (got) return got;
    if (Date.now() > end) throw new Error(`${what} did not come; the page said last:\n${lines.slice(-15).join('\n')}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// Waits for the first trace event that `match` accepts, up to `timeout` ms.
export function waitForEvent(lines, match, timeout = 60000) {
  return waitFor(() => traceEvents(lines).find(match), timeout, 'such a trace event', lines);
}

// Waits for the first trace event after line `from` that `match` accepts, up to `timeout` ms.
export function waitForEventAfter(lines, from, match, timeout = 60000) {
  return waitFor(() => traceEvents(lines.slice(from)).find(match), timeout, 'such a trace event', lines);
}

// The game says a scene is ready for a child once it is at rest and all it shows answers a
// touch: the first such event of `scene` after line `from`.
export function sceneReady(lines, scene, from = 0, timeout = 90000) {
  return waitFor(() => traceEvents(lines.slice(from)).find((e) => e.ev === 'ready' && e.scene === scene), timeout,
    `${scene} ready`, lines);
}

// The main screen's menu is ready for a press (the first time after line `from`). Gives the ABC
// button's rectangle.
export async function menuUp(page, lines, from = 0) {
  await sceneReady(lines, 'sceneGame', from);
  return page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
}

export const centre = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });

// Where the game shows an object (by path, or by a name no other object has): its rectangle.
export async function rectOf(page, name) {
  const r = await page.evaluate((n) => window.singalong.rect(n), name);
  if (!r) throw new Error(`no object ${name} on the page`);
  return r;
}

// One tap of a finger on the centre of an object, where the game shows it.
export async function tap(page, name) {
  const p = centre(await rectOf(page, name));
  await page.touchscreen.tap(p.x, p.y);
}

// Waits until the page has drawn `n` more frames: moves of a finger a frame or more apart, as a
// hand gives them, and a moment of the game's own time.
export function frames(page, n) {
  return page.evaluate((count) => new Promise((done) => {
    let left = count;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// Touches of fingers through DevTools: `points` are [id, {x, y}] of every finger down; one left
// out of the next event has lifted.
export const touch = (cdp, type, points) => cdp.send('Input.dispatchTouchEvent', {
  type, touchPoints: points.map(([id, at]) => ({ x: at.x, y: at.y, id })) });
