// SPDX-License-Identifier: GPL-3.0-or-later
// What the background keeping of one language moves on a phone's slow link: a cold profile in
// headless Chromium at 844x390 with touch, every response shaped at the server to one 1.6 Mbit/s
// link with 150 ms before each (bench/web_link_shaper.mjs), behind the plain static test server
// (gzip) and behind scripts/serve_web.py (brotli). The page is left on its menu; figures: the
// bytes on the wire (headers included, as sent) and requests from the keeping's first fetch to
// its last, the files it kept, how long it took, and the whole visit's bytes.
//   node bench/web_keeping.mjs
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startShapedLink } from './web_link_shaper.mjs';

/* global Module */ // the page's own, read inside page.evaluate

const here = dirname(fileURLToPath(import.meta.url));
const { serve, openPage, builtSite } = await import(join(here, '../web/test/site.mjs'));
const site = builtSite();

async function serveWebPy() {
  const child = spawn('python3', [join(here, '../scripts/serve_web.py'), '0', site], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((ok, fail) => {
    child.stdout.on('data', (d) => {
      const m = String(d).match(/at (http:\/\/\S+)/);
      if (m) ok(m[1]);
    });
    child.on('exit', () => fail(new Error('scripts/serve_web.py did not start')));
  });
  return { url, close: () => child.kill() };
}

async function visit(origin) {
  const link = await startShapedLink({ upstream: origin.url });
  const { browser, page } = await openPage(link.url, { width: 844, height: 390, touch: true, waitForStart: false });
  try {
    await page.waitForFunction(() => window.Module && Module.singalongKeeping && Module.singalongKeeping.done.en,
      null, { timeout: 600000, polling: 500 });
    const { began, bytes, files } = await page.evaluate(() => ({ began: Module.singalongKeeping.began + performance.timeOrigin,
      bytes: Module.singalongKeeping.bytes, files: Object.keys(Module.singalongKeeping.kept).length }));
    const during = link.stats.log.filter((e) => performance.timeOrigin + e.at >= began - 1);
    const wire = during.reduce((sum, e) => sum + e.bytes, 0);
    const end = Math.max(...during.map((e) => performance.timeOrigin + (e.done || e.at)));
    return { wire, requests: during.length, bytes, files, seconds: (end - began) / 1000, visit: link.stats.bytes,
      visitRequests: link.stats.requests };
  } finally {
    await browser.close();
    link.close();
  }
}

console.log('the background keeping of one language (English), 1.6 Mbit/s with 150 ms before each response, cold profile');
for (const [name, start] of [['static server, gzip', () => serve(site)], ['scripts/serve_web.py, brotli', serveWebPy]]) {
  const origin = await start();
  try {
    const r = await visit(origin);
    console.log(`  ${name}: ${(r.wire / 1e6).toFixed(2)} MB on the wire in ${r.requests} requests ` +
      `(${(r.bytes / 1e6).toFixed(2)} MB of files), ${r.files} files kept or found kept, ${r.seconds.toFixed(1)} s; ` +
      `the whole first visit, keeping included: ${(r.visit / 1e6).toFixed(2)} MB in ${r.visitRequests} requests`);
  } finally {
    origin.close();
  }
}
