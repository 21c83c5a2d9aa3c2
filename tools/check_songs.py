#!/usr/bin/python3
"""Measure the finished songs: decode each OGG with sox and report, for every sung entry,
the distance from its entry time to the nearest detected onset of the voice band."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalog  # noqa: E402
import voice  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    only = sys.argv[1:]
    worst_all = 0.0
    for song in catalog.songs(catalog.load(root)):
        if only and song["file"] not in only:
            continue
        path = os.path.join(root, "assets", "sounds", song["file"] + ".ogg")
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "d.wav")
            subprocess.run(["sox", path, "-b", "16", wav], check=True)
            x, rate = voice.read_wav(wav)
        found = voice.onsets(x)
        times = [t for text, t in song["entries"] if not text.startswith("CODE:")]
        errors = [min(abs(o - t) for o in found) for t in times]
        worst = max(errors)
        worst_all = max(worst_all, worst)
        extra = len(found) - len(times)
        print("%-28s %5.1f s  %3d names  %3d onsets  worst %4.0f ms  %s" % (
            song["file"], len(x) / rate, len(times), len(found), worst * 1000,
            "" if worst <= 0.03 else "LATE at %s" % [round(t, 2) for t, e in zip(times, errors) if e > 0.03]))
    print("worst onset error %.0f ms" % (worst_all * 1000))
    return 0 if worst_all <= 0.03 else 1


if __name__ == "__main__":
    sys.exit(main())
