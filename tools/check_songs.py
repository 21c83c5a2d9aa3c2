#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measure the finished songs as a listener would, song by song:

- onset: the worst distance (ms) from an entry time to the sung start of its name, found in
  the lead voice (tests/assets/voice/) and confirmed in the shipped mix (tools/measure.py);
- match: the weakest correlation of a name's voice with the mix at that place (0 where the
  mix matches the voice better at another lag);
- pitch: the worst median deviation (cents) of a sung note from its note;
- hole: the most the mix falls in the 50 ms before a name below its level over the beat
  before (tools/measure.py): at most 6 dB;
- loudness (LUFS integrated) and true peak (dBTP) of the decoded mix, and the file size;
- for English: the share of sung names that pocketsphinx (en-us model, a grammar of only the
  26 letter names or the 10 number words, a dictionary with only each name's own
  pronunciation) recognises in names cut from the shipped mix, each from 100 ms before its
  entry to the next entry: at least 50 % of the letters and 90 % of the numbers;
- for Spanish and German: the share of sung names in the lead voice that are nearest to their
  own name spoken naturally by each of three other voices, the worst voice's figure
  (tools/intelligibility.py): at least 40 % of the
  letters and 90 % of the numbers.

    tools/check_songs.py [--lead] [--muffled] [--voices DIR] [song_file ...]
    tools/check_songs.py --names

It exits with 1 when a song misses an aim and 2 on a song it does not know.

