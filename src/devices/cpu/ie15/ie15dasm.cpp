// IE15 disassembler.  Mnemonics are padded to five characters (three after
// "cs"); registers and flags are printed in decimal, immediates and jump
// targets in lower-case hexadecimal.  The jump target is printed as the
// processor computes it: the 12-bit field plus one.

#include "ie15dasm.h"

#include "strformat.h"

#include <ostream>

namespace {

constexpr std::uint32_t ONE_BYTE = 1 | util::disasm_interface::SUPPORTED;
constexpr std::uint32_t TWO_BYTES = 2 | util::disasm_interface::SUPPORTED;

} // anonymous namespace

std::uint32_t ie15_disassembler::capability_flags() const
{
	return 0;
}

std::uint32_t ie15_disassembler::instruction_alignment() const
{
	return 1;
}

std::uint32_t ie15_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	std::uint8_t const op = opcodes.r8(pc);
	int const n = op & 0x0f;
	int const f = op & 0x07;

	switch (op >> 4)
	{
	case 0x0:
		util::format_to_stream(stream, "add  r%d", n);
		return ONE_BYTE;

	case 0x1:
		util::format_to_stream(stream, "jmp  $%04x", ((n << 8) | opcodes.r8(pc + 1)) + 1);
		return TWO_BYTES;

	case 0x2:
		util::format_to_stream(stream, "ldc  r%d, #$%02x", n, opcodes.r8(pc + 1));
		return TWO_BYTES;

	case 0x3:
		switch (op)
		{
		case 0x30:
			util::format_to_stream(stream, "lca  #$%02x", opcodes.r8(pc + 1));
			return TWO_BYTES;
		case 0x33:
			stream << "ral";
			return ONE_BYTE;
		case 0x35:
			stream << "rar";
			return ONE_BYTE;
		default:
			stream << "illegal";
			return ONE_BYTE;
		}

	case 0x4:
		util::format_to_stream(stream, "dsr  r%d", n);
		return ONE_BYTE;

	case 0x5:
	{
		static char const *const names[16] = {
			"isn", "inc", "dsn", nullptr, nullptr, nullptr, nullptr, nullptr,
			"ise", nullptr, "dse", "dec", nullptr, "com", nullptr, "clr" };
		stream << (names[n] ? names[n] : "illegal");
		return ONE_BYTE;
	}

	case 0x6:
		util::format_to_stream(stream, "lla  #$%02x", n);
		return ONE_BYTE;

	case 0x7:
		util::format_to_stream(stream, "jmi  r%d", n);
		return ONE_BYTE;

	case 0x8:
		if (op == 0x87)
			stream << "skp";
		else if (op == 0x8f)
			stream << "nop";
		else
			util::format_to_stream(stream, "%s  #%d", (op & 0x08) ? "sfs" : "sfc", f);
		return ONE_BYTE;

	case 0x9:
		util::format_to_stream(stream, "and  r%d", n);
		return ONE_BYTE;

	case 0xa:
		util::format_to_stream(stream, "xor  r%d", n);
		return ONE_BYTE;

	case 0xb:
		util::format_to_stream(stream, "cs   r%d", n);
		return ONE_BYTE;

	case 0xc:
		util::format_to_stream(stream, "%s  #%d", (op & 0x08) ? "sfl" : "cfl", f);
		return ONE_BYTE;

	case 0xd:
		util::format_to_stream(stream, "lda  r%d", n);
		return ONE_BYTE;

	case 0xe:
		util::format_to_stream(stream, "sta  r%d", n);
		return ONE_BYTE;

	default:
		util::format_to_stream(stream, "ota  #$%02x", n);
		return ONE_BYTE;
	}
}
