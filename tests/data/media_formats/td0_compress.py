#!/usr/bin/env python3
"""Turns a plain Teledisk image ("TD") into one with advanced compression
("td"): the 12-byte header stays as it is apart from the signature, and
everything after it becomes an LZHUF stream (a 4096-byte window, matches of
3 to 60 bytes, adaptive Huffman coding of 314 symbols), which is the test
fixture maker of the Teledisk reader's decompressor.

    td0_compress.py PLAIN.td0 COMPRESSED.td0
"""

import sys

WINDOW = 4096
LOOKAHEAD = 60
THRESHOLD = 2
SYMBOLS = 256 - THRESHOLD + LOOKAHEAD
NODES = SYMBOLS * 2 - 1
ROOT = NODES - 1
MAX_FREQ = 0x8000


def position_codes():
    """The code and its length for the upper six bits of a distance: the
    first byte of the distance starts with that code."""
    groups = [(1, 32, 3), (3, 16, 4), (8, 8, 5), (12, 4, 6), (24, 2, 7), (16, 1, 8)]
    code, length = [0] * 64, [0] * 64
    j = value = 0
    for values, repeat, bits in groups:
        for _ in range(values):
            code[value], length[value] = j, bits
            value += 1
            j += repeat
    return code, length


class Tree:
    def __init__(self):
        self.freq = [0] * (NODES + 1)
        self.parent = [0] * (NODES + SYMBOLS)
        self.son = [0] * NODES
        for i in range(SYMBOLS):
            self.freq[i] = 1
            self.son[i] = i + NODES
            self.parent[i + NODES] = i
        i, j = 0, SYMBOLS
        while j <= ROOT:
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.parent[i] = self.parent[i + 1] = j
            i += 2
            j += 1
        self.freq[NODES] = 0xFFFF
        self.parent[ROOT] = 0

    def rebuild(self):
        freq, son, parent = self.freq, self.son, self.parent
        j = 0
        for i in range(NODES):
            if son[i] >= NODES:
                freq[j] = (freq[i] + 1) // 2
                son[j] = son[i]
                j += 1
        i, j = 0, SYMBOLS
        while j < NODES:
            f = freq[i] + freq[i + 1]
            k = j - 1
            while f < freq[k]:
                k -= 1
            k += 1
            freq[k + 1:j + 1] = freq[k:j]
            freq[k] = f
            son[k + 1:j + 1] = son[k:j]
            son[k] = i
            i += 2
            j += 1
        for i in range(NODES):
            k = son[i]
            if k >= NODES:
                parent[k] = i
            else:
                parent[k] = parent[k + 1] = i

    def update(self, symbol):
        freq, son, parent = self.freq, self.son, self.parent
        if freq[ROOT] == MAX_FREQ:
            self.rebuild()
        c = parent[symbol + NODES]
        while True:
            freq[c] += 1
            k = freq[c]
            l = c + 1
            if k > freq[l]:
                l += 1
                while k > freq[l]:
                    l += 1
                l -= 1
                freq[c] = freq[l]
                freq[l] = k
                i = son[c]
                parent[i] = l
                if i < NODES:
                    parent[i + 1] = l
                j = son[l]
                son[l] = i
                parent[j] = c
                if j < NODES:
                    parent[j + 1] = c
                son[c] = j
                c = l
            c = parent[c]
            if c == 0:
                break

    def code(self, symbol):
        """The bits from the root down to the symbol's leaf."""
        bits = []
        k = self.parent[symbol + NODES]
        while k != ROOT:
            bits.append(k & 1)
            k = self.parent[k]
        bits.reverse()
        return bits


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, bits):
        for b in bits:
            self.acc = (self.acc << 1) | b
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                self.acc = self.count = 0

    def put_value(self, value, n):
        self.put([(value >> i) & 1 for i in range(n - 1, -1, -1)])

    def finish(self):
        if self.count:
            self.out.append(self.acc << (8 - self.count))
        return bytes(self.out)


def compress(data):
    p_code, p_len = position_codes()
    tree = Tree()
    writer = BitWriter()
    # the window starts as WINDOW - LOOKAHEAD spaces; positions count from
    # the start of those spaces
    text = b' ' * (WINDOW - LOOKAHEAD) + data
    start = WINDOW - LOOKAHEAD
    heads = {}   # three-byte key -> recent positions

    def remember(pos):
        if pos + 3 <= len(text):
            heads.setdefault(text[pos:pos + 3], []).append(pos)

    for pos in range(start):
        remember(pos)
    pos = start
    while pos < len(text):
        best_len, best_pos = 0, 0
        limit = min(LOOKAHEAD, len(text) - pos)
        if limit > THRESHOLD:
            for cand in reversed(heads.get(text[pos:pos + 3], [])[-64:]):
                if pos - cand > WINDOW - LOOKAHEAD:
                    break
                n = 0
                while n < limit and text[cand + n] == text[pos + n]:
                    n += 1
                if n > best_len:
                    best_len, best_pos = n, cand
                    if n == limit:
                        break
        if best_len > THRESHOLD:
            symbol = 255 - THRESHOLD + best_len
            writer.put(tree.code(symbol))
            tree.update(symbol)
            distance = pos - best_pos - 1
            upper = distance >> 6
            writer.put_value(p_code[upper] >> (8 - p_len[upper]), p_len[upper])
            writer.put_value(distance & 0x3F, 6)
            for p in range(pos, pos + best_len):
                remember(p)
            pos += best_len
        else:
            symbol = text[pos]
            writer.put(tree.code(symbol))
            tree.update(symbol)
            remember(pos)
            pos += 1
    return writer.finish()


def header_crc(header):
    """The CRC of the header's first ten bytes (polynomial 0xA097, from 0),
    stored little-endian in its last two."""
    crc = 0
    for b in header[:10]:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0xA097) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return bytes([crc & 0xFF, crc >> 8])


def main():
    plain = open(sys.argv[1], 'rb').read()
    if plain[:2] != b'TD':
        sys.exit('not a plain Teledisk image')
    header = b'td' + plain[2:10]
    with open(sys.argv[2], 'wb') as out:
        out.write(header + header_crc(header) + compress(plain[12:]))


if __name__ == '__main__':
    main()
