"""The songs of assets/songs.json, made from art/songs/score.json -> assets/sounds/song_*.ogg.

Each song: a four-bar instrumental introduction that plays the first half of the tune,
then every letter or number name sung on its melody note so that it starts at its entry
time, over bass, chords and a soft beat, and a closing chord that rings out a little
after the last entry.
"""
import json
import os
import subprocess
import tempfile

import numpy as np

import catalog
import synth
import voice

RATE = synth.RATE
INTRO_BEATS = 16
CODE_PREFIX = "CODE:"


def load(root):
    with open(os.path.join(root, "art", "songs", "score.json"), encoding="utf-8") as f:
        score = json.load(f)
    return score, catalog.songs(catalog.load(root))


class TempoMap:
    """Beat number <-> seconds. Every entry sits on a half beat of the tune; between
    entries time runs linearly, before the first and after the last at the nominal beat."""

    def __init__(self, entries, beat):
        self.beat = beat
        t0 = entries[0][1]
        beats, times = [], []
        for _, t in entries:
            b = round((t - t0) / beat * 2) / 2
            if not beats or b > beats[-1]:
                beats.append(b)
                times.append(t)
        self.beats, self.times = np.array(beats), np.array(times)
        self.entry_beats = [round((t - t0) / beat * 2) / 2 for _, t in entries]

    def time(self, b):
        if b <= self.beats[0]:
            return float(self.times[0] + (b - self.beats[0]) * self.beat)
        if b >= self.beats[-1]:
            return float(self.times[-1] + (b - self.beats[-1]) * self.beat)
        return float(np.interp(b, self.beats, self.times))


def chord_notes(score, name, octave):
    return [synth.midi(p + str(octave)) for p in score["chords"][name]]


def sung_text(score, lang, token):
    names = score["names"][lang]
    if token.isdigit():
        return names["numbers"][int(token) - 1]
    return names["letters"].get(token, token)


class ClipCache:
    def __init__(self):
        self.clips = {}

    def get(self, text, voice_name, note, desired, limit):
        key = (text, voice_name, note, round(desired, 3), round(limit, 3))
        if key not in self.clips:
            self.clips[key] = self._make(text, voice_name, note, desired, limit)
        return self.clips[key]

    @staticmethod
    def _make(text, voice_name, note, desired, limit):
        # Speak faster until the sung name fits its note; only the last resort is cut.
        speeds = (150, 200, 260, 330, 420)
        for speed in speeds:
            speech = voice.speak(text, voice_name, speed)
            if len(speech) / RATE > desired / 0.6 and speed != speeds[-1]:
                continue
            clip = voice.sing(speech, synth.hz(note), desired)
            if len(clip) <= limit * RATE:
                break
        cut = int(limit * RATE)
        if len(clip) > cut:
            clip = clip[:cut]
            fade = int(0.03 * RATE)
            clip[-fade:] *= np.linspace(1.0, 0.0, fade)
        clip = clip * (0.5 / np.max(np.abs(clip)))
        onset = voice.first_onset(clip)
        loud = np.nonzero(np.abs(clip) > 0.01)[0]
        lead = onset - loud[0] / RATE
        return clip, onset, lead


