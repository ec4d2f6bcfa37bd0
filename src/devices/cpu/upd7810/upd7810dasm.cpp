// NEC uPD78xx disassembler: the decoder the four tables share.

#include "upd7810dasm.h"

#include "strformat.h"

#include <cstring>
#include <ostream>

namespace {

// the register names of the uPD7807 bit operand, by its low five bits
char const *const bit_register_names[32] = {
	"illegal", "illegal", "illegal", "illegal", "illegal", "illegal", "illegal", "illegal",
	"illegal", "illegal", "illegal", "illegal", "illegal", "illegal", "illegal", "illegal",
	"PA", "PB", "PC", "PD", "illegal", "PF", "MKH", "MKL",
	"illegal", "SMH", "illegal", "EOM", "illegal", "TMM", "PT", "illegal"
};

} // anonymous namespace

std::uint32_t upd7810_base_disassembler::instruction_alignment() const
{
	// Instructions are byte streams, so one can start at any address.
	return 1;
}

std::uint32_t upd7810_base_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	std::uint8_t const op = opcodes.r8(pc);
	dasm_entry const *entry = &m_dasm_table[op];
	std::uint32_t next = pc + 1;
	// Mnemonic index 0 marks a prefix byte: the second byte then picks the cell from that prefix's
	// own table, and operands start one byte later.
	if (entry->mnemonic == 0)
	{
		entry = &entry->prefix[opcodes.r8(pc + 1)];
		next = pc + 2;
	}

	char const *const mnemonic = s_mnemonics[entry->mnemonic];
	util::format_to_stream(stream, "%-8.8s", mnemonic);

	std::uint32_t flags = 0;
	if (!std::strcmp(mnemonic, "CALB") || !std::strcmp(mnemonic, "CALF") || !std::strcmp(mnemonic, "CALL") || !std::strcmp(mnemonic, "CALT"))
		flags = STEP_OVER;
	else if (!std::strcmp(mnemonic, "RET") || !std::strcmp(mnemonic, "RETI"))
		flags = STEP_OUT;

	if (char const *t = entry->operands)
	{
		while (*t)
		{
			char const c = *t++;
			if (c != '%')
			{
				stream << c;
				continue;
			}
			// A lone '%' at the end of a template prints itself, which keeps the scan from running
			// past the terminator.
			char const code = *t ? *t++ : '%';
			switch (code)
			{
			case 'a':
				util::format_to_stream(stream, "VV:%02X", params.r8(next));
				next++;
				break;
			case 'b':
				util::format_to_stream(stream, "$%02X", params.r8(next));
				next++;
				break;
			case 'w':
			{
				std::uint16_t const word = std::uint16_t(params.r8(next) | (params.r8(next + 1) << 8));
				util::format_to_stream(stream, "$%04X", word);
				next += 2;
				break;
			}
			case 'd':
			{
				std::uint8_t const offset = opcodes.r8(next);
				next++;
				// The displacement counts from the byte after it, and the low opcode bit is its
				// sign: an odd opcode with $FE goes back two bytes.
				std::uint32_t target = next + offset;
				if (op & 1)
					target -= 0x100;
				util::format_to_stream(stream, "$%04X", target & 0xffff);
				break;
			}
			case 'f':
			{
				std::uint8_t const low = opcodes.r8(next);
				next++;
				// Three opcode bits extend the operand byte: low bits 2 with $34 give $0A34.
				util::format_to_stream(stream, "$%04X", 0x0800 + ((op & 0x07) << 8) + low);
				break;
			}
			case 'i':
			{
				std::uint8_t const operand = opcodes.r8(next);
				next++;
				// Operand $5B splits into register $1B (EOM) and bit 2.
				util::format_to_stream(stream, "%s,%d", bit_register_names[operand & 0x1f], operand >> 5);
				break;
			}
			case 'o':
			{
				// Low six bits $3F give 31 - 32 = -1, a jump to the instruction itself.
				std::uint32_t target = next + (op & 0x1f);
				if (op & 0x20)
					target -= 0x20;
				util::format_to_stream(stream, "$%04X", target & 0xffff);
				break;
			}
			case 't':
				// Entries are two bytes wide, so entry 3 shows as ($0086).
				util::format_to_stream(stream, "($%04X)", 0x0080 + 2 * (op & (m_short_calt ? 0x1f : 0x3f)));
				break;
			default:
				stream << code;
				break;
			}
		}
	}

	// The byte count shares the result with the step flags.
	return (next - pc) | flags | SUPPORTED;
}

#include "upd7810dasm_tables.ipp"
