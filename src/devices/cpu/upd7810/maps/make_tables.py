#!/usr/bin/env python3
"""Makes the uPD78xx execution tables (../upd7810tbl.ipp) and disassembly
tables (../upd7810dasm_tables.ipp) from the opcode maps in
opcode_maps.md.  Run by hand after changing the maps; the output is
committed.

It checks that every cell of the 33 execution tables has a handler, a
length, cycles, skip cycles and a template; that only the seven prefix
cells of each main table have no cycles; that undefined cells run the
illegal-opcode handler with the report the cell needs; and that the
uPD78C06 tables hold the uPD78C05 handlers and lengths cell for cell.
"""

import os
import re
import sys

from maps import HERE, PREFIXES, VARIANTS, MapError, read_maps

OUT_DIR = os.path.dirname(HERE)

REGS = {'V': 'R_V', 'A': 'R_A', 'B': 'R_B', 'C': 'R_C', 'D': 'R_D', 'E': 'R_E', 'H': 'R_H', 'L': 'R_L',
        'EAH': 'R_EAH', 'EAL': 'R_EAL'}
PAIRS = {'BC': 'P_BC', 'DE': 'P_DE', 'HL': 'P_HL', 'SP': 'P_SP', 'EA': 'P_EA', 'VA': 'P_VA'}
SRS = {'PA': 'S_PA', 'PB': 'S_PB', 'PC': 'S_PC', 'PD': 'S_PD', 'PF': 'S_PF', 'PT': 'S_PT',
       'MKH': 'S_MKH', 'MKL': 'S_MKL', 'MK': 'S_MKL', 'ANM': 'S_ANM', 'SMH': 'S_SMH', 'SML': 'S_SML',
       'EOM': 'S_EOM', 'ETMM': 'S_ETMM', 'TMM': 'S_TMM', 'MM': 'S_MM', 'MCC': 'S_MCC', 'MA': 'S_MA',
       'MB': 'S_MB', 'MC': 'S_MC', 'MF': 'S_MF', 'MT': 'S_MT', 'TXB': 'S_TXB', 'RXB': 'S_RXB',
       'TM0': 'S_TM0', 'TM1': 'S_TM1', 'ZCM': 'S_ZCM', 'CR0': 'S_CR0', 'CR1': 'S_CR1', 'CR2': 'S_CR2',
       'CR3': 'S_CR3'}
MEMS = {'BC': 'M_BC', 'DE': 'M_DE', 'HL': 'M_HL', 'DE+': 'M_DE_INC', 'HL+': 'M_HL_INC', 'DE-': 'M_DE_DEC',
        'HL-': 'M_HL_DEC', 'DE+%b': 'M_DE_BYTE', 'HL+A': 'M_HL_A', 'HL+B': 'M_HL_B', 'HL+EA': 'M_HL_EA',
        'HL+%b': 'M_HL_BYTE', 'DE++': 'M_DE_INC2', 'HL++': 'M_HL_INC2'}
ALU = {'ADD': 'ALU_ADD', 'ADC': 'ALU_ADC', 'ADDNC': 'ALU_ADDNC', 'SUB': 'ALU_SUB', 'SBB': 'ALU_SBB',
       'SUBNB': 'ALU_SUBNB', 'ANA': 'ALU_ANA', 'ORA': 'ALU_ORA', 'XRA': 'ALU_XRA', 'GTA': 'ALU_GT',
       'LTA': 'ALU_LT', 'NEA': 'ALU_NE', 'EQA': 'ALU_EQ', 'ONA': 'ALU_ONA', 'OFFA': 'ALU_OFFA'}
ALU_IMM = {'ADI': 'ALU_ADD', 'ACI': 'ALU_ADC', 'ADINC': 'ALU_ADDNC', 'SUI': 'ALU_SUB', 'SBI': 'ALU_SBB',
           'SUINB': 'ALU_SUBNB', 'ANI': 'ALU_ANA', 'ORI': 'ALU_ORA', 'XRI': 'ALU_XRA', 'GTI': 'ALU_GT',
           'LTI': 'ALU_LT', 'NEI': 'ALU_NE', 'EQI': 'ALU_EQ', 'ONI': 'ALU_ONI', 'OFFI': 'ALU_OFFI'}
