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

async function waitForSetting(page, key, value) {
  await page.waitForFunction(([k, v]) => {
    const s = JSON.parse(localStorage.getItem('singalong.settings') || '{}');
    return s[k] === v;
  }, [key, value], { timeout: 30000 });
}

test('starts, draws the main screen and plays a song on a tap', async () => {
  const { browser, page, lines } = await openPage(server.url, { touch: true });
  try {
    await page.waitForTimeout(2500);  // the splash hands over to the main screen after a second
    const menu = PNG.read(await page.screenshot());
    assert.ok(distinctColours(menu) > 50, 'the main screen is drawn');
    const abc = screenPoint('ButtonPlayAbc');
    await page.touchscreen.tap(abc.x, abc.y);
    await waitForSetting(page, 'content', 0);
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('keeps the speed choice and starts again offline', async () => {
  const { browser, context, page } = await openPage(server.url, { touch: true });
  try {
    await page.waitForTimeout(2500);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const speed = screenPoint('ButtonSpeed');
    const before = JSON.parse(await page.evaluate(() => localStorage.getItem('singalong.settings')))['speed'];
    await page.touchscreen.tap(speed.x, speed.y);
    await waitForSetting(page, 'speed', before === 1 ? 0 : 1);

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.getElementById('status').textContent === '', null, { timeout: 60000 });
    await page.waitForTimeout(2000);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('singalong.settings')));
    assert.equal(stored.speed, before === 1 ? 0 : 1, 'the choice survives a restart');
    assert.ok(distinctColours(PNG.read(await page.screenshot())) > 50, 'the game runs offline');
  } finally {
    await browser.close();
  }
});
