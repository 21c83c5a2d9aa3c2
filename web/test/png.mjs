// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the 8-bit RGBA or RGB PNGs that Chromium's screenshots are, with node's zlib.
import { inflateSync } from 'node:zlib';

export const PNG = {
  read(buffer) {
    let pos = 8;
    let width = 0, height = 0, channels = 4;
    const idat = [];
    while (pos < buffer.length) {
      const len = buffer.readUInt32BE(pos);
      const type = buffer.toString('ascii', pos + 4, pos + 8);
      const body = buffer.subarray(pos + 8, pos + 8 + len);
      if (type === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        channels = body[9] === 6 ? 4 : 3;
      } else if (type === 'IDAT') {
        idat.push(body);
      }
      pos += 12 + len;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(width * height * 4);
    const prev = Buffer.alloc(stride);
    const line = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
      for (let i = 0; i < stride; i++) {
        const a = i >= channels ? line[i - channels] : 0;
        const b = prev[i];
        const c = i >= channels ? prev[i - channels] : 0;
        let v = line[i];
        if (filter === 1) v += a;
        else if (filter === 2) v += b;
        else if (filter === 3) v += (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        line[i] = v & 255;
      }
      line.copy(prev);
      for (let x = 0; x < width; x++) {
        for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
        out[(y * width + x) * 4 + 3] = 255;
      }
    }
    return { width, height, data: out };
  },
};
