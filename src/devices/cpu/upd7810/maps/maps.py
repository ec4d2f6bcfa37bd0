"""Reads the uPD78xx opcode maps (opcode_maps.md beside this file) into
cells, and derives the tables that the maps give as changes of others.

A cell is a dict: tmpl (the disassembler template, or None for an
undefined cell), mark ('*' executes but the disassembler prints illegal,
'+' prints the template but the cell is undefined, '' neither), length,
cycles, skip.  The execution tables and the disassembly tables are both
made from these cells by make_tables.py.
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
PREFIXES = ['48', '4C', '4D', '60', '64', '70', '74']
ROW = re.compile(r'^\| ([0-9A-F])x \|(.*)\|\s*$')
HEADING = re.compile(r'^\*\*uPD(\w+) (main table|prefix (\w\w))\*\*$')
ROWS_ALL = re.compile(r'Rows? ([0-9A-F])x(?:–([0-9A-F])x)?: (?:every cell (.+?) (\d+) (\d+)/(\d+)|undefined)\.')
UNDEF = re.compile(r'Undefined cells \(·\): length (\d+), (\d+)/(\d+) cycles\.')


class MapError(Exception):
    pass


def parse_cell(text, where):
    text = text.strip()
    mark = ''
    m = re.match(r'^(.*) (\d+) (\d+)/(\d+)$', text)
    if text == '·':
        return None
    if text.startswith('prefix '):
        return {'tmpl': None, 'prefix': text.split()[1], 'mark': '', 'length': 1, 'cycles': 0, 'skip': 0}
    if not m:
        raise MapError('%s: cannot read cell "%s"' % (where, text))
    tmpl, length, cycles, skip = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
    if tmpl.endswith('*'):
        tmpl, mark = tmpl[:-1], '*'
    elif tmpl.endswith('†'):
        tmpl, mark = tmpl[:-1], '+'
    if tmpl == '·':
        return {'tmpl': None, 'mark': '', 'length': length, 'cycles': cycles, 'skip': skip, 'undef': True}
    return {'tmpl': tmpl, 'mark': mark, 'length': length, 'cycles': cycles, 'skip': skip}


def read_maps():
    with open(os.path.join(HERE, 'opcode_maps.md'), encoding='utf-8') as f:
        lines = f.read().split('\n')
    tables = {}
    current = None
    cells = None
    for line in lines:
        h = HEADING.match(line)
        if h:
            current = (h.group(1), 'main' if h.group(2) == 'main table' else h.group(3))
            cells = [False] * 256
            tables[current] = cells
            continue
        if current is None or cells is None:
            continue
        r = ROW.match(line)
        if r:
            hi = int(r.group(1), 16)
            parts = r.group(2).split('|')
            if len(parts) != 16:
                raise MapError('%s row %x: %d cells' % (current, hi, len(parts)))
            for lo, text in enumerate(parts):
                cells[hi * 16 + lo] = parse_cell(text, '%s %02X' % (current, hi * 16 + lo))
            continue
        for m in ROWS_ALL.finditer(line):
            first = int(m.group(1), 16)
            last = int(m.group(2), 16) if m.group(2) else first
            for hi in range(first, last + 1):
                for lo in range(16):
                    if m.group(3):
                        cells[hi * 16 + lo] = {'tmpl': m.group(3), 'mark': '', 'length': int(m.group(4)),
                                               'cycles': int(m.group(5)), 'skip': int(m.group(6))}
                    else:
                        cells[hi * 16 + lo] = None
        u = UNDEF.search(line)
        if u:
            length, cycles, skip = int(u.group(1)), int(u.group(2)), int(u.group(3))
            for i in range(256):
                if cells[i] is None or cells[i] is False:
                    cells[i] = {'tmpl': None, 'mark': '', 'length': length, 'cycles': cycles, 'skip': skip, 'undef': True}
            cells = None   # this table is complete
    for key in [k for k, t in tables.items() if all(c is False for c in t)]:
        del tables[key]   # given as a copy of another table
    for key, t in tables.items():
        for i, c in enumerate(t):
            if c is False:
                raise MapError('%s cell %02X has no entry' % (key, i))
    derive(tables, lines)
    return tables


def copy_cells(t):
    return [dict(c) for c in t]


def derive(tables, lines):
    # the uPD7801 prefix 60 is the uPD7810 one
    tables[('7801', '60')] = copy_cells(tables[('7810', '60')])
    # the uPD78C05 prefix 70 is the uPD7801 one without the V forms; its 74 is the uPD7801 one
    t = copy_cells(tables[('7801', '70')])
    for op in (0x68, 0x78):
        t[op] = {'tmpl': None, 'mark': '', 'length': 2, 'cycles': 8, 'skip': 8, 'undef': True}
    tables[('78C05', '70')] = t
    tables[('78C05', '74')] = copy_cells(tables[('7801', '74')])

    # the uPD7807 main table: the uPD7810 one with twelve cells changed
    main = copy_cells(tables[('7810', 'main')])
    diff = re.compile(r'^\| ([0-9A-F]{2}) \| (.+?) \| (\d) \| (\d+)/(\d+) \| (.+) \|$')
    seen = 0
    for line in lines:
        m = diff.match(line)
        if not m:
            continue
        op = int(m.group(1), 16)
        undefined = m.group(6).startswith('undefined')
        main[op] = {'tmpl': m.group(2), 'mark': '+' if undefined else '', 'length': int(m.group(3)),
                    'cycles': int(m.group(4)), 'skip': int(m.group(5))}
        seen += 1
    if seen != 12:
        raise MapError('uPD7807 main table: %d changed cells, expected 12' % seen)
    tables[('7807', 'main')] = main
    for p in PREFIXES:
        tables[('7807', p)] = tables[('7810', p)]

    # the uPD78C06: the uPD78C05 cells with other cycle counts
    grid = None
    for i, line in enumerate(lines):
        if line.startswith('**Cycle counts of the uPD78C06**'):
            grid = i
    if grid is None:
        raise MapError('no uPD78C06 cycle grid')
    counts = [None] * 256
    for line in lines[grid:]:
        r = ROW.match(line)
        if r:
            hi = int(r.group(1), 16)
            for lo, text in enumerate(r.group(2).split('|')):
                c, s = text.strip().split('/')
                counts[hi * 16 + lo] = (int(c), int(s))
        m = re.match(r'^Rows 8x–Bx: every cell (\d+)/(\d+)\. Rows Cx–Fx: every cell (\d+)/(\d+)\.', line)
        if m:
            for i in range(0x80, 0xc0):
                counts[i] = (int(m.group(1)), int(m.group(2)))
            for i in range(0xc0, 0x100):
                counts[i] = (int(m.group(3)), int(m.group(4)))
            break
    main = copy_cells(tables[('78C05', 'main')])
    for i in range(256):
        if counts[i] is None:
            raise MapError('uPD78C06 main cell %02X has no count' % i)
        main[i]['cycles'], main[i]['skip'] = counts[i]
        if main[i].get('prefix') and counts[i] != (0, 0):
            raise MapError('uPD78C06 prefix cell %02X is not 0/0' % i)
    tables[('78C06', 'main')] = main
    remap = {
        '48': {8: 12, 11: 15, 14: 18, 17: 21},
        '4C': {8: 12, 10: 14},
        '4D': {8: 12, 10: 14},
        '60': {8: 12},
        '64': {8: 12, 11: 17, 14: 20, 17: 23},
        '70': {8: 12, 11: 15, 17: 25, 20: 28},
        '74': {8: 12, 14: 14},
    }
    for p in PREFIXES:
        t = copy_cells(tables[('78C05', p)])
        for i, c in enumerate(t):
            if p == '60' and i == 0x60:
                continue   # the undefined cell 60 keeps its 8 cycles
            for key in ('cycles', 'skip'):
                if c[key] not in remap[p]:
                    raise MapError('uPD78C06 prefix %s cell %02X: no mapping for %d' % (p, i, c[key]))
                c[key] = remap[p][c[key]]
        tables[('78C06', p)] = t


VARIANTS = ['7810', '7807', '7801', '78C05', '78C06']

if __name__ == '__main__':
    t = read_maps()
    temps = set()
    for (v, p), cells in sorted(t.items()):
        for c in cells:
            if c.get('tmpl'):
                temps.add(c['tmpl'])
    for x in sorted(temps):
        print(x)
