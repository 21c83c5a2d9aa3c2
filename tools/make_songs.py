# SPDX-License-Identifier: GPL-3.0-or-later
"""The songs of assets/songs.json, made from art/songs/score.json -> assets/sounds/song_*.ogg.

Each song: a four-bar instrumental introduction that plays the first half of the tune, then
every letter or number name sung on its melody note so that it starts at its entry time,
over the band, and a closing chord that rings out a little after the last entry.

The band is MIDI played by FluidSynth (tools/band.py); the voice is sung by Praat from
names flite (English) or espeak-ng (Spanish, German) spoke (tools/voice.py), in the key the
language sings in. The names of a phrase are sung legato, each held until the next begins,
and the last of a phrase is held; one dry lead in the centre, over the band, which steps
back while the voice sings. Every name must come out of the synthesizers as its letter's or
number's name (tools/pronunciation.py). Everything is mastered to one loudness
(tools/master.py) and encoded as stereo Vorbis at 44.1 kHz.

Beside each song the tool writes its lead voice alone (dry, mono, 11025 Hz, at the level it
has in the mix) to tests/assets/voice/: the asset tests find the sung starts and the pitch in
it and check that the shipped mix carries that very voice at those times.
"""
import json
import math
import multiprocessing
import os
import shutil
import tempfile

import numpy as np
from scipy import signal

import band
import catalog
import master
import measure
import pronunciation
import song_aims
import voice

RATE = band.RATE
INTRO_BEATS = 16
CODE_PREFIX = "CODE:"
MAX_SONG_BYTES = 500 * 1024 - 8 * 1024  # a little margin under the 500 KB a song may take
STEM_RATE = 11025
STEM_QUALITY = 0
LEAD_OVER_BAND_LU = 9.0       # the lead voice, while it sings, this much over the band
DUCK_DB = 12.0                 # the band this much softer where the voice sings
DUCK_ATTACK = 0.04            # the band glides in and out of a phrase within this time
DUCK_RELEASE = 0.015          # the band comes back this fast where the voice falls silent
VOICE_FULL_DB = 20.0          # the voice this close to its loud level ducks the band fully
VOICE_GONE_DB = 30.0          # the voice this far under it does not duck the band at all
HISS_BREATH = 0.048          # the breath after a name that ends on a hiss (within 60 ms)
MAX_SHIFT = 0.2              # a name starts at most this much before its entry (a soft "th")
SETTLED_ONSET = 0.012        # a name heard this near its entry is not moved again
PLACINGS = 8                 # the sung line is placed and measured at most this often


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


def hz(key):
    return 440.0 * 2.0 ** ((key - 69) / 12.0)


def name_seconds(score, lang, token):
    """How long a name is sung when it is not held: name_seconds, and a little more for each
    further syllable ("seven", "double you")."""
    syllables = pronunciation.syllables(score, lang, token)
    return score["name_seconds"] + score["syllable_seconds"] * (syllables - 1)


def singer(score, lang, content=None):
    """The voice settings of a language's names, for the songs of a content ("letters" or
    "numbers") with what the language sets for that content's songs alone (a voice and key
    chosen for the counting song by how well its names are recognised) laid over them."""
    names = score["names"][lang]
    return {**names, **names.get("songs", {}).get(content, {})}


def transpose(score, lang, content=None):
    """Semitones the language sings (and the band plays) every tune away from its score, in
    the songs of content."""
    return singer(score, lang, content).get("transpose", 0)


LOWEST, HIGHEST = band.key("D3"), band.key("D5")   # a child can sing along within these
# Festival's kal_diphone singing mode crashes from C5 up: it never gets a note as high.
FESTIVAL_ABOVE = band.key("C5")


def check_range(lang, engine, keys, where):
    """Stop on a melody note a child cannot sing or the synthesizer cannot sing."""
    low, high = min(keys), max(keys)
    if low < LOWEST or high > HIGHEST:
        raise RuntimeError("%s: the %s melody reaches MIDI %d-%d, outside D3-D5 (%d-%d)"
                           % (where, lang, low, high, LOWEST, HIGHEST))
    if engine == "festival_singing" and high >= FESTIVAL_ABOVE:
        raise RuntimeError("%s: Festival's singing mode crashes at C5 and above; the %s "
                           "melody reaches MIDI %d" % (where, lang, high))


