# SPDX-License-Identifier: GPL-3.0-or-later
"""The band of a song: the arrangement of art/songs/score.json written as MIDI and played by
FluidSynth with a General MIDI SoundFont, in stereo at 44.1 kHz.

The arrangement: a glockenspiel doubles the tune (in the introduction it plays the first half
of the tune on its own, with the piano an octave below); the piano plays the chords, the bass
walks root and fifth, and a soft kit (kick, side stick, shaker) keeps the beat. Every note is
placed on the song's tempo map, so the tune lands on the entry times of the table.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

import midi

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SOUNDFONT_PACKAGE = "fluid-soundfont-gm"

GLOCKENSPIEL, PIANO, ACOUSTIC_BASS, NYLON_GUITAR = 9, 0, 32, 24
KICK, SIDE_STICK, SHAKER, CRASH, TRIANGLE = 36, 37, 82, 49, 81
DRUMS = 9

_NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8,
         "A": 9, "A#": 10, "Bb": 10, "B": 11}


def key(name):
    """'C4' -> 60, 'F#3' -> 54."""
    return 12 * (int(name[-1]) + 1) + _NOTE[name[:-1]]


def chord_keys(score, name, octave):
    return [key(p + str(octave)) for p in score["chords"][name]]


def arrange(score, tune, tempo, sung_beats, end_beat, intro_beats, length, transpose=0):
    """MIDI tracks of the whole song, every pitched note transpose semitones from the score.
    sung_beats: the beat of every sung entry (the tune's note k % len(melody) is sung at
    sung_beats[k]). Every note lasts to the next beat, so the band never falls silent
    before one."""
    melody, chords, verse_beats = tune["melody"], tune["chords"], tune["verse_beats"]
    glock = midi.Track(0, GLOCKENSPIEL, volume=100, pan=48, reverb=60, transpose=transpose)
    piano = midi.Track(1, PIANO, volume=92, pan=78, reverb=50, transpose=transpose)
    bass = midi.Track(2, ACOUSTIC_BASS, volume=112, pan=64, reverb=20, transpose=transpose)
    guitar = midi.Track(3, NYLON_GUITAR, volume=70, pan=30, reverb=40, transpose=transpose)
    drums = midi.Track(DRUMS, None, volume=90, pan=64, reverb=35)

    def span(b0, b1):
        return tempo.time(b1) - tempo.time(b0)

    # The tune: the first half as the introduction, then a doubling of every sung note.
    verse_note_beats = sung_beats[:len(melody)]
    for k, b in enumerate(verse_note_beats):
        if b >= intro_beats:
            break
        nb = verse_note_beats[k + 1] if k + 1 < len(verse_note_beats) else b + 1
        at = tempo.time(b - intro_beats)
        glock.note(at, span(b - intro_beats, nb - intro_beats), key(melody[k]) + 24, 104)
        piano.note(at, span(b - intro_beats, nb - intro_beats), key(melody[k]) + 12, 72)
    for k, b in enumerate(sung_beats):
        nb = sung_beats[k + 1] if k + 1 < len(sung_beats) else b + 2
        glock.note(tempo.time(b), span(b, min(nb, b + 2)),
                   key(melody[k % len(melody)]) + 24, 84)
    # The little run that fills the bar after each verse.
    n_verses = (len(sung_beats) + len(melody) - 1) // len(melody)
    last = verse_note_beats[-1]
    for v in range(n_verses - 1):
        for j, name in enumerate(tune.get("fill", [])):
            b = v * verse_beats + last + 1 + j
            if b >= (v + 1) * verse_beats:
                break
            glock.note(tempo.time(b), span(b, b + 1), key(name) + 24, 96)

    # Chords, bass and beat, half bar by half bar.
    b = -intro_beats
    while b < end_beat:
        in_verse = b % verse_beats if b >= 0 else b + intro_beats
        chord = chords[int(in_verse // 2) % len(chords)]
        t, step = tempo.time(b), span(b, b + 1)
        root = chord_keys(score, chord, 2)[0]
        if b % 2 == 0:
            bass.note(t, step, root, 100)
            drums.note(t, 0.1, KICK, 72)
        else:
            bass.note(t, step, root + 7, 84)
            drums.note(t, 0.1, SIDE_STICK, 44)
        top = chord_keys(score, chord, 4)
        voicing = sorted(chord_keys(score, chord, 3)[1:] + [top[0]])
        for m in voicing:
            piano.note(t, step, m, 58 if b % 2 else 46)
        guitar.note(t + 0.5 * step, 0.5 * step, voicing[-1] + 12 if b % 2 else voicing[1] + 12, 40)
        drums.note(t, 0.05, SHAKER, 54)
        drums.note(t + 0.5 * step, 0.05, SHAKER, 38)
        b += 1

    # Closing: the home chord with the jump of the characters, left to ring.
    t_end = tempo.time(end_beat)
    ring = length - t_end - 0.3
    home = chords[0]
    bass.note(t_end, ring, chord_keys(score, home, 2)[0], 100)
    drums.note(t_end, 0.1, KICK, 80)
    drums.note(t_end, 0.1, TRIANGLE, 60)
    for m in chord_keys(score, home, 3) + [chord_keys(score, home, 4)[0]]:
        piano.note(t_end, ring, m, 64)
    for j, m in enumerate(chord_keys(score, home, 5) + [chord_keys(score, home, 6)[0]]):
        glock.note(t_end + 0.12 * j, ring - 0.12 * j, m, 90)
    return [glock, piano, bass, guitar, drums]


def read_wav(path):
    """Samples of a WAV file as float (frames x channels), and its rate."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        raw = w.readframes(w.getnframes())
    data = np.frombuffer(raw, dtype="<i2" if width == 2 else "<i4").astype(np.float64)
    data /= 32768.0 if width == 2 else 2147483648.0
    return data.reshape(-1, channels), rate


def render(tracks, length):
    """Play the tracks with FluidSynth: stereo float samples (frames x 2) of length seconds."""
    with tempfile.TemporaryDirectory() as tmp:
        mid, wav = os.path.join(tmp, "band.mid"), os.path.join(tmp, "band.wav")
        midi.write(mid, tracks, length)
        subprocess.run(["fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", "0.6",
                        "-r", str(RATE), "-O", "s32", "-T", "wav", "-F", wav,
                        "-o", "synth.reverb.room-size=0.35", "-o", "synth.reverb.level=0.6",
                        "-o", "synth.reverb.width=0.8", "-o", "synth.cpu-cores=1",
                        SOUNDFONT, mid], check=True, stdout=subprocess.DEVNULL)
        x, rate = read_wav(wav)
    assert rate == RATE
    n = int(round(length * RATE))
    out = np.zeros((n, 2))
    out[:min(n, len(x))] = x[:n]
    return out
