// NEC V-series disassembler: native code in NEC syntax, and the 8080 code of
// the emulation mode, chosen by asking the device for its mode at every call.
#pragma once

#include "disasmintf.h"

#include <string>

class nec_disassembler : public util::disasm_interface
{
public:
	// what the disassembler asks its device
	class config
	{
	public:
		virtual ~config() = default;
		// 1 in native mode, 0 in the 8080 emulation mode
		virtual int current_mode() const = 0;
	};

	nec_disassembler(config const &conf, std::uint8_t const *opcode_translation = nullptr) :
		m_config(conf), m_opcode_translation(opcode_translation)
	{
	}

	std::uint32_t instruction_alignment() const override { return 1; }
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;

private:
	std::uint32_t disassemble_8080(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params);

	config const &m_config;
	std::uint8_t const *m_opcode_translation;
};
