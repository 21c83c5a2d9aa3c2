// SPDX-License-Identifier: GPL-3.0-or-later
// A slow link in front of a web server, shaped at the server side so that every response the
// browser gets (the service worker's included) crosses it: each response waits `latencyMs` after
// its request before its first byte, then all responses share one link of `bytesPerSecond`,
// sent in turn a slice at a time (as connections share a real link); a response whose
// connection the browser closes (a fetch given up) leaves the link. Counts what crosses it:
// bytes (status line, headers and body as sent, compressed or not) and requests, per path.
import { createServer, request as httpRequest } from 'node:http';

export async function startShapedLink({ upstream, bytesPerSecond = 200000, latencyMs = 150 }) {
  const target = new URL(upstream);
  // `sent`: [time, bytes so far] as pieces leave, times as epoch milliseconds (as the page's
  // performance.timeOrigin + performance.now()).
  const stats = { bytes: 0, requests: 0, log: [], sent: [] };
  const epoch = () => performance.timeOrigin + performance.now();
  const streams = [];  // responses with bytes waiting to cross the link
  const sliceMs = 10;
  let budget = 0;
  let last = performance.now();

  // The link: every slice it lets through what its rate allows, one piece of each waiting
  // response in turn.
  const pump = setInterval(() => {
    const now = performance.now();
    budget = Math.min(budget + ((now - last) / 1000) * bytesPerSecond, bytesPerSecond * 0.05);
    last = now;
    while (budget >= 1 && streams.length) {
      const s = streams.shift();
      // A response the browser gave up (its connection closed) leaves the link at once.
      if (s.closed) continue;
      const piece = Math.min(s.pending.length, Math.max(1, Math.floor(budget / (streams.length + 1))), 16384);
      const bytes = s.pending.subarray(0, piece);
      s.pending = s.pending.subarray(piece);
      budget -= piece;
      s.sent += piece;
      stats.bytes += piece;
      s.entry.bytes += piece;
      stats.sent.push([epoch(), stats.bytes]);
      s.res.write(bytes);
      if (s.pending.length) streams.push(s);
      else s.drained();
    }
    if (!streams.length) budget = Math.min(budget, 0);
  }, sliceMs);

  const server = createServer((req, res) => {
    const started = performance.now();
    const entry = { path: req.url, at: started, bytes: 0, status: 0, done: null };
    stats.requests++;
    stats.log.push(entry);
    const headers = { ...req.headers, host: target.host };
    const up = httpRequest({ host: target.hostname, port: target.port, path: req.url, method: req.method, headers },
      (upRes) => {
        const chunks = [];
        upRes.on('data', (c) => chunks.push(c));
        upRes.on('end', () => {
          const body = Buffer.concat(chunks);
          const wait = Math.max(0, latencyMs - (performance.now() - started));
          setTimeout(() => {
            entry.status = upRes.statusCode;
            const head = { ...upRes.headers };
            delete head['transfer-encoding'];
            delete head.connection;
            head['content-length'] = String(body.length);
            // The status line and headers cross the link first, as the body does.
            const headText = `HTTP/1.1 ${upRes.statusCode}\r\n` +
              Object.entries(head).map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n';
            stats.bytes += headText.length;
            entry.bytes += headText.length;
            stats.sent.push([epoch(), stats.bytes]);
            res.writeHead(upRes.statusCode, head);
            if (req.method === 'HEAD' || body.length === 0) {
              entry.done = performance.now();
              res.end();
              return;
            }
            const stream = { res, entry, pending: body, sent: 0, closed: false,
              drained: () => { entry.done = performance.now(); res.end(); } };
            res.on('close', () => { stream.closed = !res.writableFinished; });
            streams.push(stream);
          }, wait);
        });
      });
    up.on('error', () => {
      res.writeHead(502);
      res.end();
    });
    req.pipe(up);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stats,
    // What had crossed the link at an epoch time: bytes, and the requests that had come.
    before: (t) => ({
      bytes: stats.sent.filter(([at]) => at <= t).reduce((most, [, b]) => Math.max(most, b), 0),
      requests: stats.log.filter((e) => performance.timeOrigin + e.at <= t).length,
    }),
    close: () => {
      clearInterval(pump);
      server.closeAllConnections();
      server.close();
    },
  };
}
