// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own JavaScript over damaged inputs, without a browser: the unpacking of a group's
// pack (its list of files comes with the page, its bytes from the wire) and the stored-settings
// glue (whatever another tab, an extension or a full disk left in localStorage). Each property
// is checked over many inputs drawn from a seeded generator, so a failure repeats.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = (name) => readFileSync(join(here, '../../src/platform/web', name), 'utf8');

// A library file's object, as emscripten's mergeInto receives it, with `globals` in its scope.
function library(name, globals) {
  let merged = null;
  const names = Object.keys(globals);
  new Function('mergeInto', 'LibraryManager', ...names, source(name))(
    (_, lib) => { merged = lib; }, { library: {} }, ...names.map((n) => globals[n]));
  // Its $objects are globals of the page, as emscripten makes them.
  for (const key of Object.keys(merged)) {
    if (key.startsWith('$') && !key.includes('__')) globalThis[key.slice(1)] = merged[key];
  }
  return merged;
}

// mulberry32: a small seeded generator.
function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { next, int, pick: (list) => list[int(list.length)] };
}

const CASES = 400;

// A pack as the build makes it: files one after another, with their list.
function goodPack(r) {
  const files = [];
  let at = 0;
  const count = 1 + r.int(6);
  for (let i = 0; i < count; i++) {
    const size = r.int(40);
    files.push([`/assets/images/letters/T${i}.png`, at, size]);
    at += size;
  }
  const data = new Uint8Array(at);
  for (let i = 0; i < at; i++) data[i] = r.int(256);
  return { files, data };
}

// One damage to a pack's list, of the kinds a list of another build or a changed proxy gives.
function damage(r, files, size) {
  const out = files.map((f) => f.slice());
  const f = out[r.int(out.length)];
  switch (r.int(12)) {
    case 0: f[1] = size + 1 + r.int(100); break;  // starts past the end
    case 1: f[2] = size + 1; break;  // runs past the end
    case 2: f[1] = -1 - r.int(10); break;
    case 3: f[2] = -1; break;
    case 4: f[1] += 0.5; break;
    case 5: f[1] = String(f[1]); break;
    case 6: f[1] = Number.MAX_SAFE_INTEGER; break;
    case 7: f[0] = r.pick(['/assets/../../etc/x', '/assets//x', 'assets/x', '/assets/a/./b', '/other/x', '/assets/x\0y', '']); break;
    case 8: f[0] = 7; break;
    case 9: out[out.indexOf(f)] = r.pick([null, 'text', [f[0], f[1]], {}]); break;
    case 10: f[2] = NaN; break;
    default: f[1] = Infinity; break;
  }
  return out;
}

test('unpack writes each file of a fitting pack exactly and refuses a damaged list whole', async () => {
  const r = generator(20261222);
  for (let n = 0; n < CASES; n++) {
    const written = new Map();
    const FS = {
      mkdirTree: () => {},
      writeFile: (path, bytes) => written.set(path, Uint8Array.from(bytes)),
    };
    const lib = library('fetches.js', { Module: {}, FS, SingalongMedia: {}, addRunDependency() {}, removeRunDependency() {} });
    const F = lib.$SingalongFetches;
    F.files = {};
    F.front = [];
    F.back = [];
    const { files, data } = goodPack(r);
    const damaged = n % 2 == 1;
    const list = damaged ? damage(r, files, data.length) : files;
    let result;
    try {
      result = await F.unpack({ pack: { files: list }, front: true }, data).then(() => 'ok', (e) => e.message);
    } catch (e) {
      assert.fail(`unpack threw instead of failing: ${e.message} (case ${n}: ${JSON.stringify(list)})`);
    }
    if (!damaged) {
      assert.equal(result, 'ok', `case ${n}`);
      for (const [path, at, size] of files) {
        assert.deepEqual(written.get(path), data.subarray(at, at + size), `case ${n}: ${path}`);
        assert.equal(F.files[path].state, 1);
      }
    } else {
      assert.match(result, /its list of files does not match its \d+ bytes/, `case ${n}: ${JSON.stringify(list)}`);
      assert.equal(written.size, 0, `case ${n}: nothing is written from a damaged list`);
    }
  }
});

