# SPDX-License-Identifier: GPL-3.0-or-later
"""How well the sung names of a lead voice can be told apart, for languages without a
recogniser here (Spanish, German).

Every sung name, cut from the lead voice alone, is compared with the whole alphabet (or the
ten numbers) spoken by two other espeak-ng voices of the language: mel cepstra with the mean
taken out (what the singer's pitch and timbre add to every frame), aligned by dynamic time
warping. The nearest spoken name wins; the sung name counts as understood when that name is
its own (or one that sounds the same: Spanish "be" and "ve").
"""
import math

import numpy as np
from scipy import signal
from scipy.fft import dct

import pronunciation
import voice

REFERENCE_VARIANTS = ("+m3", "+f5")   # two voices other than the singer's
REFERENCE_SPEED = 150
RATE = 11025                          # the lead voice's rate in tests/assets/voice/
FRAME, HOP, BANDS, CEPSTRA = 0.025, 0.010, 24, 13
LOW_HZ, HIGH_HZ = 100.0, 5000.0


def _mel(hz):
    return 2595.0 * np.log10(1.0 + hz / 700.0)


def _filterbank(n_fft):
    edges = 700.0 * (10 ** (np.linspace(_mel(LOW_HZ), _mel(HIGH_HZ), BANDS + 2) / 2595.0) - 1)
    bins = np.fft.rfftfreq(n_fft, 1.0 / RATE)
    bank = np.zeros((BANDS, len(bins)))
    for b in range(BANDS):
        lo, mid, hi = edges[b], edges[b + 1], edges[b + 2]
        bank[b] = np.clip(np.minimum((bins - lo) / (mid - lo), (hi - bins) / (hi - mid)), 0, None)
    return bank


def cepstra(x):
    """Mean-normalised mel cepstra (frames x CEPSTRA-1, the level term left out) of the
    frames that carry sound."""
    n, hop = int(FRAME * RATE), int(HOP * RATE)
    n_fft = 1 << int(math.ceil(math.log2(n)))
    if len(x) < n:
        x = np.pad(x, (0, n - len(x)))
    x = signal.lfilter([1.0, -0.97], [1.0], x)
    frames = np.lib.stride_tricks.sliding_window_view(x, n)[::hop] * np.hamming(n)
    power = np.abs(np.fft.rfft(frames, n_fft)) ** 2
    energy = power.sum(axis=1)
    frames_kept = energy > 1e-4 * energy.max()
    mel = np.log(power[frames_kept] @ _filterbank(n_fft).T + 1e-10)
    c = dct(mel, type=2, axis=1, norm="ortho")[:, 1:CEPSTRA]
    return c - c.mean(axis=0)


def dtw(a, b):
    """Mean frame distance along the best alignment of a and b."""
    cost = np.sqrt(((a[:, None, :] - b[None, :, :]) ** 2).sum(axis=2))
    n, m = cost.shape
    acc = np.full((n + 1, m + 1), np.inf)
    acc[0, 0] = 0.0
    for i in range(1, n + 1):
        row, prev = acc[i], acc[i - 1]
        for j in range(1, m + 1):
            row[j] = cost[i - 1, j - 1] + min(prev[j], prev[j - 1], row[j - 1])
    return acc[n, m] / (n + m)


def references(score, lang, tokens):
    """{token: [cepstra per reference voice]} of the names spoken by the reference voices."""
    base = score["names"][lang]["voice"].split("+")[0]
    out = {}
    for token in tokens:
        text = pronunciation.sung_text(score, lang, token)
        out[token] = []
        for variant in REFERENCE_VARIANTS:
            speech, _ = voice.speak(text, base + variant, REFERENCE_SPEED)
            out[token].append(cepstra(voice.resample(speech, voice.SPEECH_RATE, RATE)))
    return out


def understood(score, lang, cuts, truth, refs):
    """How many of the sung cuts are nearest to the spoken name of their own token."""
    def sound(token):
        return pronunciation.says(score, lang, token)["espeak"]
    right = 0
    for cut, token in zip(cuts, truth):
        c = cepstra(cut)
        nearest = min(refs, key=lambda t: min(dtw(c, r) for r in refs[t]))
        right += sound(nearest) == sound(token)
    return right
