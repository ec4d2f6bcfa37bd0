// IE15 disassembler: one instruction (one or two bytes) to one line of
// text.
#pragma once

#include "disasmintf.h"

#include <cstdint>

class ie15_disassembler : public util::disasm_interface
{
public:
	std::uint32_t capability_flags() const override;
	std::uint32_t instruction_alignment() const override;
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;
};
