// Z80 disassembler.
//
// Entirely table driven: five tables of 256 entries map an opcode byte to a
// mnemonic and an operand template, and a small interpreter expands the
// template while it reads the instruction's further bytes.  Capital letters
// in a template stand for operands; everything else is copied.

#include "z80dasm.h"

#include "strformat.h"

#include <array>
#include <ostream>

namespace {

// The values index s_mnemonic_names, so both lists must keep the same order. A name added to one
// list alone shifts the text of the mnemonics after it, and a missing string leaves a null pointer
// at the end of the array without a build error. zDB has a second role: after a DD, FD or ED
// prefix, disassemble() takes it as the sign that the prefix starts no known instruction.
enum mnemonic : std::uint8_t
{
	zADC, zADD, zAND, zBIT, zCALL, zCCF, zCP, zCPD, zCPDR, zCPI, zCPIR, zCPL, zDAA, zDB, zDEC, zDI,
	zDJNZ, zEI, zEX, zEXX, zHALT, zIM, zIN, zINC, zIND, zINDR, zINI, zINIR, zJP, zJR, zLD, zLDD,
	zLDDR, zLDI, zLDIR, zNEG, zNOP, zOR, zOTDR, zOTIR, zOUT, zOUTD, zOUTI, zPOP, zPUSH, zRES, zRET,
	zRETI, zRETN, zRL, zRLA, zRLC, zRLCA, zRLD, zRR, zRRA, zRRC, zRRCA, zRRD, zRST, zSBC, zSCF, zSET,
	zSLA, zSLL, zSRA, zSRL, zSUB, zXOR,
	MNEMONIC_COUNT
};

char const *const s_mnemonic_names[MNEMONIC_COUNT] = {
	"adc", "add", "and", "bit", "call", "ccf", "cp", "cpd", "cpdr", "cpi", "cpir", "cpl", "daa", "db", "dec", "di",
	"djnz", "ei", "ex", "exx", "halt", "im", "in", "inc", "ind", "indr", "ini", "inir", "jp", "jr", "ld", "ldd",
	"lddr", "ldi", "ldir", "neg", "nop", "or", "otdr", "otir", "out", "outd", "outi", "pop", "push", "res", "ret",
	"reti", "retn", "rl", "rla", "rlc", "rlca", "rld", "rr", "rra", "rrc", "rrca", "rrd", "rst", "sbc", "scf", "set",
	"sla", "sll", "sra", "srl", "sub", "xor"
};

// Gives the flags that follow from the mnemonic alone. A condition on a jump, call or return shows
// only in the operand template, so disassemble() adds CONDITIONAL for those: CALL NZ ends up with
// STEP_OVER and CONDITIONAL together.
constexpr std::uint32_t step_flags(mnemonic m)
{
	switch (m)
	{
	case zCALL: case zHALT: case zRST:
		return util::disasm_interface::STEP_OVER;
	case zRET: case zRETI: case zRETN:
		return util::disasm_interface::STEP_OUT;
	// These carry their condition in the instruction itself: DJNZ falls through when B reaches
	// zero, and the block instructions repeat until their count or compare ends them. Their
	// templates show no condition, so the flag has to come from here.
	case zDJNZ: case zLDIR: case zLDDR: case zCPIR: case zCPDR: case zINIR: case zINDR: case zOTIR: case zOTDR:
		return util::disasm_interface::CONDITIONAL;
	default:
		return 0;
	}
}

// one table entry: a mnemonic and its operand template (empty: none)
struct entry
{
	// The defaults make an entry that prints a bare "db" with no byte after it, so a table with
	// gaps must have them filled first, as build_ed() and build_index() do.
	mnemonic mnem = zDB;
	// Eleven characters and a terminator. The zero fill supplies the terminator, on which
	// has_template() and the expansion loop rely.
	char text[12] = { };

