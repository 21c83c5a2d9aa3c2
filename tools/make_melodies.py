# SPDX-License-Identifier: GPL-3.0-or-later
"""The melody the game listens for: art/songs/score.json and assets/songs.json -> assets/melodies.json.

For every song of the catalog, each sung name: its entry in the song's table, its melody note
(MIDI key), when the song's voice stops singing it and which phrase it belongs to: the tunes
run in lines of two bars (eight beats), and each line is a phrase. The game reads this table to
judge whether a child sings a name on its note while the song sings it, and to give a star per
phrase sung with.
"""
import json
import os

import make_songs

PHRASE_BEATS = 8


def melodies(root):
    score, songs = make_songs.load(root)
    out = {}
    for song in songs:
        beat = score["tables"][song["table"]]["beat"]
        entries = [(make_songs.catalog.token(text), t) for text, t in song["entries"]]
        tempo = make_songs.TempoMap(entries, beat)
        names = []
        for index, _, start, end, key in make_songs.sung_notes(score, song):
            # The tunes run in lines of two bars: eight beats from the first sung name.
            phrase = int(tempo.entry_beats[index] // PHRASE_BEATS)
            names.append([index, key, round(end - start, 3), phrase])
        # Counted from 0 without gaps (a line may have no sung name).
        renumber = {p: k for k, p in enumerate(sorted({n[3] for n in names}))}
        for n in names:
            n[3] = renumber[n[3]]
        out[song["file"]] = {"beat": beat, "names": names}
    return out


def build(root, log=print):
    path = os.path.join(root, "assets", "melodies.json")
    table = {
        "comment": "Made by tools/make_melodies.py from art/songs/score.json. For each song, its "
                   "beat in seconds and every sung name: [entry index in the song's table, melody "
                   "note as a MIDI key, seconds the song's voice sings it from its entry, phrase].",
        "songs": melodies(root),
    }
    # One song a line keeps the file short and its changes readable.
    lines = ['{', '  "comment": %s,' % json.dumps(table["comment"]), '  "songs": {']
    songs = sorted(table["songs"].items())
    for k, (name, song) in enumerate(songs):
        lines.append('    %s: %s%s' % (json.dumps(name), json.dumps(song, separators=(",", ":")),
                                       "," if k + 1 < len(songs) else ""))
    lines += ['  }', '}']
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    log("  melodies.json: %d songs" % len(table["songs"]))
    return [path]


if __name__ == "__main__":
    build(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
