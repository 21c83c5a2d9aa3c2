// SPDX-License-Identifier: GPL-3.0-or-later
// ./play --web checks its port before it builds: a port another program holds, or one that is
// no port number, is said in one plain line and ends the run at once, with nothing built and
// no address printed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const play = join(dirname(fileURLToPath(import.meta.url)), '../../play');

test('./play --web says plainly when its port is taken or is no port, before building', async () => {
  const holder = createServer();
  await new Promise((ok) => holder.listen(0, ok));
  const taken = holder.address().port;
  try {
    const cases = [
      [String(taken), new RegExp(`^port ${taken} is taken: another program on this machine serves on it; choose another one`)],
      ['80a', /^"80a" is not a port number: give a whole number from 1024 to 65535/],
      ['70000', /^"70000" is not a port number/],
    ];
    for (const [port, said] of cases) {
      const run = spawnSync(play, ['--web', port], { encoding: 'utf8', timeout: 120000 });
      const out = run.stdout + run.stderr;
      assert.equal(run.status, 2, `${port}: ${out}`);
      assert.match(run.stderr.trim(), said);
      assert.doesNotMatch(out, /Traceback|Building|served at/, port);
    }
  } finally {
    holder.close();
  }
});