def render(score, song, cache, log):
    entries = [(catalog.token(text), t) for text, t in song["entries"]]
    arrangement = score["tables"][song["table"]]
    beat = arrangement["beat"]
    tempo = TempoMap(entries, beat)
    tune = score["tunes"][arrangement["tune"]]
    melody, chords, verse_beats = tune["melody"], tune["chords"], tune["verse_beats"]
    voice_name = score["names"][song["lang"]]["voice"]

    sung = [(i, tok, t) for i, (tok, t) in enumerate(entries) if not tok.startswith(CODE_PREFIX)]
    first_code = next(i for i, (tok, _) in enumerate(entries)
                      if tok == CODE_PREFIX + "AVATAR")
    end_beat = tempo.entry_beats[first_code]
    length = entries[-1][1] + score["tail_seconds"]
    n = int(length * RATE)
    acc = np.zeros(n + RATE)
    lead_track = np.zeros(n + RATE)
    vox = np.zeros(n + RATE)

    # Voice: every name on its note, its detected onset on the entry time.
    worst_lead = 0.0
    for k, (i, tok, t) in enumerate(sung):
        note = synth.midi(melody[k % len(melody)])
        nxt = sung[k + 1][2] if k + 1 < len(sung) else t + 2 * beat
        slot = min(nxt - t, 2 * beat)
        limit = slot - 0.08
        desired = min(limit, 0.8 * slot + 0.05)
        clip, onset, lead = cache.get(sung_text(score, song["lang"], tok), voice_name,
                                      note, desired, limit)
        worst_lead = max(worst_lead, lead)
        synth.add(vox, clip, t - onset)
    log("  %s: %d names, sound starts at most %.0f ms before its detected onset"
        % (song["file"], len(sung), worst_lead * 1000))

    # Melody on the flute: the first half of the tune as introduction, a quiet doubling
    # of the voice, and the little run that fills the bar after each verse.
    verse_melody_beats = [tempo.entry_beats[i] for i, _, _ in sung[:len(melody)]]
    for k, b in enumerate(verse_melody_beats):
        if b >= INTRO_BEATS:
            break
        nb = verse_melody_beats[k + 1] if k + 1 < len(verse_melody_beats) else b + 1
        start, stop = tempo.time(b - INTRO_BEATS), tempo.time(nb - INTRO_BEATS)
        synth.add(lead_track, synth.flute(synth.hz(synth.midi(melody[k])), 0.9 * (stop - start)),
                  start, 0.5)
    for k, (i, tok, t) in enumerate(sung):
        b = tempo.entry_beats[i]
        nb = tempo.entry_beats[sung[k + 1][0]] if k + 1 < len(sung) else b + 2
        stop = tempo.time(min(nb, b + 2))
        synth.add(lead_track, synth.flute(synth.hz(synth.midi(melody[k % len(melody)])),
                                          0.9 * (stop - t)), t, 0.16)
    fill = tune.get("fill", [])
    n_verses = (len(sung) + len(melody) - 1) // len(melody)
    last_sung_in_verse = verse_melody_beats[-1]
    for v in range(n_verses - 1):
        for j, name in enumerate(fill):
            b = v * verse_beats + last_sung_in_verse + 1 + j
            if b >= (v + 1) * verse_beats:
                break
            start = tempo.time(b)
            synth.add(lead_track, synth.flute(synth.hz(synth.midi(name)),
                                              0.85 * (tempo.time(b + 1) - start)), start, 0.4)

    # Band: bass on the first beat of each half bar, chord on the second, a soft kick on
    # the bar and a wood block on the off beats.
    b = -INTRO_BEATS
    while b < end_beat:
        in_verse = b % verse_beats if b >= 0 else b + INTRO_BEATS
        chord = chords[int(in_verse // 2) % len(chords)]
        t = tempo.time(b)
        step = tempo.time(b + 1) - t
        root = chord_notes(score, chord, 2)[0]
        if b % 2 == 0:
            synth.add(acc, synth.bass(synth.hz(root), 1.8 * step), t, 0.55)
        else:
            for m in chord_notes(score, chord, 3):
                synth.add(acc, synth.keys(synth.hz(m), 0.9 * step), t, 0.16)
            synth.add(acc, synth.block(), t, 0.12)
        if b % 4 == 0:
            synth.add(acc, synth.kick(), t, 0.5)
        b += 1

    # Closing: the home chord with the jump of the characters, left to ring.
    t_end = tempo.time(end_beat)
    home = chords[0]
    ring = length - t_end
    synth.add(acc, synth.bass(synth.hz(chord_notes(score, home, 2)[0]), ring), t_end, 0.6)
    synth.add(acc, synth.kick(), t_end, 0.5)
    for m in chord_notes(score, home, 3) + [chord_notes(score, home, 4)[0]]:
        synth.add(acc, synth.tone(synth.hz(m), ring - 0.3, [1.0, 0.4, 0.15], attack=0.01,
                                  decay=1.2, sustain=0.0, release=0.3), t_end, 0.18)
    for j, m in enumerate(chord_notes(score, home, 4) + [chord_notes(score, home, 5)[0]]):
        synth.add(lead_track, synth.flute(synth.hz(m), 0.12 if j < 3 else ring - 0.6),
                  t_end + 0.12 * j, 0.35)

    band = acc + lead_track
    band = synth.keep_low(band)
    band *= 0.32 / np.max(np.abs(band))
    mix = (band + vox)[:n]
    fade = int(0.5 * RATE)
    mix[-fade:] *= np.linspace(1.0, 0.0, fade) ** 2
    peak = float(np.max(np.abs(mix)))
    assert peak < 0.99, "mix clips (%.2f) in %s" % (peak, song["file"])
    return mix


def encode(samples, out_path, serial, quality=1):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "song.wav")
        voice.write_wav(wav, samples)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", out_path, wav],
                       check=True)


def build(root, log=print, only=None):
    score, songs = load(root)
    out_dir = os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    cache = ClipCache()
    made = []
    for k, song in enumerate(songs):
        if only and song["file"] not in only:
            continue
        mix = render(score, song, cache, log)
        out = os.path.join(out_dir, song["file"] + ".ogg")
        encode(mix, out, score["serial_base"] + k, quality=3)
        made.append(out)
    return made
