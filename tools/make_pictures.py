# SPDX-License-Identifier: GPL-3.0-or-later
"""Scene pictures: art/pictures/*.svg listed in art/pictures/pictures.json -> assets/images/.

A source ending in .svg.in is a template: {NAME} placeholders are filled from the entry's
"vars" (the characters share their eye lids and mouths this way, in their own colours) and
from its "parts": SVG fragments read from files beside the sources (the language buttons
share one template and each draws its own flag this way).

The menu entry's icons for the package, at the sizes the game itself does not use, go to
packaging/icons/ (the 64 and 256 px ones are the game's own): a PNG for each size and a
scalable SVG, with the icon's letters turned into outlines so it needs no font.
"""
import json
import os

import subprocess

from pngtools import render_svg


def fill(template, values):
    for key, value in values.items():
        template = template.replace("{" + key + "}", str(value))
    assert "{" not in template.replace("{}", ""), "unfilled placeholder in template"
    return template


def build(root):
    src_dir = os.path.join(root, "art", "pictures")
    with open(os.path.join(src_dir, "pictures.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    palettes = manifest.get("palettes", {})
    made = []
    for entry in manifest["pictures"]:
        with open(os.path.join(src_dir, entry["src"]), encoding="utf-8") as f:
            svg = f.read()
        values = dict(palettes.get(entry.get("palette", ""), {}))
        values.update(entry.get("vars", {}))
        for key, part in entry.get("parts", {}).items():
            with open(os.path.join(src_dir, part), encoding="utf-8") as f:
                values[key] = f.read().strip()
        if entry["src"].endswith(".svg.in"):
            svg = fill(svg, values)
        width, height = entry["size"]
        out = os.path.join(root, "assets", entry["out"] + ".png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        render_svg(svg, out, width, height)
        made.append(out)
    made += build_desktop_icons(root, src_dir, manifest["desktop_icons"])
    return made


def build_desktop_icons(root, src_dir, entry):
    src = os.path.join(src_dir, entry["src"])
    with open(src, encoding="utf-8") as f:
        svg = f.read()
    out = os.path.join(root, entry["out"])
    os.makedirs(os.path.dirname(out), exist_ok=True)
    made = []
    for size in entry["sizes"]:
        path = "%s_%d.png" % (out, size)
        render_svg(svg, path, size, size)
        made.append(path)
    # Cairo's SVG output draws text as glyph outlines.
    scalable = subprocess.run(["rsvg-convert", "-f", "svg", src], stdout=subprocess.PIPE,
                              check=True).stdout
    with open(out + ".svg", "wb") as f:
        f.write(scalable)
    made.append(out + ".svg")
    return made
