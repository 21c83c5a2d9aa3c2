// SPDX-License-Identifier: GPL-3.0-or-later
// What listening costs the page: the main thread's busy time over 20 s of a song, with the
// microphone on (Chromium's fake capture playing a child singing) and off.
// Run: NODE_PATH=/usr/share/nodejs node bench/web_listening.mjs (after the web build)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, openPage, builtSite, menuUp, traceEvents } from '../web/test/site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(join(tmpdir(), 'singalong-mic-'));
const singing = join(folder, 'child.wav');
execFileSync('sox', [join(here, '../tests/data/singing/song_english_letters_slow.child.ogg'), '-b', '16', singing]);
const server = await serve(builtSite());

async function busy(listen) {
  const settings = JSON.stringify({ version: '0.1.0', lang: 0, speed: 0, content: 0, playnum: 0, listen });
  const { browser, page, lines, cdp } = await openPage(server.url + '?trace=1', {
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
           `--use-file-for-fake-audio-capture=${singing}`],
    init: `localStorage.setItem('singalong.settings', ${JSON.stringify(settings)});`,
  });
  const abc = await menuUp(page, lines);
  await page.mouse.click(abc.x + abc.width / 2, abc.y + abc.height / 2);
  await page.waitForTimeout(3000);
  await cdp.send('Performance.enable');
  const before = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.waitForTimeout(20000);
  const after = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const logs = traceEvents(lines).filter((e) => e.ev === 'log').map((e) => e.text);
  await browser.close();
  return { busy: (after - before) / 20, logs };
}

const off = await busy(0);
const on = await busy(1);
console.log(`main thread busy during a song: ${(100 * off.busy).toFixed(1)} % listening off, ` +
            `${(100 * on.busy).toFixed(1)} % listening on`);
console.log('lines with listening on:', JSON.stringify(on.logs));
server.close();
rmSync(folder, { recursive: true, force: true });
