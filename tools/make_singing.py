# SPDX-License-Identifier: GPL-3.0-or-later
"""A child singing along, for the tests of the game's listening: -> tests/data/singing/.

For one song of each language, every name sung on time on its melody note by a child-like
voice (espeak-ng's Klatt synthesis, its formants raised well above an adult's, each note moved
by octaves to a child's pitch, about 250 to 470 Hz, each name up to 25 ms early or late and 30
cents sharp or flat, as a child sings), and the same voice 6 semitones off its notes. The
voice is not the song's own (the song's is Festival's or espeak-ng's other synthesis), as a
child's is not. Written dry, mono, 16 kHz Vorbis, aligned with the
song's start; the tests mix it over the song as a microphone in a room would hear both (and
make "a beat late" by moving it by the song's beat).
"""
import os

import numpy as np

import make_songs
import master
import pronunciation
import voice

RATE = 16000
SONGS = ("song_english_letters_slow", "song_spanish_letters_slow", "song_german_numbers_slow")
# Klatt's formant synthesis, not the song's voice: a child's voice is no copy of the song's.
CHILD_VOICES = {"en": "en-us+anika", "es": "es-419+anika", "de": "de+anika"}
# A child is not exact: each name a little early or late and a little sharp or flat.
JITTER_SECONDS = 0.025
DETUNE_CENTS = 30.0
OFF_KEY = 6
SERIAL = 8100


def child_key(key):
    """The note moved by whole octaves into 240-480 Hz."""
    while make_songs.hz(key) < 240.0:
        key += 12
    while make_songs.hz(key) >= 480.0:
        key -= 12
    return key


def child_line(score, song, shift):
    notes = make_songs.sung_notes(score, song)
    length = song["entries"][-1][1] + score["tail_seconds"]
    speeches = []
    for _, token, start, end, _ in notes:
        text = pronunciation.sung_text(score, song["lang"], token)
        speech, _ = make_songs.speech_for(text, CHILD_VOICES[song["lang"]], end - start)
        speeches.append(voice.brighten(speech))  # a child's formants sit higher still
    random = np.random.default_rng(11)
    detune = random.uniform(-DETUNE_CENTS, DETUNE_CENTS, len(notes)) / 100.0
    shifts = 0.03 + random.uniform(-JITTER_SECONDS, JITTER_SECONDS, len(notes))
    moved = [(i, tok, s, e, child_key(k) + shift + d) for (i, tok, s, e, k), d in zip(notes, detune)]
    lead, _ = make_songs.sing_line(moved, speeches, list(shifts), length)
    x = voice.resample(lead, make_songs.RATE, RATE)
    return 0.5 * x / max(1e-9, float(np.max(np.abs(x))))


def build(root, log=print):
    score, songs = make_songs.load(root)
    out_dir = os.path.join(root, "tests", "data", "singing")
    os.makedirs(out_dir, exist_ok=True)
    made = []
    for k, name in enumerate(SONGS):
        song = next(s for s in songs if s["file"] == name)
        for j, (suffix, shift) in enumerate((("child", 0), ("offkey", OFF_KEY))):
            path = os.path.join(out_dir, "%s.%s.ogg" % (name, suffix))
            master.encode(child_line(score, song, shift), RATE, path, SERIAL + 2 * k + j, 0)
            made.append(path)
            log("  %s: %d KB" % (os.path.relpath(path, root), os.path.getsize(path) // 1024))
    return made


if __name__ == "__main__":
    build(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
