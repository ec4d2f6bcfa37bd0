// Motorola 6800 family disassembler.
//
// Entries 0-255 of the opcode table follow the MC6800/MC6801/HD6301
// numbering; the NSC8105's opcodes are translated into it, and its four own
// instructions sit in entries 256-259.  An entry's invalid mask names the
// variant groups (1: MC6800 family, 2: MC6801/MC6803, 4: HD6301 family)
// that do not have the instruction.

#include "m680xdasm.h"

#include "strformat.h"

#include <cstring>
#include <ostream>

namespace {

// operand modes
enum : std::uint8_t
{
	// The order is fixed by two users: the table below stores these values as plain numbers in its
	// second field, and mode_length is indexed by them. A new mode goes at the end, with a length
	// to match.
	MODE_INHERENT = 0, MODE_RELATIVE, MODE_IMM8, MODE_IMM16, MODE_DIRECT, MODE_IMM_DIRECT,
	MODE_EXTENDED, MODE_INDEXED, MODE_IMM_INDEXED, MODE_STACK
};

// Lengths count the opcode byte, so MODE_IMM_DIRECT is 3: opcode, immediate, address. MODE_STACK
// is 1 because its operand is implied and takes no byte.
constexpr std::uint8_t mode_length[10] = { 1, 2, 2, 3, 2, 3, 3, 2, 3, 1 };

} // anonymous namespace

// Table entries refer to these strings by position, so inserting one in the middle would rename
// every later instruction; additions belong at the end. The spelling matters too, because
// disassemble() derives its step flags by comparing the text.
char const *const m680x_disassembler::m680x_mnemonics[130] = {
	"aba", "abx", "adca", "adcb", "adda", "addb", "addd", "aim", "anda", "andb",
	"asl", "asla", "aslb", "asld", "asr", "asra", "asrb", "bcc", "bcs", "beq",
	"bge", "bgt", "bhi", "bita", "bitb", "ble", "bls", "blt", "bmi", "bne",
	"bpl", "bra", "brn", "bsr", "bvc", "bvs", "cba", "clc", "cli", "clr",
	"clra", "clrb", "clv", "cmpa", "cmpb", "cmpx", "com", "coma", "comb", "daa",
	"dec", "deca", "decb", "des", "dex", "eim", "eora", "eorb", "illegal", "inc",
	"inca", "incb", "ins", "inx", "jmp", "jsr", "lda", "ldb", "ldd", "lds",
	"ldx", "lsr", "lsra", "lsrb", "lsrd", "mul", "neg", "nega", "negb", "nop",
	"oim", "ora", "orb", "psha", "pshb", "pshx", "pula", "pulb", "pulx", "rol",
	"rola", "rolb", "ror", "rora", "rorb", "rti", "rts", "sba", "sbca", "sbcb",
	"sec", "sev", "sta", "stb", "std", "sei", "sts", "stx", "suba", "subb",
	"subd", "swi", "wai", "tab", "tap", "tba", "tim", "tpa", "tst", "tsta",
	"tstb", "tsx", "txs", "asx1", "asx2", "xgdx", "addx", "adcx", "bitx", "slp",
};