def sung_notes(score, song):
    """Every sung name of the song: (entry index, token, start s, end s, MIDI key).

    Within a phrase every name is sung until the next one starts, but for a breath
    (legato), so the tune's long notes are held for their full length; the last name of a
    phrase (a longer rest follows) is held for held_beats, then a breath."""
    entries = [(catalog.token(text), t) for text, t in song["entries"]]
    arrangement = score["tables"][song["table"]]
    beat = arrangement["beat"]
    melody = score["tunes"][arrangement["tune"]]["melody"]
    shift = transpose(score, song["lang"], song["content"])
    sung = [(i, tok, t) for i, (tok, t) in enumerate(entries) if not tok.startswith(CODE_PREFIX)]
    out = []
    for k, (i, tok, t) in enumerate(sung):
        nxt = sung[k + 1][2] if k + 1 < len(sung) else math.inf
        if nxt - t <= 2 * beat + 0.01:
            end = nxt - breath(score, song["lang"])
        else:
            end = t + score["held_beats"] * beat
        out.append((i, tok, t, end, band.key(melody[k % len(melody)]) + shift))
    check_range(song["lang"], pronunciation.engine(score, song["lang"]),
                [key for *_, key in out], song["file"])
    return out


_speech_cache = {}


ESPEAK_SPEEDS = (150, 190, 240, 300)    # words per minute
FLITE_STRETCHES = (1.0, 0.85, 0.7, 0.6)  # flite's durations times these (below 1: faster)


def speech_for(text, voice_name, seconds, engine="espeak"):
    """(speech, phones): the name spoken fast enough that its consonants leave most of the
    note to the vowel."""
    speeds = ESPEAK_SPEEDS if engine == "espeak" else FLITE_STRETCHES
    for speed in speeds:
        key = (text, voice_name, engine, speed)
        if key not in _speech_cache:
            _speech_cache[key] = (voice.speak(text, voice_name, speed) if engine == "espeak"
                                  else voice.speak_flite(text, voice_name, speed))
        x, phones = _speech_cache[key]
        a, b = voice.vowel(x)
        if (len(x) - (b - a)) / voice.SPEECH_RATE <= 0.55 * seconds:
            break
    return x, phones


def sung_for(text, voice_name, key, seconds):
    """(song, phones): the name sung by Festival on its own note for the length of the note
    (sung an octave lower and moved up by the singing pass, the names were recognised less
    often); the singing pass adds the scoop and the vibrato and fits it to the note."""
    cache = (text, "festival_singing", voice_name, key, round(seconds, 3))
    if cache not in _speech_cache:
        _speech_cache[cache] = voice.sing_festival(text, voice_name, hz(key), seconds)
    return _speech_cache[cache]


def name_speech(score, lang, token, key, seconds, content=None):
    """(speech, phones, text): one name as its language's engine makes it, in the voice of the
    content's songs, for a note of seconds on MIDI key, consonants before the vowel raised by
    the name's or the language's consonant_gain."""
    names = singer(score, lang, content)
    text = pronunciation.sung_text(score, lang, token)
    engine = pronunciation.engine(score, lang)
    if engine == "festival_singing":
        speech, phones = sung_for(text, names["voice"], key, seconds)
    else:
        speech, phones = speech_for(text, names["voice"], seconds, engine)
    # A name may raise its consonants more than the language does: a "th" so soft that it is
    # heard starting one time and not the next would put its start 170 ms off.
    gain = pronunciation.says(score, lang, token).get("consonant_gain",
                                                       names.get("consonant_gain", 1.0))
    return voice.emphasised(speech, gain), phones, text


