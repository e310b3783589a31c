"""Bytes of Standard MIDI Files, shared by the scripts that write our MIDI files
(the example, the benchmark file and the fuzz seeds)."""
import struct


def vlq(value):
    """A variable-length quantity."""
    out = bytearray([value & 0x7F])
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def mtrk(body):
    """An "MTrk" chunk around the given event bytes."""
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def mthd(fmt, tracks, division):
    """The header chunk."""
    return b"MThd" + struct.pack(">IHHH", 6, fmt, tracks, division)