--lead recognises the English names in the lead voice alone (tests/assets/voice/, at
11025 Hz: band-limited to 5.5 kHz) instead of the mix (decoded at 44.1 kHz, heard at the
recogniser's 16 kHz); make-assets prints both at full rate (the lead before the codec, the
mix decoded) as it makes the songs. --muffled
checks a clearly worse render of the Spanish and German lead voices (low-passed at 900 Hz),
which must fail; --voices reads the lead voices from DIR (an older render's, to compare).
--names checks the said names of the letter board instead (sounds/names/<code>/), each clip
alone: English recognised (at least 80 % of the letters and all the numbers), Spanish and
German understood (the songs' aims).
"""
import os
import runpy
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from scipy import signal  # noqa: E402

import catalog  # noqa: E402
import intelligibility  # noqa: E402
import make_names  # noqa: E402
import make_songs  # noqa: E402
import master  # noqa: E402
import measure  # noqa: E402
import song_aims  # noqa: E402
import voice  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"
# The recogniser's dictionary, strict: each name has only its own pronunciation (CMUdict lets
# "a" be the article AH as well, which hid an A sung as "uh").
STRICT_DICTIONARY = {
    "a": "EY", "b": "B IY", "c": "S IY", "d": "D IY", "e": "IY", "f": "EH F", "g": "JH IY",
    "h": "EY CH", "i": "AY", "j": "JH EY", "k": "K EY", "l": "EH L", "m": "EH M", "n": "EH N",
    "o": "OW", "p": "P IY", "q": "K Y UW", "r": "AA R", "s": "EH S", "t": "T IY", "u": "Y UW",
    "v": "V IY", "w": "D AH B AH L Y UW", "x": "EH K S", "y": "W AY", "z": "Z IY",
    "one": "W AH N", "two": "T UW", "three": "TH R IY", "four": "F AO R", "five": "F AY V",
    "six": "S IH K S", "seven": "S EH V AH N", "eight": "EY T", "nine": "N AY N", "ten": "T EH N",
}
LETTER_WORDS = "a b c d e f g h i j k l m n o p q r s t u v w x y z".split()
NUMBER_WORDS = "one two three four five six seven eight nine ten".split()
CUT_BEFORE = 0.1  # each name is cut from this long before its entry to the next entry
RECOGNISED_AT_LEAST = {"letters": 0.5, "numbers": 0.9}   # English, in the shipped mix
# Spanish and German, in the lead voice alone, the worst of three reference voices: a render
# muffled to 900 Hz falls below both (letters 5-12 %, numbers 52-67 %).
UNDERSTOOD_AT_LEAST = {"letters": 0.4, "numbers": 0.9}


def have_recogniser():
    if shutil.which("pocketsphinx_batch") and os.path.isdir(MODEL):
        return True
    print("(no recognition figures: install pocketsphinx and pocketsphinx-en-us)")
    return False


def recognise(cuts, words):
    """pocketsphinx_batch over 16 kHz cuts with a one-word grammar: the word heard per cut."""
    with tempfile.TemporaryDirectory() as tmp:
        gram, dic = os.path.join(tmp, "words.gram"), os.path.join(tmp, "words.dict")
        with open(gram, "w") as f:
            f.write("#JSGF V1.0;\ngrammar words;\npublic <word> = %s;\n" % " | ".join(words))
        with open(dic, "w") as f:
            f.writelines("%s %s\n" % (w, STRICT_DICTIONARY[w]) for w in words)
        with open(os.path.join(tmp, "list.ctl"), "w") as ctl:
            for k, cut in enumerate(cuts):
                voice.write_wav(os.path.join(tmp, "c%03d.wav" % k), cut, 16000)
                ctl.write("c%03d\n" % k)
        hyp = os.path.join(tmp, "out.hyp")
        subprocess.run(["pocketsphinx_batch", "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", dic, "-jsgf", gram,
                        "-ctl", os.path.join(tmp, "list.ctl"), "-cepdir", tmp, "-cepext", ".wav",
                        "-adcin", "yes", "-adchdr", "44", "-hyp", hyp],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        heard = {}
        with open(hyp) as f:
            for line in f:
                text, _, utt = line.rpartition("(")
                heard[utt.split()[0]] = text.strip().split()
    return [heard.get("c%03d" % k, []) for k in range(len(cuts))]


def with_noise_floor(mono16):
    """A faint noise floor under a voice alone: the recogniser hears digital silence as a word."""
    return mono16 + 1e-3 * float(np.max(np.abs(mono16))) * \
        np.random.default_rng(1).standard_normal(len(mono16))


def word_of(token, words):
    """The recogniser's word for a token: "A" -> "a", "7" -> "seven"."""
    return words[int(token) - 1] if token.isdigit() else token.lower()


def recognised_in(song, notes, mono16, words):
    """(right, names, heard wrong) of a song's sung names in a 16 kHz mono signal, each name
    cut from CUT_BEFORE before its entry to the next entry."""
    cuts, truth = [], []
    entry_times = [t for _, t in song["entries"]]
    for i, token, start, end, key in notes:
        stop = entry_times[i + 1] if i + 1 < len(entry_times) else end + 0.3
        a, b = int((start - CUT_BEFORE) * 16000), int(stop * 16000)
        cuts.append(mono16[a:b] / max(1e-6, float(np.max(np.abs(mono16[a:b])))) * 0.7)
        truth.append(word_of(token, words))
    got = recognise(cuts, words)
    right = sum(1 for g, t in zip(got, truth) if g == [t])
    wrong = sorted({"%s>%s" % (t, g[0] if g else "-") for g, t in zip(got, truth) if g != [t]})
    return right, len(truth), wrong


def full_rate_figures(song, notes, mix, lead, rate):
    """English recognition at full rate: the mix, and the lead voice alone (with a faint noise
    floor), both from rate down to the recogniser's 16 kHz; "" where there is no recogniser."""
    if song["lang"] != "en" or not have_recogniser():
        return ""
    words = LETTER_WORDS if "letters" in song["file"] else NUMBER_WORDS
    out = []
    for what, x in (("mix", mix.mean(axis=1) if mix.ndim == 2 else mix), ("lead alone", lead)):
        mono16 = signal.resample_poly(x, 16000, rate)
        if what != "mix":
            mono16 = with_noise_floor(mono16)
        right, total, _ = recognised_in(song, notes, mono16, words)
        out.append("%s %d/%d = %.0f %%" % (what, right, total, 100.0 * right / total))
    return "recognised at full rate: " + ", ".join(out)


# The letter board's English clips, each alone: tools/make_names.py refuses to write a set
# that misses these.
CLIP_RECOGNISED_AT_LEAST = {"letters": 0.8, "numbers": 1.0}


def clips_recognised(clips, tokens, kind):
    """(right, heard wrong) of English said names, each clip (samples, rate) alone with a
    quarter second of quiet around it and a faint noise floor, against the grammar of the
    letters or the numbers."""
    words = LETTER_WORDS if kind == "letters" else NUMBER_WORDS
    quiet = np.zeros(int(0.25 * 16000))
    cuts = []
    for x, rate in clips:
        y = with_noise_floor(np.concatenate(
            [quiet, signal.resample_poly(x, 16000, rate), quiet]))
        cuts.append(y / float(np.max(np.abs(y))) * 0.7)
    got = recognise(cuts, words)
    truth = [word_of(t, words) for t in tokens]
    right = sum(1 for g, t in zip(got, truth) if g == [t])
    wrong = sorted("%s>%s" % (t, g[0] if g else "-") for g, t in zip(got, truth) if g != [t])
    return right, wrong


def check_names(root, score, can_recognise):
    """The said names of the letter board, each clip alone with a little quiet around it:
    English recognised, Spanish and German understood, against the songs' aims."""
    ok = True
    cat = catalog.load(root)
    print("%-16s %s" % ("names", "recognised / understood"))
    for language in cat["languages"]:
        code = language["code"]
        for kind, tokens in (("letters", make_names.alphabet(cat, language)),
                             ("numbers", make_names.numbers())):
            clips = [master.decode(os.path.join(root, "assets", "sounds",
                                                make_names.clip_path(code, t) + ".ogg"))
                     for t in tokens]
            if code == "en":
                if not can_recognise:
                    continue
                right, misses = clips_recognised([(x[:, 0], rate) for x, rate in clips],
                                                 tokens, kind)
                floor, how = CLIP_RECOGNISED_AT_LEAST[kind], "recognised"
            else:
                refs = intelligibility.references(score, code, tokens)
                cuts = [voice.resample(x[:, 0], rate, intelligibility.RATE) for x, rate in clips]
                right = intelligibility.understood(score, code, cuts, tokens, refs)
                misses, floor, how = [], UNDERSTOOD_AT_LEAST[kind], "understood"
            good = right >= floor * len(tokens)
            ok = ok and good
            print("%-16s %d/%d = %.0f %% %s%s%s" % (
                "%s %s" % (code, kind), right, len(tokens), 100.0 * right / len(tokens), how,
                "  (heard wrong: %s)" % " ".join(misses) if misses else "",
                "" if good else "  <- out of limits"))
    return 0 if ok else 1


def intelligible(score, song, notes, stem, stem_rate, muffled, refs):
    """(understood, names): the sung names of a song in the lead voice alone that are nearest
    to their own name spoken by the reference voices (tools/intelligibility.py)."""
    kind = "letters" if "letters" in song["file"] else "numbers"
    tokens = sorted({token for _, token, *_ in notes})
    key = (song["lang"], kind)
    if key not in refs:
        refs[key] = intelligibility.references(score, song["lang"], tokens)
    x = voice.resample(stem, stem_rate, intelligibility.RATE)
    if muffled:
        # A clearly worse render: the voice as through a blanket, its consonants gone.
        x = signal.sosfilt(signal.butter(4, 900.0, "low", fs=intelligibility.RATE, output="sos"), x)
    cuts, truth = [], []
    for _, token, start, end, _ in notes:
        a, b = int((start - 0.03) * intelligibility.RATE), int(end * intelligibility.RATE)
        cuts.append(x[a:b])
        truth.append(token)
    return intelligibility.understood(score, song["lang"], cuts, truth, refs[key]), len(truth)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    # The art tools' installer brings what this needs too (pocketsphinx with its model).
    runpy.run_path(os.path.join(here, "make-assets"), run_name="make_assets")["ensure_packages"]()
    args = sys.argv[1:]
    lead_alone = "--lead" in args
    worse = "--muffled" in args
    voices = os.path.join(root, "tests", "assets", "voice")
    if "--voices" in args:
        voices = args.pop(args.index("--voices") + 1)
    only = [a for a in args if not a.startswith("--")]
    refs = {}
    score, songs = make_songs.load(root)
    unknown = sorted(set(only) - {song["file"] for song in songs})
    if unknown:
        print("no such song: %s (the songs: %s)" % (", ".join(unknown),
                                                    ", ".join(s["file"] for s in songs)))
        return 2
    ok = True
    can_recognise = have_recogniser()
    if "--names" in args:
        return check_names(root, score, can_recognise)
    print("%-28s %7s %6s %6s %6s %7s %6s %6s %s" % ("song", "onset", "match", "pitch", "hole",
                                                      "LUFS", "dBTP", "KB", "recognised"))
    for song in songs:
        if only and song["file"] not in only:
            continue
        path = os.path.join(root, "assets", "sounds", song["file"] + ".ogg")
        mix, rate = master.decode(path)
        stem, stem_rate = master.decode(os.path.join(voices, song["file"] + ".ogg"))
        stem = stem[:, 0]
        notes = make_songs.sung_notes(score, song)
        figures, misses = song_aims.measured(score, song, notes, mix, rate, stem, stem_rate, path)
        worst_onset, worst_match, worst_pitch = figures["onset"], figures["match"], figures["pitch"]
        hole, lufs, peak, size = figures["hole"], figures["lufs"], figures["peak"], figures["bytes"]
        heard, heard_enough = "", True
        if song["lang"] == "en" and can_recognise:
            words = LETTER_WORDS if "letters" in song["file"] else NUMBER_WORDS
            if lead_alone:
                mono16 = with_noise_floor(signal.resample_poly(stem, 16000, stem_rate))
            else:
                mono16 = signal.resample_poly(mix.mean(axis=1), 16000, rate)
            right, total, wrong = recognised_in(song, notes, mono16, words)
            heard = "%d/%d = %.0f %%" % (right, total, 100.0 * right / total)
            heard += "  (heard wrong: %s)" % " ".join(wrong) if wrong else ""
            floor = RECOGNISED_AT_LEAST["letters" if "letters" in song["file"] else "numbers"]
            heard_enough = lead_alone or right >= floor * total
        if song["lang"] != "en":
            understood, total = intelligible(score, song, notes, stem, stem_rate, worse, refs)
            heard = "%d/%d = %.0f %% understood" % (understood, total, 100.0 * understood / total)
            kind = "letters" if "letters" in song["file"] else "numbers"
            heard_enough = understood >= UNDERSTOOD_AT_LEAST[kind] * total
        good = not misses and hole <= measure.MAX_HOLE_DB and heard_enough
        ok = ok and good
        print("%-28s %5.0fms %6.2f %5.1fc %4.0fdB %7.1f %6.1f %6d %s%s" % (
            song["file"], worst_onset * 1000, worst_match, worst_pitch, hole, lufs, peak,
            size // 1024, heard, "" if good else "  <- out of limits"))
        for miss in misses:
            print("    " + miss)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
