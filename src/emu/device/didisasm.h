// The disassembly interface: how the debugger obtains a device's
// disassembler, optionally preceded by a configured override routine.
#pragma once

#include "device/device.h"
#include "device/devdelegate.h"
#include "disasmintf.h"

#include <iosfwd>
#include <memory>

class device_disasm_interface : public device_interface
{
public:
	using dasm_override_delegate = emu::device_delegate<offs_t (std::ostream &, offs_t, util::disasm_interface::data_buffer const &, util::disasm_interface::data_buffer const &)>;

	device_disasm_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_disasm_interface();

	// the device's disassembler, made on the first request
	util::disasm_interface &disassembler();

	// configuration: a routine that may disassemble an instruction first;
	// it answers 0 to leave the instruction to the device's own disassembler
	void set_dasm_override(dasm_override_delegate override);
	template <typename... Params>
	void set_dasm_override(Params &&... args)
	{
		set_dasm_override(dasm_override_delegate(std::forward<Params>(args)...));
	}

protected:
	// what the device supplies
	virtual std::unique_ptr<util::disasm_interface> make_disassembler() = 0;

	void hook_before_start() override;

private:
	std::unique_ptr<util::disasm_interface> m_disasm;
	dasm_override_delegate m_dasm_override;
	bool m_override_resolved = false;
};


// Wraps a device's disassembler so that the override routine sees every
// instruction first; everything else goes to the wrapped disassembler.
class device_disasm_indirect : public util::disasm_interface
{
public:
	device_disasm_indirect(std::unique_ptr<util::disasm_interface> &&upper, device_disasm_interface::dasm_override_delegate const &dasm_override);
	virtual ~device_disasm_indirect();

	u32 capability_flags() const override;
	u32 page_address_bits() const override;
	u32 page2_address_bits() const override;
	offs_t pc_linear_to_real(offs_t pc) const override;
	offs_t pc_real_to_linear(offs_t pc) const override;
	u8 decrypt8(u8 value, offs_t pc, bool opcode) const override;
	u16 decrypt16(u16 value, offs_t pc, bool opcode) const override;
	u32 decrypt32(u32 value, offs_t pc, bool opcode) const override;
	u64 decrypt64(u64 value, offs_t pc, bool opcode) const override;
	u32 instruction_alignment() const override;
	offs_t disassemble(std::ostream &stream, offs_t pc, data_buffer const &opcodes, data_buffer const &params) override;

private:
	std::unique_ptr<util::disasm_interface> m_upper;
	device_disasm_interface::dasm_override_delegate const &m_dasm_override;
};
