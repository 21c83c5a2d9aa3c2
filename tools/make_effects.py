# SPDX-License-Identifier: GPL-3.0-or-later
"""Menu music, dot-picture music and effect sounds: art/sounds/effects.json -> assets/sounds/."""
import json
import math
import os
import zlib

import numpy as np

import master
import synth
import voice

RATE = synth.RATE  # what the instruments are played at
# What every sound ships at, the songs' rate. A 22050 Hz file is raised to the device's rate by
# the player, and a player that interpolates (OpenAL Soft does by default) mirrors the partials
# at 1-10 kHz into 12-21 kHz as faint whistles. Raised here with a band-limited converter, the
# sound keeps nothing above 11 kHz and the player has nothing to mirror.
OUT_RATE = 44100


def _pad(x, n):
    out = np.zeros(n)
    out[:min(n, len(x))] = x[:n]
    return out


def marimba_note(freq, seconds):
    ring = min(seconds, 0.9)
    body = synth.tone(freq, ring, [1.0, 0.0, 0.0, 0.25], attack=0.003, decay=0.22,
                      sustain=0.0, release=0.05)
    # The mallet's click, kept under what the sample rate carries (above it would fold back).
    click = synth.tone(min(freq * 10, 0.45 * RATE), 0.03, [1.0], attack=0.001, decay=0.008,
                       release=0.02)
    return body + 0.1 * _pad(click, len(body))


def xylophone_note(freq, seconds):
    """A hard mallet on a rosewood bar: the fundamental and the bar's twelfth, quick to die."""
    ring = min(seconds, 0.6)
    body = synth.tone(freq, ring, [1.0, 0.0, 0.3], attack=0.002, decay=0.12, sustain=0.0,
                      release=0.04)
    click = synth.tone(min(freq * 7, 0.45 * RATE), 0.02, [1.0], attack=0.001, decay=0.005,
                       release=0.015)
    return body + 0.12 * _pad(click, len(body))


def bell_note(freq, seconds):
    t = np.arange(int((seconds + 0.8) * RATE)) / RATE
    wave = np.zeros_like(t)
    for ratio, amp, decay in ((1.0, 1.0, 0.9), (2.76, 0.45, 0.35), (5.4, 0.25, 0.15), (8.93, 0.1, 0.08)):
        if freq * ratio > 0.45 * RATE:
            continue  # above what the sample rate can carry: it would fold back as a false tone
        wave += amp * np.sin(2 * math.pi * freq * ratio * t) * np.exp(-t / decay)
    fade = np.clip((t[-1] - t) / 0.25, 0.0, 1.0)  # let the ring die away, no click at the end
    return wave * np.minimum(1.0, t / 0.002) * fade


LEADS = {"marimba": marimba_note, "bell": bell_note, "flute": synth.flute}


def hat(seconds=0.05, seed=1):
    noise = np.random.default_rng(seed).uniform(-1, 1, int(seconds * RATE))
    noise = np.diff(noise, prepend=0.0)  # tilt toward the highs
    return noise * np.exp(-np.arange(len(noise)) / (0.012 * RATE))


def parse_melody(text):
    notes, beat = [], 0.0
    for token in text.replace("|", " ").split():
        name, length = token.split(":")
        if name != "r":
            notes.append((beat, name, float(length)))
        beat += float(length)
    return notes, beat


