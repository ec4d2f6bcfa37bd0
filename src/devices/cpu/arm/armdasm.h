// ARM (26-bit, ARM2/ARM3 generation) disassembler: one instruction word to
// one line of text, with the step flags the debugger uses.
#pragma once

#include "disasmintf.h"

#include <cstdint>

class arm_disassembler : public util::disasm_interface
{
public:
	std::uint32_t instruction_alignment() const override;
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;

	// the text of one word at pc; returns what disassemble() returns
	static std::uint32_t disassemble_word(std::ostream &stream, std::uint32_t pc, std::uint32_t insn);

private:
	static void format_operand2(std::ostream &stream, std::uint32_t insn, bool with_rd, bool with_rn);
	static void format_transfer_offset(std::ostream &stream, std::uint32_t insn);
};
