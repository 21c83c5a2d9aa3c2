"""Sung syllables: espeak-ng speech re-pitched onto a note and stretched to a length.

espeak-ng speaks each name with its own intonation. We flatten it onto the note of the
melody with a pitch-synchronous overlap-add (grains two periods long, cut at the pitch
marks of the speech and laid down again at the period of the note), and stretch the
voiced part so that the name lasts as long as the melody wants while the consonants keep
their natural length.

The same module holds the onset detector that places every name on its beat: the
accompaniment is kept below about 1.4 kHz, so the energy above 2 kHz belongs to the voice
alone and its first rise marks the start of a sung name, in the isolated syllable and in
the finished mix alike. The C++ asset test measures with the same filter and thresholds.
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050

# Onset detector settings, shared with tests/assets (keep both in step).
DETECT_HIGHPASS_HZ = 2000.0
DETECT_HOP = 0.005          # seconds between envelope frames (110 samples at 22050 Hz)
DETECT_WINDOW = 0.010       # seconds of signal per frame
DETECT_ON_DB = -56.0        # frame level that counts as voice
DETECT_OFF_DB = -66.0       # frame level that counts as quiet
DETECT_QUIET = 0.040        # seconds of quiet required before an onset


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.astype(np.float64) / 32768.0, rate


def write_wav(path, samples, rate=RATE):
    pcm = np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def speak(text, voice, speed=140):
    """espeak-ng speech of text as float samples at RATE, leading and trailing silence cut."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "say.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", path, text],
                       check=True)
        x, rate = read_wav(path)
    assert rate == RATE, "espeak-ng is expected to speak at 22050 Hz"
    level = np.abs(x)
    loud = np.nonzero(level > 0.01)[0]
    if len(loud) == 0:
        raise RuntimeError("espeak-ng gave silence for %r" % text)
    start = max(0, loud[0] - int(0.005 * RATE))
    end = min(len(x), loud[-1] + int(0.02 * RATE))
    return x[start:end]


# --- pitch analysis ---------------------------------------------------------------------

def _pitch_track(x, hop, win):
    """Period in samples per frame (0 for unvoiced) by normalised autocorrelation."""
    lo, hi = int(RATE / 500), int(RATE / 70)
    periods = []
    for start in range(0, max(1, len(x) - win), hop):
        seg = x[start:start + win]
        if len(seg) < win:
            seg = np.pad(seg, (0, win - len(seg)))
        seg = seg - seg.mean()
        energy = float(np.dot(seg, seg))
        if energy < win * 1e-5:
            periods.append(0)
            continue
        ac = np.correlate(seg, seg, "full")[win - 1:]
        ac = ac / (ac[0] + 1e-12)
        k = lo + int(np.argmax(ac[lo:hi]))
        periods.append(k if ac[k] > 0.45 else 0)
    periods = np.array(periods, dtype=np.int64)
    # Octave jumps and single-frame dropouts make grains jump: smooth with a median of 5.
    smooth = periods.copy()
    for i in range(len(periods)):
        window = periods[max(0, i - 2):i + 3]
        voiced = window[window > 0]
        if periods[i] > 0 and len(voiced) >= 3:
            smooth[i] = int(np.median(voiced))
    return smooth


