#!/usr/bin/env python3
"""Writes the CHD test fixtures of this folder from the container's layout
tables: big-endian fields, version 3/4 maps of 16-byte entries, version 5
uncompressed maps of 4-byte hunk positions, coded version 5 maps, chained
metadata entries, and hunks compressed by the Deflate, LZMA and Huffman
codecs (Python's zlib and lzma modules, and a small Huffman writer here).

Run from anywhere; the files land next to this script."""

import binascii
import hashlib
import heapq
import lzma
import os
import struct
import subprocess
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


# ---------------------------------------------------------------- Huffman

class BitWriter:
    """Bits most significant first, padded with zeros to a whole byte."""

    def __init__(self):
        self.bits = []

    def write(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def plain_huffman_lengths(freqs):
    """Code lengths of an ordinary Huffman tree; a lone symbol gets 1."""
    heap = [(f, i, [i]) for i, f in enumerate(freqs) if f]
    lengths = [0] * len(freqs)
    if len(heap) == 1:
        lengths[heap[0][1]] = 1
        return lengths
    heapq.heapify(heap)
    tie = len(freqs)
    while len(heap) > 1:
        f0, _, s0 = heapq.heappop(heap)
        f1, _, s1 = heapq.heappop(heap)
        for s in s0 + s1:
            lengths[s] += 1
        heapq.heappush(heap, (f0 + f1, tie, s0 + s1))
        tie += 1
    return lengths


def huffman_lengths(freqs, maxbits):
    """Flattens the counts until the longest code fits."""
    shift = 0
    while True:
        lengths = plain_huffman_lengths([max(1, f >> shift) if f else 0 for f in freqs])
        if max(lengths) <= maxbits:
            return lengths
        shift += 1


def canonical_codes(lengths):
    """Codes of each length consecutive, the longest lengths lowest."""
    count = [0] * 33
    for n in lengths:
        count[n] += 1
    first = [0] * 33
    start = 0
    for n in range(32, 0, -1):
        first[n] = start
        assert n == 1 or (start + count[n]) % 2 == 0
        start = (start + count[n]) // 2
    codes = []
    for n in lengths:
        codes.append(first[n] if n else 0)
        if n:
            first[n] += 1
    return codes


def write_lengths_rle(w, lengths, maxbits):
    """The run-length form: 1,1 is a length 1; 1,v,r a run of r + 3."""
    item = 5 if maxbits >= 16 else 4 if maxbits >= 8 else 3
    i = 0
    while i < len(lengths):
        v = lengths[i]
        n = 1
        while i + n < len(lengths) and lengths[i + n] == v:
            n += 1
        i += n
        while n:
            if v == 1:
                w.write(1, item)
                w.write(1, item)
                n -= 1
            elif n >= 3:
                r = min((1 << item) - 1, n - 3)
                w.write(1, item)
                w.write(v, item)
                w.write(r, item)
                n -= r + 3
            else:
                w.write(v, item)
                n -= 1


def write_lengths_huffman(w, lengths):
    """The Huffman-coded form: tokens t = length + 1, token 0 repeats the
    previous length, coded with a small code of at most 6 bits."""
    tokens = []
    last, reps = None, 0

    def close():
        if reps == 1:
            tokens.append((last + 1, None))
        elif reps >= 2:
            tokens.append((0, reps - 2))

    for n in lengths:
        if n == last:
            reps += 1
            continue
        close()
        tokens.append((n + 1, None))
        last, reps = n, 0
    close()

    hist = [0] * 24
    for t, _ in tokens:
        hist[t] += 1
    small = huffman_lengths(hist, 6)
    codes = canonical_codes(small)
    w.write(small[0], 3)
    used = [t for t in range(1, 24) if small[t]]
    first = used[0] if used else 31
    lastused = used[-1] if used else 0
    start = min(first, 8)
    w.write(start - 1, 3)
    for t in range(start, lastused + 1):
        w.write(small[t], 3)
    if lastused < 23:
        w.write(7, 3)
    repbits = max(len(lengths) - 9, 0).bit_length()
    for t, c in tokens:
        w.write(codes[t], small[t])
        if t == 0:
            if c > 6:
                w.write(7, 3)
                w.write(c - 7, repbits)
            else:
                w.write(c, 3)


def huffman_hunk(data):
    """A hunk as the Huffman codec stores it: the byte code's table in the
    Huffman-coded form, then every byte's code."""
    hist = [0] * 256
    for b in data:
        hist[b] += 1
    lengths = huffman_lengths(hist, 16)
    codes = canonical_codes(lengths)
    w = BitWriter()
    write_lengths_huffman(w, lengths)
    for b in data:
        w.write(codes[b], lengths[b])
    return w.data()


def deflate_hunk(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15, 8)
    return c.compress(data) + c.flush()


def lzma_hunk(data, hunk):
    # Python's raw LZMA1 encoder ends the stream with an end marker
    return lzma.compress(data, format=lzma.FORMAT_RAW, filters=[
        {"id": lzma.FILTER_LZMA1, "dict_size": hunk, "lc": 3, "lp": 0, "pb": 2}])


def crc16(data):
    # polynomial 0x1021, start 0xFFFF, no reflection
    return binascii.crc_hqx(data, 0xFFFF)


def sector_text(lba, size=512):
    """Text-like contents of one sector, the same in the tests."""
    line = b"sector %05d of the compressed disk, hunk data to read back\n" % lba
    return (line * (size // len(line) + 1))[:size]


def tag(text):
    return struct.unpack(">I", text.encode())[0]


def make_v5_compressed():
    """Version 5 with codecs zlib, lzma and huff: 16 hunks of 4096 bytes,
    geometry 4/2/16/512.  Sector n holds sector_text(n) except where a hunk
    is a copy.  Hunks: 0 zlib, 1 lzma, 2 huff, 3 stored, 4 copy of 2 (self
    reference), 5 copy of 3 (the hunk after the previous reference), 6
    zlib of zeros, 7 copy of 6, 8 to 15 copies of 6 (a repeated "same as
    the previous reference" with a short run).  The coded map uses its own
    code of up to 8 bits."""
    hunk = 4096
    count = 16
    logical = count * hunk
    spt = hunk // 512

    def text_hunk(n):
        return b"".join(sector_text(n * spt + s) for s in range(spt))

    zero = bytes(hunk)
    # (type, data to store, self reference target) per hunk
    plan = [
        (0, deflate_hunk(text_hunk(0)), text_hunk(0)),
        (1, lzma_hunk(text_hunk(1), hunk), text_hunk(1)),
        (2, huffman_hunk(text_hunk(2)), text_hunk(2)),
        (4, text_hunk(3), text_hunk(3)),
        (5, 2, text_hunk(2)),
        (5, 3, text_hunk(3)),
        (0, deflate_hunk(zero), zero),
        (5, 6, zero),
    ] + [(5, 6, zero)] * 8
    contents = b"".join(p[2] for p in plan)

    meta = meta_entry(b"GDDD", 1, gddd(4, 2, 16, 512), 0)
    meta_off = 124
    first_off = meta_off + len(meta)

    # the expanded map, and the symbols and values of the coded one
    rawmap = b""
    symbols = []
    values = []
    cur = first_off
    data = b""
    last_self = None
    maxlen = max(len(p[1]) for p in plan if p[0] < 4)
    lengthbits = maxlen.bit_length()
    selfbits = 3
    for t, v, plain in plan:
        if t < 4:
            rawmap += bytes([t]) + len(v).to_bytes(3, "big") + cur.to_bytes(6, "big") + struct.pack(">H", crc16(plain))
            symbols.append(t)
            values.append((len(v), lengthbits))
            values.append((crc16(plain), 16))
            cur += len(v)
            data += v
        elif t == 4:
            rawmap += bytes([4]) + hunk.to_bytes(3, "big") + cur.to_bytes(6, "big") + struct.pack(">H", crc16(v))
            symbols.append(4)
            values.append((crc16(v), 16))
            cur += hunk
            data += v
        else:
            rawmap += bytes([5]) + bytes(3) + v.to_bytes(6, "big") + bytes(2)
            if last_self is not None and v == last_self:
                symbols.append(9)
            elif last_self is not None and v == last_self + 1:
                symbols.append(10)
            else:
                symbols.append(5)
                values.append((v, selfbits))
            last_self = v
    # hunks 9 to 15 repeat hunk 8's "same as before": a short run of 7
    assert symbols[8:] == [9] * 8
    symbols = symbols[:9] + [7, 7 - 3]

    hist = [0] * 16
    for s in symbols:
        hist[s] += 1
    lengths = huffman_lengths(hist, 8)
    codes = canonical_codes(lengths)
    w = BitWriter()
    write_lengths_rle(w, lengths, 8)
    for s in symbols:
        w.write(codes[s], lengths[s])
    for v, n in values:
        w.write(v, n)
    coded = w.data()

    map_off = first_off + len(data)
    maphdr = struct.pack(">I", len(coded)) + first_off.to_bytes(6, "big") + struct.pack(">H", crc16(rawmap)) + bytes([lengthbits, selfbits, 0, 0])

    header = bytearray(124)
    header[0:8] = SIG
    struct.pack_into(">II", header, 8, 124, 5)
    struct.pack_into(">IIII", header, 16, tag("zlib"), tag("lzma"), tag("huff"), 0)
    struct.pack_into(">Q", header, 32, logical)
    struct.pack_into(">Q", header, 40, map_off)
    struct.pack_into(">Q", header, 48, meta_off)
    struct.pack_into(">II", header, 56, hunk, 512)
    header[64:84] = hashlib.sha1(contents).digest()
    header[84:104] = hashlib.sha1(b"v5 compressed combined").digest()
    write("v5_compressed.chd", bytes(header) + meta + data + maphdr + coded)

    # the three compressed text hunks alone, seeds for the codecs' fuzzer
    write("hunk_zlib.bin", plan[0][1])
    write("hunk_lzma.bin", plan[1][1])
    write("hunk_huff.bin", plan[2][1])


# ---------------------------------------------------------------- CD frames

def ecc_tables():
    """Multiplication by 2 in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, and
    the inverse of x -> 2x + x."""
    low = [0] * 256
    high = [0] * 256
    for i in range(256):
        d = ((i << 1) ^ (0x11D if i & 0x80 else 0)) & 0xFF
        low[i] = d
        high[d ^ i] = i
    return low, high


ECC_LOW, ECC_HIGH = ecc_tables()


def ecc_pair(sector, ks):
    a = b = 0
    mode2 = sector[15] == 2
    for k in ks:
        x = 0 if (mode2 and k < 4) else sector[12 + k]
        a = ECC_LOW[a ^ x]
        b ^= x
    e1 = ECC_HIGH[ECC_LOW[a] ^ b]
    return e1, e1 ^ b


def ecc_generate(sector):
    """ECMA-130 P parity (86 vectors of 24 bytes) then Q parity (52 vectors
    of 43 bytes, covering P) of a 2352-byte sector, in place."""
    for m in range(86):
        sector[2076 + m], sector[2076 + 86 + m] = ecc_pair(sector, [m + 86 * j for j in range(24)])
    for d in range(52):
        ks = [2 * ((43 * (d // 2) + 44 * j) % 1118) + (d % 2) for j in range(43)]
        sector[2248 + d], sector[2248 + 52 + d] = ecc_pair(sector, ks)


CD_SYNC = bytes([0]) + bytes([0xFF] * 10) + bytes([0])


def mode1_sector(lba):
    """A mode 1 data sector: sync, BCD address, mode 1, 2048 bytes of text,
    EDC left zero (no codec looks at it), then P and Q."""
    m, rest = divmod(lba + 150, 75 * 60)
    sec, frame = divmod(rest, 75)
    bcd = lambda v: (v // 10) * 16 + v % 10
    s = bytearray(2352)
    s[0:12] = CD_SYNC
    s[12:16] = bytes([bcd(m), bcd(sec), bcd(frame), 1])
    s[16:16 + 2048] = (sector_text(lba, 512) * 4)[:2048]
    ecc_generate(s)
    return bytes(s)


def subcode(lba):
    return bytes(((lba * 3 + i) & 0x3F) for i in range(96))


def cd_frames(first, count):
    """Frames of mode 1 sectors, except: a frame whose P byte was changed
    (lba % 8 == 3) and an audio frame without sync (lba % 8 == 5)."""
    out = []
    for lba in range(first, first + count):
        if lba % 8 == 5:
            sector = bytes(((lba * 11 + i * 5) & 0xFF) if i % 4 < 2 else 0 for i in range(2352))
        else:
            sector = bytearray(mode1_sector(lba))
            if lba % 8 == 3:
                sector[2076] ^= 0x01
            sector = bytes(sector)
        out.append(sector + subcode(lba))
    return out


def cd_hunk(frames, base):
    """A hunk as the CD codecs store it: ECC flags, the sector stream's
    length, the sectors (sync and ECC dropped where intact) by the base
    codec, the subcodes by raw Deflate."""
    n = len(frames)
    flags = bytearray((n + 7) // 8)
    sectors = b""
    subs = b""
    for i, f in enumerate(frames):
        sector = bytearray(f[:2352])
        if bytes(sector[:12]) == CD_SYNC:
            check = bytearray(sector)
            ecc_generate(check)
            if check == sector:
                flags[i // 8] |= 1 << (i % 8)
                sector[0:12] = bytes(12)
                sector[2076:2352] = bytes(276)
        sectors += bytes(sector)
        subs += f[2352:]
    stream = base(sectors)
    width = 2 if n * 2448 < 65536 else 3
    return bytes(flags) + len(stream).to_bytes(width, "big") + stream + deflate_hunk(subs)


def write_v5(name, hunk, unit, tags, plan, meta=b""):
    """A compressed version 5 file: plan is (type, stored bytes, plain
    hunk) per hunk with types 0-3 (codecs) and 4 (stored); the map is coded
    with its own fitted code; the raw SHA-1 is that of all hunks."""
    first_off = 124 + len(meta)
    rawmap = b""
    symbols = []
    values = []
    cur = first_off
    data = b""
    lengthbits = max([len(p[1]) for p in plan if p[0] < 4] + [0]).bit_length()
    for t, v, plain in plan:
        length = len(v) if t < 4 else hunk
        rawmap += bytes([t]) + length.to_bytes(3, "big") + cur.to_bytes(6, "big") + struct.pack(">H", crc16(plain))
        symbols.append(t)
        if t < 4:
            values.append((length, lengthbits))
        values.append((crc16(plain), 16))
        cur += length
        data += v
    hist = [0] * 16
    for sym in symbols:
        hist[sym] += 1
    lengths = huffman_lengths(hist, 8)
    codes = canonical_codes(lengths)
    w = BitWriter()
    write_lengths_rle(w, lengths, 8)
    for sym in symbols:
        w.write(codes[sym], lengths[sym])
    for v, n in values:
        w.write(v, n)
    coded = w.data()
    map_off = first_off + len(data)
    maphdr = struct.pack(">I", len(coded)) + first_off.to_bytes(6, "big") + struct.pack(">H", crc16(rawmap)) + bytes([lengthbits, 0, 0, 0])
    header = bytearray(124)
    header[0:8] = SIG
    struct.pack_into(">II", header, 8, 124, 5)
    for i, t in enumerate(tags):
        struct.pack_into(">I", header, 16 + 4 * i, tag(t) if t else 0)
    struct.pack_into(">Q", header, 32, hunk * len(plan))
    struct.pack_into(">Q", header, 40, map_off)
    struct.pack_into(">Q", header, 48, 124 if meta else 0)
    struct.pack_into(">II", header, 56, hunk, unit)
    header[64:84] = hashlib.sha1(b"".join(p[2] for p in plan)).digest()
    write(name, bytes(header) + meta + data + maphdr + coded)


def make_cd():
    """CD frames in hunks of 8 (19584 bytes, units of 2448): hunk 0 cdzl,
    hunk 1 cdlz, hunk 2 cdzl again.  Each hunk has intact data sectors, one
    with a wrong P byte and one audio frame.  A lone mode 1 sector is kept
    for the ECC tests."""
    hunk = 8 * 2448
    h = [b"".join(cd_frames(8 * n, 8)) for n in range(3)]
    frames = [cd_frames(8 * n, 8) for n in range(3)]
    lz = lambda data: lzma.compress(data, format=lzma.FORMAT_RAW, filters=[
        {"id": lzma.FILTER_LZMA1, "dict_size": 24576, "lc": 3, "lp": 0, "pb": 2}])
    plan = [
        (0, cd_hunk(frames[0], deflate_hunk), h[0]),
        (1, cd_hunk(frames[1], lz), h[1]),
        (0, cd_hunk(frames[2], deflate_hunk), h[2]),
    ]
    write_v5("cd.chd", hunk, 2448, ["cdzl", "cdlz", None, None], plan)
    write("sector_mode1.bin", mode1_sector(16))
    write("hunk_cdzl.bin", plan[0][1])


# ---------------------------------------------------------------- FLAC

def flac_frames(pcm, blocksize):
    """Big-endian 16-bit stereo PCM at 44100 Hz through the flac tool; only
    the frames after the metadata blocks are kept."""
    out = subprocess.run(
        ["flac", "--force-raw-format", "--endian=big", "--sign=signed", "--channels=2", "--bps=16",
         "--sample-rate=44100", "--blocksize=%d" % blocksize, "--lax", "-s", "-c", "-"],
        input=pcm, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    assert out[:4] == b"fLaC"
    at = 4
    while True:
        last = out[at] & 0x80
        at += 4 + int.from_bytes(out[at + 1:at + 4], "big")
        if last:
            return out[at:]


def audio_pcm(first, count):
    """count stereo sample pairs of two slow waves, big-endian."""
    import math
    out = bytearray()
    for n in range(first, first + count):
        left = int(9000 * math.sin(n / 40.0))
        right = int(7000 * math.sin(n / 55.0 + 1))
        out += struct.pack(">hh", left, right)
    return bytes(out)


def make_audio():
    """Hunks of 8 CD frames (19584 bytes, units of 2448): hunk 0 cdfl (the
    sectors' samples big-endian, subcode deflated after the frames), hunk 1
    flac with the 'B' marker, hunk 2 cdfl."""
    hunk = 8 * 2448
    plan = []
    for n in range(3):
        if n == 1:
            pcm = audio_pcm(n * hunk // 4, hunk // 4)
            plan.append((1, b"B" + flac_frames(pcm, 1224), pcm))
            continue
        sectors = audio_pcm(n * 8 * 588, 8 * 588)
        subs = b"".join(subcode(8 * n + i) for i in range(8))
        frames = b"".join(sectors[i * 2352:(i + 1) * 2352] + subs[i * 96:(i + 1) * 96] for i in range(8))
        plan.append((0, flac_frames(sectors, 2352) + deflate_hunk(subs), frames))
    write_v5("audio.chd", hunk, 2448, ["cdfl", "flac", None, None], plan)


# ---------------------------------------------------------------- A/V frames

def av_frame(n, channels, samples, width, height, meta):
    """An uncompressed "chav" frame: a wave per channel (big-endian), video
    with a flat left part and gradients, the given metadata."""
    import math
    out = bytearray(b"chav" + bytes([len(meta), channels]) + struct.pack(">HHH", samples, width, height) + meta)
    for ch in range(channels):
        for i in range(samples):
            out += struct.pack(">h", int(6000 * math.sin((i + 17 * ch + n) / 15.0)))
    for y in range(height):
        for x in range(0, width, 2):
            flat = x < width // 3
            out += bytes([16 if flat else (x * 5 + y + n) & 0xFF, 128 + y % 3,
                          16 if flat else (x * 5 + y + n + 2) & 0xFF, 90 if x > width // 2 else (128 - x % 5) & 0xFF])
    return bytes(out)


def plane_codes(rows, step, count):
    """The video codes of one plane: deltas from the previous value, runs of
    it (8-15: 248 + n, then 16 << k: 264 + k) that never pass a row's end;
    a run reaching the row's end is 271."""
    codes = []
    prev = 0
    for row in rows:
        x = 0
        while x < count:
            value = row[x * step]
            covered = 1
            if value != prev:
                code = (value - prev) & 0xFF
                prev = value
            else:
                n = 1
                while x + n < count and row[(x + n) * step] == prev:
                    n += 1
                if x + n == count and n >= 8:
                    code, covered = 271, n
                elif n < 8:
                    code = 0
                elif n < 16:
                    code, covered = 248 + n, n
                else:
                    k = 0
                    while k < 7 and (16 << (k + 1)) <= n:
                        k += 1
                    code, covered = 264 + k, 16 << k
            codes.append(code)
            x += covered
    return codes


def run_length(code):
    return code - 248 if code < 264 else 16 << (code - 264)


def av_video(video, width, height):
    pitch = 2 * width
    rows = [video[r * pitch:(r + 1) * pitch] for r in range(height)]
    pairs = width // 2
    planes = [plane_codes(rows, 2, pairs * 2),
              plane_codes([r[1:] for r in rows], 4, pairs),
              plane_codes([r[3:] for r in rows], 4, pairs)]
    out = b"\x80"
    tables = []
    for codes in planes:
        hist = [0] * 272
        for c in codes:
            hist[c] += 1
        lengths = huffman_lengths(hist, 16)
        w = BitWriter()
        write_lengths_rle(w, lengths, 16)
        out += w.data()
        tables.append((lengths, canonical_codes(lengths)))
    w = BitWriter()
    nexts = [0, 0, 0]
    for _ in range(height):
        counts = [0, 0, 0]
        for _ in range(pairs):
            for p in (0, 1, 0, 2):
                if counts[p]:
                    counts[p] -= 1
                    continue
                code = planes[p][nexts[p]]
                nexts[p] += 1
                w.write(tables[p][1][code], tables[p][0][code])
                if code >= 256:
                    counts[p] = run_length(code) - 1
    return out + w.data()


def av_compress(frame, audio_mode):
    """A compressed frame with the audio as plain deltas (audio_mode
    "plain") or Huffman-coded deltas ("huffman")."""
    m, c = frame[4], frame[5]
    s, w, h = struct.unpack(">HHH", frame[6:12])
    meta = frame[12:12 + m]
    audio = frame[12 + m:12 + m + 2 * s * c]
    video = frame[12 + m + 2 * s * c:]
    chans = [[struct.unpack(">H", audio[2 * (ch * s + i):2 * (ch * s + i) + 2])[0] for i in range(s)] for ch in range(c)]
    deltas = [[(ch[i] - (ch[i - 1] if i else 0)) & 0xFFFF for i in range(s)] for ch in chans]
    tables = b""
    blocks = []
    if c == 0:
        table_size = 0
    elif audio_mode == "plain":
        table_size = 0
        blocks = [b"".join(struct.pack(">H", d) for d in ch) for ch in deltas]
    else:
        hi = [0] * 256
        lo = [0] * 256
        for ch in deltas:
            for d in ch:
                hi[d >> 8] += 1
                lo[d & 0xFF] += 1
        hl = huffman_lengths(hi, 16)
        ll = huffman_lengths(lo, 16)
        hc = canonical_codes(hl)
        lc = canonical_codes(ll)
        for lengths in (hl, ll):
            wt = BitWriter()
            write_lengths_rle(wt, lengths, 16)
            tables += wt.data()
        table_size = len(tables)
        for ch in deltas:
            wb = BitWriter()
            for d in ch:
                wb.write(hc[d >> 8], hl[d >> 8])
                wb.write(lc[d & 0xFF], ll[d & 0xFF])
            blocks.append(wb.data())
    out = bytes([m, c]) + struct.pack(">HHHH", s, w, h, table_size)
    out += b"".join(struct.pack(">H", len(b)) for b in blocks) + meta + tables + b"".join(blocks)
    if w and h:
        out += av_video(video, w, h)
    return out


def make_av():
    """A/V frames, one per hunk of 1024 bytes: frame 0 with plain audio
    deltas, frame 1 with Huffman-coded audio, frame 2 video only; as a
    version 5 file (codec avhu) and as a version 4 file (compression 3)."""
    hunk = 1024
    frames = [av_frame(0, 2, 100, 32, 8, b"abc"), av_frame(1, 2, 100, 32, 8, b"abc"), av_frame(2, 0, 0, 32, 8, b"")]
    hunks = [f + bytes(hunk - len(f)) for f in frames]
    packed = [av_compress(frames[0], "plain"), av_compress(frames[1], "huffman"), av_compress(frames[2], "plain")]
    write_v5("av.chd", hunk, hunk, ["avhu", None, None, None], [(0, p, h) for p, h in zip(packed, hunks)])

    count = len(hunks)
    data_off = 108 + count * 16
    entries = []
    cur = data_off
    for p, h in zip(packed, hunks):
        entries.append(v34_entry(cur, zlib.crc32(h), len(p), 1))
        cur += len(p)
    header = bytearray(108)
    header[0:8] = SIG
    struct.pack_into(">III", header, 8, 108, 4, 0)
    struct.pack_into(">I", header, 20, 3)
    struct.pack_into(">I", header, 24, count)
    struct.pack_into(">Q", header, 28, count * hunk)
    struct.pack_into(">I", header, 44, hunk)
    header[48:68] = hashlib.sha1(b"v4 av combined").digest()
    header[88:108] = hashlib.sha1(b"".join(hunks)).digest()
    write("v4_av.chd", bytes(header) + b"".join(entries) + b"".join(packed))
    write("hunk_avhu.bin", packed[1])


def make_v4_zlib():
    """Version 4 with compression 1 (zlib): hunks of 1024 bytes, no
    metadata; hunk 0 compressed, hunk 1 stored, each with its CRC-32.
    Hunk n holds sector_text(2n) and sector_text(2n + 1)."""
    hunk = 1024
    count = 2
    header_len = 108
    h = [sector_text(2 * n) + sector_text(2 * n + 1) for n in range(count)]
    c0 = deflate_hunk(h[0])
    data_off = header_len + count * 16
    entries = [
        v34_entry(data_off, zlib.crc32(h[0]), len(c0), 1),
        v34_entry(data_off + len(c0), zlib.crc32(h[1]), hunk, 2),
    ]
    header = bytearray(header_len)
    header[0:8] = SIG
    struct.pack_into(">III", header, 8, header_len, 4, 0)
    struct.pack_into(">I", header, 20, 1)
    struct.pack_into(">I", header, 24, count)
    struct.pack_into(">Q", header, 28, count * hunk)
    struct.pack_into(">Q", header, 36, 0)
    struct.pack_into(">I", header, 44, hunk)
    header[48:68] = hashlib.sha1(b"v4 zlib combined").digest()
    header[88:108] = hashlib.sha1(h[0] + h[1]).digest()
    write("v4_zlib.chd", bytes(header) + b"".join(entries) + c0 + h[1])


def make_claims_many_hunks():
    """v5_compressed.chd claiming 40 million hunks, its coded map padded
    with zeros so that the coded size could hold them: expanded, the map
    would take 480 MB.  A seed of the CHD fuzzing harness."""
    with open(os.path.join(HERE, "v5_compressed.chd"), "rb") as f:
        d = bytearray(f.read())
    mapoff = struct.unpack(">Q", d[40:48])[0]
    hunk = struct.unpack(">I", d[56:60])[0]
    coded = 56000
    struct.pack_into(">Q", d, 32, 40000000 * hunk)
    struct.pack_into(">I", d, mapoff, coded)
    d += bytes(mapoff + 16 + coded - len(d))
    write("claims_many_hunks.chd", bytes(d))


def make_claims_191m_hunks():
    """A compressed version-5 file of about 1 MB whose map holds 190,999,922
    hunks of 1024 bytes, with the map's CRC right: hunk 0 stored, every
    other hunk a copy of it (symbol 9, then long runs 8, 15, 15 of 274
    hunks each); no metadata.  Expanded at once, the map would take 2.3 GB.
    The map's code gives each of the 16 symbols 4 bits, the symbol's own
    value: its table is the run 1, 4, 13 of 4-bit items."""
    hunk = 1024
    runs = 697080
    count = 2 + 274 * runs
    data = pattern(5, hunk)
    mapoff = 124 + hunk

    bits = "0001" "0100" "1101" + "0100" + "1001" + "1000" "1111" "1111" * runs
    bits += format(crc16(data), "016b")
    bits += "0" * (-len(bits) % 8)
    coded = int(bits, 2).to_bytes(len(bits) // 8, "big")

    # the CRC of entry 0 and then count - 1 equal entries, each step of the
    # CRC over one entry a function of the 16-bit state: applied count - 1
    # times by squaring
    first = bytes([4]) + hunk.to_bytes(3, "big") + (124).to_bytes(6, "big") + struct.pack(">H", crc16(data))
    same = bytes([5]) + bytes(11)
    state = crc16(first)
    step = [binascii.crc_hqx(same, s) for s in range(65536)]
    n = count - 1
    while n:
        if n & 1:
            state = step[state]
        step = [step[step[s]] for s in range(65536)]
        n >>= 1

    header = bytearray(124)
    header[0:8] = SIG
    struct.pack_into(">III", header, 8, 124, 5, tag("zlib"))
    struct.pack_into(">QQQII", header, 32, count * hunk, mapoff, 0, hunk, 512)
    maphdr = struct.pack(">I", len(coded)) + (124).to_bytes(6, "big") + struct.pack(">H", state) + bytes(4)
    write("claims_191m_hunks.chd", bytes(header) + data + maphdr + coded)


if __name__ == "__main__":
    make_v3()
    make_v4()
    make_v5()
    make_v5_compressed()
    make_claims_many_hunks()
    make_claims_191m_hunks()
    make_v4_zlib()
    make_cd()
    make_audio()
    make_av()
