# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures of a finished song, the same as tests/assets/ makes them (keep the two in step).

- Sung starts: found in the lead voice alone (tests/assets/voice/<song>.ogg): a rise of at
  least RISE_DB within 40 ms to a level no more than 35 dB under the voice's peak; the start
  is where the rise comes within 20 dB of the loudest frame of the next 150 ms.
- The mix carries that voice there: the voice alone from 30 ms before to 120 ms after each
  sung start, correlated with the decoded mix (both high-passed at 300 Hz), must match with
  at least MIN_MATCH within +-5 ms of no lag, and no other lag up to +-80 ms may match it
  better by more than MATCH_MARGIN (a mix that runs late matches best at its delay).
- Pitch: over each note from 120 ms in (after the scoop) to 100 ms before its end (the next
  name may begin up to 80 ms before its entry), the
  voice's period by autocorrelation near the note's period in voiced frames; the median
  deviation in cents (a frame at the edge of the voicing, where a vowel glides into an r,
  does not count more than any other).
"""
import math

import numpy as np
from scipy import signal

HOP = 0.0025
WINDOW = 0.010
RISE_DB = 15.0
LOOKBACK = 0.040
FLOOR_BELOW_PEAK_DB = 35.0
START_BELOW_DB = 20.0
MATCH_BEFORE = 0.03
MATCH_AFTER = 0.12
MATCH_LAG = 0.080
MATCH_SLACK = 0.005
MIN_MATCH = 0.3
MATCH_MARGIN = 0.1


def levels(x, rate):
    hop, win = int(round(HOP * rate)), int(round(WINDOW * rate))
    c = np.concatenate([[0.0], np.cumsum(x * x)])
    starts = np.arange(0, max(1, len(x) - win), hop)
    power = (c[starts + win] - c[starts]) / win
    return 10 * np.log10(power + 1e-12)


def voice_onsets(x, rate):
    lv = levels(x, rate)
    step = int(round(HOP * rate)) / rate
    back = int(round(LOOKBACK / step))
    top = float(np.max(lv))
    found, i = [], back
    while i < len(lv):
        floor = float(np.min(lv[i - back:i]))
        if lv[i] - floor >= RISE_DB and lv[i] >= top - FLOOR_BELOW_PEAK_DB:
            # The start: where the rise first comes within START_BELOW_DB of the name's
            # loudest frame in the next 150 ms (a level, not the quiet before, so that the
            # codec's faint pre-echo in the silence does not count).
            top_here = float(np.max(lv[i:i + int(round(0.15 / step))]))
            j = i - back + int(np.argmin(lv[i - back:i]))
            while lv[j] < max(floor + 6.0, top_here - START_BELOW_DB):
                j += 1
            found.append(j * step)
            i += int(round(0.1 / step))
        else:
            i += 1
    return found


def highpass(x, rate):
    b, a = signal.butter(2, 300.0 / (rate / 2), "high")
    return signal.lfilter(b, a, x)


def to_rate(mix, rate, stem_rate):
    """The mix's mono sum at the voice's rate."""
    mono = mix.mean(axis=1) if mix.ndim == 2 else mix
    return signal.resample_poly(mono, stem_rate, rate)


def match(stem, mix, rate, at):
    """(near, far): the best normalised correlation of the voice from MATCH_BEFORE before to
    MATCH_AFTER after at with the mix, within MATCH_SLACK of no lag and at lags beyond that
    up to MATCH_LAG (every second sample). The mix carries the voice there when near is at
    least MIN_MATCH and not beaten by far by more than MATCH_MARGIN."""
    a = int(round((at - MATCH_BEFORE) * rate))
    n = int(round((MATCH_BEFORE + MATCH_AFTER) * rate))
    slack, lag = int(round(MATCH_SLACK * rate)), int(round(MATCH_LAG * rate))
    if a - lag < 0 or a + n + lag > min(len(stem), len(mix)):
        return 0.0, 1.0
    s = stem[a:a + n]
    ss = float(np.dot(s, s))
    near = far = 0.0
    for k in range(-lag, lag + 1):
        if abs(k) > slack and k % 2:
            continue
        m = mix[a + k:a + k + n]
        r = float(np.dot(s, m)) / math.sqrt(ss * float(np.dot(m, m)) + 1e-20)
        if abs(k) <= slack:
            near = max(near, r)
        else:
            far = max(far, r)
    return near, far


def carries(near, far):
    return near >= MIN_MATCH and near + MATCH_MARGIN >= far


def pitch_cents(stem, rate, start, end, freq):
    """Median deviation in cents of the voice from freq between start and end."""
    win = int(0.04 * rate)
    hop = int(0.01 * rate)
    period = rate / freq
    lo = max(2, int(period * 2 ** (-3 / 12)))
    hi = int(period * 2 ** (3 / 12)) + 2
    devs = []
    t = start
    while t + 0.04 <= end:
        a = int(t * rate)
        seg = stem[a:a + win + hi]
        if len(seg) < win + hi:
            break
        seg = seg - seg.mean()
        head = seg[:win]
        ac = np.array([np.dot(head, seg[k:k + win]) for k in range(lo, hi + 1)])
        k = int(np.argmax(ac))
        if ac[k] < 0.5 * float(np.dot(head, head)):
            t += hop / rate
            continue  # not voiced here (a consonant)
        if 0 < k < len(ac) - 1:
            y0, y1, y2 = ac[k - 1], ac[k], ac[k + 1]
            shift = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2) if (y0 - 2 * y1 + y2) != 0 else 0.0
        else:
            shift = 0.0
        found = lo + k + shift
        devs.append(1200 * math.log2(period / found))
        t += hop / rate
    return float(np.median(devs)) if devs else math.nan


HOLE_BEFORE = 0.050   # the stretch before a name in which the mix must not fall away
MAX_HOLE_DB = 6.0


def hole_db(mix, rate, at, beat):
    """How far the mix falls, in dB, in the HOLE_BEFORE before a name at `at` below its level
    over the beat before it (mean power of each stretch). A band that stops and ducks before
    the voice comes in, with no voice there, falls 10 dB and more."""
    mono = mix.mean(axis=1) if mix.ndim == 2 else mix
    a, b = int(round((at - beat) * rate)), int(round(at * rate))
    if a < 0 or b > len(mono):
        return 0.0
    h = b - int(round(HOLE_BEFORE * rate))
    beat_db = 10 * math.log10(float(np.mean(mono[a:b] ** 2)) + 1e-12)
    return beat_db - 10 * math.log10(float(np.mean(mono[h:b] ** 2)) + 1e-12)
