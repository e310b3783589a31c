#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from smf import mthd, mtrk, vlq  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def wav(channels, chunks_before=b""):
    fmt = struct.pack("<HHIIHH", 1, channels, 44100, 44100 * 2 * channels, 2 * channels, 16)
    data = b"\x00\x10\x00\xf0" * 4
    body = b"WAVE" + chunks_before + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def aiff(channels, ssnd_first=False):
    comm = b"COMM" + struct.pack(">I", 18) + struct.pack(">hIh", channels, 4, 16) + b"\x40\x0e\xac\x44" + b"\x00" * 6
    ssnd = b"SSND" + struct.pack(">I", 8 + 8) + struct.pack(">II", 0, 0) + b"\x00\x10" * 4
    body = b"AIFF" + (ssnd + comm if ssnd_first else comm + ssnd)
    return b"FORM" + struct.pack(">I", len(body)) + body


def riff_midi(smf):
    body = b"RMID" + b"DISP" + struct.pack("<I", 5) + b"\x01\x00\x00\x00x\x00" + b"data" + struct.pack("<I", len(smf)) + smf
    return b"RIFF" + struct.pack("<I", len(body)) + body


def track(*events):
    return mtrk(b"".join(events) + b"\x00\xff\x2f\x00")


def midi(fmt, division, *tracks):
    return mthd(fmt, len(tracks), division) + b"".join(tracks)


def meta(kind, data):
    return b"\x00\xff" + bytes([kind]) + vlq(len(data)) + data


FORMAT1 = midi(1, 96,
               track(b"\x00\xff\x51\x03\x07\xa1\x20", b"\x00\xff\x58\x04\x06\x03\x18\x08"),
               track(b"\x00\xc0\x05", b"\x00\x90\x40\x50", b"\x60\xff\x01\x02hi", b"\x00\x40\x00"),
               track(b"\x00\xf0\x03\x43\x10\xf7", b"\x00\x99\x24\x70", b"\x30\x89\x24\x00"))

# Patterns, each with a tempo and time signature of its own or none, played
# one after another.
FORMAT2 = midi(2, 96,
               track(b"\x00\xff\x51\x03\x0f\x42\x40", b"\x00\xff\x58\x04\x03\x02\x18\x08", b"\x00\x90\x3c\x40",
                     b"\x81\x40\x3c\x00"),
               track(b"\x00\x90\x40\x50", b"\x60\x80\x40\x00", b"\x60\xff\x51\x03\x03\xd0\x90"),
               track(b"\x00\xc0\x05", b"\x00\x90\x43\x50", b"\x30\x43\x00"))

# Every meta type, tempo changes and a time signature in the conductor track;
# tracks whose programs lead to the fuzz targets' WAV, AIFF and fragment files.
METAS = midi(1, 96,
             track(meta(0x00, b"\x00\x07"), meta(0x02, b"(c) us"), meta(0x03, b"con\x01ductor"),
                   meta(0x51, b"\x07\xa1\x20"), meta(0x54, b"\x01\x02\x03\x04\x05"),
                   meta(0x58, b"\x06\x03\x18\x08"), meta(0x59, b"\xfe\x01"), meta(0x06, b"mark"),
                   meta(0x07, b"cue"), meta(0x21, b"\x01"), meta(0x7f, b"\x00\x00\x41"), meta(0x60, b"\x01\x02"),
                   b"\x81\x40\xff\x51\x03\x09\x27\xc0"),
             track(b"\x00\xc0\x00", b"\x00\x90\x3c\x40", b"\x60\x80\x3c\x00"),
             track(b"\x00\xc1\x01", b"\x00\x91\x30\x40", meta(0x05, b"la"), b"\x60\x30\x00"),
             track(b"\x00\xc2\x02", b"\x00\x92\x48\x40", b"\x83\x00\x48\x00"))

# More tempo changes than a Csound tempo statement holds as steps: some become
# glides; the tempi rise and fall so that the glides differ.
TEMPO_MAP = midi(0, 96, track(*(b"\x10\xff\x51\x03" + struct.pack(">I", 300000 + (i * 7919) % 400000)[1:]
                                for i in range(520)), b"\x00\x90\x3c\x40", b"\x60\x3c\x00"))

# Running status after a meta event and after a system-exclusive dump.
RUNNING = midi(0, 96, track(b"\x00\x90\x3c\x64", meta(0x01, b"A"), b"\x00\x3e\x64", b"\x00\xf0\x04\x41\x10\x42\xf7",
                            b"\x60\x3c\x00", b"\x00\x3e\x00"))

# Controllers, channel messages without notes, system messages, drum notes,
# a re-triggered key, a single note-off and a note left sounding.
CONTROLS = midi(0, 96, track(*(b"\x00\xb0" + bytes([c, v]) for c, v in
                                ((1, 5), (7, 100), (10, 64), (11, 90), (64, 127), (121, 0), (122, 127), (122, 0),
                                 (123, 0), (123, 1), (124, 0), (125, 0), (126, 2), (127, 0), (20, 30))),
                             b"\x00\xa0\x3c\x10", b"\x00\xd0\x20", b"\x00\xe0\x00\x40", b"\x00\xf1", b"\x00\xf2",
                             b"\x00\xf6", b"\x00\xf8", b"\x00\xfe", b"\x00\xf7\x01\x02",
                             b"\x00\x99\x24\x70", b"\x10\x99\x24\x60", b"\x10\x89\x24\x00", b"\x00\x89\x26\x00",
                             b"\x00\x90\x50\x40"))