def render_music(score, piece):
    beat = 60.0 / piece["bpm"]
    chords = piece["chords"]
    notes, melody_beats = parse_melody(piece["melody"])
    beats = max(4 * len(chords), melody_beats)
    length = beats * beat
    tail = piece.get("tail", 2.0)
    out = np.zeros(int(round((length + tail) * RATE)) + RATE)
    lead = LEADS[piece["lead"]]
    for at, name, dur in notes:
        synth.add(out, lead(synth.hz(synth.midi(name)), 0.92 * dur * beat), at * beat,
                  piece["lead_gain"])
    style = piece["beat"]
    for bar, chord in enumerate(chords):
        names = score["chords"][chord]
        root = synth.midi(names[0] + "2")
        tones = [synth.midi(p + "4") for p in names]
        for k in range(4):
            t = (4 * bar + k) * beat
            if style == "none":
                continue
            if k % 2 == 0:
                synth.add(out, synth.bass(synth.hz(root if k == 0 else root + 7), 1.6 * beat), t, 0.5)
            else:
                for m in tones:
                    synth.add(out, synth.keys(synth.hz(m), 0.8 * beat), t, 0.12)
            if style == "bounce":
                if k % 2 == 0:
                    synth.add(out, synth.kick(), t, 0.45)
                synth.add(out, hat(seed=4 * bar + k), t + beat / 2, 0.06)
                synth.add(out, hat(seed=100 + 4 * bar + k), t, 0.035)
    if style == "none":
        # A held major chord under the fanfare.
        names = score["chords"][chords[0]]
        for m in [synth.midi(p + "4") for p in names] + [synth.midi(names[0] + "3")]:
            synth.add(out, synth.tone(synth.hz(m), length + tail - 0.4, [1.0, 0.4, 0.2],
                                      attack=0.02, decay=1.5, release=0.4), 3 * beat, 0.16)
    n = int(round(length * RATE))
    if piece["loop"]:
        # Wrap the ringing tail onto the start so the end joins the beginning seamlessly.
        wrapped = out[:n].copy()
        rest = out[n:]
        for start in range(0, len(rest), n):
            chunk = rest[start:start + n]
            wrapped[:len(chunk)] += chunk
        out = wrapped
    else:
        out = out[:int(round((length + tail) * RATE))]
        fade = int(0.3 * RATE)
        out[-fade:] *= np.linspace(1, 0, fade) ** 2
    return out * (piece.get("level", 0.8) / np.max(np.abs(out)))


def closing_sound(params):
    out = np.zeros(int(params["length"] * RATE))
    # A soft swish of air, like a little curtain closing, then a three-note chime.
    t = np.arange(int(0.45 * RATE)) / RATE
    noise = np.random.default_rng(3).uniform(-1, 1, len(t))
    swish = np.convolve(noise, np.ones(12) / 12, mode="same") * np.sin(math.pi * t / t[-1]) ** 2
    synth.add(out, swish, 0.0, 0.35)
    for k, name in enumerate(params["chime"]):
        synth.add(out, bell_note(synth.hz(synth.midi(name)), 0.5), 0.25 + k * params["step"], 0.45)
    synth.add(out, synth.block(420.0, 0.1), 0.25 + len(params["chime"]) * params["step"] + 0.05, 0.4)
    fade = int(0.2 * RATE)
    out[-fade:] *= np.linspace(1, 0, fade)
    return out * (0.8 / np.max(np.abs(out)))


def line_start_sound(params):
    t = np.arange(int(params["length"] * RATE)) / RATE
    freq = params["from_hz"] * (params["to_hz"] / params["from_hz"]) ** (t / t[-1])
    phase = 2 * math.pi * np.cumsum(freq) / RATE
    env = np.minimum(1, t / 0.01) * np.exp(-t / 0.09)
    wave = (np.sin(phase) + 0.3 * np.sin(2 * phase)) * env
    return wave * (0.7 / np.max(np.abs(wave)))


def line_end_sound(params):
    f = synth.hz(synth.midi(params["note"]))
    wave = bell_note(f, params["length"]) + 0.5 * _pad(bell_note(f * 1.5, params["length"]),
                                                      len(bell_note(f, params["length"])))
    n = int(params["length"] * RATE)
    wave = wave[:n]
    fade = int(0.1 * RATE)
    wave[-fade:] *= np.linspace(1, 0, fade)
    return wave * (0.7 / np.max(np.abs(wave)))


def shaker_sound(params, seed):
    """A maraca shaken a few times: each shake is a shower of seeds hitting the shell, tiny
    clicks ringing at the shell's pitch, thick at the start of the shake and thinning out."""
    rng = np.random.default_rng(seed)
    out = np.zeros(int(params["length"] * RATE))
    shell = params["shell_hz"]
    for at, strength in params["shakes"]:
        n_seeds = int(400 * strength)
        times = at + rng.exponential(params["spread"], n_seeds)
        for t in times:
            k = int(t * RATE)
            if k < len(out):
                out[k] += rng.uniform(0.3, 1.0) * strength * (1 if rng.random() < 0.5 else -1)
    # The shell rings each click briefly: a resonant band-pass around its pitch.
    from scipy import signal
    b, a = signal.butter(2, [shell / 1.6 / (RATE / 2), min(0.95, shell * 1.6 / (RATE / 2))], "band")
    wave = signal.lfilter(b, a, out)
    fade = int(0.05 * RATE)
    wave[-fade:] *= np.linspace(1, 0, fade)
    return wave / np.max(np.abs(wave)) * 0.7


