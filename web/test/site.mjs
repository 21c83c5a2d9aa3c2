// Serves the built page on loopback and drives it in the system's Chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { execFileSync } from 'node:child_process';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves `root` as a static host does: compressed for browsers that take gzip.
export async function serve(root) {
  const packed = new Map();
  const server = createServer(async (req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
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
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// `cpuSlowdown` throttles the page's CPU as DevTools does (4: a mid-range phone); `init` runs in
// the page before its own scripts.
export async function openPage(url, { width = 1280, height = 720, touch = false, cpuSlowdown = 1,
  waitForStart = true, init = null } = {}) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=no-user-gesture-required'],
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
    page.goto(url);
    return { browser, context, page, lines, cdp };
  }
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
  return { browser, context, page, lines, cdp };
}