ALU_X = {k + 'X': v for k, v in ALU.items()}
ALU_X['ADCX'] = 'ALU_ADCX'
ALU_X['ANAX'], ALU_X['ORAX'], ALU_X['XRAX'] = 'ALU_ANA', 'ALU_ORA', 'ALU_XRA'
ALU_W = {k + 'W': v for k, v in ALU.items()}
ALU_IW = {'ANIW': 'ALU_ANA', 'ORIW': 'ALU_ORA', 'GTIW': 'ALU_GT', 'LTIW': 'ALU_LT', 'NEIW': 'ALU_NE',
          'EQIW': 'ALU_EQ', 'ONIW': 'ALU_ONI', 'OFFIW': 'ALU_OFFI'}
D16 = {'DADD': 'D_ADD', 'DADDNC': 'D_ADDNC', 'DADC': 'D_ADC', 'DSUB': 'D_SUB', 'DSUBNB': 'D_SUBNB',
       'DSBB': 'D_SBB', 'DAN': 'D_AN', 'DOR': 'D_OR', 'DXR': 'D_XR', 'DEQ': 'D_EQ', 'DNE': 'D_NE',
       'DLT': 'D_LT', 'DGT': 'D_GT', 'DON': 'D_ON', 'DOFF': 'D_OFF'}
IRQ = {'FT0': 'INTFT0', 'FT': 'INTFT0', 'FT1': 'INTFT1', 'F1': 'INTF1', 'F2': 'INTF2', 'FE0': 'INTFE0',
       'FE1': 'INTFE1', 'FEIN': 'INTFEIN', 'FAD': 'INTFAD', 'FSR': 'INTFSR', 'FST': 'INTFST', 'FS': 'INTFST',
       'ER': 'INTER', 'OV': 'INTOV', 'F0': 'INTF0'}
ITF = {'AN4': '0x0001', 'AN5': '0x0002', 'AN6': '0x0004', 'AN7': '0x0008', 'SB': '0x0010'}
SHIFTS = {'RLL': 'SH_RLL', 'RLR': 'SH_RLR', 'SLL': 'SH_SLL', 'SLR': 'SH_SLR', 'SLLC': 'SH_SLLC', 'SLRC': 'SH_SLRC'}
SIMPLE = {'NOP': 'nop', 'DAA': 'daa', 'NEGA': 'nega', 'STC': 'stc', 'CLC': 'clc', 'EI': 'ei', 'DI': 'di',
          'HALT': 'halt', 'STOP': 'halt', 'JB': 'jb', 'JEA': 'jea', 'JR %o': 'jr', 'JRE %d': 'jre',
          'JMP %w': 'jmp', 'CALL %w': 'call', 'CALF %f': 'calf', 'CALB': 'calb', 'SOFTI': 'softi',
          'RET': 'ret', 'RETS': 'rets', 'RETI': 'reti', 'RLD': 'rld', 'RRD': 'rrd', 'BLOCK': 'block',
          'TABLE': 'table', 'EXA': 'exa', 'EX': 'exa', 'EXX': 'exx', 'EXH': 'exh', 'EXR': 'exr',
          'LDAW %a': 'ldaw', 'STAW %a': 'staw', 'MVIW %a,%b': 'mviw', 'INRW %a': 'inrw', 'DCRW %a': 'dcrw',
          'DSLL EA': 'dsll', 'DSLR EA': 'dslr', 'DRLL EA': 'drll', 'DRLR EA': 'drlr',
          'DMOV EA,ECNT': 'dmov_ea_ecnt', 'DMOV EA,ECPT': 'dmov_ea_ecpt', 'DMOV ETM0,EA': 'dmov_etm0_ea',
          'DMOV ETM1,EA': 'dmov_etm1_ea', 'SK NV': 'sk_nv', 'SKN NV': 'skn_nv', 'MVI A,%b': 'mvi_a',
          'MVI L,%b': 'mvi_l', 'LXI HL,%w': 'lxi_hl', 'SETB %i': 'setb_7807', 'CLR %i': 'clr_7807',
          'SK %i': 'sk_bit_7807<true>', 'SKN %i': 'sk_bit_7807<false>', 'IN': 'log_in', 'OUT': 'log_out',
          'MOV A,S': 'log_mov_s', 'MOV S,A': 'log_mov_s', 'PEX': 'log_pex', 'SIO': 'log_sio',
          'SKNIT F0': 'sknit_f0', 'SKIT NMI': 'skit_nmi<true>', 'SKNIT NMI': 'skit_nmi<false>'}