def jingle_sound(params, seed=5):
    """Jingle bells: a bunch of small bells (inharmonic high partials, quick decays), each
    struck a few times as the strap is shaken."""
    rng = np.random.default_rng(seed)
    n = int(params["length"] * RATE)
    out = np.zeros(n)
    t = np.arange(int(0.6 * RATE)) / RATE
    for bell in range(params["bells"]):
        base = params["low_hz"] * (params["high_hz"] / params["low_hz"]) ** rng.random()
        ring = np.zeros_like(t)
        for ratio, amp, decay in ((1.0, 1.0, 0.22), (1.62, 0.6, 0.14), (2.31, 0.4, 0.09),
                                  (3.07, 0.25, 0.06)):
            if base * ratio < 0.45 * RATE:
                ring += amp * np.sin(2 * math.pi * base * ratio * t + rng.uniform(0, 6.28)) \
                    * np.exp(-t / decay)
        ring *= np.minimum(1.0, t / 0.001)
        for at in params["shakes"]:
            start = int((at + rng.uniform(0.0, 0.05)) * RATE)
            end = min(n, start + len(ring))
            if end > start:
                out[start:end] += rng.uniform(0.5, 1.0) * ring[:end - start]
    fade = int(0.08 * RATE)
    out[-fade:] *= np.linspace(1, 0, fade)
    return out / np.max(np.abs(out)) * 0.7


def _fade_out(x, seconds):
    n = int(seconds * RATE)
    x[-n:] *= np.linspace(1, 0, n)
    return x


def boing_sound(params):
    """A cartoon spring: a buzzing twang whose pitch springs up and wobbles back to rest, and
    whose 'mouth' (one resonance) opens from o to i and wobbles with it: boi-oi-oi-oing."""
    t = np.arange(int(params["length"] * RATE)) / RATE
    wobble = np.exp(-t / params["wobble_decay"]) * np.sin(2 * math.pi * params["wobble_hz"] * t)
    spring = 1 - np.exp(-t / 0.04)
    f0 = params["from_hz"] * (params["to_hz"] / params["from_hz"]) ** spring \
        * 2 ** (params["wobble_semitones"] * wobble / 12)
    buzz = synth.glottal(f0, top_hz=5000, tilt=0.9)
    mouth = (500 + 1100 * spring) * 2 ** (1.2 * wobble)
    wave = synth.resonate(synth.resonate(buzz, mouth, 250), 2.2 * mouth, 400)
    wave *= np.minimum(1, t / 0.004) * np.exp(-t / params["decay"])
    return _fade_out(wave, 0.1) * (0.7 / np.max(np.abs(wave)))


def giggle_sound(params, seed=9):
    """A child's giggle, hee-hee-hee: quick calls, each a puff of breath (the h) running into a
    short voiced ee that falls a little in pitch; every call a little lower and softer than
    the one before. The voice is a buzz at a child's pitch through the formants of ee."""
    rng = np.random.default_rng(seed)
    n = int(params["length"] * RATE)
    f0, voiced, breath = np.zeros(n), np.zeros(n), np.zeros(n)
    h, v = params["breath"], params["voiced"]
    for at, hz, level in params["calls"]:
        a = int(at * RATE)
        t = np.arange(min(n - a, int((h + v) * RATE))) / RATE
        tv = np.maximum(0.0, t - h)
        vowel = (t >= h) * np.minimum(1.0, tv / 0.015) * np.exp(-tv / (0.5 * v)) \
            * np.clip((v - tv) / 0.015, 0.0, 1.0)
        voiced[a:a + len(t)] += level * vowel
        breath[a:a + len(t)] += level * np.minimum(1.0, t / 0.02) \
            * np.where(t < h, 1.0, params["breathy"] * vowel)
        f0[a:a + len(t)] = hz * 2 ** ((1.0 - 3.0 * t / t[-1]) / 12) * (1 + 0.02 * rng.standard_normal())
    # Between calls the pitch stays where the last call left it (nothing sounds there).
    last = np.maximum.accumulate(np.where(f0 > 0, np.arange(n), 0))
    f0 = np.where(f0 > 0, f0, f0[last])
    f0[f0 == 0] = params["calls"][0][1]
    wave = synth.glottal(f0, top_hz=6000, tilt=1.6) * voiced \
        + params["noise"] * rng.uniform(-1, 1, n) * breath
    for freq, bandwidth in params["formants"]:
        wave = synth.resonate(wave, np.full(n, float(freq)), bandwidth)
    wave = np.diff(wave, prepend=0.0)  # the lips pass the highs more than the lows
    return _fade_out(wave, 0.03) * (0.7 / np.max(np.abs(wave)))


