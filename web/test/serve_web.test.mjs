// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/serve_web.py sends each file in the smallest coding the browser accepts: the brotli or
// gzip copy the build wrote beside it while that copy is not older than the file, else the file
// gzip-compressed there; and the built site holds copies that decode to its files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { builtSite } from './site.mjs';

const here = dirname(fileURLToPath(import.meta.url));

async function startServer(folder) {
  const child = spawn('python3', [join(here, '../../scripts/serve_web.py'), '0', folder], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((ok, fail) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/at (http:\/\/\S+)/);
      if (m) ok(m[1]);
    });
    child.on('exit', (code) => fail(new Error('serve_web.py ended: ' + code)));
  });
  return { url, stop: () => child.kill() };
}

function get(url, acceptEncoding) {
  // (Not fetch, which would decode the body itself: the raw bytes and their coding are checked.)
  return new Promise((ok, fail) => {
    request(url, { headers: { 'Accept-Encoding': acceptEncoding } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({ status: res.statusCode, coding: res.headers['content-encoding'] ?? 'identity', body: Buffer.concat(parts) }));
    }).on('error', fail).end();
  });
}

const decode = ({ coding, body }) =>
  coding === 'br' ? brotliDecompressSync(body) : coding === 'gzip' ? gunzipSync(body) : body;

test('each file goes in the smallest coding accepted, from a copy only while it is fresh', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'serve-web-'));
  const page = Buffer.from('<!doctype html><title>page</title>' + 'x'.repeat(2000));
  const code = Buffer.from('let a = 1;\n'.repeat(500));
  const stale = Buffer.from('const fresh = true;\n'.repeat(300));
  writeFileSync(join(folder, 'index.html'), page);
  writeFileSync(join(folder, 'index.html.br'), brotliCompressSync(page));
  writeFileSync(join(folder, 'code.js'), code);
  writeFileSync(join(folder, 'code.js.br'), brotliCompressSync(code));
  writeFileSync(join(folder, 'code.js.gz'), gzipSync(code));
  // A copy older than its file (the file was rebuilt, the copies not yet): never sent.
  writeFileSync(join(folder, 'new.js.br'), brotliCompressSync(Buffer.from('old')));
  writeFileSync(join(folder, 'new.js'), stale);
  utimesSync(join(folder, 'new.js.br'), new Date(2000, 1, 1), new Date(2000, 1, 1));
  const server = await startServer(folder);
  try {
    const cases = [
      ['/code.js', 'gzip, deflate, br', 'br', code],
      ['/code.js', 'gzip', 'gzip', code],
      ['/code.js', 'br;q=0, gzip', 'gzip', code],
      ['/code.js', 'identity', 'identity', code],
      ['/', 'gzip, deflate, br', 'br', page],
      ['/index.html', 'gzip', 'gzip', page],  // no .gz copy: compressed by the server
      ['/new.js', 'br, gzip', 'gzip', stale],
    ];
    for (const [path, accept, coding, original] of cases) {
      const res = await get(server.url + path.slice(1), accept);
      assert.equal(res.status, 200, path);
      assert.equal(res.coding, coding, `${path} for "${accept}"`);
      assert.deepEqual(decode(res), original, `${path} for "${accept}"`);
    }
  } finally {
    server.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the built site holds brotli and gzip copies of its code that decode to it', () => {
  const site = builtSite();
  for (const name of ['singalong.wasm', 'singalong.js', 'singalong.data', 'index.html']) {
    const original = readFileSync(join(site, name));
    assert.deepEqual(brotliDecompressSync(readFileSync(join(site, name + '.br'))), original, name + '.br');
    assert.deepEqual(gunzipSync(readFileSync(join(site, name + '.gz'))), original, name + '.gz');
  }
});
