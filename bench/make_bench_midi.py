#!/usr/bin/env python3
"""Writes a large format-1 MIDI file for timing the converter.

A conductor track with 200 tempo changes, then 16 tracks of notes (62,500 each
at scale 1) with a volume controller every 16 notes and a pitch bend every 32.
Keys, velocities and delta times are random from a fixed seed, so every run of
the generator writes the same bytes.

usage: make_bench_midi.py OUTPUT [--scale S]   (S multiplies the notes per track;
       0.01 makes a small file for a quick check)
       make_bench_midi.py OUTPUT --tempo-changes N   (a conductor of N tempo
       changes, one every tick at 30,000 ticks a quarter note, and a track of
       one note: for the memory a long tempo map takes)
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from smf import mthd, mtrk, vlq  # noqa: E402

TRACKS = 16
NOTES_PER_TRACK = 62_500
TEMPO_CHANGES = 200
DIVISION = 480


def conductor(total_ticks):
    body = bytearray()
    step = max(1, total_ticks // TEMPO_CHANGES)
    for i in range(TEMPO_CHANGES):
        micros = 400_000 + (i * 7919) % 400_000
        body += vlq(0 if i == 0 else step) + b"\xFF\x51\x03" + micros.to_bytes(3, "big")
    body += b"\x00\xFF\x2F\x00"
    return mtrk(body)


def note_track(rng, channel, notes):
    body = bytearray(b"\x00\xFF\x03\x05Bench")
    body += bytes([0x00, 0xC0 | channel, rng.randrange(128)])
    for n in range(notes):
        if n % 16 == 0:
            body += b"\x00" + bytes([0xB0 | channel, 7, rng.randrange(128)])
        if n % 32 == 0:
            bend = rng.randrange(16384)
            body += b"\x00" + bytes([0xE0 | channel, bend & 0x7F, bend >> 7])
        key = rng.randrange(24, 108)
        body += vlq(rng.randrange(0, 120)) + bytes([0x90 | channel, key, rng.randrange(1, 128)])
        # Note-on with velocity 0 under running status ends the note.
        body += vlq(rng.randrange(1, 480)) + bytes([key, 0])
    body += b"\x00\xFF\x2F\x00"
    return mtrk(body)


def tempo_map_file(changes):
    """N tempo changes a tick apart, with 997 tempi from 60 to 240 repeating."""
    cycle = bytearray()
    for i in range(997):
        micros = 250_000 + (i * 7919) % 750_000
        cycle += b"\x01\xFF\x51\x03" + micros.to_bytes(3, "big")
    whole, rest = divmod(changes, 997)
    body = bytes(cycle) * whole + bytes(cycle[: 7 * rest]) + b"\x00\xFF\x2F\x00"
    note = b"\x00\x90\x3C\x64\x83\x60\x3C\x00\x00\xFF\x2F\x00"
    return mthd(1, 2, 30_000) + mtrk(body) + mtrk(note)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--tempo-changes", type=int, default=0)
    args = parser.parse_args()
    if args.tempo_changes:
        with open(args.output, "wb") as out:
            out.write(tempo_map_file(args.tempo_changes))
        return
    rng = random.Random(20261222)
    notes = max(32, int(NOTES_PER_TRACK * args.scale))
    tracks = [note_track(rng, i, notes) for i in range(TRACKS)]
    with open(args.output, "wb") as out:
        out.write(mthd(1, TRACKS + 1, DIVISION))
        out.write(conductor(notes * 300))
        for track in tracks:
            out.write(track)


if __name__ == "__main__":
    main()
