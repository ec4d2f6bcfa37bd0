// Defaults of the optional disassembler operations.
//
// A disassembler provides every operation its capability flags announce; the
// debugger asks for nothing else, so reaching one of these defaults is a
// programming error and is reported with the operation's name.
#include "disasmintf.h"


namespace util {

std::uint32_t disasm_interface::capability_flags() const
{
	return 0;
}

std::uint32_t disasm_interface::page_address_bits() const
{
	throw "unimplemented page_address_bits called";
}

std::uint32_t disasm_interface::page2_address_bits() const
{
	throw "unimplemented page2_address_bits called";
}

std::uint32_t disasm_interface::pc_linear_to_real(std::uint32_t pc) const
{
	throw "unimplemented pc_linear_to_real called";
}

std::uint32_t disasm_interface::pc_real_to_linear(std::uint32_t pc) const
{
	throw "unimplemented pc_real_to_linear called";
}

std::uint8_t disasm_interface::decrypt8(std::uint8_t value, std::uint32_t pc, bool opcode) const
{
	throw "unimplemented decrypt8 called";
}

std::uint16_t disasm_interface::decrypt16(std::uint16_t value, std::uint32_t pc, bool opcode) const
{
	throw "unimplemented decrypt16 called";
}

std::uint32_t disasm_interface::decrypt32(std::uint32_t value, std::uint32_t pc, bool opcode) const
{
	throw "unimplemented decrypt32 called";
}

std::uint64_t disasm_interface::decrypt64(std::uint64_t value, std::uint32_t pc, bool opcode) const
{
	throw "unimplemented decrypt64 called";
}

std::uint32_t disasm_interface::instruction_alignment() const
{
	return 1;
}

} // namespace util
