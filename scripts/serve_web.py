#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves the browser version on this machine's network, compressed as a static web host serves
it, so a phone fetches about half the bytes: the brotli or gzip copy the build wrote beside a file
(scripts/precompress_site.py) when the browser accepts that, else the file gzip-compressed here.

    scripts/serve_web.py [--cert CERT --key KEY] PORT FOLDER   (PORT 0: a free port, printed)
        serves FOLDER, over HTTPS with that certificate and key when given
    scripts/serve_web.py --check PORT
        says plainly, and exits with 2, when PORT is not a port number or another program holds it
"""
import gzip
import http.server
import io
import os
import ssl
import sys
from functools import partial

# What compresses well; pictures and sounds are compressed already (a pack of them gains a little).
COMPRESSIBLE = {".wasm", ".js", ".data", ".pack", ".html", ".json", ".webmanifest", ".css", ".svg"}
# The copies made ahead, by the content coding each is in, the smallest first.
PRECOMPRESSED = {".br": "br", ".gz": "gzip"}


def accepted_codings(header):
    """The content codings an Accept-Encoding header accepts (those not given q=0)."""
    codings = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        q = params.strip()
        if q.startswith("q="):
            try:
                if float(q[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if name:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}
    compressed = {}  # (path, mtime, size) -> gzip bytes, made once per file version

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")  # the page itself, compressed as its files are
        codings = accepted_codings(self.headers.get("Accept-Encoding", ""))
        if not (os.path.splitext(path)[1] in COMPRESSIBLE and os.path.isfile(path)):
            return super().send_head()
        info = os.stat(path)
        coding, body = None, None
        for suffix, name in PRECOMPRESSED.items():
            copy = path + suffix
            if name in codings and os.path.isfile(copy) and os.stat(copy).st_mtime_ns >= info.st_mtime_ns:
                with open(copy, "rb") as f:
                    coding, body = name, f.read()
                break
        if body is None and "gzip" in codings:
            key = (path, info.st_mtime_ns, info.st_size)
            body = self.compressed.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), 9, mtime=0)
                self.compressed[key] = body
            coding = "gzip"
        if body is None:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(info.st_mtime)))
        self.end_headers()
        return io.BytesIO(body)


def port_number(text):
    """The port `text` names, or None (a whole number 0 to 65535; 0 is any free one)."""
    return int(text) if text.isdigit() and int(text) <= 65535 else None


def bind(port, folder="."):
    """The server of `folder` on `port` of every address, or a plain sentence saying why it
    cannot be."""
    try:
        return http.server.ThreadingHTTPServer(("", port), partial(Handler, directory=folder)), None
    except PermissionError:
        return None, f"port {port} needs the administrator (ports below 1024 do): choose one above 1024, e.g. 8080"
    except OSError as e:
        return None, (f"port {port} is taken: another program on this machine serves on it; "
                      f"choose another one, e.g. ./play --web {port + 1 if port < 65535 else 8080} ({e.strerror})")


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        port = port_number(args[1])
        if port is None:
            print(f"\"{args[1]}\" is not a port number: give a whole number from 1024 to 65535, e.g. 8080",
                  file=sys.stderr)
            return 2
        server, why = bind(port)
        if server is None:
            print(why, file=sys.stderr)
            return 2
        server.server_close()
        return 0
    cert = key = None
    while len(args) > 2 and args[0] in ("--cert", "--key"):
        if args[0] == "--cert":
            cert = args[1]
        else:
            key = args[1]
        args = args[2:]
    if len(args) != 2 or (cert is None) != (key is None) or port_number(args[0]) is None:
        print(__doc__.strip().split("\n\n", 1)[1], file=sys.stderr)
        return 2
    port, folder = port_number(args[0]), args[1]
    server, why = bind(port, folder)
    if server is None:
        print(why, file=sys.stderr)
        return 2
    scheme = "http"
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    if port == 0:  # any free one: which, for whoever started it
        print(f"serving {folder} at {scheme}://localhost:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