def handler(variant, table, index, tmpl):
    """The C++ handler of a defined cell, or raises MapError."""
    short = variant in ('7810', '7807')
    if tmpl in SIMPLE:
        name = SIMPLE[tmpl]
        return name if '<' in name else name
    if tmpl == 'PER':
        # the uPD7801 prints PER for two cells: 48 2C is PEN
        return 'log_pen' if (variant == '7801' and table == '48' and index == 0x2c) else 'log_per'
    if tmpl == 'CALT %t':
        return 'calt<0x1f>' if short else 'calt<0x3f>'
    if tmpl == 'STM':
        return 'stm_7801' if variant == '7801' else 'stm_78c05'
    if tmpl == 'MOV MC,A' and variant == '7801':
        return 'mov_sr_a<S_MC_7801>'
    mnem, _, ops = tmpl.partition(' ')
    ops = ops.strip()
    args = ops.split(',') if ops else []

    if mnem in ('SK', 'SKN') and ops in ('CY', 'HC', 'Z'):
        return 'sk_flag<%s, %s>' % (ops, 'true' if mnem == 'SK' else 'false')
    if mnem in ('SKIT', 'SKNIT'):
        sense = 'true' if mnem == 'SKIT' else 'false'
        if ops in IRQ:
            return 'skit<%s, %s>' % (IRQ[ops], sense)
        if ops in ITF:
            return 'skit_itf<%s, %s>' % (ITF[ops], sense)
    if mnem == 'BIT' and len(args) == 2:
        return 'bit<%d>' % int(args[0].strip())
    if mnem in SHIFTS and ops in REGS:
        return 'shift<%s, %s>' % (SHIFTS[mnem], REGS[ops])
    if mnem in ('INR', 'DCR') and ops in REGS:
        return '%s<%s>' % (mnem.lower(), REGS[ops])
    if mnem in ('INX', 'DCX') and ops in PAIRS:
        return '%s<%s>' % (mnem.lower(), PAIRS[ops])
    if mnem in ('MUL', 'DIV') and ops in REGS:
        return '%s<%s>' % (mnem.lower(), REGS[ops])
    if mnem in ('PUSH', 'POP') and ops in PAIRS:
        return '%s_pair<%s>' % (mnem.lower(), PAIRS[ops])
    if mnem == 'LXI' and len(args) == 2 and args[0] in PAIRS:
        return 'lxi<%s>' % PAIRS[args[0]]
    if mnem in ('LSPD', 'LBCD', 'LDED', 'LHLD'):
        return 'lpair<%s>' % PAIRS[{'LSPD': 'SP', 'LBCD': 'BC', 'LDED': 'DE', 'LHLD': 'HL'}[mnem]]
    if mnem in ('SSPD', 'SBCD', 'SDED', 'SHLD'):
        return 'spair<%s>' % PAIRS[{'SSPD': 'SP', 'SBCD': 'BC', 'SDED': 'DE', 'SHLD': 'HL'}[mnem]]
    if mnem == 'MVIX':
        return 'mvix<%s>' % PAIRS[args[0]]
    if mnem in ('LDAX', 'STAX', 'LDEAX', 'STEAX'):
        form = ops.strip('()')
        return '%s<%s>' % (mnem.lower(), MEMS[form])
    if mnem == 'DMOV' and len(args) == 2 and args[0] in PAIRS and args[1] in PAIRS:
        return 'dmov<%s, %s>' % (PAIRS[args[0]], PAIRS[args[1]])
    if mnem in D16 and len(args) == 2 and args[0] == 'EA' and args[1] in PAIRS:
        return 'alu16<%s, %s>' % (D16[mnem], PAIRS[args[1]])
    if mnem in ('EADD', 'ESUB') and args[0] == 'EA' and args[1] in REGS:
        return 'ea_r<%s, %s>' % ('true' if mnem == 'EADD' else 'false', REGS[args[1]])
    if mnem == 'MOV' and len(args) == 2:
        dst, src = args
        if dst in REGS and src in REGS:
            return 'mov_r_r<%s, %s>' % (REGS[dst], REGS[src])
        if dst == 'A' and src in SRS:
            return 'mov_a_sr<%s>' % SRS[src]
        if src == 'A' and dst in SRS:
            return 'mov_sr_a<%s>' % SRS[dst]
        if dst in REGS and src in ('%w', '(%w)'):
            return 'mov_r_mem<%s>' % REGS[dst]
        if src in REGS and dst in ('%w', '(%w)'):
            return 'mov_mem_r<%s>' % REGS[src]
    if mnem == 'MVI' and len(args) == 2 and args[1] == '%b':
        if args[0] in REGS:
            return 'mvi_r<%s>' % REGS[args[0]]
        if args[0] in SRS:
            return 'mvi_sr<%s>' % SRS[args[0]]
    if mnem in ALU and len(args) == 2 and args[0] in REGS and args[1] in REGS:
        return 'alu_r_r<%s, %s, %s>' % (ALU[mnem], REGS[args[0]], REGS[args[1]])
    if mnem in ALU_IMM and len(args) == 2 and args[1] == '%b':
        if args[0] in REGS:
            return 'alu_r_imm<%s, %s>' % (ALU_IMM[mnem], REGS[args[0]])
        if args[0] in SRS:
            return 'alu_sr_imm<%s, %s>' % (ALU_IMM[mnem], SRS[args[0]])
    if mnem in ALU_X and len(args) == 1:
        return 'alu_x<%s, %s>' % (ALU_X[mnem], MEMS[ops.strip('()')])
    if mnem in ALU_W and ops == '%a':
        return 'alu_w<%s>' % ALU_W[mnem]
    if mnem in ALU_IW and ops == '%a,%b':
        return 'alu_iw<%s>' % ALU_IW[mnem]
    raise MapError('uPD%s %s %02X: no handler for "%s"' % (variant, table, index, tmpl))


