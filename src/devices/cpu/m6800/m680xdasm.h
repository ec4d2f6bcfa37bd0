// Motorola 6800 family disassembler: one table for every variant.  The
// variant number (6800, 6802, 6808, 8105, 6801, 6803, or any other number
// for the Hitachi HD6301 group) picks which opcodes are valid, and for the
// NSC8105 translates its opcode numbering.
#pragma once

#include "disasmintf.h"

class m680x_disassembler : public util::disasm_interface
{
public:
	// one table entry: mnemonic index, operand mode, invalid mask
	struct opcode_entry
	{
		std::uint8_t mnemonic;
		std::uint8_t mode;
		std::uint8_t invalid_mask;
	};

	explicit m680x_disassembler(int variant) : m_variant(variant) { }

	std::uint32_t instruction_alignment() const override;
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;

	static char const *const m680x_mnemonics[130];
	static opcode_entry const m680x_opcode_table[260];

private:
	int m_variant;
};