def breath(score, lang):
    """The breath between two names of a phrase (at most 60 ms): espeak-ng's names need a
    longer one than flite's for each to be heard starting anew."""
    return score["names"][lang].get("breath_seconds", voice.GAP)


def sing_line(notes, speeches, shifts, length, gap_seconds=voice.GAP):
    """The lead voice of the names, each started shifts[k] before its entry, gap_seconds
    after the name before it ends."""
    placed = []
    for k, ((_, _, start, end, key), speech) in enumerate(zip(notes, speeches)):
        start -= shifts[k]
        # A name that ends on a hiss ("seis", "sechs") may leave a longer breath before
        # the next, so that the next name's own start is heard.
        gap = gap_seconds if not placed or voice.ends_voiced(placed[-1][3]) else HISS_BREATH
        if placed and placed[-1][1] > start - gap:
            placed[-1] = (placed[-1][0], start - gap) + placed[-1][2:]
        placed.append((start, end, key, speech))
    line, cursor = voice.Line(), 0.0
    for start, end, key, speech in placed:
        line.add_silence(start - cursor)
        line.add_name(speech, end - start)
        cursor = end
    line.add_silence(length - cursor)
    lead = voice.sing(line, [(s, e, hz(m)) for s, e, m, _ in placed], RATE)
    return lead, placed


STEM_PEAK = 0.95  # about where the lead voice peaks at its level in the mastered mix


def stem_as_tested(lead):
    """The lead voice as the tests will read it: at the voice rate, through the codec, at
    about the level it is written at (the codec treats a soft "th" differently 6 dB down)."""
    x = voice.resample(lead, RATE, STEM_RATE)
    x *= STEM_PEAK / max(1e-9, float(np.max(np.abs(x))))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "stem.ogg")
        master.encode(x, STEM_RATE, path, 1, STEM_QUALITY)
        return master.decode(path)[0][:, 0]


def heard_start(speech):
    """Seconds from the start of a spoken name to where the measure hears it begin."""
    pad = int(0.1 * voice.SPEECH_RATE)
    found = measure.voice_onsets(np.concatenate([np.zeros(pad), speech]),
                                 voice.SPEECH_RATE)
    return max(0.0, found[0] - pad / voice.SPEECH_RATE) if found else 0.0


def phrases(notes, placed, n):
    """0..1 per sample: 1 from each phrase's first entry (not before it: the band keeps its
    level up to where the voice is heard) to its last name's end, gliding in and out over
    DUCK_ATTACK."""
    low = np.zeros(n)
    spans = [(entry, end) for (_, _, entry, _, _), (_, end, _, _) in zip(notes, placed)]
    for k, (entry, end) in enumerate(spans):
        if k + 1 < len(spans) and spans[k + 1][0] - end < 0.25:
            end = spans[k + 1][0]
        low[int((entry + DUCK_ATTACK / 2) * RATE):int((end + DUCK_ATTACK / 2) * RATE)] = 1.0
    w = int(DUCK_ATTACK * RATE)
    return np.convolve(low, np.hanning(w) / np.sum(np.hanning(w)), mode="same")


def voice_present(lead):
    """0..1 per sample: how much the lead voice sings there, from its level over 10 ms: 1
    within VOICE_FULL_DB of its loud level (the 95th percentile of its sung frames), 0 from
    VOICE_GONE_DB under it. It rises with the voice at once and falls back within
    DUCK_RELEASE, so the band returns in every breath between two names and under a soft
    consonant."""
    w = int(0.01 * RATE)
    power = np.convolve(lead ** 2, np.ones(w) / w, mode="same")
    level = 10 * np.log10(power + 1e-12)
    sung = level[power > 1e-8]
    loud = float(np.percentile(sung, 95)) if len(sung) else 0.0
    present = np.clip((level - (loud - VOICE_GONE_DB)) / (VOICE_GONE_DB - VOICE_FULL_DB),
                      0.0, 1.0)
    a = 1.0 - math.exp(-1.0 / (DUCK_RELEASE * RATE))
    return np.maximum(present, signal.lfilter([a], [1.0, a - 1.0], present))


