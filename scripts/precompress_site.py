#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a brotli (NAME.br) and a gzip (NAME.gz) copy beside each compressible file of the built
site, so a static host can send them as they are (nginx's brotli_static and gzip_static, or a
host that looks for such files) and scripts/serve_web.py sends them without compressing anything.
A copy is made again only when its file is newer.

    scripts/precompress_site.py FOLDER
"""
import gzip
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_web import COMPRESSIBLE, PRECOMPRESSED  # noqa: E402


def fresh(copy, original):
    return os.path.isfile(copy) and os.stat(copy).st_mtime_ns >= os.stat(original).st_mtime_ns


def keep(copy, body):
    temporary = copy + ".part"
    with open(temporary, "wb") as f:
        f.write(body)
    os.replace(temporary, copy)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1]
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(root, name)
            if os.path.splitext(name)[1] not in COMPRESSIBLE:
                continue
            for suffix in PRECOMPRESSED:
                copy = path + suffix
                if fresh(copy, path):
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                if suffix == ".br":
                    # Debian's brotli program, the file on its standard input: no name reaches a shell.
                    body = subprocess.run(["brotli", "-c", "-q", "11", "-"], input=data, stdout=subprocess.PIPE,
                                          check=True).stdout
                else:
                    body = gzip.compress(data, 9, mtime=0)
                keep(copy, body)
    return 0


if __name__ == "__main__":
    sys.exit(main())