def _pitch_marks(x, periods, hop):
    """Analysis marks: one per period at the waveform peak in voiced parts, every 5 ms in
    unvoiced parts. Returns (positions, period at each mark, voiced flag)."""
    marks, mark_periods, voiced = [], [], []
    pos = 0
    unvoiced_step = int(0.005 * RATE)
    n = len(x)
    while pos < n:
        frame = min(len(periods) - 1, pos // hop)
        period = int(periods[frame])
        if period > 0:
            lo, hi = max(0, pos - period // 5), min(n, pos + period // 5 + 1)
            if not marks or not voiced[-1]:
                lo, hi = pos, min(n, pos + period)
            peak = lo + int(np.argmax(x[lo:hi])) if hi > lo else pos
            if marks and peak <= marks[-1]:
                peak = marks[-1] + max(1, period // 2)
            marks.append(peak)
            mark_periods.append(period)
            voiced.append(True)
            pos = peak + period
        else:
            marks.append(pos)
            mark_periods.append(unvoiced_step)
            voiced.append(False)
            pos += unvoiced_step
    return np.array(marks), np.array(mark_periods), np.array(voiced)


def sing(x, freq, duration, vibrato_cents=18.0):
    """Re-pitch speech x onto freq (Hz) and stretch its voiced part to about duration s."""
    hop, win = int(0.005 * RATE), int(0.030 * RATE)
    periods = _pitch_track(x, hop, win)
    marks, mark_periods, voiced = _pitch_marks(x, periods, hop)

    # Time map: unvoiced frames keep their length, voiced frames share the rest.
    frame_voiced = periods > 0
    n_frames = len(periods)
    unvoiced_time = (n_frames - frame_voiced.sum()) * hop / RATE
    voiced_time = frame_voiced.sum() * hop / RATE
    target = max(duration, unvoiced_time + 0.05)
    stretch = (target - unvoiced_time) / voiced_time if voiced_time > 0 else 1.0
    stretch = max(0.5, stretch)
    weights = np.where(frame_voiced, stretch, 1.0) * hop
    out_at_frame = np.concatenate([[0.0], np.cumsum(weights)])  # output sample per frame edge
    in_at_frame = np.arange(n_frames + 1) * hop
    n_out = int(out_at_frame[-1])

    out = np.zeros(n_out + 2 * int(RATE / 60))
    norm = np.zeros_like(out)
    t_out = 0.0
    while t_out < n_out:
        t_in = float(np.interp(t_out, out_at_frame, in_at_frame))
        i = int(np.argmin(np.abs(marks - t_in)))
        centre, period = int(marks[i]), int(mark_periods[i])
        if voiced[i]:
            seconds = t_out / RATE
            depth = vibrato_cents * min(1.0, max(0.0, (seconds - 0.25) / 0.25))
            f = freq * 2.0 ** (depth * math.sin(2 * math.pi * 5.5 * seconds) / 1200.0)
            step = RATE / f
        else:
            step = period
        lo, hi = centre - period, centre + period
        grain = np.zeros(2 * period)
        src_lo, src_hi = max(0, lo), min(len(x), hi)
        if src_hi > src_lo:
            grain[src_lo - lo:src_hi - lo] = x[src_lo:src_hi]
        window = np.hanning(2 * period + 2)[1:-1]
        at = int(round(t_out)) - period
        a, b = max(0, at), min(len(out), at + 2 * period)
        if b > a:
            out[a:b] += (grain * window)[a - at:b - at]
            norm[a:b] += window[a - at:b - at]
        t_out += step
    out = out[:n_out]
    norm = norm[:n_out]
    # Divide by the summed window where grains overlap densely, so a higher note is not
    # louder; where they are sparse (unvoiced) the Hann pairs already sum to one.
    out = out / np.maximum(norm, 1.0)
    fade = min(len(out), int(0.03 * RATE))
    out[len(out) - fade:] *= np.linspace(1.0, 0.0, fade)
    rise = min(len(out), int(0.004 * RATE))
    out[:rise] *= np.linspace(0.0, 1.0, rise)
    return out


# --- onset detection --------------------------------------------------------------------

def _biquad_highpass(x, f0, q):
    w0 = 2 * math.pi * f0 / RATE
    alpha = math.sin(w0) / (2 * q)
    c = math.cos(w0)
    b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
    a0, a1, a2 = 1 + alpha, -2 * c, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x.tolist()):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def voice_band(x):
    """Fourth-order Butterworth high-pass at DETECT_HIGHPASS_HZ (two biquads)."""
    y = _biquad_highpass(x, DETECT_HIGHPASS_HZ, 0.54119610)
    return _biquad_highpass(y, DETECT_HIGHPASS_HZ, 1.30656296)


def band_levels(x):
    """Level in dBFS of the voice band per hop, each frame covering DETECT_WINDOW."""
    y = voice_band(x)
    hop, win = int(DETECT_HOP * RATE), int(DETECT_WINDOW * RATE)
    levels = []
    for start in range(0, len(y), hop):
        seg = y[start:start + win]
        rms = math.sqrt(float(np.mean(seg * seg))) if len(seg) else 0.0
        levels.append(20 * math.log10(rms + 1e-9))
    return np.array(levels)


def onsets(x):
    """Times (s) at which the voice band rises above DETECT_ON_DB after at least
    DETECT_QUIET seconds below DETECT_OFF_DB."""
    levels = band_levels(x)
    need = int(round(DETECT_QUIET / DETECT_HOP))
    quiet, armed, found = 0, True, []
    for i, level in enumerate(levels):
        # Enough quiet arms the detector; a soft lead-in (a voiced consonant) between the
        # two levels keeps it armed until the voice reaches the onset level.
        if level >= DETECT_ON_DB and armed:
            found.append(i * int(DETECT_HOP * RATE) / RATE)
            armed = False
        quiet = quiet + 1 if level < DETECT_OFF_DB else 0
        if quiet >= need:
            armed = True
    return found


def first_onset(x):
    """Onset of an isolated syllable (silence assumed before it)."""
    lead = int(round((DETECT_QUIET + 2 * DETECT_WINDOW) / DETECT_HOP)) * int(DETECT_HOP * RATE)
    found = onsets(np.concatenate([np.zeros(lead), x]))
    if not found:
        raise RuntimeError("syllable never reaches the detector level")
    return found[0] - lead / RATE
