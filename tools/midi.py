# SPDX-License-Identifier: GPL-3.0-or-later
"""A Standard MIDI File writer for the band arrangements (format 1, one track per channel).

Events are given in seconds; the file runs at 60 quarter notes a minute with 2000 ticks to the
quarter, so a tick is half a millisecond and every note lands where the entry table wants it,
whatever the tempo of the song.
"""
import struct

TICKS_PER_SECOND = 2000


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel, program=None, volume=100, pan=64, reverb=40, chorus=0,
                 transpose=0):
        self.channel = channel
        self.transpose = transpose  # semitones added to every note's key
        self.events = []  # (tick, order, bytes); order puts note-offs before note-ons
        self._controls(0.0, program, volume, pan, reverb, chorus)

    def _controls(self, at, program, volume, pan, reverb, chorus):
        c = self.channel
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | c, program])))
        for number, value in ((7, volume), (10, pan), (91, reverb), (93, chorus)):
            self.events.append((0, 0, bytes([0xB0 | c, number, value])))

    def note(self, at, seconds, key, velocity):
        start = max(0, round(at * TICKS_PER_SECOND))
        end = max(start + 1, round((at + seconds) * TICKS_PER_SECOND))
        key, velocity = int(key) + self.transpose, max(1, min(127, int(velocity)))
        self.events.append((start, 2, bytes([0x90 | self.channel, key, velocity])))
        self.events.append((end, 1, bytes([0x80 | self.channel, key, 0])))

    def control(self, at, number, value):
        self.events.append((round(at * TICKS_PER_SECOND), 0,
                            bytes([0xB0 | self.channel, number, int(value)])))

    def chunk(self, end_tick):
        data = bytearray()
        last = 0
        for tick, _, message in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            data += _varlen(tick - last) + message
            last = tick
        data += _varlen(max(0, end_tick - last)) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write(path, tracks, length_seconds):
    """Write the tracks; the file lasts length_seconds so the renderer lets the tail ring."""
    end_tick = round(length_seconds * TICKS_PER_SECOND)
    tempo = bytearray(b"\x00\xff\x51\x03" + (1000000).to_bytes(3, "big"))
    tempo += _varlen(end_tick) + b"\xff\x2f\x00"
    chunks = [b"MTrk" + struct.pack(">I", len(tempo)) + bytes(tempo)]
    chunks += [t.chunk(end_tick) for t in tracks]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS_PER_SECOND)
    with open(path, "wb") as f:
        f.write(header + b"".join(chunks))
