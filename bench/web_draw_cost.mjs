// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing a frame costs the browser's software GL: the CPU that headless Chromium's GPU
// process (SwiftShader, where WebGL draws) uses per second (100 % = one core) while the page
// shows the menu and while it plays a song, against a page whose WebGL canvas draws one picture
// over the whole canvas each frame (and one that only clears it), all at 1280x720 and the
// browser's frame rate. The page's own process (the game's code) is given beside it.
// Usage: node bench/web_draw_cost.mjs [runs]   (run by bench/draw_cost.sh web; SINGALONG_SITE
// names the built page, build/web/site by default)
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve, openPage } = await import(join(here, '../web/test/site.mjs'));

const site = process.env.SINGALONG_SITE || join(here, '../build/web/site');
const runs = Number(process.argv[2] || 3);
const seconds = 10;
const hz = 100;  // the kernel's clock ticks per second in /proc/PID/stat (USER_HZ)

// The browser's processes below `root`, with their command lines.
function descendants(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const out = [];
  const walk = (pid) => {
    for (const c of children.get(pid) || []) {
      let command = '';
      try { command = readFileSync(`/proc/${c}/cmdline`, 'utf8').replace(/\0/g, ' '); } catch { /* gone */ }
      out.push({ pid: c, command });
      walk(c);
    }
  };
  walk(root);
  return out;
}

function ticks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(f[11]) + Number(f[12]);
}