	constexpr bool has_template() const { return text[0] != '\0'; }
};

constexpr entry make(mnemonic m, char const *text = "")
{
	entry e;
	e.mnem = m;
	// Stopping at eleven keeps the final zero in place; a longer template is cut short without an
	// error.
	for (int i = 0; text[i] && i < 11; ++i)
		e.text[i] = text[i];
	return e;
}

// an entry whose template is joined from several texts
constexpr entry make_joined(mnemonic m, char const *a, char const *b = "", char const *c = "", char const *d = "")
{
	entry e;
	e.mnem = m;
	// Runs on across the parts, so the limit of eleven holds for the joined text. Empty default
	// parts add nothing.
	int n = 0;
	for (char const *part : { a, b, c, d })
		for (int i = 0; part[i] && n < 11; ++i)
			e.text[n++] = part[i];
	return e;
}

using table = std::array<entry, 256>;

// Indexed by a three-bit register field. Value 6 selects memory at HL and not a register, which is
// the case build_index_cb() tests for.
constexpr char const *s_regs[8] = { "b", "c", "d", "e", "h", "l", "(hl)", "a" };
constexpr char const *s_bits[8] = { "0", "1", "2", "3", "4", "5", "6", "7" };

// The irregular first and last quarters of the opcode map are written out, and the two middle
// quarters are computed from the bit fields of the opcode.
constexpr table build_main()
{
	table t{};
	entry const low[64] = {
		make(zNOP), make(zLD, "bc,N"), make(zLD, "(bc),a"), make(zINC, "bc"), make(zINC, "b"), make(zDEC, "b"), make(zLD, "b,B"), make(zRLCA),
		make(zEX, "af,af'"), make(zADD, "hl,bc"), make(zLD, "a,(bc)"), make(zDEC, "bc"), make(zINC, "c"), make(zDEC, "c"), make(zLD, "c,B"), make(zRRCA),
		make(zDJNZ, "O"), make(zLD, "de,N"), make(zLD, "(de),a"), make(zINC, "de"), make(zINC, "d"), make(zDEC, "d"), make(zLD, "d,B"), make(zRLA),
		make(zJR, "O"), make(zADD, "hl,de"), make(zLD, "a,(de)"), make(zDEC, "de"), make(zINC, "e"), make(zDEC, "e"), make(zLD, "e,B"), make(zRRA),
		make(zJR, "nz,O"), make(zLD, "hl,N"), make(zLD, "(W),hl"), make(zINC, "hl"), make(zINC, "h"), make(zDEC, "h"), make(zLD, "h,B"), make(zDAA),
		make(zJR, "z,O"), make(zADD, "hl,hl"), make(zLD, "hl,(W)"), make(zDEC, "hl"), make(zINC, "l"), make(zDEC, "l"), make(zLD, "l,B"), make(zCPL),
		make(zJR, "nc,O"), make(zLD, "sp,N"), make(zLD, "(W),a"), make(zINC, "sp"), make(zINC, "(hl)"), make(zDEC, "(hl)"), make(zLD, "(hl),B"), make(zSCF),
		make(zJR, "c,O"), make(zADD, "hl,sp"), make(zLD, "a,(W)"), make(zDEC, "sp"), make(zINC, "a"), make(zDEC, "a"), make(zLD, "a,B"), make(zCCF)
	};
	entry const high[64] = {
		make(zRET, "nz"), make(zPOP, "bc"), make(zJP, "nz,A"), make(zJP, "A"), make(zCALL, "nz,A"), make(zPUSH, "bc"), make(zADD, "a,B"), make(zRST, "V"),
		make(zRET, "z"), make(zRET), make(zJP, "z,A"), make(zDB, "cb"), make(zCALL, "z,A"), make(zCALL, "A"), make(zADC, "a,B"), make(zRST, "V"),
		make(zRET, "nc"), make(zPOP, "de"), make(zJP, "nc,A"), make(zOUT, "(P),a"), make(zCALL, "nc,A"), make(zPUSH, "de"), make(zSUB, "B"), make(zRST, "V"),
		make(zRET, "c"), make(zEXX), make(zJP, "c,A"), make(zIN, "a,(P)"), make(zCALL, "c,A"), make(zDB, "dd"), make(zSBC, "a,B"), make(zRST, "V"),
		make(zRET, "po"), make(zPOP, "hl"), make(zJP, "po,A"), make(zEX, "(sp),hl"), make(zCALL, "po,A"), make(zPUSH, "hl"), make(zAND, "B"), make(zRST, "V"),
		make(zRET, "pe"), make(zJP, "(hl)"), make(zJP, "pe,A"), make(zEX, "de,hl"), make(zCALL, "pe,A"), make(zDB, "ed"), make(zXOR, "B"), make(zRST, "V"),
		make(zRET, "p"), make(zPOP, "af"), make(zJP, "p,A"), make(zDI), make(zCALL, "p,A"), make(zPUSH, "af"), make(zOR, "B"), make(zRST, "V"),
		make(zRET, "m"), make(zLD, "sp,hl"), make(zJP, "m,A"), make(zEI), make(zCALL, "m,A"), make(zDB, "fd"), make(zCP, "B"), make(zRST, "V")
	};
	// One index serves both lists: low covers 0x00 to 0x3f and high covers 0xc0 to 0xff, so
	// high[3] lands on 0xc3, the unconditional JP.
	for (int i = 0; i < 64; ++i)
	{
		t[i] = low[i];
		t[0xc0 + i] = high[i];
	}
	// Bits 3 to 5 name the destination and bits 0 to 2 the source: 0x41 has the fields 0 and 1 and
	// becomes "b,c".
	for (int op = 0x40; op < 0x80; ++op)
		t[op] = make_joined(zLD, s_regs[(op >> 3) & 7], ",", s_regs[op & 7]);
	// Must follow the loop, which has just filled this place with a load from (hl) to (hl); the
	// Z80 uses that code for HALT.
	t[0x76] = make(zHALT);

	mnemonic const alu[8] = { zADD, zADC, zSUB, zSBC, zAND, zXOR, zOR, zCP };
	for (int op = 0x80; op < 0xc0; ++op)
	{
		mnemonic const m = alu[(op >> 3) & 7];
		// Zilog syntax names the accumulator for ADD, ADC and SBC, which also have 16-bit forms on
		// HL, and omits it for the other five. So 0x88 is ADC with "a,b", and 0x90 is SUB with
		// just "b".
		bool const with_a = (m == zADD) || (m == zADC) || (m == zSBC);
		t[op] = with_a ? make_joined(m, "a,", s_regs[op & 7]) : make(m, s_regs[op & 7]);
	}
	return t;
}

constexpr mnemonic s_shifts[8] = { zRLC, zRRC, zRL, zRR, zSLA, zSRA, zSLL, zSRL };
// Indexed by the top two bits of the opcode. Place 0 only fills the slot, since opcodes below 0x40
// take a shift from s_shifts.
constexpr mnemonic s_bitops[4] = { zDB, zBIT, zRES, zSET };

// CB opcodes are fully regular, so the whole table is computed. 0x5e splits into 1, 3 and 6, which
// gives BIT with "3,(hl)".
constexpr table build_cb()
{
	table t{};
	for (int op = 0; op < 256; ++op)
	{
		if (op < 0x40)
			t[op] = make(s_shifts[(op >> 3) & 7], s_regs[op & 7]);
		else
			t[op] = make_joined(s_bitops[op >> 6], s_bits[(op >> 3) & 7], ",", s_regs[op & 7]);
	}
	return t;
}

constexpr table build_index_cb()
{
	// the undocumented forms with a register copy name the register first
	table t{};
	for (int op = 0; op < 256; ++op)
	{
		// Field 6 means the result goes to memory alone. Otherwise the register comes first: 0x00
		// is RLC with "b=Y", and 0xc1 is SET with "c=0,Y".
		bool const memory_only = (op & 7) == 6;
		if (op < 0x40)
			t[op] = memory_only ? make(s_shifts[(op >> 3) & 7], "Y") : make_joined(s_shifts[(op >> 3) & 7], s_regs[op & 7], "=Y");
		else if (memory_only)
			t[op] = make_joined(s_bitops[op >> 6], s_bits[(op >> 3) & 7], ",Y");
		else
			t[op] = make_joined(s_bitops[op >> 6], s_regs[op & 7], "=", s_bits[(op >> 3) & 7], ",Y");
	}
	return t;
}

constexpr table build_ed()
{
	table t{};
	// The lists below cover only 0x40 to 0x7f and the sixteen block instructions. The other places
	// must already hold the invalid mark, so that the prefix prints as data.
	for (auto &e : t)
		e = make(zDB, "?");
	// The "*" marks the repeated encodings of NEG. It is no operand letter, so it reaches the
	// output as it stands.
	entry const io[64] = {
		make(zIN, "b,(c)"), make(zOUT, "(c),b"), make(zSBC, "hl,bc"), make(zLD, "(W),bc"), make(zNEG), make(zRETN), make(zIM, "0"), make(zLD, "i,a"),
		make(zIN, "c,(c)"), make(zOUT, "(c),c"), make(zADC, "hl,bc"), make(zLD, "bc,(W)"), make(zNEG, "*"), make(zRETI), make(zIM, "0"), make(zLD, "r,a"),
		make(zIN, "d,(c)"), make(zOUT, "(c),d"), make(zSBC, "hl,de"), make(zLD, "(W),de"), make(zNEG, "*"), make(zRETN), make(zIM, "1"), make(zLD, "a,i"),
		make(zIN, "e,(c)"), make(zOUT, "(c),e"), make(zADC, "hl,de"), make(zLD, "de,(W)"), make(zNEG, "*"), make(zRETI), make(zIM, "2"), make(zLD, "a,r"),
		make(zIN, "h,(c)"), make(zOUT, "(c),h"), make(zSBC, "hl,hl"), make(zLD, "(W),hl"), make(zNEG, "*"), make(zRETN), make(zIM, "0"), make(zRRD, "(hl)"),
		make(zIN, "l,(c)"), make(zOUT, "(c),l"), make(zADC, "hl,hl"), make(zLD, "hl,(W)"), make(zNEG, "*"), make(zRETI), make(zIM, "0"), make(zRLD, "(hl)"),
		make(zIN, "0,(c)"), make(zOUT, "(c),0"), make(zSBC, "hl,sp"), make(zLD, "(W),sp"), make(zNEG, "*"), make(zRETN), make(zIM, "1"), make(zDB, "?"),
		make(zIN, "a,(c)"), make(zOUT, "(c),a"), make(zADC, "hl,sp"), make(zLD, "sp,(W)"), make(zNEG, "*"), make(zRETI), make(zIM, "2"), make(zDB, "?")
	};
	for (int i = 0; i < 64; ++i)
		t[0x40 + i] = io[i];
	mnemonic const block[4][4] = {
		{ zLDI, zCPI, zINI, zOUTI },
		{ zLDD, zCPD, zIND, zOUTD },
		{ zLDIR, zCPIR, zINIR, zOTIR },
		{ zLDDR, zCPDR, zINDR, zOTDR }
	};
	// Rows lie eight opcodes apart and columns one: row 3, column 1 lands on 0xa0 + 24 + 1 = 0xb9,
	// which is CPDR.
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			t[0xa0 + row * 8 + col] = make(block[row][col]);
	return t;
}

// Lists the opcodes whose operands a DD or FD prefix changes; the rest keep the invalid mark. One
// table serves both prefixes, because "I" turns into ix or iy only on expansion.
constexpr table build_index()
{
	table t{};
	for (auto &e : t)
		e = make(zDB, "?");
	t[0xcb] = make(zDB, "cb");

	struct fixed { std::uint8_t op; entry e; };
	// With a memory operand X, the other operand stays a plain h or l, as in "h,X". The index
	// halves "Ih" and "Il" appear only where there is no memory operand, which is how the Z80
	// applies the prefix.
	fixed const list[] = {
		{ 0x09, make(zADD, "I,bc") }, { 0x19, make(zADD, "I,de") }, { 0x21, make(zLD, "I,N") }, { 0x22, make(zLD, "(W),I") },
		{ 0x23, make(zINC, "I") }, { 0x24, make(zINC, "Ih") }, { 0x25, make(zDEC, "Ih") }, { 0x26, make(zLD, "Ih,B") },
		{ 0x29, make(zADD, "I,I") }, { 0x2a, make(zLD, "I,(W)") }, { 0x2b, make(zDEC, "I") }, { 0x2c, make(zINC, "Il") },
		{ 0x2d, make(zDEC, "Il") }, { 0x2e, make(zLD, "Il,B") }, { 0x34, make(zINC, "X") }, { 0x35, make(zDEC, "X") },
		{ 0x36, make(zLD, "X,B") }, { 0x39, make(zADD, "I,sp") },
		{ 0x44, make(zLD, "b,Ih") }, { 0x45, make(zLD, "b,Il") }, { 0x46, make(zLD, "b,X") },
		{ 0x4c, make(zLD, "c,Ih") }, { 0x4d, make(zLD, "c,Il") }, { 0x4e, make(zLD, "c,X") },
		{ 0x54, make(zLD, "d,Ih") }, { 0x55, make(zLD, "d,Il") }, { 0x56, make(zLD, "d,X") },
		{ 0x5c, make(zLD, "e,Ih") }, { 0x5d, make(zLD, "e,Il") }, { 0x5e, make(zLD, "e,X") },
		{ 0x60, make(zLD, "Ih,b") }, { 0x61, make(zLD, "Ih,c") }, { 0x62, make(zLD, "Ih,d") }, { 0x63, make(zLD, "Ih,e") },
		{ 0x64, make(zLD, "Ih,Ih") }, { 0x65, make(zLD, "Ih,Il") }, { 0x66, make(zLD, "h,X") }, { 0x67, make(zLD, "Ih,a") },
		{ 0x68, make(zLD, "Il,b") }, { 0x69, make(zLD, "Il,c") }, { 0x6a, make(zLD, "Il,d") }, { 0x6b, make(zLD, "Il,e") },
		{ 0x6c, make(zLD, "Il,Ih") }, { 0x6d, make(zLD, "Il,Il") }, { 0x6e, make(zLD, "l,X") }, { 0x6f, make(zLD, "Il,a") },
		{ 0x70, make(zLD, "X,b") }, { 0x71, make(zLD, "X,c") }, { 0x72, make(zLD, "X,d") }, { 0x73, make(zLD, "X,e") },
		{ 0x74, make(zLD, "X,h") }, { 0x75, make(zLD, "X,l") }, { 0x77, make(zLD, "X,a") },
		{ 0x7c, make(zLD, "a,Ih") }, { 0x7d, make(zLD, "a,Il") }, { 0x7e, make(zLD, "a,X") },
		{ 0x84, make(zADD, "a,Ih") }, { 0x85, make(zADD, "a,Il") }, { 0x86, make(zADD, "a,X") },
		{ 0x8c, make(zADC, "a,Ih") }, { 0x8d, make(zADC, "a,Il") }, { 0x8e, make(zADC, "a,X") },
		{ 0x94, make(zSUB, "Ih") }, { 0x95, make(zSUB, "Il") }, { 0x96, make(zSUB, "X") },
		{ 0x9c, make(zSBC, "a,Ih") }, { 0x9d, make(zSBC, "a,Il") }, { 0x9e, make(zSBC, "a,X") },
		{ 0xa4, make(zAND, "Ih") }, { 0xa5, make(zAND, "Il") }, { 0xa6, make(zAND, "X") },
		{ 0xac, make(zXOR, "Ih") }, { 0xad, make(zXOR, "Il") }, { 0xae, make(zXOR, "X") },
		{ 0xb4, make(zOR, "Ih") }, { 0xb5, make(zOR, "Il") }, { 0xb6, make(zOR, "X") },
		{ 0xbc, make(zCP, "Ih") }, { 0xbd, make(zCP, "Il") }, { 0xbe, make(zCP, "X") },
		{ 0xe1, make(zPOP, "I") }, { 0xe3, make(zEX, "(sp),I") }, { 0xe5, make(zPUSH, "I") }, { 0xe9, make(zJP, "(I)") },
		{ 0xf9, make(zLD, "sp,I") }
	};
	for (auto const &f : list)
		t[f.op] = f.e;
	return t;
}

// The tables are built at compile time: they need no start-up code, and a builder that wrote
// outside its table would not compile.
constexpr table s_main = build_main();
constexpr table s_cb = build_cb();
constexpr table s_ed = build_ed();
constexpr table s_index = build_index();
constexpr table s_index_cb = build_index_cb();

} // anonymous namespace


