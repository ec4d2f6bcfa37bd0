// The disassembly interface and the override wrapper.

#include "device/didisasm.h"


// Builds a device's disassembler on the first request and keeps it for later ones. If an override
// is set by then, the device's own disassembler is wrapped so that disassemble tries the override
// first. The override is configured first, then bound by tag before the device starts, and must be
// bound before an instruction is disassembled through it.
device_disasm_interface::device_disasm_interface(machine_config const &mconfig, device_t &device) :
	device_interface(device, "disasm")
{
}

device_disasm_interface::~device_disasm_interface()
{
}

void device_disasm_interface::set_dasm_override(dasm_override_delegate override)
{
	m_dasm_override = std::move(override);
	// A delegate with no base device gets this one, as the reference for its tag when it is bound
	// later.
	if (!m_dasm_override.base_device())
		m_dasm_override.set_tag_reference(device());
}

util::disasm_interface &device_disasm_interface::disassembler()
{
	// The choice to wrap is made once: an override first set after this point is not consulted, as
	// the stored object is reused.
	if (!m_disasm)
	{
		if (!m_dasm_override.isnull())
			m_disasm = std::make_unique<device_disasm_indirect>(make_disassembler(), m_dasm_override);
		else
			m_disasm = make_disassembler();
	}
	return *m_disasm;
}

void device_disasm_interface::hook_before_start()
{
	if (m_override_resolved)
		return;
	// Set before binding, so a repeated call of the hook does not bind again.
	m_override_resolved = true;
	if (!m_dasm_override.isnull())
		m_dasm_override.bind_by_tag();
}


// Takes ownership of the wrapped disassembler, which must not be null, but only refers to the
// delegate: a wrapper made before binding sees the bound one.
device_disasm_indirect::device_disasm_indirect(std::unique_ptr<util::disasm_interface> &&upper, device_disasm_interface::dasm_override_delegate const &dasm_override) :
	m_upper(std::move(upper)),
	m_dasm_override(dasm_override)
{
}

device_disasm_indirect::~device_disasm_indirect()
{
}

u32 device_disasm_indirect::capability_flags() const { return m_upper->capability_flags(); }
u32 device_disasm_indirect::page_address_bits() const { return m_upper->page_address_bits(); }
u32 device_disasm_indirect::page2_address_bits() const { return m_upper->page2_address_bits(); }
offs_t device_disasm_indirect::pc_linear_to_real(offs_t pc) const { return m_upper->pc_linear_to_real(pc); }
offs_t device_disasm_indirect::pc_real_to_linear(offs_t pc) const { return m_upper->pc_real_to_linear(pc); }
u8 device_disasm_indirect::decrypt8(u8 value, offs_t pc, bool opcode) const { return m_upper->decrypt8(value, pc, opcode); }
u16 device_disasm_indirect::decrypt16(u16 value, offs_t pc, bool opcode) const { return m_upper->decrypt16(value, pc, opcode); }
u32 device_disasm_indirect::decrypt32(u32 value, offs_t pc, bool opcode) const { return m_upper->decrypt32(value, pc, opcode); }
u64 device_disasm_indirect::decrypt64(u64 value, offs_t pc, bool opcode) const { return m_upper->decrypt64(value, pc, opcode); }
u32 device_disasm_indirect::instruction_alignment() const { return m_upper->instruction_alignment(); }

offs_t device_disasm_indirect::disassemble(std::ostream &stream, offs_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	// A result of 2 is returned as it is and the wrapped disassembler is not run; 0 runs it on the
	// same stream, after anything the override has already written.
	offs_t const result = m_dasm_override(stream, pc, opcodes, params);
	if (result != 0)
		return result;
	return m_upper->disassemble(stream, pc, opcodes, params);
}
