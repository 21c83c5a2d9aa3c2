# SPDX-License-Identifier: GPL-3.0-or-later
"""How well the sung names of a lead voice can be told apart, for languages without a
recogniser here (Spanish, German).

Every sung name, cut from the lead voice alone, is compared with the whole alphabet (or the
ten numbers) spoken naturally (no formant raise, unlike the singer) by each of three other
espeak-ng voices of the language, one of them Klatt's formant synthesis: mel cepstra with the
mean taken out (what the singer's pitch and timbre add to every frame), aligned by dynamic
time warping. For each reference voice the nearest of its spoken names wins; the sung name
counts as understood by that voice when the name is its own (or one that sounds the same:
Spanish "be" and "ve"). The figure is the worst voice's: a render that only one voice happens
to match well does not pass.
"""
import math

import numpy as np
from scipy import signal
from scipy.fft import dct

import pronunciation
import voice

REFERENCE_VARIANTS = ("+f2", "+f4", "+f5")   # three voices other than the singer's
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
            speech, _ = voice.speak(text, base + variant, REFERENCE_SPEED, raised=False)
            out[token].append(cepstra(voice.resample(speech, voice.SPEECH_RATE, RATE)))
    return out


def understood_by_voice(score, lang, cuts, truth, refs):
    """How many of the sung cuts each reference voice hears as their own token: the spoken name
    of that voice nearest to the cut is the token's."""
    def sound(token):
        return pronunciation.says(score, lang, token)["espeak"]
    voices = len(next(iter(refs.values())))
    right = [0] * voices
    for cut, token in zip(cuts, truth):
        c = cepstra(cut)
        for v in range(voices):
            nearest = min(refs, key=lambda t: dtw(c, refs[t][v]))
            right[v] += sound(nearest) == sound(token)
    return right


def understood(score, lang, cuts, truth, refs):
    """How many of the sung cuts the worst of the reference voices understands."""
    return min(understood_by_voice(score, lang, cuts, truth, refs))
