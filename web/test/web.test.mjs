// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build, as a phone would use it: it starts, draws the main screen, answers a tap
// on ABC, keeps the choice, and starts again offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from './png.mjs';
import { serve, openPage, builtSite, traceEvents, waitForEvent, waitForEventAfter, menuUp, tap } from './site.mjs';

const site = builtSite();
let server;

before(async () => {
  server = await serve(site);
});
after(() => server && server.close());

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

// One tap on an object, then the stored setting it changes.
async function tapFor(page, name, key, value) {
  await tap(page, name);
  await waitForSetting(page, key, value);
}

const setting = (key) => (e) => e.ev === 'audio' && e.object === '/AudioSetting' && e.action === 'play' && key(e);

test('starts, draws the main screen and plays a song on a tap', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { touch: true });
  try {
    await menuUp(page, lines);
    const menu = PNG.read(await page.screenshot());
    assert.ok(distinctColours(menu) > 50, 'the main screen is drawn');
    assert.equal((await stored(page)).content, 0, 'a new player starts on the alphabet');
    await tapFor(page, 'ButtonPlay123', 'content', 1);
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('a changed language says its own name and a changed speed its jingle', async () => {
  const { browser, page, lines } = await openPage(server.url + '?trace=1', { touch: true });
  try {
    await menuUp(page, lines);
    const said = () => traceEvents(lines).filter(setting(() => true)).map((e) => e.clip);
    const language = (await stored(page)).lang;
    await tapFor(page, 'ButtonLanguage', 'lang', (language + 1) % 3);
    const speed = (await stored(page)).speed;
    await tapFor(page, 'ButtonSpeed', 'speed', speed === 1 ? 0 : 1);
    await waitForEvent(lines, setting((e) => e.clip.startsWith('sounds/speed_')), 10000);
    const names = ['en', 'es', 'de'];
    assert.deepEqual(said(), [`sounds/names/${names[(language + 1) % 3]}/language`, speed === 1 ? 'sounds/speed_slow' : 'sounds/speed_fast']);
    assert.ok(!lines.some((l) => /cannot (load|fetch)|pageerror/.test(l)), lines.join('\n'));
  } finally {
    await browser.close();
  }
});

test('keeps the speed choice and starts again offline', async () => {
  const { browser, context, page, lines } = await openPage(server.url + '?trace=1', { touch: true });
  try {
    await menuUp(page, lines);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const before = (await stored(page)).speed;
    await tapFor(page, 'ButtonSpeed', 'speed', before === 1 ? 0 : 1);

    await context.setOffline(true);
    const reloaded = lines.length;
    await page.reload();
    await menuUp(page, lines, reloaded);
    assert.equal((await stored(page)).speed, before === 1 ? 0 : 1, 'the choice survives a restart');
    assert.ok(distinctColours(PNG.read(await page.screenshot())) > 50, 'the game runs offline');
  } finally {
    await browser.close();
  }
});

test('a browser that keeps no settings says so once, and stored settings it cannot read are said', async () => {
  const cases = [
    ['storage full', () => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    }, 'settings: this browser does not keep settings; the choice lasts for this visit'],
    ['two NULs stored', () => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('singalong.settings', '\0\0');
      }
    }, 'settings: the stored settings of this browser are unreadable; starting with none'],
  ];
  for (const [name, init, line] of cases) {
    const { browser, page, lines } = await openPage(server.url + '?trace=1', { touch: true, init });
    try {
      await menuUp(page, lines);
      const pressed = lines.length;
      await tap(page, 'ButtonSpeed');
      await waitForEventAfter(lines, pressed, setting((e) => e.clip.startsWith('sounds/speed_')), 10000);
      const said = lines.filter((l) => l.startsWith('settings:'));
      assert.deepEqual(said, [line], name);
    } finally {
      await browser.close();
    }
  }
});

// Two tabs of the game share its stored settings: the language changed over and over in one and
// the speed in the other, each keeps the other's choice, and the next song of either plays both.
test('two tabs keep each other\'s choices', async () => {
  const { browser, context, page: a, lines: linesA } = await openPage(server.url + '?trace=1', { touch: true });
  try {
    const b = await context.newPage();
    const linesB = [];
    b.on('console', (m) => linesB.push(m.text()));
    b.on('pageerror', (e) => linesB.push('pageerror: ' + e.message));
    await b.goto(server.url + '?trace=1');
    await b.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
    // Each tab's own menu, from its own trace: the stored play count is shared by both tabs, so
    // it cannot tell that this one is up.
    await menuUp(a, linesA);
    await menuUp(b, linesB);
    const speed = (await stored(b)).speed === 1 ? 0 : 1;
    let lang = (await stored(a)).lang;
    for (let i = 0; i < 4; i++) {
      lang = (lang + 1) % 3;
      await tapFor(a, 'ButtonLanguage', 'lang', lang);
      if (i === 1) await tapFor(b, 'ButtonSpeed', 'speed', speed);
    }
    assert.deepEqual([(await stored(a)).lang, (await stored(a)).speed], [lang, speed], 'both choices are stored');

    // The other tab's next song is in the language chosen here, at the speed chosen there.
    const names = ['english', 'spanish', 'german'];
    const song = `sounds/song_${names[lang]}_letters_${speed ? 'fast' : 'slow'}`;
    const pressed = linesB.length;
    await tap(b, 'ButtonPlayAbc');
    await waitForEventAfter(linesB, pressed, (e) => e.ev === 'command' && e.name === 'startGameAbc', 30000);
    const played = await waitForEvent(linesB, (e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play');
    assert.equal(played.clip, song);
    assert.ok(!linesA.concat(linesB).some((l) => l.startsWith('pageerror')), linesB.join('\n'));
  } finally {
    await browser.close();
  }
});

// An address that asks for a scene the game does not have starts the game as usual, saying so.
test('an unknown ?scene= starts the game as usual with one line', async () => {
  for (const scene of ['nowhere', '../scenes/sceneGame']) {
    const { browser, lines } = await openPage(server.url + '?trace=1&scene=' + encodeURIComponent(scene), { touch: true });
    try {
      await waitForEvent(lines, (e) => e.ev === 'scene' && e.name === 'sceneGame');
      const said = lines.filter((l) => l.startsWith('web:'));
      assert.deepEqual(said, [`web: the page asks for the scene ${JSON.stringify(scene)}, which this game does not have; starting as usual`], scene);
    } finally {
      await browser.close();
    }
  }
});
