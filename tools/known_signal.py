# SPDX-License-Identifier: GPL-3.0-or-later
"""A signal whose measures are known, measured by the tools, for the asset tests to measure
again: the tools (tools/measure.py, tools/master.py) and the C++ asset tests
(tests/assets/sound_measures.h) measure the songs each in their own code, and this keeps
the two in agreement.

-> tests/assets/voice/known_signal.ogg: mono, 44.1 kHz; three tones of 262 Hz (0.3 peak,
   10 ms rise) starting at 0.5, 1.3 and 2.2 s, half a second each, then a 1 kHz sine at
   0.1 peak from 3 to 6 s (a fourth start);
-> tests/assets/voice/known_signal.json: what the tools read in the decoded file (loudness,
   true peak, the tones' starts, the middle tone's pitch against 262 Hz), beside the truth.

The tools stop when they do not read the truth themselves.
"""
import json
import os

import numpy as np

import master
import measure

RATE = 44100
TONE_HZ = 262.0
STARTS = (0.5, 1.3, 2.2)
SINE_START = 3.0
SERIAL = 6099


def signal():
    x = np.zeros(int(6.5 * RATE))
    t = np.arange(int(0.5 * RATE)) / RATE
    tone = 0.3 * np.minimum(1.0, t / 0.01) * np.sin(2 * np.pi * TONE_HZ * t)
    for s in STARTS:
        a = int(s * RATE)
        x[a:a + len(tone)] = tone
    a, b = int(SINE_START * RATE), int(6.0 * RATE)
    x[a:b] = 0.1 * np.sin(2 * np.pi * 1000.0 * np.arange(b - a) / RATE)
    return x


def measures(x, rate):
    mid = STARTS[1]
    return {
        "lufs": round(master.loudness(x, rate), 3),
        "true_peak_db": round(master.true_peak_db(x), 3),
        "onsets": [round(o, 4) for o in measure.voice_onsets(x, rate)],
        "pitch_cents": round(measure.pitch_cents(x, rate, mid + 0.1, mid + 0.4, TONE_HZ), 3),
    }


def build(root):
    out_dir = os.path.join(root, "tests", "assets", "voice")
    os.makedirs(out_dir, exist_ok=True)
    ogg = os.path.join(out_dir, "known_signal.ogg")
    master.encode(signal(), RATE, ogg, SERIAL, 2)
    decoded, rate = master.decode(ogg)
    got = measures(decoded[:, 0], rate)
    # The truth: a 1 kHz sine at -20 dBFS alone reads -23 LUFS; the signal peaks at 0.3.
    sine = signal()[int(SINE_START * RATE):int(6.0 * RATE)]
    starts = STARTS + (SINE_START,)
    wrong = []
    if abs(master.loudness(sine, RATE) + 23.0) > 0.1:
        wrong.append("a 1 kHz sine at -20 dBFS reads %.2f LUFS" % master.loudness(sine, RATE))
    if abs(got["true_peak_db"] - 20 * np.log10(0.3)) > 0.5:
        wrong.append("a peak of 0.3 reads %.2f dBTP" % got["true_peak_db"])
    if len(got["onsets"]) != len(starts) or max(abs(a - b) for a, b in
                                                zip(got["onsets"], starts)) > 0.01:
        wrong.append("tones starting at %s read as starting at %s" % (starts, got["onsets"]))
    if abs(got["pitch_cents"]) > 2.0:
        wrong.append("a %g Hz tone reads %.1f cents off" % (TONE_HZ, got["pitch_cents"]))
    if wrong:
        raise RuntimeError("the sound measures are wrong: " + "; ".join(wrong))
    path = os.path.join(out_dir, "known_signal.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"truth": {"onsets": list(starts), "tone_hz": TONE_HZ,
                             "true_peak_db": round(20 * np.log10(0.3), 3)},
                   "tools": got}, f, indent=1)
        f.write("\n")
    return [ogg, path]
