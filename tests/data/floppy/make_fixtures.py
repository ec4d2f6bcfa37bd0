#!/usr/bin/env python3
"""Writes the flux image fixtures of this folder from the formats' layout
tables.

mfm_track.ipf: an IPF image of one IBM MFM track (cylinder 0, head 0,
density type 2) of nine 512-byte sectors, numbered 1 to 9, whose bytes are
(i * 7 + sector * 13) & 0xFF.  Each sector is one block: its data stream
holds the ID field and the data field (sync cells, MFM bytes, the gap
between them as gap bytes), its gap the 0x4E filler: blocks 0-5 from a
forward gap stream, block 6 with no stream (the filler byte), block 7 from
a backward stream, and the last block, which runs to the end of the
100,000-cell track, from both streams.  Record CRCs are zlib.crc32 of the
record with its CRC field at 0.

two_tracks.hfe: an HFE image of two tracks and two sides at 250 kbit/s,
ISO/IBM MFM, each track 1024 bytes (two 512-byte blocks); side 0 of track
t holds bytes (i + t) & 0xFF and side 1 bytes (0xFF - i - t) & 0xFF, i
counting that side's bytes.

Run from anywhere; the files land next to this script."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

SECTORS = 9
SECTOR_SIZE = 512
TRACK_CELLS = 100_000
GAP3 = 84


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def sector_bytes(sector):
    return bytes(((i * 7 + sector * 13) & 0xFF) for i in range(SECTOR_SIZE))


def ccitt(data, crc=0xFFFF):
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def element(kind, size, payload=b""):
    """A stream element: the count of size bytes in the top 3 bits, the
    type in the low 5, the size big-endian, then the payload."""
    if size == 0:
        return bytes([kind]) + payload
    n = (size.bit_length() + 7) // 8
    return bytes([(n << 5) | kind]) + size.to_bytes(n, "big") + payload


def data_stream(sector):
    sync = element(1, 6, bytes([0x44, 0x89] * 3))
    idf = bytes([0xFE, 0, 0, sector, 2])
    idf += ccitt(b"\xA1\xA1\xA1" + idf).to_bytes(2, "big")
    body = b"\xFB" + sector_bytes(sector)
    body += ccitt(b"\xA1\xA1\xA1" + body).to_bytes(2, "big")
    stream = element(2, 12, bytes(12)) + sync + element(2, len(idf), idf)
    stream += element(3, 22, b"\x4E" * 22)
    stream += element(2, 12, bytes(12)) + sync + element(2, len(body), body)
    stream += element(0, 0)
    cells = (12 + 3 + len(idf) + 22 + 12 + 3 + len(body)) * 16
    return stream, cells


def gap_stream(bits):
    """A run of the 0x4E pattern of the given length in bits."""
    return element(1, bits) + element(2, 8, b"\x4E") + element(0, 0)


def record(kind, body):
    rec = bytearray(kind + struct.pack(">II", 12 + len(body), 0) + body)
    struct.pack_into(">I", rec, 8, zlib.crc32(bytes(rec)))
    return bytes(rec)


def make_ipf():
    streams = [data_stream(s + 1) for s in range(SECTORS)]
    data_cells = sum(c for _, c in streams)
    gaps = [GAP3 * 16] * (SECTORS - 1)
    gaps.append(TRACK_CELLS - data_cells - sum(gaps))
    # (flags, gap stream) per block; the last has a forward then a backward stream
    kinds = [(1, gap_stream(GAP3 * 8))] * 6 + [(0, b""), (2, gap_stream(GAP3 * 8)), (3, gap_stream(64) + gap_stream(64))]

    descriptors = b""
    payload = b""
    base = 32 * SECTORS
    for i in range(SECTORS):
        stream, cells = streams[i]
        flags, gstream = kinds[i]
        data_offset = base + len(payload)
        payload += stream
        gap_offset = base + len(payload) if gstream else 0
        payload += gstream
        descriptors += struct.pack(">8I", cells, gaps[i], gap_offset, 1, 1, flags, 0x4E, data_offset)
    extra = descriptors + payload

    caps = record(b"CAPS", b"")
    # INFO after the header: disk type, encoder, encoder revision, release,
    # revision, origin, then min/max cylinder and head at 36-48
    body = bytearray(84)
    struct.pack_into(">I", body, 0, 1)
    struct.pack_into(">4I", body, 24, 0, 83, 0, 1)
    info = record(b"INFO", bytes(body))
    imge = record(b"IMGE", struct.pack(">13I", 0, 0, 2, 1, TRACK_CELLS // 8, 0, 0, data_cells, TRACK_CELLS - data_cells,
                                       TRACK_CELLS, SECTORS, 0, 0) + struct.pack(">I", 1) + bytes(12))
    data = record(b"DATA", struct.pack(">4I", len(extra), len(extra) * 8, zlib.crc32(extra), 1)) + extra
    write("mfm_track.ipf", caps + info + imge + data)


def make_hfe():
    header = bytearray(b"\xFF" * 512)
    header[0:8] = b"HXCPICFE"
    struct.pack_into("<BBBBHHBBHBBBBBB", header, 8, 0, 2, 2, 0, 250, 300, 7, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)
    tracks = []
    for t in range(2):
        side0 = bytes(((i + t) & 0xFF) for i in range(512))
        side1 = bytes(((0xFF - i - t) & 0xFF) for i in range(512))
        data = b""
        for blk in range(2):
            data += side0[blk * 256:(blk + 1) * 256] + side1[blk * 256:(blk + 1) * 256]
        tracks.append(data)
    tlist = bytearray(b"\xFF" * 512)
    for t in range(2):
        struct.pack_into("<HH", tlist, t * 4, 2 + t * 2, len(tracks[t]))
    write("two_tracks.hfe", bytes(header) + bytes(tlist) + tracks[0] + tracks[1])


make_ipf()
make_hfe()