std::uint32_t z80_disassembler::instruction_alignment() const
{
	return 1;
}

// Picks a table entry from the opcode bytes, then expands its template while pos walks over the
// operand bytes. The length returned is pos - pc, so each operand letter must consume exactly the
// bytes it stands for. Opcode and operand bytes are read through separate buffers, whose contents
// may differ.
std::uint32_t z80_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	std::uint32_t pos = pc;
	std::uint8_t const op = opcodes.r8(pos++);
	char const *ixy = "";
	std::int8_t displacement = 0;
	entry const *e;

	switch (op)
	{
	case 0xcb:
		e = &s_cb[opcodes.r8(pos++)];
		break;

	case 0xdd:
	case 0xfd:
	{
		ixy = (op == 0xdd) ? "ix" : "iy";
		std::uint8_t const op2 = opcodes.r8(pos++);
		if (op2 == 0xcb)
		{
			// Here the displacement comes before the last opcode byte, so it is read now and the
			// templates use Y, which prints it without reading again. Both bytes come through
			// params because the Z80 does not read them with opcode fetch cycles.
			displacement = std::int8_t(params.r8(pos++));
			e = &s_index_cb[params.r8(pos++)];
		}
		else
		{
			e = &s_index[op2];
			// Gives the second byte back: DD 00 shows as a "db" of $dd with length 1, and the 00
			// can then be decoded as a NOP of its own.
			if (e->mnem == zDB)
				pos = pc + 1;   // the prefix alone
		}
		break;
	}

	case 0xed:
		e = &s_ed[opcodes.r8(pos++)];
		if (e->mnem == zDB)
			pos = pc + 1;       // the ED byte alone
		break;

	default:
		e = &s_main[op];
		break;
	}

	std::uint32_t flags = step_flags(e->mnem);
	if (!e->has_template())
	{
		stream << s_mnemonic_names[e->mnem];
	}
	else
	{
		util::format_to_stream(stream, "%-4s ", s_mnemonic_names[e->mnem]);
		for (char const *src = e->text; *src; ++src)
		{
			switch (*src)
			{
			case '?':
				// Prints the first byte, which is the prefix for the entries that use this letter,
				// and so agrees with the length of 1 set above.
				util::format_to_stream(stream, "$%02x", op);
				break;

			case 'A':
			case 'N':
			case 'W':
			{
				// Low byte first: the bytes 34 12 print as $1234.
				std::uint16_t const value = params.r8(pos) | (params.r8(pos + 1) << 8);
				pos += 2;
				util::format_to_stream(stream, "$%04X", value);
				// An address that is not first in its template has a condition before it: "nz,A"
				// is conditional and a lone "A" is not. N and W are no jump targets and leave the
				// flag alone.
				if (*src == 'A' && src != e->text)
					flags |= CONDITIONAL;
				break;
			}

			case 'B':
			case 'P':
				util::format_to_stream(stream, "$%02X", params.r8(pos++));
				break;

			case 'I':
				stream << ixy;
				break;

			case 'O':
			{
				std::int8_t const offset = std::int8_t(params.r8(pos++));
				// Counts from the end of the two-byte instruction and wraps to 16 bits: the offset
				// FE at $1000 gives $1000, a jump to itself.
				util::format_to_stream(stream, "$%04X", (pc + 2 + offset) & 0xffff);
				if (src != e->text)
					flags |= CONDITIONAL;
				break;
			}

			case 'V':
				// Bits 3 to 5 in place are the restart address: 0xd7 gives $10.
				util::format_to_stream(stream, "$%02X", op & 0x38);
				break;

			case 'X':
				// The displacement precedes an immediate in the code just as X precedes B in the
				// template. DD 36 05 10 thus prints (ix+$05),$10 and is four bytes long.
				displacement = std::int8_t(params.r8(pos++));
				[[fallthrough]];
			case 'Y':
			{
				// Widened to int before the sign change, so that -128 becomes 128 and prints as
				// -$80.
				int const magnitude = (displacement < 0) ? -int(displacement) : int(displacement);
				util::format_to_stream(stream, "(%s%c$%02x)", ixy, (displacement < 0) ? '-' : '+', magnitude);
				break;
			}

			default:
				stream << *src;
				break;
			}
		}
		// A plain RET has no template and took the branch above, so only a RET with a condition
		// gets here.
		if (e->mnem == zRET)
			flags |= CONDITIONAL;
	}

	return (pos - pc) | flags | SUPPORTED;
}
