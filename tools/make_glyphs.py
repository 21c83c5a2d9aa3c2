# SPDX-License-Identifier: GPL-3.0-or-later
"""Letter and number sprites: art/glyphs/ -> assets/images/letters, assets/images/numbers."""
import json
import os

from pngtools import render_svg


def fill_template(template, values):
    for key, value in values.items():
        template = template.replace("{" + key + "}", str(value))
    return template


def build(root):
    src = os.path.join(root, "art", "glyphs")
    with open(os.path.join(src, "glyphs.json"), encoding="utf-8") as f:
        table = json.load(f)
    with open(os.path.join(src, "glyph.svg.in"), encoding="utf-8") as f:
        template = f.read()
    height, size, palette = table["height"], table["font_size"], table["palette"]
    made = []
    for group, folder in (("letters", "letters"), ("numbers", "numbers")):
        out_dir = os.path.join(root, "assets", "images", folder)
        os.makedirs(out_dir, exist_ok=True)
        for i, (name, text, width) in enumerate(table[group]):
            top, bottom, ring = palette[i % len(palette)]
            # Baseline chosen so that the capital sits in the middle with room for the
            # tilde of Ñ above and the outline and shadow below.
            base = height / 2 + 0.36 * size + 4
            svg = fill_template(template, {
                "W": width, "H": height, "TEXT": text, "FILL_TOP": top, "FILL_BOTTOM": bottom,
                "RING": ring, "OUTLINE": table["outline_width"],
                "RING_OUT": table["ring_width"][0], "RING_IN": table["ring_width"][1],
                "SIZE": size, "CX": width / 2, "BASE": round(base, 1),
                "SHADOW_Y": round(base + 8, 1), "SPACING": -4 if len(text) > 1 else 0,
                # The fill's gradient runs from the capital's top to the baseline.
                "TOP": round(base - 0.72 * size, 1),
            })
            out = os.path.join(out_dir, name + ".png")
            render_svg(svg, out, width, height)
            made.append(out)
    return made
