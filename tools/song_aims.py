# SPDX-License-Identifier: GPL-3.0-or-later
"""The aims a finished song must meet, measured on the decoded files as the asset tests measure
them (tools/measure.py, tools/master.py): every sung name starts in the lead voice within
30 ms of its entry and the mix carries that voice there; every sung note's median pitch within
25 cents of its note; −16 ± 1 LUFS; true peak at most −1 dBTP; at most 500 KB. The hole before
each name (at most 6 dB) is measured and reported beside them.

tools/make_songs.py refuses to write a song that misses one; tools/check_songs.py prints the
figures of the committed songs.
"""
import math
import os

import master
import measure

MAX_ONSET_ERROR = 0.030
MAX_PITCH_CENTS = 25.0
MAX_LUFS_ERROR = 1.0
MAX_TRUE_PEAK_DB = -1.0
MAX_BYTES = 500 * 1024


def measured(score, song, notes, mix, rate, stem, stem_rate, path):
    """The song's figures: a dict of the worst of each measure, and one line per missed aim
    naming the name (or the whole song) and its figure."""
    onsets = measure.voice_onsets(stem, stem_rate)
    hp_stem = measure.highpass(stem, stem_rate)
    hp_mix = measure.highpass(measure.to_rate(mix, rate, stem_rate), stem_rate)
    beat = score["tables"][song["table"]]["beat"]
    worst = {"onset": 0.0, "match": 1.0, "pitch": 0.0, "hole": 0.0}
    misses = []
    for _, token, start, end, key in notes:
        near = min(onsets, key=lambda o: abs(o - start)) if onsets else math.inf
        r, far = measure.match(hp_stem, hp_mix, stem_rate, near) if onsets else (0.0, 1.0)
        carried = measure.carries(r, far)
        cents = measure.pitch_cents(stem, stem_rate, start + 0.12, end - 0.1,
                                    440.0 * 2.0 ** ((key - 69) / 12.0))
        worst["onset"] = max(worst["onset"], abs(near - start))
        worst["match"] = min(worst["match"], r if carried else 0.0)
        if cents == cents:
            worst["pitch"] = max(worst["pitch"], abs(cents))
        worst["hole"] = max(worst["hole"], measure.hole_db(mix, rate, start, beat))
        if abs(near - start) > MAX_ONSET_ERROR:
            misses.append("%s due at %.3f s starts %.0f ms %s (aim: within %.0f ms)" % (
                token, start, 1000 * abs(near - start), "late" if near > start else "early",
                1000 * MAX_ONSET_ERROR))
        elif not carried:
            misses.append("%s at %.3f s: the mix does not carry the voice (correlation %.2f, "
                          "%.2f at another lag)" % (token, start, r, far))
        if cents == cents and abs(cents) > MAX_PITCH_CENTS:
            misses.append("%s at %.3f s is %.0f cents off its note (aim: within %.0f)" % (
                token, start, cents, MAX_PITCH_CENTS))
    worst["lufs"], worst["peak"] = master.loudness(mix, rate), master.true_peak_db(mix)
    worst["bytes"] = os.path.getsize(path)
    if abs(worst["lufs"] - master.SONG_LUFS) > MAX_LUFS_ERROR:
        misses.append("the whole song is at %.1f LUFS (aim: %.0f +- %.0f)" % (
            worst["lufs"], master.SONG_LUFS, MAX_LUFS_ERROR))
    if worst["peak"] > MAX_TRUE_PEAK_DB:
        misses.append("the whole song peaks at %.1f dBTP (aim: at most %.0f)" % (
            worst["peak"], MAX_TRUE_PEAK_DB))
    if worst["bytes"] > MAX_BYTES:
        misses.append("the file takes %d KB (aim: at most %d)" % (worst["bytes"] // 1024,
                                                                   MAX_BYTES // 1024))
    return worst, misses
