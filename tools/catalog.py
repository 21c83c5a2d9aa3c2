# SPDX-License-Identifier: GPL-3.0-or-later
"""The song catalog (assets/songs.json) as the art tools see it: every song the game plays,
with its clip name, language code and entry-time table."""
import json
import os

CONTENTS = ("letters", "numbers")
SPEEDS = ("slow", "fast")


def load(root):
    with open(os.path.join(root, "assets", "songs.json"), encoding="utf-8") as f:
        return json.load(f)


def songs(catalog):
    """Each song once, in catalog order: dicts with file, lang (code), content ("letters" or
    "numbers"), table, entries."""
    out = []
    for language in catalog["languages"]:
        for content in CONTENTS:
            for speed in SPEEDS:
                song = language["songs"][content][speed]
                out.append({
                    "file": song["clip"],
                    "lang": language["code"],
                    "content": content,
                    "table": song["table"],
                    "entries": [(text, float(t)) for text, t in catalog["tables"][song["table"]]],
                })
    return out


def token(entry_text):
    """"images/letters/CH" -> "CH", "images/numbers/10" -> "10"; codes stay as they are."""
    return entry_text.rsplit("/", 1)[-1]
