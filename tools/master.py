# SPDX-License-Identifier: GPL-3.0-or-later
"""Loudness, true peak and mastering of every sound the game plays.

Loudness is measured as ITU-R BS.1770-4 / EBU R 128 integrated loudness (K-weighting,
400 ms blocks with 75 % overlap, absolute gate at -70 LUFS, relative gate 10 LU below);
a sound shorter than one block is measured as one block of its own length. True peak is the
sample peak of the signal oversampled four times. The C++ asset tests measure the same way.
"""
import math
import os
import subprocess
import tempfile

import numpy as np
from scipy import signal

import voice

SONG_LUFS = -16.0
EFFECT_LUFS = -17.0  # touch and trace sounds: a little under the music
TRUE_PEAK_CEILING_DB = -2.6  # before encoding; what Vorbis adds stays below -1 dBTP


def _k_weighting(rate):
    """The two K-weighting biquads of BS.1770 for any sample rate (as libebur128 derives
    them): a high shelf of about +4 dB above 1.5 kHz and a high-pass at 38 Hz."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = ([1.0, -2.0, 1.0], [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, highpass


def loudness(x, rate):
    """Integrated loudness in LUFS of mono (1-D) or multichannel (frames x channels) samples."""
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    shelf, highpass = _k_weighting(rate)
    y = signal.lfilter(*shelf, x, axis=0)
    y = signal.lfilter(*highpass, y, axis=0)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    power = np.sum(y * y, axis=1)
    if len(power) < block:
        z = [float(np.mean(power))]
    else:
        c = np.concatenate([[0.0], np.cumsum(power)])
        starts = np.arange(0, len(power) - block + 1, hop)
        z = list((c[starts + block] - c[starts]) / block)
    z = np.array(z)
    lk = -0.691 + 10 * np.log10(z + 1e-20)
    z = z[lk > -70.0]
    if len(z) == 0:
        return -70.0
    relative = -0.691 + 10 * math.log10(float(np.mean(z))) - 10.0
    z = z[-0.691 + 10 * np.log10(z) > relative]
    return -0.691 + 10 * math.log10(float(np.mean(z)))


def true_peak_db(x):
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    up = signal.resample_poly(x, 4, 1, axis=0)
    return 20 * math.log10(float(np.max(np.abs(up))) + 1e-12)


def limit(x, rate, ceiling_db):
    """A look-ahead peak limiter: gain drops ahead of every peak that would pass the
    ceiling (measured on the 4x oversampled signal) and recovers over 60 ms."""
    x = np.asarray(x, dtype=np.float64)
    mono = x.ndim == 1
    if mono:
        x = x[:, None]
    ceiling = 10 ** (ceiling_db / 20)
    up = np.abs(signal.resample_poly(x, 4, 1, axis=0)).max(axis=1)
    peak = np.pad(up, (0, max(0, 4 * len(x) - len(up))))[:4 * len(x)].reshape(-1, 4).max(axis=1)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    w = max(1, int(0.003 * rate))
    # Hold the lowest gain over 2w around each sample, then smooth over w: the smoothed gain
    # is never above what any sample needs.
    held = -_max_filter(-need, 2 * w + 1)
    kernel = np.ones(w) / w
    gain = np.convolve(held, kernel, mode="same")
    gain = np.minimum(gain, 1.0)
    # Slow release: follow the gain down at once and back up over 60 ms.
    release = math.exp(-1.0 / (0.06 * rate))
    smooth = signal.lfilter([1 - release], [1, -release], gain - 1.0) + 1.0
    gain = np.minimum(gain, smooth)
    out = x * gain[:, None]
    return out[:, 0] if mono else out


def _max_filter(x, size):
    from scipy.ndimage import maximum_filter1d
    return maximum_filter1d(x, size=size, mode="nearest")


def master(x, rate, target_lufs, ceiling_db=TRUE_PEAK_CEILING_DB, loop=False):
    """Bring x to target_lufs with its true peak under the ceiling. A loop is limited as a
    circle (its end runs on into its start), so the seam stays clean."""
    y = np.asarray(x, dtype=np.float64)
    for _ in range(4):
        y = y * 10 ** ((target_lufs - loudness(y, rate)) / 20)
        if true_peak_db(y) > ceiling_db:
            if loop:
                pad = int(0.2 * rate)
                y = limit(np.concatenate([y[-pad:], y, y[:pad]]), rate, ceiling_db - 0.2)[pad:-pad]
            else:
                y = limit(y, rate, ceiling_db - 0.2)
        if abs(loudness(y, rate) - target_lufs) < 0.1:
            break
    return y


def encode(samples, rate, out_path, serial, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        voice.write_wav(wav, samples, rate)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", out_path, wav],
                       check=True)


def encode_at(samples, rate, out_path, serial, quality, target_lufs, loop=False):
    """Encode, then measure the decoded file and correct once for what the codec changed in
    loudness and peaks (noisy sounds such as shakers come back louder and peakier)."""
    y = master(samples, rate, target_lufs, loop=loop)
    encode(y, rate, out_path, serial, quality)
    x, _ = decode(out_path)
    error = loudness(x, rate) - target_lufs
    over = true_peak_db(x) - (-1.0 - 0.3)
    if abs(error) > 0.2 or over > 0:
        y = master(samples, rate, target_lufs - error,
                   ceiling_db=TRUE_PEAK_CEILING_DB - max(0.0, over), loop=loop)
        encode(y, rate, out_path, serial, quality)


def decode(path):
    """Decoded samples (frames x channels) and rate of an OGG file, by sox."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["sox", path, "-b", "16", wav], check=True)
        import band
        return band.read_wav(wav)


def encode_within(samples, rate, out_path, serial, max_bytes, qualities=(2, 1.5, 1, 0.5, 0, -1)):
    """Encode at the best quality that keeps the file within max_bytes; returns the quality."""
    for q in qualities:
        encode(samples, rate, out_path, serial, q)
        if os.path.getsize(out_path) <= max_bytes:
            return q
    raise RuntimeError("%s does not fit in %d bytes" % (out_path, max_bytes))