def tortoise_sound(params):
    """The slow jingle: a lazy tuba plodding down a few low notes, each sagging a little at its
    end, with a soft footstep under each."""
    notes, _ = parse_melody(params["melody"])
    beat = 60.0 / params["bpm"]
    out = np.zeros(int(params["length"] * RATE))
    for at, name, length in notes:
        seconds = min(length * beat, params["length"] - at * beat)
        t = np.arange(int(seconds * RATE)) / RATE
        sag = params["sag_semitones"] * np.clip((t - 0.5 * seconds) / (0.5 * seconds), 0, 1) ** 2
        buzz = synth.glottal(synth.hz(synth.midi(name)) * 2 ** (sag / 12), top_hz=2500, tilt=1.1)
        tone = synth.resonate(buzz, np.full(len(t), 520.0), 300)
        tone *= np.minimum(1, t / 0.045) * (0.55 + 0.45 * np.exp(-t / 0.25)) \
            * np.clip((seconds - t) / 0.08, 0, 1)
        synth.add(out, tone, at * beat)
        synth.add(out, synth.block(150.0, 0.1), at * beat, 0.4 * np.max(np.abs(tone)))
    return _fade_out(out, 0.05) * (0.7 / np.max(np.abs(out)))


def hare_sound(params):
    """The fast jingle: a quick bright run up a xylophone over a rising zip."""
    notes, beats = parse_melody(params["melody"])
    beat = 60.0 / params["bpm"]
    out = np.zeros(int(params["length"] * RATE))
    for at, name, length in notes:
        synth.add(out, xylophone_note(synth.hz(synth.midi(name)), length * beat), at * beat)
    t = np.arange(int(beats * beat * 0.7 * RATE)) / RATE
    freq = params["zip_from_hz"] * (params["zip_to_hz"] / params["zip_from_hz"]) ** (t / t[-1])
    zip_ = np.sin(2 * math.pi * np.cumsum(freq) / RATE) * np.sin(math.pi * t / t[-1]) ** 2
    synth.add(out, zip_, 0.0, 0.25)
    return _fade_out(out, 0.1) * (0.7 / np.max(np.abs(out)))


def to_output_rate(x, loop):
    """x raised from RATE to OUT_RATE; a loop is converted as a circle (what the filter needs
    before the start is the loop's end), so the seam stays clean."""
    if not loop:
        return voice.resample(x, RATE, OUT_RATE)
    pad = RATE // 10
    y = voice.resample(np.concatenate([x[-pad:], x, x[:pad]]), RATE, OUT_RATE)
    scale = OUT_RATE // RATE
    return y[scale * pad:scale * (pad + len(x))]


def build(root):
    with open(os.path.join(root, "art", "sounds", "effects.json"), encoding="utf-8") as f:
        score = json.load(f)
    out_dir = os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    sounds = {name: render_music(score, piece) for name, piece in score["music"].items()}
    fx = score["effects"]
    sounds["closing"] = closing_sound(fx["closing"])
    sounds["line_start"] = line_start_sound(fx["line_start"])
    sounds["line_end"] = line_end_sound(fx["line_end"])
    sounds["rattle_red"] = shaker_sound(fx["rattle_red"], seed=21)
    sounds["rattle_blue"] = shaker_sound(fx["rattle_blue"], seed=22)
    sounds["bells"] = jingle_sound(fx["bells"])
    sounds["boing"] = boing_sound(fx["boing"])
    sounds["giggle"] = giggle_sound(fx["giggle"])
    sounds["speed_slow"] = tortoise_sound(fx["speed_slow"])
    sounds["speed_fast"] = hare_sound(fx["speed_fast"])
    made = []
    for name in sorted(sounds):
        path = os.path.join(out_dir, name + ".ogg")
        is_music = name in score["music"]
        target = master.SONG_LUFS if is_music else master.EFFECT_LUFS
        loop = is_music and score["music"][name]["loop"]
        # The stream serial comes from the name, so adding a sound leaves the others' files
        # as they were.
        serial = score["serial_base"] + zlib.crc32(name.encode()) % 1000
        master.encode_at(to_output_rate(sounds[name], loop), OUT_RATE, path, serial, 3, target,
                         loop=loop)
        made.append(path)
    return made
