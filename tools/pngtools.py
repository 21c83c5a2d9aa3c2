# SPDX-License-Identifier: GPL-3.0-or-later
"""Rendering SVG to PNG and packing PNG files so that a rebuild gives the same bytes."""
import os
import struct
import subprocess
import tempfile
import zlib

_KEEP = {b"IHDR", b"PLTE", b"tRNS", b"IDAT", b"IEND"}


def _chunks(data):
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _chunk(kind, payload):
    crc = zlib.crc32(kind + payload) & 0xFFFFFFFF
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", crc)


def repack(png):
    """Drop every chunk except the image data and recompress it at the best level.

    This removes any time or text chunk a renderer might add, so the file depends on
    the pixels alone."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    header, idat, extra = None, b"", []
    for kind, payload in _chunks(png):
        if kind == b"IHDR":
            header = payload
        elif kind == b"IDAT":
            idat += payload
        elif kind in _KEEP and kind != b"IEND":
            extra.append((kind, payload))
    raw = zlib.decompress(idat)
    packed = zlib.compress(raw, 9)
    out = png[:8] + _chunk(b"IHDR", header)
    for kind, payload in extra:
        out += _chunk(kind, payload)
    out += _chunk(b"IDAT", packed) + _chunk(b"IEND", b"")
    return out


# optipng's level: -o2 tries eight filter and compression choices; -o5 and above try many
# more for a few tenths of a percent smaller files at six times the build time.
OPTIPNG_LEVEL = "-o2"


def optimise(png):
    """Shrink a PNG losslessly with optipng: the same pixels, in the smallest colour type and
    bit depth that holds them exactly (an RGBA picture whose pixels are all opaque becomes RGB
    or a palette), no metadata chunks. optipng picks the same output for the same input, so a
    rebuild still gives the same bytes."""
    with tempfile.TemporaryDirectory() as work:
        source, result = os.path.join(work, "in.png"), os.path.join(work, "out.png")
        with open(source, "wb") as f:
            f.write(png)
        subprocess.run(["optipng", "-quiet", OPTIPNG_LEVEL, "-strip", "all", "-out", result, source],
                       check=True)
        with open(result, "rb") as f:
            return f.read()


def render_svg(svg_text, out_path, width, height):
    """Render an SVG document to a PNG of exactly width x height pixels."""
    png = subprocess.run(
        ["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
        input=svg_text.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout
    data = optimise(repack(png))
    with open(out_path, "wb") as f:
        f.write(data)
    return data


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])
