# SPDX-License-Identifier: GPL-3.0-or-later
"""Small additive instruments for the menu music, the dot-picture music and the effect
sounds (the songs' band is played by FluidSynth, see band.py)."""
import math

import numpy as np

RATE = 22050

_NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8,
         "A": 9, "A#": 10, "Bb": 10, "B": 11}


def midi(name):
    """'C4' -> 60, 'F#3' -> 54."""
    pitch, octave = name[:-1], int(name[-1])
    return 12 * (octave + 1) + _NOTE[pitch]


def pitch_class(name):
    return _NOTE[name]


def hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def _t(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def tone(freq, seconds, partials, attack=0.01, decay=0.4, sustain=0.0, release=0.05):
    """A note with the given partial amplitudes, an attack, an exponential decay toward a
    sustain level and a release at the end."""
    t = _t(seconds + release)
    wave = np.zeros_like(t)
    for k, amp in enumerate(partials, start=1):
        wave += amp * np.sin(2 * math.pi * freq * k * t)
    env = sustain + (1 - sustain) * np.exp(-t / decay)
    env *= np.minimum(1.0, t / attack)
    tail = t > seconds
    env[tail] *= np.maximum(0.0, 1 - (t[tail] - seconds) / release)
    return wave * env


def bass(freq, seconds):
    return tone(freq, seconds, [1.0, 0.35, 0.12], attack=0.008, decay=0.35, sustain=0.15)


def keys(freq, seconds):
    return tone(freq, seconds, [1.0, 0.45, 0.2], attack=0.006, decay=0.45, sustain=0.05)


def flute(freq, seconds):
    t = _t(seconds + 0.08)
    vib = 1 + 0.004 * np.sin(2 * math.pi * 5.0 * t) * np.minimum(1, t / 0.3)
    phase = 2 * math.pi * freq * np.cumsum(vib) / RATE
    wave = np.sin(phase) + 0.22 * np.sin(2 * phase) + 0.06 * np.sin(3 * phase)
    env = np.minimum(1.0, t / 0.03) * (0.75 + 0.25 * np.exp(-t / 0.15))
    tail = t > seconds
    env[tail] *= np.maximum(0.0, 1 - (t[tail] - seconds) / 0.08)
    return wave * env


def kick(seconds=0.18):
    t = _t(seconds)
    freq = 45 + 75 * np.exp(-t / 0.03)
    phase = 2 * math.pi * np.cumsum(freq) / RATE
    return np.sin(phase) * np.exp(-t / 0.06)


def block(freq=600.0, seconds=0.08):
    """A soft wood-block tick."""
    t = _t(seconds)
    return (np.sin(2 * math.pi * freq * t) + 0.3 * np.sin(2 * math.pi * freq * 1.5 * t)) \
        * np.exp(-t / 0.015)


def add(track, sound, at_seconds, gain=1.0):
    start = int(round(at_seconds * RATE))
    if start < 0:
        sound, start = sound[-start:], 0
    end = min(len(track), start + len(sound))
    if end > start:
        track[start:end] += gain * sound[:end - start]


def resonate(x, freqs, bandwidth):
    """x through a two-pole resonator whose centre follows freqs (one value per sample), one
    formant of a voice in a cascade: y = a x + b y[-1] + c y[-2], unit gain at 0 Hz so that
    formants in a row keep a voice's natural balance of low and high."""
    c = -math.exp(-2 * math.pi * bandwidth / RATE)
    y = np.zeros(len(x))
    y1 = y2 = 0.0
    r = math.exp(-math.pi * bandwidth / RATE)
    for i, (v, f) in enumerate(zip(x, freqs)):
        b = 2 * r * math.cos(2 * math.pi * f / RATE)
        out = (1 - b - c) * v + b * y1 + c * y2
        y2, y1 = y1, out
        y[i] = out
    return y


def glottal(f0, top_hz=6000.0, tilt=1.3):
    """A voice's buzz at the pitch f0 (Hz per sample): its harmonics falling off as 1/k^tilt
    and faded out toward top_hz, smoothly, so a harmonic that a gliding pitch carries past
    top_hz does not click."""
    phase = 2 * math.pi * np.cumsum(f0) / RATE
    wave = np.zeros(len(f0))
    for k in range(1, int(top_hz / max(50.0, float(np.min(f0)))) + 1):
        fade = np.clip((top_hz - k * f0) / (0.25 * top_hz), 0.0, 1.0)
        wave += fade / k ** tilt * np.sin(k * phase)
    return wave
