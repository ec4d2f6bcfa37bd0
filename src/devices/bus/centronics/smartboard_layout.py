#!/usr/bin/env python3
"""The SmartBoard card's layout: an 8 x 8 board of clickable squares with its
pieces, the 9 x 9 corner dots and the board's 64 LEDs (a red disk at each
corner of its square), and the sensor board's panel (spawn points, the hand,
remove, undo with its counters, clear and reset).

Run with an output path, it writes the layout compressed with zlib as a C++
header (smartboard_layout_size, smartboard_layout_data); with --xml it
prints the layout text."""

import sys
import zlib

PIECES = {
    # id: artwork file of its colour and kind
    1: "wn", 2: "wn", 3: "bk", 4: "wk", 5: "bq", 6: "wq", 7: "br", 8: "br",
    9: "wr", 10: "wr", 11: "bb", 12: "bb", 13: "wb", 14: "wb", 15: "bn", 16: "bn",
}
PIECES.update({n: "wp" for n in range(17, 25)})
PIECES.update({n: "bp" for n in range(25, 33)})

SPAWN_KINDS = ["wp", "wn", "wb", "wr", "wq", "wk", "bp", "bn", "bb", "br", "bq", "bk"]


def colour(r, g, b, a=None):
    alpha = f' alpha="{a}"' if a is not None else ""
    return f'<color red="{r}" green="{g}" blue="{b}"{alpha} />'


def bounds(x, y, w, h):
    return f'<bounds x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" />'