// Each row holds eight entries, and its trailing comment gives the opcode of the first. Entry
// 0x83, the fourth in row 80, is { 110, 3, 1 }: mnemonic 110 is "subd", mode 3 is MODE_IMM16, and
// mask 1 bars it from the MC6800 group. Slots with { 58, 0, 7 } are illegal in all three groups.
m680x_disassembler::opcode_entry const m680x_disassembler::m680x_opcode_table[260] = {
	{  58, 0, 7 }, {  79, 0, 0 }, {  58, 0, 7 }, {  58, 0, 7 }, {  74, 0, 1 }, {  13, 0, 1 }, { 114, 0, 0 }, { 117, 0, 0 },  // 00
	{  63, 0, 0 }, {  54, 0, 0 }, {  42, 0, 0 }, { 101, 0, 0 }, {  37, 0, 0 }, { 100, 0, 0 }, {  38, 0, 0 }, { 105, 0, 0 },  // 08
	{  97, 0, 0 }, {  36, 0, 0 }, { 123, 9, 3 }, { 124, 9, 3 }, {  58, 0, 7 }, {  58, 0, 7 }, { 113, 0, 0 }, { 115, 0, 0 },  // 10
	{ 125, 0, 3 }, {  49, 0, 0 }, { 129, 0, 3 }, {   0, 0, 0 }, {  58, 0, 7 }, {  58, 0, 7 }, {  58, 0, 7 }, {  58, 0, 7 },  // 18
	{  31, 1, 0 }, {  32, 1, 0 }, {  22, 1, 0 }, {  26, 1, 0 }, {  17, 1, 0 }, {  18, 1, 0 }, {  29, 1, 0 }, {  19, 1, 0 },  // 20
	{  34, 1, 0 }, {  35, 1, 0 }, {  30, 1, 0 }, {  28, 1, 0 }, {  20, 1, 0 }, {  27, 1, 0 }, {  21, 1, 0 }, {  25, 1, 0 },  // 28
	{ 121, 0, 0 }, {  62, 0, 0 }, {  86, 0, 0 }, {  87, 0, 0 }, {  53, 0, 0 }, { 122, 0, 0 }, {  83, 0, 0 }, {  84, 0, 0 },  // 30
	{  88, 0, 1 }, {  96, 0, 0 }, {   1, 0, 1 }, {  95, 0, 0 }, {  85, 0, 1 }, {  75, 0, 1 }, { 112, 0, 0 }, { 111, 0, 0 },  // 38
	{  77, 0, 0 }, {  58, 0, 7 }, {  58, 0, 7 }, {  47, 0, 0 }, {  72, 0, 0 }, {  58, 0, 7 }, {  93, 0, 0 }, {  15, 0, 0 },  // 40
	{  11, 0, 0 }, {  90, 0, 0 }, {  51, 0, 0 }, {  58, 0, 7 }, {  60, 0, 0 }, { 119, 0, 0 }, {  58, 0, 7 }, {  40, 0, 0 },  // 48
	{  78, 0, 0 }, {  58, 0, 7 }, {  58, 0, 7 }, {  48, 0, 0 }, {  73, 0, 0 }, {  58, 0, 7 }, {  94, 0, 0 }, {  16, 0, 0 },  // 50
	{  12, 0, 0 }, {  91, 0, 0 }, {  52, 0, 0 }, {  58, 0, 7 }, {  61, 0, 0 }, { 120, 0, 0 }, {  58, 0, 7 }, {  41, 0, 0 },  // 58
	{  76, 7, 0 }, {   7, 8, 3 }, {  80, 8, 3 }, {  46, 7, 0 }, {  71, 7, 0 }, {  55, 8, 3 }, {  92, 7, 0 }, {  14, 7, 0 },  // 60
	{  10, 7, 0 }, {  89, 7, 0 }, {  50, 7, 0 }, { 116, 8, 3 }, {  59, 7, 0 }, { 118, 7, 0 }, {  64, 7, 0 }, {  39, 7, 0 },  // 68
	{  76, 6, 0 }, {   7, 5, 3 }, {  80, 5, 3 }, {  46, 6, 0 }, {  71, 6, 0 }, {  55, 5, 3 }, {  92, 6, 0 }, {  14, 6, 0 },  // 70
	{  10, 6, 0 }, {  89, 6, 0 }, {  50, 6, 0 }, { 116, 5, 3 }, {  59, 6, 0 }, { 118, 6, 0 }, {  64, 6, 0 }, {  39, 6, 0 },  // 78
	{ 108, 2, 0 }, {  43, 2, 0 }, {  98, 2, 0 }, { 110, 3, 1 }, {   8, 2, 0 }, {  23, 2, 0 }, {  66, 2, 0 }, { 102, 2, 0 },  // 80
	{  56, 2, 0 }, {   2, 2, 0 }, {  81, 2, 0 }, {   4, 2, 0 }, {  45, 3, 0 }, {  33, 1, 0 }, {  69, 3, 0 }, { 106, 3, 0 },  // 88
	{ 108, 4, 0 }, {  43, 4, 0 }, {  98, 4, 0 }, { 110, 4, 1 }, {   8, 4, 0 }, {  23, 4, 0 }, {  66, 4, 0 }, { 102, 4, 0 },  // 90
	{  56, 4, 0 }, {   2, 4, 0 }, {  81, 4, 0 }, {   4, 4, 0 }, {  45, 4, 0 }, {  65, 4, 0 }, {  69, 4, 0 }, { 106, 4, 0 },  // 98
	{ 108, 7, 0 }, {  43, 7, 0 }, {  98, 7, 0 }, { 110, 7, 1 }, {   8, 7, 0 }, {  23, 7, 0 }, {  66, 7, 0 }, { 102, 7, 0 },  // A0
	{  56, 7, 0 }, {   2, 7, 0 }, {  81, 7, 0 }, {   4, 7, 0 }, {  45, 7, 0 }, {  65, 7, 0 }, {  69, 7, 0 }, { 106, 7, 0 },  // A8
	{ 108, 6, 0 }, {  43, 6, 0 }, {  98, 6, 0 }, { 110, 6, 1 }, {   8, 6, 0 }, {  23, 6, 0 }, {  66, 6, 0 }, { 102, 6, 0 },  // B0
	{  56, 6, 0 }, {   2, 6, 0 }, {  81, 6, 0 }, {   4, 6, 0 }, {  45, 6, 0 }, {  65, 6, 0 }, {  69, 6, 0 }, { 106, 6, 0 },  // B8
	{ 109, 2, 0 }, {  44, 2, 0 }, {  99, 2, 0 }, {   6, 3, 1 }, {   9, 2, 0 }, {  24, 2, 0 }, {  67, 2, 0 }, { 103, 2, 0 },  // C0
	{  57, 2, 0 }, {   3, 2, 0 }, {  82, 2, 0 }, {   5, 2, 0 }, {  68, 3, 1 }, { 104, 3, 1 }, {  70, 3, 0 }, { 107, 3, 0 },  // C8
	{ 109, 4, 0 }, {  44, 4, 0 }, {  99, 4, 0 }, {   6, 4, 1 }, {   9, 4, 0 }, {  24, 4, 0 }, {  67, 4, 0 }, { 103, 4, 0 },  // D0
	{  57, 4, 0 }, {   3, 4, 0 }, {  82, 4, 0 }, {   5, 4, 0 }, {  68, 4, 1 }, { 104, 4, 1 }, {  70, 4, 0 }, { 107, 4, 0 },  // D8
	{ 109, 7, 0 }, {  44, 7, 0 }, {  99, 7, 0 }, {   6, 7, 1 }, {   9, 7, 0 }, {  24, 7, 0 }, {  67, 7, 0 }, { 103, 7, 0 },  // E0
	{  57, 7, 0 }, {   3, 7, 0 }, {  82, 7, 0 }, {   5, 7, 0 }, {  68, 7, 1 }, { 104, 7, 1 }, {  70, 7, 0 }, { 107, 7, 0 },  // E8
	{ 109, 6, 0 }, {  44, 6, 0 }, {  99, 6, 0 }, {   6, 6, 1 }, {   9, 6, 0 }, {  24, 6, 0 }, {  67, 6, 0 }, { 103, 6, 0 },  // F0
	{  57, 6, 0 }, {   3, 6, 0 }, {  82, 6, 0 }, {   5, 6, 0 }, {  68, 6, 1 }, { 104, 6, 1 }, {  70, 6, 0 }, { 107, 6, 0 },  // F8
	{ 126, 6, 0 }, { 127, 2, 0 }, { 128, 8, 0 }, { 107, 8, 0 },  // NSC8105 addx, adcx, bitx, stx
};

