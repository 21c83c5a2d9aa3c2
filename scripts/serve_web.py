#!/usr/bin/env python3
"""Serves the browser version on this machine's network, compressed as a static web host serves
it (gzip when the browser accepts it), so a phone fetches about half the bytes.

    scripts/serve_web.py PORT FOLDER
"""
import gzip
import http.server
import io
import os
import sys
from functools import partial

# What compresses well; pictures and sounds are compressed already (a pack of them gains a little).
COMPRESSIBLE = {".wasm", ".js", ".data", ".pack", ".html", ".json", ".webmanifest", ".css", ".svg"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}
    compressed = {}  # (path, mtime, size) -> gzip bytes, made once per file version

    def send_head(self):
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.splitext(path)[1] in COMPRESSIBLE and os.path.isfile(path)):
            return super().send_head()
        info = os.stat(path)
        key = (path, info.st_mtime_ns, info.st_size)
        body = self.compressed.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 9, mtime=0)
            self.compressed[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(info.st_mtime)))
        self.end_headers()
        return io.BytesIO(body)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    port, folder = int(sys.argv[1]), sys.argv[2]
    server = http.server.ThreadingHTTPServer(("", port), partial(Handler, directory=folder))
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