def exec_cells(tables):
    """Per variant and table, the 256 (handler, length, cycles, skip, mask) of execution."""
    result = {}
    for (variant, table), cells in tables.items():
        out = []
        for i, c in enumerate(cells):
            where = 'uPD%s %s %02X' % (variant, table, i)
            for key in ('length', 'cycles', 'skip'):
                if c.get(key) is None:
                    raise MapError('%s: no %s' % (where, key))
            if c.get('prefix'):
                if table != 'main' or c['prefix'] != '%02X' % i:
                    raise MapError('%s: misplaced prefix cell' % where)
                h = 'prefix<%d>' % PREFIXES.index(c['prefix'])
            elif c['tmpl'] is None or c['mark'] == '+':
                # an undefined cell reports the bytes fetched so far
                one_byte = table == 'main' or (variant == '7801' and table == '48' and i == 0x19)
                h = 'illegal_opcode' if one_byte else 'illegal_opcode2'
            else:
                h = handler(variant, table, i, c['tmpl'])
            if table == 'main' and (c['cycles'] == 0) != bool(c.get('prefix')):
                raise MapError('%s: only the prefix cells have no cycles' % where)
            mask = 0x0c
            if table == 'main':
                if i == 0x69:
                    mask = 0x04
                elif i in (0x34, 0x6f):
                    mask = 0x08
            out.append((h, c['length'], c['cycles'], c['skip'], mask))
        result[(variant, table)] = out
    # the uPD78C06 runs the uPD78C05 handlers with the same lengths
    for table in ['main'] + PREFIXES:
        for i in range(256):
            a, b = result[('78C05', table)][i], result[('78C06', table)][i]
            if a[0] != b[0] or a[1] != b[1]:
                raise MapError('uPD78C06 %s %02X differs from the uPD78C05 in more than cycles' % (table, i))
    return result


def cname(variant, table):
    v = variant.lower()
    return 's_%s_main' % v if table == 'main' else 's_%s_prefix_%s' % (v, table.lower())


def entry_lines(cells):
    return ['\t{ &ue::%s, %d, %d, %d, 0x%02x },   // %02X' % (h, length, cycles, skip, mask, i)
            for i, (h, length, cycles, skip, mask) in enumerate(cells)]


