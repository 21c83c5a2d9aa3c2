"""Measures of a finished song, the same as tests/assets/ makes them (keep the two in step).

- Sung starts: found in the lead voice alone (tests/assets/voice/<song>.ogg): a rise of at
  least RISE_DB within 40 ms to a level no more than 35 dB under the voice's peak; the start
  is where the rise comes within 20 dB of the loudest frame of the next 150 ms.
- The mix carries that voice there: the first 250 ms of each sung name in the voice alone,
  correlated with the decoded mix (both high-passed at 300 Hz) over lags of +-80 ms, must
  match best within +-5 ms of no lag, with a correlation of at least MIN_MATCH.
- Pitch: over each note from 120 ms in (after the scoop) to 100 ms before its end (the next
  name may begin up to 80 ms before its entry), the
  voice's period by autocorrelation near the note's period; the mean deviation in cents.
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
MATCH_SECONDS = 0.25
MATCH_LAG = 0.080
MATCH_SLACK = 0.005
MIN_MATCH = 0.3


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
    """(best lag s, correlation) of the stem's MATCH_SECONDS from at against the mix."""
    a, n = int(round(at * rate)), int(round(MATCH_SECONDS * rate))
    lag = int(round(MATCH_LAG * rate))
    s = stem[a:a + n]
    if a - lag < 0 or a + n + lag > len(mix) or len(s) < n:
        return math.inf, 0.0
    m = mix[a - lag:a + n + lag]
    num = np.correlate(m, s, "valid")
    c = np.concatenate([[0.0], np.cumsum(m * m)])
    energy = c[n:] - c[:-n]
    r = num / np.sqrt(energy * float(np.dot(s, s)) + 1e-20)
    k = int(np.argmax(r))
    return (k - lag) / rate, float(r[k])


def pitch_cents(stem, rate, start, end, freq):
    """Mean deviation in cents of the voice from freq between start and end."""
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
    return float(np.mean(devs)) if devs else math.nan
