// Z80 disassembler: one instruction to one line of text, with the length
// and the step-over and step-out character the debugger needs.  Shared by
// the Z80 and the NSC800; undocumented instructions show in forms of their
// own.
#pragma once

#include "disasmintf.h"

class z80_disassembler : public util::disasm_interface
{
public:
	z80_disassembler() = default;

	std::uint32_t instruction_alignment() const override;
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;
};