std::uint32_t m680x_disassembler::instruction_alignment() const
{
	// Instructions run from one to three bytes with no padding, so one can start at any address.
	return 1;
}

// Writes the text to the stream and returns the length combined with the step flags. The opcode is
// read from opcodes and the operand bytes from params, so the two buffers must cover the same
// addresses.
std::uint32_t m680x_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	std::uint8_t const op = opcodes.r8(pc);

	// Each group is a single bit, so one AND with an entry's invalid mask decides whether the
	// opcode exists on this variant.
	int group;
	switch (m_variant)
	{
	case 6800: case 6802: case 6808: case 8105: group = 1; break;
	case 6801: case 6803: group = 2; break;
	default: group = 4; break;
	}

	unsigned index = op;
	if (m_variant == 8105)
	{
		// bits 0 and 1 and bits 6 and 7 exchanged
		unsigned const t = ((op & 0x41) << 1) | ((op >> 1) & 0x41) | (op & 0x3c);
		// The cases match the translated value, not the byte in memory: a raw 0xbb arrives here as
		// 0x7b. The ordinary entries at these four positions are barred from group 1, so without
		// the redirection the NSC8105's own instructions would print as illegal.
		switch (t)
		{
		case 0xfc: index = 256; break;
		case 0xec: index = 257; break;
		case 0x7b: index = 258; break;
		case 0x71: index = 259; break;
		// For example, raw 0x4d becomes 0x8e, the entry for "lds" with a 16-bit immediate.
		default: index = t; break;
		}
	}

	// The index stays inside the 260 entries: it is either a byte value or one of 256 to 259.
	opcode_entry const &entry = m680x_opcode_table[index];
	char const *const mnemonic = m680x_mnemonics[entry.mnemonic];

	std::uint32_t flags = 0;
	// The order of these tests matters. "bsr" is also MODE_RELATIVE, so it has to be caught here
	// before the last test could mark it conditional. "bra" and "brn" are left out there because
	// neither depends on a condition.
	if (!std::strcmp(mnemonic, "bsr") || !std::strcmp(mnemonic, "jsr"))
		flags = STEP_OVER;
	else if (!std::strcmp(mnemonic, "rti") || !std::strcmp(mnemonic, "rts"))
		flags = STEP_OUT;
	else if (entry.mode == MODE_RELATIVE && std::strcmp(mnemonic, "bra") && std::strcmp(mnemonic, "brn"))
		flags = CONDITIONAL;

	// An opcode barred from this variant takes one byte whatever its mode says, so the listing
	// resumes at the next byte. With 0x83, a 6800 gives 1 & 1 and stops here, while a 6801 gives 1
	// & 2, which is zero, and goes on to print "subd".
	if (entry.invalid_mask & group)
	{
		stream << "illegal";
		return flags | SUPPORTED | 1;
	}

	// Mnemonics that get this far have three or four letters, so padding to five columns leaves at
	// least one space before the operand.
	util::format_to_stream(stream, "%-5s", mnemonic);
	switch (entry.mode)
	{
	case MODE_RELATIVE:
		// The offset is signed and counts from the following instruction. At 0x1000, an offset
		// byte of 0xfe is -2, which gives 0x1002 - 2 = 0x1000, a branch to itself.
		util::format_to_stream(stream, "$%04X", int(pc + 2 + std::int8_t(params.r8(pc + 1))));
		break;
	case MODE_IMM8:
		util::format_to_stream(stream, "#$%02X", params.r8(pc + 1));
		break;
	case MODE_IMM16:
		util::format_to_stream(stream, "#$%04X", params.r16(pc + 1));
		break;
	case MODE_DIRECT:
		util::format_to_stream(stream, "$%02X", params.r8(pc + 1));
		break;
	case MODE_IMM_DIRECT:
		// The immediate byte comes before the address byte in memory, and the text keeps that
		// order.
		util::format_to_stream(stream, "#$%02X,$%02X", params.r8(pc + 1), params.r8(pc + 2));
		break;
	case MODE_EXTENDED:
		util::format_to_stream(stream, "$%04X", params.r16(pc + 1));
		break;
	case MODE_INDEXED:
		util::format_to_stream(stream, "(x+$%02X)", params.r8(pc + 1));
		break;
	case MODE_IMM_INDEXED:
		util::format_to_stream(stream, "#$%02X,(x+$%02x)", params.r8(pc + 1), params.r8(pc + 2));
		break;
	case MODE_STACK:
		stream << "(s+1)";
		break;
	// Inherent instructions have no operand, so the padded mnemonic is the whole text.
	default:
		break;
	}
	return flags | SUPPORTED | mode_length[entry.mode];
}
