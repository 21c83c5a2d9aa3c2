// The browser build, as a phone would use it: it starts, draws the main screen, answers a tap
// on ABC, keeps the choice, and starts again offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from './png.mjs';
import { serve, openPage } from './site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.SINGALONG_SITE || join(here, '../../build/web/site');
let server;

before(async () => {
  assert.ok(existsSync(join(site, 'singalong.wasm')), `no web build in ${site}: run ./test, which builds it`);
  server = await serve(site);
});
after(() => server && server.close());

// Where a main-screen object sits on a 1280 x 720 screen: the 2800 x 1600 canvas is scaled by
// 0.45 and centred; anchored positions are relative to the centre, y up.
function screenPoint(name) {
  const scene = JSON.parse(readFileSync(join(here, '../../assets/scenes/sceneGame.json'), 'utf8'));
  const find = (objects) => {
    for (const o of objects || []) {
      if (o.name === name) return o;
      const inner = find(o.children);
      if (inner) return inner;
    }
    return null;
  };
  const [x, y] = find(scene.objects).rect.anchored;
  return { x: 640 + x * 0.45, y: 360 - y * 0.45 };
}

function distinctColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.data.length; i += 4 * 97) seen.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
  return seen.size;
}

async function waitForSetting(page, key, value, timeout = 30000) {
  await page.waitForFunction(([k, v]) => {
    const s = JSON.parse(localStorage.getItem('singalong.settings') || '{}');
    return s[k] === v;
  }, [key, value], { timeout });
}

const stored = async (page) => JSON.parse(await page.evaluate(() => localStorage.getItem('singalong.settings')) || '{}');

// The main screen has checked its stored settings (the play count is written then) and its
// buttons have had time to slide in. A loaded machine draws slowly, so this waits on the game.
async function menuReady(page) {
  await page.waitForFunction(() => 'playnum' in JSON.parse(localStorage.getItem('singalong.settings') || '{}'),
    null, { timeout: 60000 });
  await page.waitForTimeout(3000);
}

// Taps like a child who taps again when nothing happens.
async function tapUntil(page, point, key, value) {
  for (let attempt = 0; attempt < 3; attempt++) {
    await page.touchscreen.tap(point.x, point.y);
    try {
      await waitForSetting(page, key, value, 20000);
      return;
    } catch {}
  }
  assert.fail(`tapping at ${point.x},${point.y} never stored ${key} = ${value}`);
}

test('starts, draws the main screen and plays a song on a tap', async () => {
  const { browser, page, lines } = await openPage(server.url, { touch: true });
  try {
    await menuReady(page);
    const menu = PNG.read(await page.screenshot());
    assert.ok(distinctColours(menu) > 50, 'the main screen is drawn');
    assert.equal((await stored(page)).content, 0, 'a new player starts on the alphabet');
    await tapUntil(page, screenPoint('ButtonPlay123'), 'content', 1);
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('keeps the speed choice and starts again offline', async () => {
  const { browser, context, page } = await openPage(server.url, { touch: true });
  try {
    await menuReady(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const before = (await stored(page)).speed;
    await tapUntil(page, screenPoint('ButtonSpeed'), 'speed', before === 1 ? 0 : 1);

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
    await page.waitForTimeout(2000);
    assert.equal((await stored(page)).speed, before === 1 ? 0 : 1, 'the choice survives a restart');
    assert.ok(distinctColours(PNG.read(await page.screenshot())) > 50, 'the game runs offline');
  } finally {
    await browser.close();
  }
});
