#!/usr/bin/env python3
"""The reference figures for bench_chd's Deflate and LZMA reads: the same
64 MiB of text-like data in 4 KiB hunks, each compressed by Python's zlib
(raw Deflate, level 9) and lzma (raw LZMA1, the dictionary of a 4 KiB
hunk) modules and then decompressed one hunk at a time, as a reader of the
file would.  Prints MB/s of logical data for each."""

import lzma
import time
import zlib

HUNK = 4096
LOGICAL = 64 << 20


def text_data():
    lines = []
    size = 0
    n = 0
    while size < LOGICAL:
        line = b"%08u: record %u of the disk, field %u, value %u\n" % (
            n, n * 7 % 1000, n % 37, ((n * 2654435761) & 0xFFFFFFFF) >> 20)
        lines.append(line)
        size += len(line)
        n += 1
    return b"".join(lines)[:LOGICAL]


def rate(name, hunks, decompress):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        for h in hunks:
            decompress(h)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%s: %.1f MB/s" % (name, LOGICAL / best / 1e6))


def main():
    data = text_data()
    chunks = [data[i:i + HUNK] for i in range(0, LOGICAL, HUNK)]

    def deflate(chunk):
        c = zlib.compressobj(9, zlib.DEFLATED, -15, 8)
        return c.compress(chunk) + c.flush()

    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": HUNK, "lc": 3, "lp": 0, "pb": 2}]
    zhunks = [deflate(c) for c in chunks]
    rate("zlib", zhunks, lambda h: zlib.decompress(h, -15, HUNK))
    lhunks = [lzma.compress(c, format=lzma.FORMAT_RAW, filters=filters) for c in chunks]
    rate("lzma", lhunks, lambda h: lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters).decompress(h, HUNK))


if __name__ == "__main__":
    main()
