# SPDX-License-Identifier: GPL-3.0-or-later
"""What each letter or number is sung as, and whether the synthesizers made its name of it.

art/songs/score.json lists, per language and token, the text the voice is given and the name
that text must come out as: the phones flite speaks or Festival sings (the same phone set)
and the IPA espeak-ng reads. Either would say a lone "A" as the article ("ax"); the check
catches every such word.

The tools keep what was sung beside the songs (tests/assets/voice/<song>.names.json and
names_<code>.json for the name clips): per sung name its token, its text and the phones,
so that the asset tests can check them against the score as well.
"""
import json
import os

import voice

ENGINES = ("festival", "flite", "espeak")


def says(score, lang, token):
    return score["names"][lang]["says"][token]


def sung_text(score, lang, token):
    return says(score, lang, token).get("sing", token)


# The vowels of the IPA espeak-ng writes: a run of them (a diphthong, a long vowel) is one
# syllable.
IPA_VOWELS = set("aeiouyɑɐɒæɛɜəɪɔʊʌøœɵɯɤɨʉɘɞʏː")


def syllables(score, lang, token):
    ipa, count, before = says(score, lang, token)["espeak"], 0, False
    for ch in ipa:
        vowel = ch in IPA_VOWELS
        count += vowel and not before
        before = vowel
    return max(1, count)


def engine(score, lang):
    """"flite", "festival_singing" or "espeak" (espeak-ng, when the score names none)."""
    return score["names"][lang].get("engine", "espeak")


def sings_with_festival(score, lang):
    return engine(score, lang) == "festival_singing"


# The key under which a record keeps the phones of the engine that made the name.
PHONES_KEY = {"festival_singing": "festival", "flite": "flite", "espeak": "espeak"}


def record(score, lang, token, text, phones):
    """What was sung for a token: the singer's own phones, and for a language flite or
    Festival makes, espeak-ng's reading of the same text beside them."""
    out = {"token": token, "sing": text}
    out[PHONES_KEY[engine(score, lang)]] = phones
    if engine(score, lang) != "espeak":
        out["espeak"] = voice.espeak_reads(text, score["names"][lang]["espeak_reads"])
    return out


def faults(score, lang, records, where=""):
    """One line per sung name that is not its letter's or number's name in the language."""
    out = []
    for rec in records:
        want = says(score, lang, rec["token"])
        for engine in ENGINES:
            if engine in want and rec.get(engine) != want[engine]:
                out.append('%s%s sung as "%s": %s gives "%s", not "%s"' % (
                    where, rec["token"], rec["sing"], engine, rec.get(engine), want[engine]))
    return out


def check(score, lang, records, where):
    wrong = faults(score, lang, records, where)
    if wrong:
        raise RuntimeError("names sung wrong:\n  " + "\n  ".join(wrong))


def write(path, records):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(json.dumps(r, ensure_ascii=False) for r in records) + "\n]\n")
