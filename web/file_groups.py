#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sorts the assets of the browser build into what the page fetches when, from the scene files
and the song catalog, so a new picture or scene needs no list kept by hand:

- the start package (singalong.data, which the first frame waits for): the project file, the
  catalog, and the first scene (the splash) with its pictures and sounds;
- one group of files per other scene, named after it: its scene file, the templates it names and
  what they refer to, and the files web/file_groups.json adds to it (files its code loads by
  path without asking whether they are there); the main scene's group also takes what the
  catalog names besides its songs and its letter board (the language buttons, each language's
  said name). A group crosses the wire as one pack (its files one after another: one request
  instead of dozens, each waiting for its answer on a slow link);
- every other asset (the songs and their pictures, the letter board's pictures and names, what
  web/file_groups.json lists as fetched one by one, the portrait picture), fetched when the game
  asks for it or ahead of it; every asset but the start package's is on the site one by one as
  well;
- the icons, which are the page's own files.

    file_groups.py plan ASSETS MAIN_SCENE EXTRAS_JSON OUT_CMAKE
        writes OUT_CMAKE: SINGALONG_BOOT_FILES, SINGALONG_LOOSE_FILES and SINGALONG_GROUP_FILES
        (paths under ASSETS), for the build to preload, copy and pack
    file_groups.py pack ASSETS MAIN_SCENE EXTRAS_JSON SITE OUT_JS
        writes SITE/assets/packs/<group>.pack, SITE/files.json and OUT_JS (the same as
        Module.singalongGroups for the page): {"main": MAIN_SCENE, "groups": {group: {"pack":
        "assets/packs/<group>.pack", "size": bytes, "files": [["/assets/…", offset, size], …]}}}
        (a group other than the main one holds only the files the main one does not: it is
        complete when both are; the main one's files that web/file_groups.json says come after
        its first frame are the group MAIN_SCENE.later, which the main one names as "then", and
        those it says come last MAIN_SCENE.last, named by the one before and marked "last"), and "languages": [{"code", "stored", "files": [...]}], the
        files each language plays besides the groups (its songs at both speeds with their
        pictures, its letter board's pictures and names), which the page keeps for offline play
"""
import fnmatch
import json
import os
import re
import sys

RESOURCE = re.compile(r"^(images|sounds)/[A-Za-z0-9_./-]+$")
EXTENSIONS = (".png", ".ogg")


def strings(value):
    """Every text in a JSON value."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def sort_assets(assets, main_scene, extras_path):
    """(boot files, {group: files}, loose files), as paths under `assets`."""
    every = set()
    for folder, _, names in os.walk(assets):
        for name in names:
            every.add(os.path.relpath(os.path.join(folder, name), assets).replace(os.sep, "/"))

    templates = {n[len("templates/"):-len(".json")] for n in every
                 if n.startswith("templates/") and n.endswith(".json")}

    def refs(data_file, seen=None):
        """A scene or template file, the picture and sound files it refers to, and the same of
        the templates it names."""
        seen = seen if seen is not None else set()
        if data_file in seen:
            return set()
        seen.add(data_file)
        found = {data_file}
        for text in strings(load(os.path.join(assets, data_file))):
            if text in templates:
                found |= refs(f"templates/{text}.json", seen)
            elif RESOURCE.match(text):
                found |= {text + ext for ext in EXTENSIONS if text + ext in every}
        return found

    project = load(os.path.join(assets, "project.json"))
    first = project["first_scene"]
    boot = {"project.json", "songs.json"} | refs(f"scenes/{first}.json")

    catalog = load(os.path.join(assets, "songs.json"))

    def clip(name):
        return f"sounds/{name}.ogg"  # the catalog names its clips under sounds/

    # What the game asks for before it uses it (a song and its pictures when chosen, the letter
    # board's tiles and names when it opens), fetched one by one.
    songs = set()
    for language in catalog["languages"]:
        for speeds in language["songs"].values():
            for song in speeds.values():
                songs.add(clip(song["clip"]))
        for side in language.get("board", {}).values():
            for picture, name in side:
                songs |= {picture + ".png", clip(name)}
    for table in catalog["tables"].values():
        for entry in table:
            if RESOURCE.match(str(entry[0])):
                songs.add(entry[0] + ".png")
    # Everything else the catalog names (the language buttons, each language's name said after
    # a change) the main screen loads as it needs it, without asking: it comes with the main
    # screen's files.
    named = {text + ext for text in strings(catalog) if RESOURCE.match(text)
             for ext in EXTENSIONS if text + ext in every}
    named |= {clip(l["said"]) for l in catalog["languages"] if "said" in l}
    extras_file = load(extras_path) if os.path.exists(extras_path) else {}
    for pattern in extras_file.get("one_by_one", []):
        songs |= set(fnmatch.filter(every, pattern))
    songs &= every
    unplaced = named - every
    if unplaced:
        raise SystemExit("file_groups.py: the catalog names files that are not in the assets: " +
                         ", ".join(sorted(unplaced)))
    icons = {n for n in every if n.startswith("images/icons/")}

    extras = extras_file.get("groups", {})
    groups = {}
    for name in sorted(n for n in every if n.startswith("scenes/") and n.endswith(".json")):
        scene = name[len("scenes/"):-len(".json")]
        if scene != first:
            groups[scene] = refs(name)
    for group, patterns in extras.items():
        for pattern in patterns:
            groups.setdefault(group, set()).update(fnmatch.filter(every, pattern))
    groups.setdefault(main_scene, set())
    groups[main_scene] |= named - songs
    groups = {k: v - boot for k, v in groups.items()}
    # Every other scene is reached from the main one, whose files are there by then: its pack
    # holds only its own.
    groups = {k: v if k == main_scene else v - groups[main_scene] for k, v in groups.items()}
    # The main scene's files its first frame neither shows nor plays come right after it, in a
    # pack of their own: the menu is on the screen sooner.
    # Those that come last, in the background, are taken out first: a file named by both lists
    # (the menu's music is one of the sounds) comes last.
    for suffix, key in ((".last", "last"), (".later", "after_first_frame")):
        part = set()
        for pattern in extras_file.get(key, []):
            part |= set(fnmatch.filter(groups[main_scene], pattern))
        if part:
            groups[main_scene] -= part
            groups[main_scene + suffix] = part
    return boot, groups, every - boot - icons


def language_files(assets):
    """For each language of the catalog: its code, its stored number and the files its songs
    (both speeds) and its letter board show and play, as the page names them."""
    catalog = load(os.path.join(assets, "songs.json"))
    out = []
    for language in catalog["languages"]:
        files = []
        for speeds in language["songs"].values():
            for song in speeds.values():
                files.append(f"sounds/{song['clip']}.ogg")
                files += [entry[0] + ".png" for entry in catalog["tables"][song["table"]]
                          if RESOURCE.match(str(entry[0]))]
        for side in language.get("board", {}).values():
            for picture, name in side:
                files += [picture + ".png", f"sounds/{name}.ogg"]
        present = [f for f in dict.fromkeys(files) if os.path.isfile(os.path.join(assets, f))]
        out.append({"code": language["code"], "stored": language.get("stored"),
                    "files": ["/assets/" + f for f in present]})
    return out


def plan(assets, main_scene, extras_path, out_cmake):
    boot, groups, loose = sort_assets(assets, main_scene, extras_path)
    in_groups = set().union(*groups.values())
    with open(out_cmake, "w", encoding="utf-8") as f:
        for name, files in (("BOOT", boot), ("LOOSE", loose), ("GROUP", in_groups)):
            f.write(f"set(SINGALONG_{name}_FILES\n" + "".join(f"  {p}\n" for p in sorted(files)) + ")\n")


def pack(assets, main_scene, extras_path, site, out_js):
    _, groups, _ = sort_assets(assets, main_scene, extras_path)
    os.makedirs(os.path.join(site, "assets", "packs"), exist_ok=True)
    listed = {}
    for group, files in sorted(groups.items()):
        name = f"assets/packs/{group}.pack"
        entries = []
        at = 0
        with open(os.path.join(site, name), "wb") as out:
            for path in sorted(files):
                with open(os.path.join(assets, path), "rb") as f:
                    data = f.read()
                out.write(data)
                entries.append(["/assets/" + path, at, len(data)])
                at += len(data)
        listed[group] = {"pack": name, "size": at, "files": entries}
    # Which pack follows which, and the one fetched only in the background behind the rest.
    chain = [g for g in (main_scene, main_scene + ".later", main_scene + ".last") if g in listed]
    for first, then in zip(chain, chain[1:]):
        listed[first]["then"] = then
    if main_scene + ".last" in listed:
        listed[main_scene + ".last"]["last"] = True
    text = json.dumps({"main": main_scene, "groups": listed, "languages": language_files(assets)}, indent=1)
    with open(os.path.join(site, "files.json"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    with open(out_js, "w", encoding="utf-8") as f:
        f.write(f"Module.singalongGroups = {text};\n")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "plan":
        plan(*sys.argv[2:])
    elif len(sys.argv) == 7 and sys.argv[1] == "pack":
        pack(*sys.argv[2:])
    else:
        print("usage: file_groups.py plan ASSETS MAIN_SCENE EXTRAS_JSON OUT_CMAKE\n"
              "       file_groups.py pack ASSETS MAIN_SCENE EXTRAS_JSON SITE OUT_JS", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
