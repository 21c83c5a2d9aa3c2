# SPDX-License-Identifier: GPL-3.0-or-later
"""The said names: every letter and number of each language sung on its own, and the
language's own name, -> assets/sounds/names/<code>/<token>.ogg (language.ogg for the name).

The same voice path as the songs (tools/make_songs.py, tools/voice.py): Festival's singing
mode, flite or espeak-ng makes the name, Praat puts it on one note ("said" in
art/songs/score.json, moved by the language's transpose as its songs are)
with the songs' scoop and vibrato, and each name must come out as its letter's or number's
name (tools/pronunciation.py). Each clip is one dry voice, mastered like the effect sounds
(tools/master.py) and encoded as mono Vorbis at the effects' rate. What was sung is kept in
tests/assets/voice/names_<code>.json for the asset tests.

The alphabet of a language is the one its letters song sings, in the song's order.
"""
import multiprocessing
import os
import shutil
import tempfile
import zlib

import numpy as np

import band
import catalog
import make_songs
import master
import pronunciation
import voice

OUT_RATE = 44100   # the effects' rate: the player has nothing to mirror above the voice
QUALITY = 2
LEAD_IN = 0.03     # silence before the name; the scoop starts with it
TAIL = 0.12        # after the name, for its fade
LANGUAGE = "language"


def alphabet(cat, language):
    """The letter tokens of a language's letters song, each once, in the order it sings them."""
    table = cat["tables"][language["songs"]["letters"]["slow"]["table"]]
    out = []
    for text, _ in table:
        if text.startswith("images/letters/") and catalog.token(text) not in out:
            out.append(catalog.token(text))
    return out


def numbers():
    return [str(n) for n in range(1, 11)]


def tokens(cat, language):
    return alphabet(cat, language) + numbers() + [LANGUAGE]


def clip_path(code, token):
    """The clip's resource path under sounds/, as the catalog lists it."""
    return "names/%s/%s" % (code, token)


def sing_one(score, lang, token):
    """(voice at OUT_RATE, what was sung) for one name on the said note."""
    key = band.key(score["said"]["note"]) + make_songs.transpose(score, lang)
    freq = make_songs.hz(key)
    seconds = make_songs.name_seconds(score, lang, token)
    speech, phones, text = make_songs.name_speech(score, lang, token, key, seconds)
    line = voice.Line()
    line.add_silence(LEAD_IN)
    line.add_name(speech, seconds)
    line.add_silence(TAIL)
    sung = voice.sing(line, [(LEAD_IN, LEAD_IN + seconds, freq)], OUT_RATE)
    fade = int(0.04 * OUT_RATE)
    sung[-fade:] *= np.linspace(1.0, 0.0, fade)
    return sung, pronunciation.record(score, lang, token, text, phones)


MAX_CLIP_SECONDS = 2.0


def clip_misses(path):
    """What a said name's clip misses of its aims, as the asset tests read it: the effects'
    loudness within 1 LU, a true peak of at most -1 dBTP, shorter than MAX_CLIP_SECONDS."""
    x, rate = master.decode(path)
    lufs, peak, seconds = master.loudness(x, rate), master.true_peak_db(x), len(x) / rate
    misses = []
    if abs(lufs - master.EFFECT_LUFS) > 1.0:
        misses.append("%.1f LUFS (aim: %.0f +- 1)" % (lufs, master.EFFECT_LUFS))
    if peak > -1.0:
        misses.append("peaks at %.1f dBTP (aim: at most -1)" % peak)
    if seconds >= MAX_CLIP_SECONDS:
        misses.append("lasts %.2f s (aim: under %.0f)" % (seconds, MAX_CLIP_SECONDS))
    return misses


def recognition_misses(code, clips):
    """What the English clips miss of the board's recognition aims
    (tools/check_songs.py CLIP_RECOGNISED_AT_LEAST), one line per set of letters or numbers;
    nothing for another language or without the recogniser."""
    import check_songs  # it reads this module; loaded only when English clips are checked
    if code != "en" or not check_songs.have_recogniser():
        return []
    misses = []
    for kind, names in (("letters", [t for t in clips if not t.isdigit() and t != LANGUAGE]),
                        ("numbers", [t for t in clips if t.isdigit()])):
        if not names:
            continue
        right, wrong = check_songs.clips_recognised(
            [(x[:, 0], rate) for x, rate in (master.decode(clips[t]) for t in names)], names, kind)
        aim = check_songs.CLIP_RECOGNISED_AT_LEAST[kind]
        if right < aim * len(names):
            misses.append("%s %s recognised %d/%d = %.0f %% (aim: at least %.0f %%), heard wrong: %s"
                          % (code, kind, right, len(names), 100.0 * right / len(names),
                             100.0 * aim, " ".join(wrong)))
    return misses


def make_language(args):
    """Every clip of a language, written only when each meets its aims and the English ones
    are recognised as the board needs: a miss stops the tool with a line naming it, and the
    files there stay."""
    root, score, cat, language = args
    code = language["code"]
    records, made = [], {}
    with tempfile.TemporaryDirectory() as tmp:
        for token in tokens(cat, language):
            sung, rec = sing_one(score, code, token)
            records.append(rec)
            pronunciation.check(score, code, [rec], "names/%s: " % code)
            # The stream serial comes from the clip's name: adding one leaves the others alone.
            serial = score["said"]["serial_base"] + zlib.crc32(clip_path(code, token).encode()) % 1000
            made[token] = os.path.join(tmp, token + ".ogg")
            master.encode_at(sung, OUT_RATE, made[token], serial, QUALITY, master.EFFECT_LUFS)
            misses = clip_misses(made[token])
            if misses:
                raise RuntimeError("names/%s/%s misses its aims, not written: %s" % (
                    code, token, "; ".join(misses)))
        misses = recognition_misses(code, made)
        if misses:
            raise RuntimeError("names/%s misses its aims, not written:\n  %s" % (
                code, "\n  ".join(misses)))
        paths = []
        for token, here in made.items():
            path = os.path.join(root, "assets", "sounds", clip_path(code, token) + ".ogg")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.move(here, path)
            paths.append(path)
    pronunciation.write(os.path.join(root, "tests", "assets", "voice", "names_%s.json" % code),
                        records)
    return paths


def build(root, log=print):
    score, _ = make_songs.load(root)
    cat = catalog.load(root)
    with multiprocessing.Pool(len(cat["languages"])) as pool:
        made = pool.map(make_language, [(root, score, cat, lang) for lang in cat["languages"]])
    for language, paths in zip(cat["languages"], made):
        size = sum(os.path.getsize(p) for p in paths)
        log("  names/%s: %d clips, %d KB" % (language["code"], len(paths), size // 1024))
    return [p for paths in made for p in paths]