// CPU % of one core of the GPU process and of the page's renderer process over `seconds`, and
// the page's frames a second (counted by an animation-frame callback of its own).
async function sample(page) {
  await page.evaluate(() => {
    if (window.drawCostFrames !== undefined) return;
    window.drawCostFrames = 0;
    const count = () => { window.drawCostFrames++; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  const all = descendants(process.pid);  // the one browser open, started by this program
  const gpu = all.filter((p) => p.command.includes('--type=gpu-process'));
  const pages = all.filter((p) => p.command.includes('--type=renderer'));
  const sum = (ps) => ps.reduce((t, p) => { try { return t + ticks(p.pid); } catch { return t; } }, 0);
  const f0 = await page.evaluate(() => window.drawCostFrames);
  const g0 = sum(gpu), r0 = sum(pages), t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const g1 = sum(gpu), r1 = sum(pages), t1 = Date.now();
  const f1 = await page.evaluate(() => window.drawCostFrames);
  const elapsed = (t1 - t0) / 1000;
  const pct = (a, b) => (b - a) / hz / elapsed * 100;
  const fps = (f1 - f0) / elapsed;
  // Milliseconds of GPU-process CPU a frame, so a frame rate below 60 on a loaded machine does
  // not flatter a figure.
  return { gpu: pct(g0, g1), page: pct(r0, r1), fps, perFrame: fps > 0 ? pct(g0, g1) * 10 / fps : NaN };
}

// A canvas of the window's size; each animation frame clears it and, unless `clearOnly`, draws one
// picture of its size over it, blended, through a minimal shader.
function pictureWindow(clearOnly) {
  const canvas = document.createElement('canvas');
  canvas.width = innerWidth;
  canvas.height = innerHeight;
  canvas.style = 'position: fixed; left: 0; top: 0';
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false, stencil: false });
  canvas.addEventListener('webglcontextlost', () => { window.contextLost = true; });
  const shader = (kind, source) => { const s = gl.createShader(kind); gl.shaderSource(s, source); gl.compileShader(s); return s; };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 a_pos; varying vec2 v_uv; void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; uniform sampler2D u_tex; varying vec2 v_uv; void main() { gl_FragColor = texture2D(u_tex, v_uv); }'));
  gl.bindAttribLocation(program, 0, 'a_pos');
  gl.linkProgram(program);
  gl.useProgram(program);
  const pixels = new Uint8Array(canvas.width * canvas.height * 4);
  for (let i = 0; i < pixels.length; i++) pixels[i] = (i * 7) & 255;
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, canvas.width, canvas.height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  const frame = () => {
    gl.clearColor(0.35, 0.7, 0.94, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (!clearOnly) gl.drawArrays(gl.TRIANGLES, 0, 6);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.drawing = true;
}

// A run whose WebGL context was lost (the GPU process's watchdog on a loaded machine) measured
// nothing: it is run again, up to three times.
async function retried(run) {
  for (let attempt = 1; ; attempt++) {
    const result = await run();
    if (!result.lost || attempt === 3) return result;
    console.error('the WebGL context was lost; measuring again');
  }
}

function windowRun(server, clearOnly) {
  return retried(async () => {
    const { browser, page } = await openPage(server.url + (clearOnly ? 'clear.html' : 'picture.html'), { waitForStart: false });
    try {
      await page.waitForFunction(() => window.drawing === true, null, { timeout: 30000 });
      await page.waitForTimeout(3000);
      const result = await sample(page);
      return { ...result, lost: await page.evaluate(() => window.contextLost === true) };
    } finally {
      await browser.close();
    }
  });
}

// The menu, from 3 s after it is up; then a song, from 5 s after ABC is pressed.
function gameRun(server) {
  return retried(async () => {
    const { browser, page, lines } = await openPage(server.url + '?trace=1');
    try {
      const trace = () => lines.filter((l) => l.startsWith('trace ')).map((l) => JSON.parse(l.slice(6)));
      const end = Date.now() + 60000;
      while (!trace().some((e) => e.ev === 'scene' && e.name === 'sceneGame') && Date.now() < end) await page.waitForTimeout(100);
      await page.waitForTimeout(3000);
      const menu = await sample(page);
      const abc = await page.evaluate(() => window.singalong.rect('ButtonPlayAbc'));
      await page.mouse.click(abc.x + abc.width / 2, abc.y + abc.height / 2);
      while (!trace().some((e) => e.ev === 'audio' && e.object === '/AudioSong' && e.action === 'play') && Date.now() < end) {
        await page.waitForTimeout(100);
      }
      await page.waitForTimeout(5000);
      const song = await sample(page);
      return { menu, song, lost: lines.some((l) => l.includes('CONTEXT_LOST')) };
    } finally {
      await browser.close();
    }
  });
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

// The two plain pages, served from a folder of their own.
const pages = mkdtempSync(join(tmpdir(), 'singalong-draw-cost-'));
for (const [file, clearOnly] of [['clear.html', true], ['picture.html', false]]) {
  writeFileSync(join(pages, file), `<!DOCTYPE html><html><body><script>(${pictureWindow})(${clearOnly});</script></body></html>`);
}
const plain = await serve(pages);
const server = await serve(site);
try {
  const rows = { empty: [], picture: [], menu: [], song: [] };
  for (let i = 0; i < runs; i++) {
    rows.empty.push(await windowRun(plain, true));
    rows.picture.push(await windowRun(plain, false));
    const game = await gameRun(server);
    rows.menu.push(game.menu);
    rows.song.push(game.song);
  }
  const labels = { empty: 'canvas clearing only', picture: 'canvas drawing one full-screen picture',
    menu: 'game, menu', song: 'game, song' };
  const base = median(rows.picture.map((r) => r.perFrame));
  console.log(`browser draw cost, 1280x720 headless Chromium, SwiftShader (median of ${runs}; % of one core)`);
  console.log('                                          GPU process     page    fps   GPU a frame   / picture');
  for (const [key, label] of Object.entries(labels)) {
    const m = (field) => median(rows[key].map((r) => r[field]));
    console.log(`  ${label.padEnd(39)} ${m('gpu').toFixed(1).padStart(7)} %  ${m('page').toFixed(1).padStart(5)} %  ` +
      `${m('fps').toFixed(1).padStart(5)}   ${m('perFrame').toFixed(2).padStart(6)} ms     ${(m('perFrame') / base).toFixed(2)} x`);
  }
} finally {
  server.close();
  plain.close();
  rmSync(pages, { recursive: true, force: true });
}