def duck(notes, placed, lead):
    """The band's gain: DUCK_DB lower where the voice sings inside a phrase (a side chain on
    the lead voice), back at its level in the breaths between names, before a phrase's first
    entry and after its last name."""
    return 10 ** (-DUCK_DB * phrases(notes, placed, len(lead)) * voice_present(lead) / 20)


def render(score, song, log):
    """(mix, lead voice, band, what was sung) of one song, stereo at RATE, not yet mastered.
    A name that the synthesizers do not make the letter's or number's name of stops it."""
    entries = [(catalog.token(text), t) for text, t in song["entries"]]
    arrangement = score["tables"][song["table"]]
    tempo = TempoMap(entries, arrangement["beat"])
    tune = score["tunes"][arrangement["tune"]]
    length = entries[-1][1] + score["tail_seconds"]
    n = int(round(length * RATE))

    notes = sung_notes(score, song)
    sung_beats = [tempo.entry_beats[i] for i, *_ in notes]
    first_code = next(i for i, (tok, _) in enumerate(entries) if tok == CODE_PREFIX + "AVATAR")
    tracks = band.arrange(score, tune, tempo, sung_beats, tempo.entry_beats[first_code],
                          INTRO_BEATS, length,
                          transpose(score, song["lang"], song["content"]))
    band_mix = band.render(tracks, length)

    # Each name starts a little before its entry by as much as its first sounds take to
    # reach the level at which the measure hears the name begin (a soft "th" or "s"). The
    # sung line is then measured as the tests measure it and placed again (below).
    speeches, shifts, sung_names = [], [], []
    for _, token, start, end, key in notes:
        speech, phones, text = name_speech(score, song["lang"], token, key, end - start,
                                           song["content"])
        if singer(score, song["lang"], song["content"]).get("sustain"):
            speech = voice.sustained(speech)
        sung_names.append(pronunciation.record(score, song["lang"], token, text, phones))
        parts = voice.Line.plan(speech, end - start)
        speeches.append(speech)
        shifts.append(min(0.08, voice.Line.song_offset(parts, heard_start(speech))))
    pronunciation.check(score, song["lang"], sung_names, song["file"] + ": ")
    # In a legato line, and where a soft "f" or "v" sits right at the level the measure
    # hears, a few milliseconds earlier or later can move the heard start by 30 ms, and moving
    # one name moves the breath before the next: every name heard off by more than
    # SETTLED_ONSET is moved by what is left, the others stay, up to PLACINGS times; one try
    # puts every name back at the shift with which it measured best, and the placing whose
    # worst start is nearest its entry is sung.
    best = [(math.inf, s) for s in shifts]
    sung = None
    for attempt in range(PLACINGS):
        lead, placed = sing_line(notes, speeches, shifts, length, breath(score, song["lang"]))
        found = measure.voice_onsets(stem_as_tested(lead), STEM_RATE)
        errors = []
        for k, (_, _, entry, _, _) in enumerate(notes):
            near = min(found, key=lambda o: abs(o - entry)) if found else math.inf
            errors.append(near - entry)
            if abs(near - entry) < MAX_SHIFT + 0.06:
                best[k] = min(best[k], (abs(near - entry), shifts[k]))
        worst = max(abs(e) for e in errors)
        if sung is None or worst < sung[0]:
            sung = (worst, lead, placed)
        if worst <= SETTLED_ONSET:
            break
        if attempt == PLACINGS - 2:
            shifts = [b for _, b in best]
        else:
            shifts = [s if abs(e) <= SETTLED_ONSET or abs(e) == math.inf
                      else min(MAX_SHIFT, max(-0.05, s + e)) for s, e in zip(shifts, errors)]
    _, lead, placed = sung
    # One dry lead in the centre, over the band, which steps back under every name.
    lead = fit(lead, n)
    level = 10 ** ((master.loudness(band_mix, RATE) + LEAD_OVER_BAND_LU
                    - master.loudness(lead, RATE)) / 20)
    band_mix = band_mix * duck(notes, placed, lead)[:, None]
    mix = band_mix + level * lead[:, None]
    fade = int(0.5 * RATE)
    ramp = np.linspace(1.0, 0.0, fade) ** 2
    for x in (mix, band_mix):
        x[-fade:] *= ramp[:, None]
    lead = lead * level
    lead[-fade:] *= ramp
    log("  %s: %d names" % (song["file"], len(notes)))
    return mix, lead, band_mix, sung_names


