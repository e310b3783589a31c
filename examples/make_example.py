#!/usr/bin/env python3
"""Writes the bundled example: example.mid and the samples its project names.

example.mid is a format-1 file of eight bars: a conductor track (track name,
4/4 time, C major, 120 quarter notes per minute, 100 from bar 5) and four
tracks: a melody (piano program), a bass (program 33), drums on MIDI channel 10
(bass drum, snare and closed hi-hat) and a string pad (program 48). samples/
gets a mono 16-bit AIFF bass tone at c2 and the three samples of the drum kit:
a mono WAV bass drum, a mono AIFF snare and a stereo WAV hi-hat;
samples/drums.kit and samples/pad.orc are written by hand.

usage: make_example.py [DIRECTORY]   (default: the directory of this script)
"""
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from smf import mthd, mtrk, vlq  # noqa: E402

DIVISION = 480
BAR = 4 * DIVISION
RATE = 44100


def chunk(events):
    """events: (absolute tick, message bytes), in any order of equal ticks kept."""
    body = bytearray()
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        body += vlq(tick - now) + message
        now = tick
    body += b"\x00\xFF\x2F\x00"
    return mtrk(body)


def meta(kind, data):
    return bytes([0xFF, kind]) + vlq(len(data)) + data


def notes(channel, triples):
    """triples: (start tick, length in ticks, key, velocity)."""
    events = []
    for start, length, key, velocity in triples:
        events.append((start, bytes([0x90 | channel, key, velocity])))
        events.append((start + length, bytes([0x80 | channel, key, 64])))
    return events


def conductor():
    return chunk([
        (0, meta(0x03, b"TARVENO example")),
        (0, meta(0x58, bytes([4, 2, 24, 8]))),
        (0, meta(0x59, bytes([0, 0]))),
        (0, meta(0x51, (500000).to_bytes(3, "big"))),
        (4 * BAR, meta(0x51, (600000).to_bytes(3, "big"))),
    ])


def melody():
    tune = [60, 64, 67, 72, 71, 67, 64, 62, 60, 65, 69, 72, 71, 67, 62, 60]
    triples = [(i * 2 * DIVISION, 2 * DIVISION - 40, key, 90) for i, key in enumerate(tune)]
    return chunk([(0, meta(0x03, b"Melody")), (0, bytes([0xC0, 0]))] + notes(0, triples))


def bass():
    roots = [36, 41, 43, 36, 36, 41, 43, 36]
    triples = []
    for bar, root in enumerate(roots):
        for beat in range(4):
            key = root if beat % 2 == 0 else root + 7
            triples.append((bar * BAR + beat * DIVISION, DIVISION - 60, key, 100))
    return chunk([(0, meta(0x03, b"Bass")), (0, bytes([0xC1, 33]))] + notes(1, triples))


def drums():
    triples = []
    for bar in range(8):
        for beat in range(4):
            key = 36 if beat % 2 == 0 else 38
            triples.append((bar * BAR + beat * DIVISION, DIVISION // 4, key, 110))
            for eighth in range(2):
                triples.append((bar * BAR + beat * DIVISION + eighth * DIVISION // 2, DIVISION // 8, 42, 80))
    return chunk([(0, meta(0x03, b"Drums"))] + notes(9, triples))


def pad():
    chords = [(48, 52, 55), (53, 57, 60), (55, 59, 62), (48, 52, 55)]
    triples = []
    for i, chord in enumerate(chords):
        for key in chord:
            triples.append((i * 2 * BAR, 2 * BAR - 60, key, 70))
    return chunk([(0, meta(0x03, b"Pad")), (0, bytes([0xC2, 48]))] + notes(2, triples))


def midi_file():
    tracks = [conductor(), melody(), bass(), drums(), pad()]
    return mthd(1, len(tracks), DIVISION) + b"".join(tracks)


def pcm16(samples, byteorder):
    return b"".join(int(max(-1.0, min(1.0, s)) * 32000).to_bytes(2, byteorder, signed=True) for s in samples)


def decay(seconds, time_constant, voice):
    """voice(t, rng): the sample at t seconds, under an exponential decay."""
    rng = random.Random(7)
    return [math.exp(-t / (RATE * time_constant)) * voice(t / RATE, rng) for t in range(int(RATE * seconds))]


def kick_samples():
    # A sine falling from 120 Hz to 50 Hz.
    return decay(0.3, 0.06, lambda t, rng: 0.9 * math.sin(2 * math.pi * (50 * t + 70 * 0.02 * (1 - math.exp(-t / 0.02)))))


def snare_samples():
    return decay(0.2, 0.04, lambda t, rng: 0.4 * math.sin(2 * math.pi * 190 * t) + 0.5 * rng.uniform(-1, 1))


def hihat_samples():
    """Two channels of bright noise, the second a little softer: interleaved frames."""
    left = decay(0.08, 0.015, lambda t, rng: rng.uniform(-0.6, 0.6))
    rng = random.Random(11)
    right = [0.8 * s * rng.uniform(0.5, 1.0) for s in left]
    return [s for frame in zip(left, right) for s in frame]


def bass_samples():
    # MIDI key 36, the key at which the bass track plays the sample unchanged.
    frequency = 440.0 * 2 ** ((36 - 69) / 12)
    count = RATE
    return [math.exp(-t / (RATE * 0.4)) * (0.7 * math.sin(2 * math.pi * frequency * t / RATE)
                                           + 0.3 * math.sin(4 * math.pi * frequency * t / RATE))
            for t in range(count)]


def wav(samples, channels=1):
    data = pcm16(samples, "little")
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * 2 * channels, 2 * channels, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def extended(value):
    """IEEE 754 80-bit extended number of a positive whole number."""
    exponent = value.bit_length() - 1
    return struct.pack(">HQ", 16383 + exponent, value << (63 - exponent))


def aiff(samples):
    data = pcm16(samples, "big")
    comm = struct.pack(">hIh", 1, len(samples), 16) + extended(RATE)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def main():
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "samples"), exist_ok=True)
    outputs = {
        "example.mid": midi_file(),
        os.path.join("samples", "kick.wav"): wav(kick_samples()),
        os.path.join("samples", "snare.aiff"): aiff(snare_samples()),
        os.path.join("samples", "hihat.wav"): wav(hihat_samples(), channels=2),
        os.path.join("samples", "bass_c2.aiff"): aiff(bass_samples()),
    }
    for name, data in outputs.items():
        with open(os.path.join(here, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