def write_exec(result):
    lines = ['// uPD78xx execution tables: handler, length, cycles, skip cycles and the',
             '// PSW bits cleared before the instruction.  Made by maps/make_tables.py',
             '// from maps/opcode_maps.md; do not edit.', '',
             'using ue = upd7810_device;', '']
    done = set()
    order = [('7810', 'main'), ('7807', 'main'), ('7801', 'main'), ('78C05', 'main'), ('78C06', 'main')]
    for v in ('7810', '7801', '78C05', '78C06'):
        for p in PREFIXES:
            order.append((v, p))
    for key in order[:5]:
        variant, table = key
        lines.append('upd7810_device::opcode_entry const upd7810_device::%s[256] = {' % cname(variant, table))
        lines.extend(entry_lines(result[key]))
        lines.append('};')
        lines.append('')
    for v in ('7810', '7801', '78C05', '78C06'):
        lines.append('upd7810_device::opcode_entry const upd7810_device::s_%s_prefix[7][256] = {' % v.lower())
        for p in PREFIXES:
            lines.append('\t{   // prefix %s' % p)
            lines.extend('\t' + l for l in entry_lines(result[(v, p)]))
            lines.append('\t},')
        lines.append('};')
        lines.append('')
    with open(os.path.join(OUT_DIR, 'upd7810tbl.ipp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


# ---------------------------------------------------------------- disassembly

MNEMONICS = ["", "illegal", "ACI", "ADC", "ADCW", "ADCX", "ADD", "ADDNC", "ADDNCW", "ADDNCX", "ADDW", "ADDX", "ADI",
             "ADINC", "ANA", "ANAW", "ANAX", "AND", "ANI", "ANIW", "BIT", "BLOCK", "CALB", "CALF", "CALL", "CALT",
             "CLC", "CLR", "CMC", "DAA", "DADC", "DADD", "DADDNC", "DAN", "DCR", "DCRW", "DCX", "DEQ", "DGT", "DI",
             "DIV", "DLT", "DMOV", "DNE", "DOFF", "DON", "DOR", "DRLL", "DRLR", "DSBB", "DSLL", "DSLR", "DSUB",
             "DSUBNB", "DXR", "EADD", "EI", "EQA", "EQAW", "EQAX", "EQI", "EQIW", "ESUB", "EX", "EXA", "EXH", "EXX",
             "EXR", "GTA", "GTAW", "GTAX", "GTI", "GTIW", "HALT", "IN", "INR", "INRW", "INX", "JB", "JEA", "JMP", "JR",
             "JRE", "LBCD", "LDAW", "LDAX", "LDEAX", "LDED", "LHLD", "LSPD", "LTA", "LTAW", "LTAX", "LTI", "LTIW",
             "LXI", "MOV", "MUL", "MVI", "MVIW", "MVIX", "NEA", "NEAW", "NEAX", "NEGA", "NEI", "NEIW", "NOP", "NOT",
             "OFFA", "OFFAW", "OFFAX", "OFFI", "OFFIW", "ONA", "ONAW", "ONAX", "ONI", "ONIW", "OR", "ORA", "ORAW",
             "ORAX", "ORI", "ORIW", "OUT", "PER", "PEX", "POP", "PUSH", "RET", "RETI", "RETS", "RLD", "RLL", "RLR",
             "RRD", "SBB", "SBBW", "SBBX", "SBCD", "SBI", "SDED", "SETB", "SHLD", "SIO", "SK", "SKIT", "SKN", "SKNIT",
             "SLL", "SLLC", "SLR", "SLRC", "SOFTI", "SSPD", "STAW", "STAX", "STC", "STEAX", "STM", "STOP", "SUB",
             "SUBNB", "SUBNBW", "SUBNBX", "SUBW", "SUBX", "SUI", "SUINB", "TABLE", "XOR", "XRA", "XRAW", "XRAX", "XRI"]


def dasm_text(cell):
    """(mnemonic, template or None) that a cell prints."""
    if cell.get('prefix'):
        return None
    if cell['tmpl'] is None or cell['mark'] == '*':
        return ('illegal', None)
    mnem, sep, ops = cell['tmpl'].partition(' ')
    return (mnem, ops if sep else None)


def dasm_tables(tables):
    classes = {}
    for variant in ('7810', '7801', '78C05'):
        classes[variant] = {t: [dasm_text(c) for c in tables[(variant, t)]] for t in ['main'] + PREFIXES}
    # the uPD7807 class: the uPD7810 text with the uPD7807's own cells
    d = {t: list(v) for t, v in classes['7810'].items()}
    for i, c in enumerate(tables[('7807', 'main')]):
        d['main'][i] = dasm_text(dict(c, mark=''))
    d['48'][0xaa] = ('CMC', None)
    for i, m in ((0xac, 'EXA'), (0xad, 'EXR'), (0xae, 'EXH'), (0xaf, 'EXX')):
        d['48'][i] = (m, None)
    d['48'][0xbb] = ('illegal', None)
    d['48'][0xc1] = ('DMOV', 'EA,ECPT0')
    d['48'][0xc2] = ('DMOV', 'EA,ECPT1')
    for i in (0xc8, 0xe0, 0xe1, 0xe2, 0xe3):
        d['4C'][i] = ('illegal', None)
    d['4C'][0xce] = ('MOV', 'A,PT')
    for i in (0xc8, 0xe8):
        d['4D'][i] = ('illegal', None)
    d['4D'][0xe5] = ('MOV', 'MT,A')
    for i in range(0x80, 0x100, 8):
        d['64'][i] = ('illegal', None)
    for i, m in ((0xae, 'GTI'), (0xbe, 'LTI'), (0xce, 'ONI'), (0xde, 'OFFI'), (0xee, 'NEI'), (0xfe, 'EQI')):
        d['64'][i] = (m, 'PT,%b')
    classes['7807'] = d
    for v, t in classes.items():
        for name, cells in t.items():
            for i, c in enumerate(cells):
                if c is None:
                    if name != 'main' or '%02X' % i not in PREFIXES:
                        raise MapError('disassembler %s %s %02X: no text' % (v, name, i))
                elif c[0] not in MNEMONICS:
                    raise MapError('disassembler %s %s %02X: unknown mnemonic %s' % (v, name, i, c[0]))
    return classes


def cstr(s):
    return 'nullptr' if s is None else '"%s"' % s


def write_dasm(classes):
    lines = ['// uPD78xx disassembly tables: mnemonic index and operand template, or the',
             '// sub-table of a prefix.  Made by maps/make_tables.py from',
             '// maps/opcode_maps.md; do not edit.', '', 'namespace {', '',
             'using de = upd7810_base_disassembler::dasm_entry;', '']
    shared = {}
    for v in ('7810', '7807', '7801', '78C05'):
        for p in PREFIXES:
            cells = classes[v][p]
            key = tuple(cells)
            if key in shared:
                continue
            name = 'd_%s_%s' % (v.lower(), p.lower())
            shared[key] = name
            lines.append('de const %s[256] = {' % name)
            for i, (m, t) in enumerate(cells):
                lines.append('\t{ %d, %s, nullptr },   // %02X' % (MNEMONICS.index(m), cstr(t), i))
            lines.append('};')
            lines.append('')
    lines.append('} // anonymous namespace')
    lines.append('')
    for v in ('7810', '7807', '7801', '78C05'):
        lines.append('upd7810_base_disassembler::dasm_entry const upd7810_base_disassembler::s_%s_table[256] = {' % v.lower())
        for i, c in enumerate(classes[v]['main']):
            if c is None:
                sub = shared[tuple(classes[v]['%02X' % i])]
                lines.append('\t{ 0, nullptr, %s },   // %02X' % (sub, i))
            else:
                lines.append('\t{ %d, %s, nullptr },   // %02X' % (MNEMONICS.index(c[0]), cstr(c[1]), i))
        lines.append('};')
        lines.append('')
    lines.append('char const *const upd7810_base_disassembler::s_mnemonics[%d] = {' % len(MNEMONICS))
    for i in range(0, len(MNEMONICS), 8):
        lines.append('\t' + ' '.join('"%s",' % m for m in MNEMONICS[i:i + 8]))
    lines.append('};')
    lines.append('')
    with open(os.path.join(OUT_DIR, 'upd7810dasm_tables.ipp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def main():
    try:
        tables = read_maps()
        for v in VARIANTS:
            for t in ['main'] + PREFIXES:
                if (v, t) not in tables:
                    raise MapError('no table uPD%s %s' % (v, t))
        result = exec_cells(tables)
        write_exec(result)
        write_dasm(dasm_tables(tables))
    except MapError as e:
        print('make_tables: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