def fit(x, n):
    out = np.zeros(n)
    out[:min(n, len(x))] = x[:n]
    return out


def make_one(args):
    """Render, master and encode one song with its lead voice; both are measured as the asset
    tests will measure them and written only when the song meets its aims (tools/song_aims.py):
    a song that misses one stops the tool, each miss on a line, and the files there stay."""
    root, score, song, serial = args
    mix, lead, band_mix, sung_names = render(score, song, print)
    level = master.loudness(mix, RATE)
    mastered = master.master(mix, RATE, master.SONG_LUFS)
    gain = 10 ** ((master.loudness(mastered, RATE) - level) / 20)  # about what the mix got
    out = os.path.join(root, "assets", "sounds", song["file"] + ".ogg")
    stem_dir = os.path.join(root, "tests", "assets", "voice")
    os.makedirs(stem_dir, exist_ok=True)
    stem_out = os.path.join(stem_dir, song["file"] + ".ogg")
    with tempfile.TemporaryDirectory() as tmp:
        song_tmp, stem_tmp = os.path.join(tmp, "song.ogg"), os.path.join(tmp, "stem.ogg")
        quality = master.encode_within(mastered, RATE, song_tmp, serial, MAX_SONG_BYTES)
        stem = voice.resample(gain * lead, RATE, STEM_RATE)
        master.encode(stem, STEM_RATE, stem_tmp, serial, STEM_QUALITY)
        decoded, rate = master.decode(song_tmp)
        stem_decoded, stem_rate = master.decode(stem_tmp)
        figures, misses = song_aims.measured(score, song, sung_notes(score, song), decoded, rate,
                                             stem_decoded[:, 0], stem_rate, song_tmp)
        if misses:
            raise RuntimeError("%s misses its aims, not written:\n  %s" % (
                song["file"], "\n  ".join(misses)))
        shutil.move(song_tmp, out)
        shutil.move(stem_tmp, stem_out)
    pronunciation.write(os.path.join(stem_dir, song["file"] + ".names.json"), sung_names)
    if song["file"] == BAND_ONLY_SONG:
        # The band of one song without its voice: the asset tests must tell it from a song.
        cut = int(20.0 * RATE)
        solo = voice.resample(gain * band_mix[:cut].mean(axis=1), RATE, 22050)
        master.encode(solo, 22050, os.path.join(stem_dir, "band_only.ogg"), serial + 500, 0)
    import check_songs  # it reads this module's songs; loaded only when a song is written
    heard = check_songs.full_rate_figures(song, sung_notes(score, song), decoded, gain * lead, RATE)
    print("  %s: worst start %.0f ms, pitch %.1f cents, hole before a name %.0f dB (aim 6), "
          "%.1f LUFS, %.1f dBTP%s" % (song["file"], 1000 * figures["onset"], figures["pitch"],
                                      figures["hole"], figures["lufs"], figures["peak"],
                                      "; " + heard if heard else ""))
    return out, quality


BAND_ONLY_SONG = "song_english_letters_slow"


def build(root, log=print, only=None, jobs=4):
    score, songs = load(root)
    os.makedirs(os.path.join(root, "assets", "sounds"), exist_ok=True)
    work = [(root, score, song, score["serial_base"] + k) for k, song in enumerate(songs)
            if not only or song["file"] in only]
    with multiprocessing.Pool(min(jobs, len(work))) as pool:
        results = pool.map(make_one, work)
    for path, quality in results:
        log("  %s: Vorbis quality %s, %d KB" % (os.path.basename(path), quality,
                                                 os.path.getsize(path) // 1024))
    return [path for path, _ in results]