def layout():
    out = ['<?xml version="1.0"?>', '<vornlayout version="2">']

    # elements
    out.append(f'\t<element name="square_light"><rect>{colour(0.85, 0.80, 0.65)}</rect></element>')
    out.append(f'\t<element name="square_dark"><rect>{colour(0.55, 0.40, 0.25)}</rect></element>')
    out.append(f'\t<element name="hit"><rect>{colour(0, 0, 0, 0)}</rect></element>')
    out.append(f'\t<element name="dot"><disk>{colour(0.15, 0.15, 0.15)}</disk></element>')
    out.append('\t<element name="led" defstate="0">')
    out.append(f'\t\t<disk state="1">{colour(1.0, 0.1, 0.1)}</disk>')
    out.append(f'\t\t<disk state="0">{colour(0.3, 0.05, 0.05, 0.5)}</disk>')
    out.append('\t</element>')
    for text in "abcdefgh12345678":
        out.append(f'\t<element name="label_{text}"><text string="{text}">{colour(0.9, 0.9, 0.9)}</text></element>')
    out.append('\t<element name="piece" defstate="0">')
    for n in range(1, 33):
        out.append(f'\t\t<image file="chess/{PIECES[n]}.svg" state="{n}" />')
    for n in range(1, 33):
        out.append(f'\t\t<image file="chess/{PIECES[n]}.svg" state="{n + 32}">{colour(1, 1, 1, 0.5)}</image>')
    out.append('\t</element>')
    for kind in SPAWN_KINDS:
        out.append(f'\t<element name="spawn_{kind}"><image file="chess/{kind}.svg" /></element>')
    out.append(f'\t<element name="button"><rect>{colour(0.25, 0.25, 0.3)}</rect></element>')
    for name, text in [("clear", "CLEAR"), ("reset", "RESET"), ("remove", "REMOVE"),
                       ("first", "|&lt;"), ("prev", "&lt;"), ("next", "&gt;"), ("last", "&gt;|")]:
        out.append(f'\t<element name="text_{name}"><text string="{text}">{colour(0.9, 0.9, 0.9)}</text></element>')
    out.append(f'\t<element name="counter" defstate="0"><simplecounter maxstate="999" digits="1">{colour(0.9, 0.9, 0.9)}</simplecounter></element>')

    # the board: square (file x, rank y) at column x, row 7 - y
    out.append('\t<group name="sb_board">')
    out.append('\t\t' + bounds(0, 0, 88.8, 88.8))
    for y in range(8):
        for x in range(8):
            left, top = 4.4 + x * 10, 4.4 + (7 - y) * 10
            shade = "square_dark" if (x + y) % 2 == 0 else "square_light"
            out.append(f'\t\t<element ref="{shade}">{bounds(left, top, 10, 10)}</element>')
            out.append(f'\t\t<element name="piece_{"abcdefgh"[x]}{y + 1}" ref="piece">{bounds(left + 1, top + 1, 8, 8)}</element>')
            out.append(f'\t\t<element ref="hit" inputtag="smartboard:board:RANK.{y + 1}" inputmask="0x{1 << x:02x}">{bounds(left, top, 10, 10)}</element>')
    for x in range(8):
        out.append(f'\t\t<element ref="label_{"abcdefgh"[x]}">{bounds(4.4 + x * 10 + 3, 84.8, 4, 3.6)}</element>')
    for y in range(8):
        out.append(f'\t\t<element ref="label_{y + 1}">{bounds(0.4, 4.4 + (7 - y) * 10 + 3, 3.6, 4)}</element>')
    for row in range(9):
        for column in range(9):
            out.append(f'\t\t<element ref="dot">{bounds(4.4 + column * 10 - 0.6, 4.4 + row * 10 - 0.6, 1.2, 1.2)}</element>')
    # LED s at the four corners of its square: row j from the top (rank 8),
    # column i from the right (file h)
    for j in range(8):
        for i in range(8):
            left, top = 4.4 + (7 - i) * 10, 4.4 + j * 10
            for dx, dy in [(0.8, 0.8), (8.0, 0.8), (0.8, 8.0), (8.0, 8.0)]:
                out.append(f'\t\t<element name="sb30_led_{j}.{i}" ref="led">{bounds(left + dx, top + dy, 1.2, 1.2)}</element>')
    out.append('\t</group>')

    # the sensor board's panel
    out.append('\t<group name="sb_ui">')
    out.append('\t\t' + bounds(0, 0, 10, 80))
    for n, kind in enumerate(SPAWN_KINDS):
        left, top = (n % 2) * 5, (n // 2) * 5
        out.append(f'\t\t<element ref="spawn_{kind}" inputtag="smartboard:board:SPAWN" inputmask="0x{1 << n:04x}">{bounds(left + 0.5, top + 0.5, 4, 4)}</element>')
    out.append(f'\t\t<element name="piece_ui0" ref="piece">{bounds(2.5, 31, 5, 5)}</element>')
    buttons = [("remove", 0x0008, 37), ("first", 0x0010, 43), ("prev", 0x0020, 43), ("next", 0x0040, 49), ("last", 0x0080, 49),
               ("clear", 0x0100, 67), ("reset", 0x0200, 73)]
    for n, (name, mask, top) in enumerate(buttons):
        wide = name in ("remove", "clear", "reset")
        left = 0 if wide or name in ("first", "next") else 5
        width = 10 if wide else 5
        out.append(f'\t\t<element ref="button" inputtag="smartboard:board:UI" inputmask="0x{mask:04x}">{bounds(left + 0.2, top, width - 0.4, 5)}</element>')
        out.append(f'\t\t<element ref="text_{name}">{bounds(left + 0.5, top + 1, width - 1, 3)}</element>')
    out.append(f'\t\t<element name="count_ui0" ref="counter">{bounds(0, 56, 5, 3)}</element>')
    out.append(f'\t\t<element name="count_ui1" ref="counter">{bounds(5, 56, 5, 3)}</element>')
    out.append('\t</group>')

    out.append('\t<view name="SmartBoard">')
    out.append('\t\t' + bounds(0, 0, 100.8, 88.8))
    out.append(f'\t\t<group ref="sb_board">{bounds(12, 0, 88.8, 88.8)}</group>')
    out.append(f'\t\t<group ref="sb_ui">{bounds(1, 4.4, 10, 80)}</group>')
    out.append('\t</view>')
    out.append('</vornlayout>')
    return "\n".join(out) + "\n"


def main():
    text = layout().encode()
    if len(sys.argv) > 1 and sys.argv[1] == "--xml":
        sys.stdout.write(text.decode())
        return
    packed = zlib.compress(text, 9)
    lines = ["// Generated by smartboard_layout.py: the SmartBoard card's layout, zlib-compressed.",
             "#pragma once", "", "#include \"osdcomm.h\"", "",
             f"constexpr u64 smartboard_layout_size = {len(text)};",
             "constexpr u8 smartboard_layout_data[] = {"]
    for start in range(0, len(packed), 16):
        lines.append("\t" + ", ".join(f"0x{b:02x}" for b in packed[start:start + 16]) + ",")
    lines.append("};")
    with open(sys.argv[1], "w") as header:
        header.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