SEEDS = {
    "sound_files": {
        "mono.wav": wav(1),
        "stereo-junk.wav": wav(2, b"JUNK" + struct.pack("<I", 3) + b"abc\x00"),
        "mono.aiff": aiff(1),
        "stereo-ssnd-first.aiff": aiff(2, ssnd_first=True),
        "name-piano_c3": b"piano_c3.aif",
        "bank.sf2": b"RIFF" + struct.pack("<I", 16) + b"sfbkLIST" + struct.pack("<I", 4) + b"INFO",
    },
    "fragment": {
        "plain.orc": b";ORC plain\naright oscil 1000, 440, 1\naleft = aright\n",
        "block.orc": b";ORC block\nparameters\np_pch\np_maxamplitude 32000\nendpar\naright = 0\n",
        "every-kind.orc": (b";ORC every kind\nparameters\np_pch\np_midinote\np_midivelocity\np_midirelease\n"
                           b"p_maxamplitude 1\np_fixeddB -3\np_cps a.cps\np_eff1 1\np_eff2 2\np_pch\np_pch\np_pch\n"
                           b"p_pch\nendpar\naleft = 0\n"),
        "open-block.orc": b";ORC\npar\np_cps x.cps\naright = 0\n",
    },
    "kit": {
        "three.kit": (b";KIT three drums\n# the samples of the fuzz targets\nBass_Drum_1 s.wav\nd3 s_c3.aif 0.5\n"
                      b"42 s.wav ;loud\n46 missing.wav\nbongo x.wav\nHi_Bongo\n\n"),
        "many.kit": b";KIT\n" + b"".join(b"%d %s %d.5\n" % (key, b"s.wav" if key % 2 else b"s_c3.aif", key % 3)
                                         for key in range(20, 100)),
    },
    "project_file": {
        "global.pro": b"sr 44100\nkr 4410\nnchnls 2\np_pch\np_maxamplitude 20000\ntranspose -12\ndrumchannel 10 off\n",
        "pedal-channels.pro": (b"pedal\nchannelsplitting\nmiditrack 1\npedal off\nchannelsound 10 drums.kit\n"
                               b"channelsound 17 x.wav\nchannelsound 2\nendtrack\nmiditrack 2\npedal\nendtrack\n"),
        "sections.pro": (b"miditrack 2\nname bass\nsound bass.aiff\nscore\nlowest c2\nhighest c#4\nparameters 5\n"
                         b"duration +50\nendscore\norchestra\nreverb 0.5\nendorchestra\nendtrack\nendofproject\n"),
        "options.pro": b"miditrack 1 ;off\nendtrack\n\x00-i1,5,2,7\n-s1,3\n-p1,5\n-t2,-12\n-d1,500\n-b4\n-g2\n-rx\n",
        "samples.pro": (b"sr 44100\ntempo s.wav 4\nmiditrack 2\nsound s.wav\nscore\nduration sample\nendscore\nendtrack\n"
                        b"miditrack 3\nsound s_c3.aif\nscore\nduration sample\nendscore\nendtrack\n"
                        b"miditrack 4\nsound f.orc\nscore\nduration sample\nendscore\nendtrack\n"
                        b"\x00-rsecond.pro\n-o\n-f\n-a\n-l\n-e9\n"),
        "second.pro": b"tempo s_c3.aif 8\nmiditrack 2\nscore\nduration +10\nlowest c3\nhighest b9\np_cps\n"
                      b"parameters 5\nendscore\norchestra\nreverb 1\n\x00-rsecond.pro\n",
    },
    "conversion": {
        "format0.mid": midi(0, 480, track(vlq(0) + b"\x90\x3c\x40", vlq(480) + b"\x3c\x00", vlq(0) + b"\xb0\x07\x64")),
        "format1.mid": FORMAT1,
        "cut-off.mid": FORMAT1[:-7],
        "format2.mid": FORMAT2,
        "format2-cut-off.mid": FORMAT2[:-9],
        "metas.mid": METAS,
        "running-status.mid": RUNNING,
        "controls.mid": CONTROLS,
        # Notes under the sustain and the sostenuto, a key struck again, one still held at the end.
        "pedals.mid": midi(0, 96, track(b"\x00\xb0\x40\x7f", b"\x00\x90\x3c\x40", b"\x30\x3c\x00",
                                        b"\x10\x3c\x50", b"\x00\x40\x40", b"\x00\xb0\x42\x7f",
                                        b"\x10\x80\x40\x00", b"\x00\xb0\x40\x00", b"\x30\x42\x00",
                                        b"\x00\x90\x3e\x40", b"\x00\xb0\x40\x7f", b"\x10\x80\x3e\x00")),
        "smpte.mid": midi(0, 0xE728, track(b"\x00\x90\x3c\x40", b"\x60\x3c\x00")),
        "tempo-map.mid": TEMPO_MAP,
        # A RIFF MIDI file: an odd-sized chunk and its pad byte, then the data chunk.
        "riff.rmi": riff_midi(FORMAT1),
    },
    "cps_gm": {
        "tables": b"261.625565\n277.182631\n; comment\n\x00  005\t\"piano.wav\"\n  006\t;off.wav\n",
        "numbered": b"  045  442.0  ; A4\n  127  12543.9\n  128  1.0\n  -1 2.0\n\x00\x05 005 \"open\n",
    },
}

# The summary of --list reads the same MIDI files as a conversion.
SEEDS["summary"] = SEEDS["conversion"]


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
    example = os.path.join(os.path.dirname(HERE), "examples", "example.mid")
    if os.path.exists(example):
        for target in ("conversion", "summary"):
            with open(example, "rb") as source, open(os.path.join(HERE, "corpus", target, "example.mid"), "wb") as out:
                out.write(source.read())


if __name__ == "__main__":
    main()