// A small emscripten heap for the settings glue: strings in and out as UTF-8, as the runtime does.
function heap() {
  const memory = new Uint8Array(1 << 20);
  let top = 8;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const env = {
    HEAP32: new Int32Array(memory.buffer),
    _malloc: (n) => {
      const p = top;
      top += (n + 7) & ~7;
      if (top > memory.length) throw new Error('heap full');
      return p;
    },
    lengthBytesUTF8: (s) => encoder.encode(s).length,
    stringToUTF8: (s, p, max) => {
      const bytes = encoder.encode(s).subarray(0, max - 1);
      memory.set(bytes, p);
      memory[p + bytes.length] = 0;
    },
    UTF8ToString: (p) => decoder.decode(memory.subarray(p, memory.indexOf(0, p))),
    text: (s) => {
      const bytes = encoder.encode(s + '\0');
      const p = env._malloc(bytes.length);
      memory.set(bytes, p);
      return p;
    },
    reset: () => { top = 8; },
    memory,
  };
  return env;
}

// A damaged stored text: cut, garbled, of other kinds, with NULs, lone surrogates, huge.
function damagedText(r) {
  const good = JSON.stringify({ lang: r.int(3), speed: r.int(2), version: '1.0' });
  switch (r.int(8)) {
    case 0: return good.slice(0, r.int(good.length));
    case 1: return good.replace(/./g, (c) => (r.next() < 0.1 ? String.fromCharCode(r.int(0x10000)) : c));
    case 2: return '\0'.repeat(1 + r.int(4));
    case 3: return '\ud800' + good + '\udfff';
    case 4: return 'x'.repeat(100000 + r.int(1000));
    case 5: return JSON.stringify([1, 2, 3]);
    case 6: return '';
    default: return good;
  }
}

test('the settings glue gives back what is stored whole, or nothing, and never throws', () => {
  const r = generator(7);
  for (let n = 0; n < CASES; n++) {
    const env = heap();
    const store = new Map();
    const throwing = r.next() < 0.2;
    const localStorage = {
      getItem: (k) => {
        if (throwing) throw new DOMException('denied', 'SecurityError');
        return store.has(k) ? store.get(k) : null;
      },
      setItem: (k, v) => {
        if (throwing || v.length > 200000) throw new DOMException('full', 'QuotaExceededError');
        store.set(k, v);
      },
    };
    const window = { localStorage, addEventListener() {} };
    const lib = library('web_platform.js', { window, navigator: {}, ...env });
    const text = damagedText(r);
    if (!throwing) store.set('singalong.settings', text);
    const size = env._malloc(4);
    const p = lib.singalong_storage_get(env.text('singalong.settings'), size);
    if (throwing) {
      assert.equal(p, 0, `case ${n}`);
    } else {
      const bytes = new TextEncoder().encode(text);
      assert.equal(env.HEAP32[size >> 2], bytes.length, `case ${n}: the size is the text's in UTF-8`);
      assert.deepEqual(env.memory.subarray(p, p + bytes.length), bytes, `case ${n}`);
      assert.equal(env.memory[p + bytes.length], 0, `case ${n}: ended by a NUL`);
    }
    const kept = lib.singalong_storage_set(env.text('singalong.settings'), env.text(text));
    assert.equal(kept, throwing || text.length > 200000 ? 0 : 1, `case ${n}`);
  }
});

test("another tab's writes are told once each, for their own key, and a clear for every key", () => {
  const r = generator(11);
  for (let n = 0; n < 50; n++) {
    let listener = null;
    const window = { localStorage: {}, addEventListener: (type, f) => { if (type == 'storage') listener = f; } };
    const lib = library('web_platform.js', { window, navigator: {}, ...heap() });
    const S = lib.$SingalongStorage;
    S.install();
    const keys = ['singalong.settings', 'singalong.settings.analytics', '__proto__', 'constructor'];
    const pending = new Set();
    for (let step = 0; step < 200; step++) {
      const key = r.pick(keys);
      switch (r.int(4)) {
        case 0:
          listener({ key, storageArea: window.localStorage });
          pending.add(key);
          break;
        case 1:
          listener({ key: null, storageArea: window.localStorage });
          keys.forEach((k) => pending.add(k));
          break;
        case 2:
          listener({ key, storageArea: {} });  // sessionStorage: not ours
          break;
        default:
          assert.equal(S.changed(key), pending.has(key), `case ${n}, step ${step}: ${key}`);
          pending.delete(key);
      }
    }
  }
});
