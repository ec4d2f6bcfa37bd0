#!/usr/bin/env python3
"""Writes the CHD test fixtures of this folder from the container's layout
tables: big-endian fields, version 3/4 maps of 16-byte entries, version 5
uncompressed maps of 4-byte hunk positions, and chained metadata entries.

Run from anywhere; the files land next to this script."""

import hashlib
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIG = b"VComprHD"


def gddd(c, h, s, b):
    return b"CYLS:%d,HEADS:%d,SECS:%d,BPS:%d\0" % (c, h, s, b)


def meta_entry(tag, flags, data, nxt):
    return tag + bytes([flags]) + len(data).to_bytes(3, "big") + struct.pack(">Q", nxt) + data


def pattern(seed, n):
    return bytes(((i * 7 + seed) & 0xFF) for i in range(n))


def v34_entry(offset, crc, length, flags):
    return struct.pack(">QIH", offset, crc, length & 0xFFFF) + bytes([(length >> 16) & 0xFF, flags])


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def make_v3():
    """Version 3, uncompressed, hunks of 1024 bytes, geometry 2/2/4/256 so
    the unit is 256 bytes.  Hunks: 0 stored, 1 mini, 2 copy of 0, 3 stored
    with a wrong CRC but the no-check flag, 4 stored with a wrong CRC, 5 a
    parent hunk (there is no parent), 6 and 7 copies of each other."""
    hunk = 1024
    count = 8
    header_len = 120
    map_len = count * 16
    meta_off = header_len + map_len
    meta = meta_entry(b"GDDD", 1, gddd(2, 2, 4, 256), 0)
    data_off = meta_off + len(meta)
    h0 = pattern(3, hunk)
    h3 = pattern(9, hunk)
    h4 = pattern(11, hunk)
    entries = [
        v34_entry(data_off, zlib.crc32(h0), hunk, 2),
        v34_entry(0x0102030405060708, zlib.crc32(bytes.fromhex("0102030405060708") * (hunk // 8)), 0, 3),
        v34_entry(0, 0, 0, 4),
        v34_entry(data_off + hunk, 0xDEADBEEF, hunk, 2 | 0x10),
        v34_entry(data_off + 2 * hunk, zlib.crc32(h4) ^ 1, hunk, 2),
        v34_entry(1, 0, 0, 5),
        v34_entry(7, 0, 0, 4),
        v34_entry(6, 0, 0, 4),
    ]
    header = bytearray(header_len)
    header[0:8] = SIG
    struct.pack_into(">III", header, 8, header_len, 3, 0)
    struct.pack_into(">I", header, 20, 0)          # no compression
    struct.pack_into(">I", header, 24, count)
    struct.pack_into(">Q", header, 28, count * hunk)
    struct.pack_into(">Q", header, 36, meta_off)
    struct.pack_into(">I", header, 76, hunk)
    header[80:100] = hashlib.sha1(b"v3 combined").digest()
    write("v3.chd", bytes(header) + b"".join(entries) + meta + h0 + h3 + h4)


def make_v4():
    """Version 4 naming a parent: hunks of 512 bytes, no geometry metadata
    (the unit is the hunk), hunk 0 stored, hunk 1 from the parent."""
    hunk = 512
    count = 2
    header_len = 108
    data_off = header_len + count * 16
    h0 = pattern(5, hunk)
    entries = [
        v34_entry(data_off, zlib.crc32(h0), hunk, 2),
        v34_entry(1, 0, 0, 5),
    ]
    header = bytearray(header_len)
    header[0:8] = SIG
    struct.pack_into(">III", header, 8, header_len, 4, 1)   # flags: has a parent
    struct.pack_into(">I", header, 20, 0)
    struct.pack_into(">I", header, 24, count)
    struct.pack_into(">Q", header, 28, count * hunk)
    struct.pack_into(">Q", header, 36, 0)
    struct.pack_into(">I", header, 44, hunk)
    header[48:68] = hashlib.sha1(b"v4 combined").digest()
    header[68:88] = hashlib.sha1(b"v4 parent").digest()
    header[88:108] = hashlib.sha1(b"v4 raw").digest()
    write("v4.chd", bytes(header) + b"".join(entries) + h0)


def make_v5():
    """Version 5, uncompressed, 64 KiB of hunks of 4096 bytes and units of
    512, geometry 8/2/8/512, with SHA-1 fields as a tool that computed them
    would leave them.  Hunk 0 is stored (sector n filled with n); the other
    hunks are not stored."""
    hunk = 4096
    logical = 8 * 2 * 8 * 512
    count = logical // hunk
    header_len = 124
    map_off = header_len
    meta_off = map_off + count * 4
    meta = meta_entry(b"GDDD", 1, gddd(8, 2, 8, 512), 0)
    end = meta_off + len(meta)
    data_off = (end + hunk - 1) // hunk * hunk
    h0 = b"".join(bytes([n]) * 512 for n in range(8))
    hunkmap = bytearray(count * 4)
    struct.pack_into(">I", hunkmap, 0, data_off // hunk)
    header = bytearray(header_len)
    header[0:8] = SIG
    struct.pack_into(">II", header, 8, header_len, 5)
    struct.pack_into(">Q", header, 32, logical)
    struct.pack_into(">Q", header, 40, map_off)
    struct.pack_into(">Q", header, 48, meta_off)
    struct.pack_into(">II", header, 56, hunk, 512)
    header[64:84] = hashlib.sha1(b"v5 raw").digest()
    header[84:104] = hashlib.sha1(b"v5 combined").digest()
    body = bytes(header) + bytes(hunkmap) + meta
    write("v5.chd", body + bytes(data_off - len(body)) + h0)


if __name__ == "__main__":
    make_v3()
    make_v4()
    make_v5()
