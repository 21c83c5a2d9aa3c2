# SPDX-License-Identifier: GPL-3.0-or-later
"""The singing voice: names spoken by flite or espeak-ng (or sung by Festival), sung as one
line by Praat.

flite speaks each name in its own voice; espeak-ng speaks it with its formants raised a
little (a brighter, younger voice); Festival's singing mode sings it on its note for the
length of the note. Each name is laid
into one source recording for the whole song. A DurationTier stretches the vowel of every
name so that it is held to the end of its note, while the consonants keep their length; a
PitchTier puts every name on its note with a short scoop up into it and a vibrato that grows
in from about 150 ms into long notes. Praat's overlap-add resynthesis applies both and keeps
the formants.
"""
import math
import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

SPEECH_RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
PRAAT_SCRIPT = os.path.join(HERE, "sing.praat")

FORMANT_RAISE = 1.10      # the speech played this much faster before re-pitching
SCOOP_CENTS = -40.0       # each note starts this far below and glides up...
SCOOP_SECONDS = 0.07      # ...within this time
VIBRATO_HZ = 5.5
VIBRATO_CENTS = 25.0      # peak deviation, reached 350 ms into a note
VIBRATO_START = 0.15      # seconds into a note before the vibrato begins
LONG_NOTE = 0.7           # a note at least this long is a long note: it gets the vibrato
GAP = 0.012               # a breath between two names of a phrase, so each starts anew


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2
        channels, rate = w.getnchannels(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    data = data.astype(np.float64).reshape(-1, channels).mean(axis=1) / 32768.0
    return data, rate


def write_wav(path, samples, rate):
    """Mono (1-D) or stereo (frames x 2) float samples as 16-bit WAV."""
    samples = np.asarray(samples)
    channels = 1 if samples.ndim == 1 else samples.shape[1]
    pcm = np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def resample(x, rate_in, rate_out):
    """Band-limited resampling with sox (its very-high-quality rate converter)."""
    if rate_in == rate_out:
        return x
    gain = max(1.0, float(np.max(np.abs(x))) / 0.9)  # keep the WAV in between from clipping
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.wav")
        write_wav(src, x / gain, rate_in)
        subprocess.run(["sox", "-D", src, dst, "rate", "-v", str(rate_out)], check=True)
        y, _ = read_wav(dst)
    return y * gain


def plain_ipa(text):
    """espeak-ng's IPA without its stress marks, words separated by single blanks."""
    return " ".join(text.replace("\u02c8", "").replace("\u02cc", "").split())


def speak(text, voice, speed, raised=True):
    """(speech, IPA): text spoken by espeak-ng at SPEECH_RATE with the silence around it cut,
    its formants raised (brighten) unless raised is False, and the phones espeak-ng spoke for
    it in that very run."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "say.wav")
        run = subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "--ipa", "-w", path,
                              text], check=True, stdout=subprocess.PIPE, text=True)
        x, rate = read_wav(path)
    x = trimmed(resample(x, rate, SPEECH_RATE), "espeak-ng", text)
    return (brighten(x) if raised else x), plain_ipa(run.stdout)


_readings = {}


def espeak_reads(text, voice):
    """The IPA espeak-ng reads text as, with the voice given (a second reader of a text that
    another synthesizer sings)."""
    if (text, voice) not in _readings:
        _readings[(text, voice)] = _espeak_ipa(text, voice)
    return _readings[(text, voice)]


def _espeak_ipa(text, voice):
    run = subprocess.run(["espeak-ng", "-v", voice, "-q", "--ipa", text], check=True,
                         stdout=subprocess.PIPE, text=True)
    return plain_ipa(run.stdout)


SINGING_XML = """<?xml version="1.0"?>
<!DOCTYPE SINGING PUBLIC "-//SINGING//DTD SINGING mark up//EN" "Singing.v0_1.dtd" []>
<SINGING BPM="100">
<PITCH FREQ="%.2f"><DURATION SECONDS="%.3f">%s</DURATION></PITCH>
</SINGING>
"""


# Festival writes the phones of every utterance it sings to a file, between synthesis and
# saving the wave: what was sung, not what the lexicon says of the word elsewhere.
FESTIVAL_PHONES_HOOK = """(define (singalong_phones utt)
  (let ((pf (fopen "%s" "w")))
    (mapcar (lambda (seg) (format pf "%%s " (item.name seg))) (utt.relation.items utt 'Segment))
    (fclose pf))
  utt)"""


def sing_festival(text, voice, freq, seconds):
    """(song, phones): a name sung by Festival's singing mode on one note of freq Hz lasting
    seconds (its duration model holds the vowel, the consonants keep their length), at
    SPEECH_RATE with the silence around it cut, and the phones Festival sang (pauses left
    out). Its formants stay as they are: raised, the names were recognised less often."""
    if not shutil.which("text2wave"):
        raise RuntimeError("a language sung by Festival needs the Debian packages "
                           "festival and festvox-kallpc16k")
    with tempfile.TemporaryDirectory() as tmp:
        xml, path = os.path.join(tmp, "name.xml"), os.path.join(tmp, "name.wav")
        phones_path = os.path.join(tmp, "phones.txt")
        with open(xml, "w", encoding="utf-8") as f:
            f.write(SINGING_XML % (freq, seconds, text))
        subprocess.run(["text2wave", "-mode", "singing", "-eval", "(voice_%s)" % voice,
                        "-eval", FESTIVAL_PHONES_HOOK % phones_path,
                        "-eval", "(set! tts_hooks (list utt.synth singalong_phones "
                                 "save_record_wave_fp))",
                        xml, "-o", path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x, rate = read_wav(path)
        with open(phones_path, encoding="utf-8") as f:
            phones = " ".join(p for p in f.read().split() if p != "pau")
    return trimmed(resample(x, rate, SPEECH_RATE), "festival", text), phones


def speak_flite(text, voice, stretch):
    """(speech, phones): text spoken by flite's voice at SPEECH_RATE, its durations stretched
    by stretch (below 1: faster), with the silence around it cut, and the phones flite spoke
    in that very run (pauses left out). Its formants stay as they are."""
    if not shutil.which("flite"):
        raise RuntimeError("a language spoken by flite needs the Debian package flite")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "say.wav")
        run = subprocess.run(["flite", "-voice", voice, "-ps", "--setf",
                              "duration_stretch=%.3f" % stretch, "-t", text, "-o", path],
                             check=True, stdout=subprocess.PIPE, text=True)
        x, rate = read_wav(path)
    phones = " ".join(p for p in run.stdout.split() if p != "pau")
    return trimmed(resample(x, rate, SPEECH_RATE), "flite", text), phones


TAIL_BELOW_DB = 30.0   # a name ends with its last 10 ms that is no further below its loudest
# espeak-ng lets a word's last vowel die away in a faint, dark murmur 40-100 ms long: frames at
# the end this far under the loudest and darker than MURMUR_HZ are not part of the name. A hiss
# or a burst ("dos", "acht"), bright however faint, is the word's own last sound and stays.
MURMUR_BELOW_DB = 20.0
MURMUR_HZ = 1500.0


def centroid(x):
    """The spectral centroid of a stretch of speech, in Hz."""
    power = np.abs(np.fft.rfft(x * np.hanning(len(x)))) ** 2
    freq = np.fft.rfftfreq(len(x), 1.0 / SPEECH_RATE)
    return float(np.sum(freq * power) / (np.sum(power) + 1e-20))


def trimmed(x, engine, text):
    """x without the silence before it and without the faint breath or murmur after its last
    sound (which in a legato line would leave a hole before the next name)."""
    loud = np.nonzero(np.abs(x) > 0.02 * np.max(np.abs(x)))[0]
    if len(loud) == 0:
        raise RuntimeError("%s gave silence for %r" % (engine, text))
    start = max(0, loud[0] - int(0.004 * SPEECH_RATE))
    end = min(len(x), loud[-1] + int(0.01 * SPEECH_RATE))
    win = int(0.01 * SPEECH_RATE)
    if end - start > 2 * win:
        frames = np.lib.stride_tricks.sliding_window_view(x[start:end] ** 2, win)[::win // 2]
        level = 10 * np.log10(frames.mean(axis=1) + 1e-20)
        last = int(np.nonzero(level >= level.max() - TAIL_BELOW_DB)[0][-1])
        while engine == "espeak-ng" and last > 0 and level[last] < level.max() - MURMUR_BELOW_DB:
            at = start + last * (win // 2)
            if centroid(x[at:at + win]) >= MURMUR_HZ:
                break
            last -= 1
        end = min(end, start + last * (win // 2) + win)
    return x[start:end]


def brighten(x):
    """Raise the formants: play the speech FORMANT_RAISE times faster (the pitch goes up with
    them, but the singing puts it on the note anyway)."""
    n = int(len(x) / FORMANT_RAISE)
    return np.interp(np.arange(n) * FORMANT_RAISE, np.arange(len(x)), x)


VOICING_WINDOW = 0.03


def voiced_frames(x, hop):
    """True per hop where the speech is voiced: the autocorrelation at a period between 2 and
    11 ms, normalised by the energy of the two overlapping parts, above 0.45, in a 30 ms
    window (three periods of a low voice)."""
    win = int(VOICING_WINDOW * SPEECH_RATE)
    lo, hi = int(SPEECH_RATE / 500), int(SPEECH_RATE / 90)
    peak = float(np.max(np.abs(x)))
    out = []
    for start in range(0, len(x), hop):
        seg = x[start:start + win]
        if len(seg) < win:
            seg = np.pad(seg, (0, win - len(seg)))
        seg = seg - seg.mean()
        energy = float(np.dot(seg, seg))
        if math.sqrt(energy / win) < 0.03 * peak:
            out.append(False)
            continue
        ac = np.correlate(seg, seg, "full")[win - 1:]
        c = np.concatenate([[0.0], np.cumsum(seg * seg)])
        lags = np.arange(lo, hi)
        norm = np.sqrt((c[win - lags]) * (c[win] - c[lags])) + 1e-12
        out.append(float(np.max(ac[lo:hi] / norm)) > 0.45)
    return np.array(out)


def vowel(x):
    """(start, end) in samples of the part of a spoken name to hold: the middle of its
    longest voiced stretch."""
    hop = int(0.005 * SPEECH_RATE)
    v = voiced_frames(x, hop)
    best, run_start = (0, 0), None
    for i, flag in enumerate(list(v) + [False]):
        if flag and run_start is None:
            run_start = i
        if not flag and run_start is not None:
            if i - run_start > best[1] - best[0]:
                best = (run_start, i)
            run_start = None
    if best[1] - best[0] < 4:
        # A vowel spoken too quickly to be found voiced: hold around the loudest 10 ms.
        win = 2 * hop
        power = np.convolve(x * x, np.ones(win), mode="valid")
        mid = int(np.argmax(power)) + hop
        return max(0, mid - hop), min(len(x), mid + hop)
    a, b = best[0] * hop, best[1] * hop
    return a + (b - a) // 4, a + 3 * (b - a) // 4


def ends_voiced(x):
    """Whether a spoken name ends on its voice (a vowel, n, l) rather than a hiss or a stop:
    three of its last eight frames (5 ms apart) are voiced: a hiss lasts
    longer than that and passes for voiced in a frame now and then, while a vowel fading at
    the end may pass for unvoiced in the very last ones."""
    hop = int(0.005 * SPEECH_RATE)
    whole = max(1, (len(x) - int(VOICING_WINDOW * SPEECH_RATE)) // hop + 1)
    return int(np.sum(voiced_frames(x, hop)[:whole][-8:])) >= 3


def emphasised(speech, gain):
    """The consonants before the vowel gain times stronger than spoken: the soft start of a
    spoken "s" or "f" is heard where the name begins."""
    a = vowel(speech)[0]
    out = speech.copy()
    out[:a] *= gain
    return out


SUSTAIN_MAX_DB = 12.0   # a sustained name's fading vowel is raised by at most this much


def sustained(speech):
    """The name with its vowel sung at an even level: the held part (tools/voice.py vowel) and
    what follows it raised, 30 ms by 30 ms, to the level of the held part's loudest 30 ms, by
    at most SUSTAIN_MAX_DB, the gain smoothed over 10 ms so that it does not follow the
    periods. A spoken vowel fades by about 8 dB from its start to its end, and stretched over
    a held note that fade becomes a dip before the next name; the consonants before the vowel
    keep their level."""
    a, b = vowel(speech)
    if b - a < 4:
        return speech
    w = int(0.03 * SPEECH_RATE)
    power = np.convolve(speech ** 2, np.ones(w) / w, mode="same")
    top = float(np.max(power[a:b]))
    gain = np.ones(len(speech))
    gain[a:] = np.clip(np.sqrt(top / (power[a:] + 1e-20)), 1.0, 10 ** (SUSTAIN_MAX_DB / 20))
    w = int(0.01 * SPEECH_RATE)
    smooth = np.convolve(np.pad(gain, (w, w), mode="edge"), np.ones(w) / w, mode="same")[w:-w]
    return speech * smooth


class Line:
    """The names of one song laid out as a source recording and a time map to the song."""

    def __init__(self):
        self.pieces = []  # (samples, [(src_len, out_len)...]) per name, and silences

    def add_silence(self, seconds_out):
        n = max(1, int(round(seconds_out * SPEECH_RATE)))
        self.pieces.append((np.zeros(n), [(n / SPEECH_RATE, max(1e-4, seconds_out))]))

    @staticmethod
    def plan(speech, seconds_out):
        """[(source seconds, song seconds)] of the consonants before the vowel, the held
        vowel and what follows it, for a name that lasts seconds_out in the song."""
        a, b = vowel(speech)
        pre, held, post = a / SPEECH_RATE, (b - a) / SPEECH_RATE, (len(speech) - b) / SPEECH_RATE
        rest = seconds_out - pre - post
        if rest >= 0.5 * held:
            return [(pre, pre), (held, rest), (post, post)]
        k = seconds_out / (pre + held + post)  # a short note: everything gets quicker alike
        return [(pre, k * pre), (held, k * held), (post, k * post)]

    @staticmethod
    def song_offset(parts, seconds):
        """Where a moment seconds into the spoken name falls in the song, from its start."""
        out = 0.0
        for src, dst in parts:
            if seconds <= src:
                return out + seconds * (dst / src if src > 0 else 1.0)
            seconds -= src
            out += dst
        return out

    def add_name(self, speech, seconds_out):
        """The name lasts seconds_out in the song: its vowel takes what the consonants leave."""
        parts = self.plan(speech, seconds_out)
        fade = min(len(speech), int(0.01 * SPEECH_RATE))
        speech = speech.copy()
        speech[-fade:] *= np.linspace(1.0, 0.0, fade)
        self.pieces.append((speech, parts))

    def source(self):
        return np.concatenate([p[0] for p in self.pieces])

    def segments(self):
        """(src_start, src_end, factor) for every part, in order."""
        out, t = [], 0.0
        for samples, parts in self.pieces:
            base = t
            for src, dst in parts:
                if src > 0:
                    out.append((t, t + src, dst / src))
                    t += src
            t = base + len(samples) / SPEECH_RATE
        return out

    def time_map(self):
        """Arrays (source seconds, song seconds) of the map the DurationTier makes."""
        src, dst = [0.0], [0.0]
        for s0, s1, factor in self.segments():
            src.append(s1)
            dst.append(dst[-1] + (s1 - s0) * factor)
        return np.array(src), np.array(dst)


def _write_tier(path, kind, xmax, points):
    with open(path, "w", encoding="utf-8") as f:
        f.write('File type = "ooTextFile"\nObject class = "%s"\n\n' % kind)
        f.write("xmin = 0\nxmax = %.6f\npoints: size = %d\n" % (xmax, len(points)))
        for i, (t, v) in enumerate(points, start=1):
            f.write("points [%d]:\n    number = %.6f\n    value = %.6f\n" % (i, t, v))


def duration_points(line):
    """DurationTier points that hold each part's factor, changing within half a millisecond."""
    points = []
    for s0, s1, factor in line.segments():
        points.append((s0 + 0.00025, factor))
        points.append((s1 - 0.00025, factor))
    return points


def pitch_curve(notes, detune_cents=0.0, vibrato_hz=VIBRATO_HZ, phase=0.0, step=0.01):
    """(song seconds, Hz) every step through each note: (start, end, frequency)."""
    points = []
    for start, end, freq in notes:
        t = start
        while t < end:
            into = t - start
            scoop = SCOOP_CENTS * max(0.0, 1.0 - into / SCOOP_SECONDS) ** 2
            grow = (min(1.0, max(0.0, (into - VIBRATO_START) / 0.2))
                    if end - start >= LONG_NOTE else 0.0)
            vib = VIBRATO_CENTS * grow * math.sin(2 * math.pi * vibrato_hz * into + phase)
            points.append((t, freq * 2.0 ** ((scoop + vib + detune_cents) / 1200.0)))
            t += step
        points.append((end, freq * 2.0 ** (detune_cents / 1200.0)))
    return points


def sing(line, notes, rate_out):
    """Render the line: the voice at rate_out, in song time from 0."""
    src = line.source()
    scale = 0.5 / max(1e-9, float(np.max(np.abs(src))))
    src = src * scale
    src_t, dst_t = line.time_map()
    to_source = lambda t: float(np.interp(t, dst_t, src_t))  # noqa: E731
    pitch = [(to_source(t), f) for t, f in pitch_curve(notes)]
    xmax = len(src) / SPEECH_RATE
    with tempfile.TemporaryDirectory() as tmp:
        paths = {k: os.path.join(tmp, k) for k in
                 ("src.wav", "dur.DurationTier", "lead.PitchTier", "lead.wav")}
        write_wav(paths["src.wav"], src, SPEECH_RATE)
        _write_tier(paths["dur.DurationTier"], "DurationTier", xmax, duration_points(line))
        _write_tier(paths["lead.PitchTier"], "PitchTier", xmax, pitch)
        subprocess.run(["praat", "--run", PRAAT_SCRIPT, paths["src.wav"],
                        paths["dur.DurationTier"], paths["lead.PitchTier"], paths["lead.wav"]],
                       check=True)
        x, rate = read_wav(paths["lead.wav"])
    return resample(x, rate, rate_out) / scale
